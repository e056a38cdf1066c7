#pragma once
// What the layout engine asks of its host for one page: fonts, text, pictures, style sheets,
// backgrounds, borders, list markers and clips, all in points and drawn with cairo.
// Every file it reads goes through the page's link policy.
#include <cairo.h>
#include <litehtml/litehtml.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/web/BoxPainting.h"
#include "platform/web/LinkPolicy.h"
#include "platform/web/WebFonts.h"
#include "platform/web/WebImages.h"

namespace zv {

class PageContainer final : public litehtml::document_container {
public:
    // `page`: the page's own file, base of its relative names. The references outlive the container.
    PageContainer(std::filesystem::path page, const LinkPolicy& policy, WebFonts& fonts, WebImages& images);

    // The area pages lay out in and media queries see, in points.
    void setViewport(Size viewport) { viewport_ = viewport; }
    const std::string& title() const { return title_; }
    // Where the page's relative links start from: the page itself, or its <base href>.
    const std::filesystem::path& base() const { return base_; }

    // litehtml::document_container
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return "serif"; }
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override {}
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override {}
    void set_cursor(const litehtml::tchar_t* cursor) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
                                                      const litehtml::string_map& attributes,
                                                      const std::shared_ptr<litehtml::document>& doc) override {
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

private:
    struct Clip {
        litehtml::position box;
        CornerRadii radii;
    };
    // A picture named in the page or in a style sheet at `baseurl` (a file path; empty for the page).
    std::shared_ptr<Image> image(const char* src, const char* baseurl);
    void applyClips(cairo_t* cr) const;

    std::filesystem::path page_;
    std::filesystem::path base_;
    const LinkPolicy& policy_;
    WebFonts& fonts_;
    WebImages& images_;
    Size viewport_{320, 480};
    std::string title_;
    std::map<litehtml::uint_ptr, std::unique_ptr<WebFont>> fontsMade_;
    std::vector<Clip> clips_;
};

}  // namespace zv
