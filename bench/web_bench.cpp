// Scrolling a guide page at scale 2 (the demo's longest, tour.html) beside plain cairo painting
// exactly the frame's pixels: the frame plan's clips and pictures as for every steady frame
// (FrameBaseline), and in the web view the page's colour, its fills, borders and pictures at their own
// sizes and its text as pango layouts of whole lines made beforehand. What the page shows is taken
// from the page itself, laid out by the same engine and fonts, by recording what it asks to draw.
// The two take turns in one loop. Target: a frame at most 1.0 times its baseline, with no layout made
// while scrolling.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "BenchApp.h"
#include "FrameBaseline.h"
#include "Turns.h"
#include "GuideViewController.h"
#include "platform/core/TextFile.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PictureBundle.h"
#include "platform/graphics/TextContext.h"
#include "platform/nav/NavigationController.h"
#include "platform/ui/Button.h"
#include "platform/web/BoxPainting.h"
#include "platform/web/FileUrl.h"
#include "platform/web/PageContainer.h"
#include "platform/web/WebEngine.h"

using namespace zv;
namespace fs = std::filesystem;

namespace {

constexpr double kScale = 2;
constexpr double kStep = 9;  // points a frame: a brisk flick
const char* const kPage = "tour.html";

// The guide open on the tour page, on the headless platform at scale 2.
struct Guide : zvbench::BenchApp {
    std::shared_ptr<GuideViewController> guide;

    Guide() : BenchApp(kScale) {
        tap(kAgree);
        wait(2);
        tap({240, 435});  // the guide
        wait(1.5);
        guide =
            std::dynamic_pointer_cast<GuideViewController>(delegate->navigationController()->viewControllers().back());
        if (!guide) return;
        guide->guideView->loadUrl(fileUrl(fs::path(ZV_DEFAULT_BUNDLE) / kPage));
        wait(0.5);
        settle();
    }
};

// What a page asks to draw, recorded from the layout engine through the web view's own container.
class Recorder final : public litehtml::document_container {
public:
    struct Text {
        const WebFont* font;
        std::string text;
        litehtml::web_color color;
        double x, right, baseline;
    };
    struct Fill {
        litehtml::position box;
        litehtml::web_color color;
        bool round;  // a disc in the box
        CornerRadii radii{};
    };
    struct Picture {
        std::string src;
        litehtml::position box;
    };
    struct Border {
        litehtml::borders sides;
        litehtml::position box;
    };
    std::vector<Border> borders;
    std::vector<Text> texts;
    std::vector<Fill> fills;
    std::vector<Picture> pictures;

    Recorder(const fs::path& page, const LinkPolicy& policy, WebEngine& engine)
        : inner_(page, policy, engine.fonts(), engine.images()), fonts_(engine.fonts()) {}

    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override {
        return inner_.create_font(faceName, size, weight, italic, decoration, fm);
    }
    void delete_font(litehtml::uint_ptr font) override { inner_.delete_font(font); }
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override {
        return inner_.text_width(text, font);
    }
    void draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override {
        const auto* font = reinterpret_cast<const WebFont*>(hFont);
        double width = fonts_.textWidth(*font, text);
        texts.push_back({font, text, color, double(pos.x), pos.x + width, double(pos.bottom() - font->descent)});
        if (font->style.underline) {
            double y = pos.bottom() - font->descent + font->underlineOffset;
            fills.push_back({{pos.x, int(std::floor(y)), int(std::ceil(width)), 1}, color, false});
        }
    }
    int pt_to_px(int pt) const override { return inner_.pt_to_px(pt); }
    int get_default_font_size() const override { return inner_.get_default_font_size(); }
    const litehtml::tchar_t* get_default_font_name() const override { return inner_.get_default_font_name(); }
    void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker) override {
        fills.push_back({marker.pos, marker.color, true});
    }
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* base, bool redraw) override {
        inner_.load_image(src, base, redraw);
    }
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* base, litehtml::size& sz) override {
        inner_.get_image_size(src, base, sz);
    }
    void draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) override {
        if (bg.color.alpha > 0) fills.push_back({bg.border_box, bg.color, false, CornerRadii::of(bg.border_radius)});
        if (!bg.image.empty()) pictures.push_back({bg.image, bg.clip_box});
    }
    void draw_borders(litehtml::uint_ptr, const litehtml::borders& b, const litehtml::position& box, bool) override {
        borders.push_back({b, box});
    }
    void set_caption(const litehtml::tchar_t* caption) override { inner_.set_caption(caption); }
    void set_base_url(const litehtml::tchar_t* base) override { inner_.set_base_url(base); }
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
        inner_.transform_text(text, tt);
    }
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& base) override {
        inner_.import_css(text, url, base);
    }
    void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override {}
    void del_clip() override {}
    void get_client_rect(litehtml::position& client) const override { inner_.get_client_rect(client); }
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag, const litehtml::string_map& attrs,
                                                      const std::shared_ptr<litehtml::document>& doc) override {
        return inner_.create_element(tag, attrs, doc);
    }
    void get_media_features(litehtml::media_features& media) const override { inner_.get_media_features(media); }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
        inner_.get_language(language, culture);
    }
    const fs::path& base() const { return inner_.base(); }

private:
    PageContainer inner_;
    WebFonts& fonts_;
};

void setSource(cairo_t* cr, const litehtml::web_color& c) {
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

bool sameColor(const litehtml::web_color& a, const litehtml::web_color& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// The bare paint of the tour page's part of a scrolling frame.
struct FramePaint {
    zv::PictureBundle bundle{ZV_DEFAULT_BUNDLE, kScale};
    PangoContextHandle context = makeTextContext();

    struct Line {
        PangoLayoutHandle layout;
        litehtml::web_color color;
        double x, top, bottom;
    };
    struct Placed {
        std::shared_ptr<Image> image;
        litehtml::position box;
    };
    std::vector<Line> lines;
    std::vector<Recorder::Fill> fills;
    std::vector<Recorder::Border> borders;  // each side as the page's own border painter shapes it
    std::vector<Placed> pictures;
    litehtml::web_color canvas{0, 0, 0, 0};
    double height = 0;

    FramePaint() {
        fs::path page = fs::path(ZV_DEFAULT_BUNDLE) / kPage;
        LinkPolicy policy(ZV_DEFAULT_BUNDLE);
        WebEngine engine;
        Recorder recorder(page, policy, engine);
        auto html = readTextFile(page);
        auto document =
            litehtml::document::createFromUTF8(html ? html->text.c_str() : "", &recorder, &engine.context());
        document->render(320);
        height = document->height();
        litehtml::position all(0, 0, document->width(), document->height());
        document->draw(0, 0, 0, &all);

        // The body's background is the canvas, painted once; the rest in the order drawn.
        for (const auto& f : recorder.fills) {
            if (f.box.width >= 320 && f.box.y <= 0 && canvas.alpha == 0) {
                canvas = f.color;
                continue;
            }
            fills.push_back(f);
        }
        borders = recorder.borders;
        for (const auto& p : recorder.pictures) {
            auto file = policy.resource(p.src, recorder.base());
            fs::path twin = *file;
            twin.replace_filename(file->stem().string() + "@2x" + file->extension().string());
            pictures.push_back({Image::fromFile(fs::exists(twin) ? twin : *file, fs::exists(twin) ? 2 : 1), p.box});
        }
        // Words drawn one after another on a baseline in one font and colour make one line.
        const auto& t = recorder.texts;
        for (size_t i = 0; i < t.size();) {
            std::string text = t[i].text;
            size_t j = i + 1;
            for (; j < t.size() && t[j].font == t[i].font && t[j].baseline == t[i].baseline &&
                   sameColor(t[j].color, t[i].color) && t[j].x >= t[j - 1].right - 0.5 && t[j].x - t[j - 1].right < 8;
                 ++j) {
                if (t[j].x - t[j - 1].right > 0.5) text += ' ';
                text += t[j].text;
            }
            PangoLayoutHandle layout(pango_layout_new(context.get()));
            pango_layout_set_font_description(layout.get(), t[i].font->description.get());
            pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
            double top = t[i].baseline - pango_layout_get_baseline(layout.get()) / double(PANGO_SCALE);
            int w = 0, h = 0;
            pango_layout_get_size(layout.get(), &w, &h);
            lines.push_back({std::move(layout), t[i].color, t[i].x, top, top + h / double(PANGO_SCALE)});
            i = j;
        }
    }
    // The page's part within the web view's bounds (its own coordinates: the page's, scrolled).
    void paint(cairo_t* c, const Rect& b) const {
        cairo_save(c);
        cairo_rectangle(c, b.x, b.y, b.width, b.height);
        cairo_clip(c);
        setSource(c, canvas);
        cairo_paint(c);
        double top = b.y, bottom = b.maxY();
        for (const auto& f : fills) {
            if (f.box.bottom() < top || f.box.y > bottom) continue;
            setSource(c, f.color);
            if (f.round) {
                // A disc of the smaller side at the box's centre, as the page paints its markers.
                cairo_arc(c, f.box.x + f.box.width / 2.0, f.box.y + f.box.height / 2.0,
                          std::min(f.box.width, f.box.height) / 2.0, 0, 2 * M_PI);
            } else {
                addRoundedRect(c, f.box.x, f.box.y, f.box.width, f.box.height, f.radii);
            }
            cairo_fill(c);
        }
        for (const auto& border : borders) {
            if (border.box.bottom() < top || border.box.y > bottom) continue;
            drawBorders(c, border.sides, border.box);
        }
        for (const auto& line : lines) {
            if (line.bottom < top || line.top > bottom) continue;
            setSource(c, line.color);
            cairo_move_to(c, line.x, line.top);
            pango_cairo_show_layout(c, line.layout.get());
        }
        // Pictures pixel for pixel, at their device places.
        for (const auto& p : pictures) {
            if (p.box.bottom() < top || p.box.y > bottom) continue;
            double x = p.box.x, y = p.box.y;
            cairo_user_to_device(c, &x, &y);
            cairo_save(c);
            cairo_identity_matrix(c);
            cairo_set_source_surface(c, p.image->surface(), std::round(x), std::round(y));
            cairo_paint(c);
            cairo_restore(c);
        }
        cairo_restore(c);
    }
};

// The frame beside plain cairo painting exactly its pixels (FrameBaseline, planned anew at each
// offset outside the timing: the frame picture, the buttons and the indicator as the frame has them,
// each only where it shows), the page's part painted from its recording; the two taking turns.
void BM_GuideScrollFrame(benchmark::State& state) {
    Guide g;
    WebView* web = g.guide ? g.guide->guideView.get() : nullptr;
    if (!web || !web->page() || web->page()->file().filename() != kPage) {
        state.SkipWithError("the tour page did not open");
        return;
    }
    web->flashScrollIndicators();  // the clock stands still: they stay in sight, as while scrolling
    int layouts = web->page()->layoutsMade();
    FramePaint page;
    Compositor& compositor = g.app->compositor();
    CairoSurface target = CairoSurface::image(CAIRO_FORMAT_ARGB32, compositor.pixelWidth(), compositor.pixelHeight());
    zvbench::ScrollOffsets offsets{web->maximumContentOffset().y, kStep};
    std::unique_ptr<zvbench::FrameBaseline> baseline;
    auto prepare = [&] {
        web->setContentOffset({0, offsets.next()});
        zvbench::FrameBaseline::ContentPaints contents;
        contents[web] = [&page, web](cairo_t* c) { page.paint(c, web->bounds()); };
        baseline = std::make_unique<zvbench::FrameBaseline>(*g.app, std::move(contents));
    };
    auto frame = [&] { benchmark::DoNotOptimize(g.app->present()); };
    // A frame draws only where it changed (what the compositor tells the window): the baseline
    // paints there, as the last frame drew.
    zvbench::DamagedPaint damaged(compositor);
    auto paint = [&] { damaged(*baseline, target); };
    prepare();
    {  // pictures are decoded when first drawn: whole, once, outside the timing
        CairoContext cr = makeContext(target);
        baseline->paint(cr.get());
    }
    zvbench::inTurns(state, frame, paint, prepare);
    if (web->page()->layoutsMade() != layouts) state.SkipWithError("scrolling laid the page out again");
    state.counters["layouts"] = web->page()->layoutsMade() - layouts;
    state.counters["lines"] = page.lines.size();
    state.counters["fills"] = page.fills.size();
    state.counters["pixels_differ"] =
        static_cast<double>(zvbench::differingPixels(compositor.framebuffer(), target.get()));
}

}  // namespace

BENCHMARK(BM_GuideScrollFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
