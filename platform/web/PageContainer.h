#pragma once
// What the layout engine asks of its host for one page: fonts, text, pictures, style sheets,
// backgrounds, borders, list markers and clips, all in points and drawn with cairo, from a record
// of what the page draws. One thread at a time: a page is read, laid out and recorded on a worker
// and drawn on the loop once it is handed over. Every file it reads goes through the page's link policy.
#include <cairo.h>
#include <litehtml/litehtml.h>

#include <atomic>

#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/graphics/Color.h"
#include "platform/web/BoxPainting.h"
#include "platform/web/DisplayList.h"
#include "platform/web/LineBidi.h"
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
    // The colour the page's canvas is painted in before the page: the root element's background
    // colour, which is that colour, is then not painted again.
    void setCanvasColor(Color color) { canvas_ = color; }
    const std::string& title() const { return title_; }
    // Where the page's relative links start from: the page itself, or its <base href>.
    const std::filesystem::path& base() const { return base_; }
    // What of the page was left out while it was read (style sheets refused), one line each, for the log.
    const std::vector<std::string>& notes() const { return notes_; }

    // The page's elements as written, how many at each depth, for what matching the sheets' selectors
    // will cost (SelectorCost.h). Sheets are matched as long as all of them together cost at most
    // `limit`; past it the page is refused (refusal() says why), for a page without its style is not
    // the page.
    void setSelectorBudget(std::vector<double> elementsAtDepth, double limit) {
        elementsAtDepth_ = std::move(elementsAtDepth);
        selectorLimit_ = limit;
    }
    const std::optional<std::string>& refusal() const { return refusal_; }

    // The pixels of all the pictures one page shows, at most: as many as the largest one picture may
    // have (ImageDecoder.h), 128 MB decoded. A page past it is refused (refusal()).
    static constexpr double kMaxPicturePixels = 32 << 20;

    // Style sheets nested deeper than this are not used (see StyleSheetText.h).
    static constexpr int kMaxStyleSheetNesting = 64;
    // Nor sheets beyond this many on one page, nor those imported more than this many sheets deep:
    // the layout engine parses an import inside the sheet that names it.
    static constexpr int kMaxStyleSheets = 32;
    static constexpr int kMaxImportDepth = 8;

    // Draws the part of `document` (laid out with this container) inside `visible`, in page points,
    // from a record of what the page draws (made by record(), or by the first draw after a layout):
    // only what lies in sight, whatever the page's length.
    void drawPage(litehtml::document& document, cairo_t* cr, const Rect& visible);
    void record(litehtml::document& document);
    bool recorded() const { return recorded_; }
    // The page was laid out again: what was recorded is no longer where it was.
    void pageLaidOut() { recorded_ = false; }
    const DisplayList& displayList() const { return list_; }
    // The pictures the record draws inside `visible`, decoded or not (Image decodes on any thread).
    std::vector<std::shared_ptr<Image>> picturesIn(const Rect& visible);
    // Once `stop` is set (from any thread), the page is no longer wanted: its text is neither split
    // into words, measured nor recorded, so what is left of reading and laying it out costs little.
    void setStop(const std::atomic<bool>* stop) { stop_ = stop; }
    bool stopped() const { return stop_ && stop_->load(std::memory_order_relaxed); }
    // Whether the page's text has a right-to-left character: only then are its lines reordered.
    bool hasRightToLeftText() const { return rightToLeft_; }
    // The words of mixed direction drawn in pieces set apart, as the last reordering found them.
    void setSplitWords(SplitWords split) { split_ = std::move(split); }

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
                                                      const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;
    // Words end at spaces, as the layout engine has them, and also wherever a line may break inside
    // what it would take for one word (after a hyphen or a dash, between ideographs), as Unicode's
    // line breaking rules say.
    void split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
                    const std::function<void(const litehtml::tchar_t*)>& on_space) override;

private:
    using Clip = DisplayList::Clip;
    // A picture named in the page or in a style sheet at `baseurl` (a file path; empty for the page).
    // Found once for each name and base, so drawing a frame reads nothing from the file system.
    std::shared_ptr<Image> image(const char* src, const char* baseurl);
    static void applyClips(cairo_t* cr, const std::vector<Clip>& clips);
    // While recording: the clips of what is added next.
    void recordClips() { list_.setClips(clips_); }
    void recordText(const WebFont& font, const std::string& text, const litehtml::web_color& color, int x,
                    double baseline);
    void paint(cairo_t* cr, const DisplayList::Item& item);
    void paintBackground(cairo_t* cr, const litehtml::background_paint& bg);
    void paintMarker(cairo_t* cr, const litehtml::list_marker& marker);
    // The sheet `css` (named `where` in the notes) as the layout engine may parse it; nothing when it may not.
    std::optional<std::string> usableStyleSheet(std::string_view css, const std::string& where);

    std::filesystem::path page_;
    std::filesystem::path base_;
    const LinkPolicy& policy_;
    WebFonts& fonts_;
    WebImages& images_;
    Size viewport_{320, 480};
    Color canvas_;
    std::string title_;
    std::map<litehtml::uint_ptr, std::unique_ptr<WebFont>> fontsMade_;
    std::vector<Clip> clips_;
    DisplayList list_;
    std::vector<double> keptWidths_;  // of the list's kept texts, by index
    TextBatch lineGlyphs_;            // for drawing a line
    bool recording_ = false;
    bool recorded_ = false;  // list_ holds the page as laid out now
    const std::atomic<bool>* stop_ = nullptr;
    bool rightToLeft_ = false;
    SplitWords split_;
    // The pictures found, and those not found, by their name and the file it is relative to.
    std::map<std::pair<std::string, std::string>, std::shared_ptr<Image>> imagesNamed_;
    std::vector<std::string> notes_;
    // Each sheet file read for the page, with how many sheets deep it was imported (1: by the page).
    std::map<std::filesystem::path, int> sheetsRead_;
    std::vector<double> elementsAtDepth_;
    double selectorLimit_ = -1;  // no budget set: not counted
    double selectorCost_ = 0;
    std::optional<std::string> refusal_;
    std::set<const Image*> picturesCounted_;
    double picturePixels_ = 0;
};

}  // namespace zv
