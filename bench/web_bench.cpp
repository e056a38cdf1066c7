// Guide pages at scale 2. Scrolling (the demo's longest, tour.html, and long pages of 64 KiB to 4 MiB)
// beside plain cairo painting exactly the frame's pixels: the frame plan's clips and pictures as for
// every steady frame (FrameBaseline), and in the web view the page's colour, its fills, borders and
// pictures at their own sizes and its text as pango layouts of whole lines made beforehand, only what
// lies in sight. What the page shows is taken from the page itself, laid out by the same engine and
// fonts, by recording what it asks to draw. The two take turns in one loop. Target: a frame at most
// 1.0 times its baseline and 2 ms, with no layout made while scrolling. Loading a long page: how long
// the loop is held up at most while it is read, laid out and recorded (target: 16.7 ms).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <time.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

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
const char* const kLongPage = "long.html";

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else out += c;
    }
    return out;
}

// The demo bundle copied (the web view reads nothing through a link that leaves its folder), with
// long.html of `bytes`: the tour page's head and stops, then the history's paragraphs, a heading
// every 16 KiB and a picture every 64 KiB, then the tour page's end.
struct LongPageBundle {
    fs::path folder = fs::temp_directory_path() / ("zv-bench-guide-" + std::to_string(getpid()));
    explicit LongPageBundle(size_t bytes) {
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(ZV_DEFAULT_BUNDLE))
            fs::copy(entry.path(), folder / entry.path().filename(), fs::copy_options::recursive);
        std::string tour = readTextFile(folder / kPage)->text;
        size_t end = tour.find("<div class=\"nav\">");
        std::string history = readTextFile(folder / "Description.txt")->text;
        std::vector<std::string> paragraphs;
        for (size_t at = 0; at < history.size();) {
            size_t stop = std::min(history.find('\n', at), history.size());
            if (stop > at) paragraphs.push_back(escaped(history.substr(at, stop - at)));
            at = stop + 1;
        }
        std::string page = tour.substr(0, end);
        size_t next = 0, heading = 0, picture = 0;
        while (page.size() < bytes) {
            if (page.size() >= heading) {
                page += "<h2>Part " + std::to_string(heading / 16384 + 1) + "</h2>\n";
                heading += 16384;
            }
            if (page.size() >= picture) {
                page += "<img class=\"pic\" src=\"guide_harbour.jpg\" width=\"288\" height=\"192\">\n";
                picture += 65536;
            }
            page += "<p>" + paragraphs[next++ % paragraphs.size()] + "</p>\n";
        }
        page += tour.substr(end);
        std::ofstream(folder / kLongPage, std::ios::binary) << page;
    }
    ~LongPageBundle() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

// The guide open on the demo's index page, on the headless platform at scale 2.
struct Guide : zvbench::BenchApp {
    std::shared_ptr<GuideViewController> guide;
    fs::path bundle;

    explicit Guide(fs::path folder = ZV_DEFAULT_BUNDLE)
        : BenchApp(kScale, nullptr, folder), bundle(std::move(folder)) {
        // As the headless host: work off the loop (a page read) shows in the step that asked for it.
        app->runLoop().setWaitsForWork(true);
        tap(kAgree);
        wait(2);
        tap({240, 435});  // the guide
        wait(1.5);
        guide =
            std::dynamic_pointer_cast<GuideViewController>(delegate->navigationController()->viewControllers().back());
    }
    WebView* web() const { return guide ? guide->guideView.get() : nullptr; }
    void open(const std::string& page) {
        if (!web()) return;
        web()->loadUrl(fileUrl(bundle / page));
        wait(0.5);
        settle();
    }
    bool shows(const std::string& page) const {
        return web() && web()->page() && web()->page()->file().filename() == page;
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
    void split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
                    const std::function<void(const litehtml::tchar_t*)>& on_space) override {
        inner_.split_text(text, on_word, on_space);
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

// The bare paint of a page's part of a scrolling frame: made for the whole page once, each frame's
// part chosen and its text laid out beforehand (select(), outside the timing).
struct FramePaint {
    PangoContextHandle context = makeTextContext();

    struct Line {
        std::shared_ptr<PangoFontDescription> font;  // the page's fonts go with its document
        std::string text;
        litehtml::web_color color;
        double x, baseline;
        PangoLayoutHandle layout;  // made when first in sight
        double top = 0, bottom = 0;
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
    // What the next frame shows.
    std::vector<const Line*> linesInSight;
    std::vector<const Recorder::Fill*> fillsInSight;
    std::vector<const Recorder::Border*> bordersInSight;
    std::vector<const Placed*> picturesInSight;

    FramePaint(const fs::path& bundle, const std::string& name) {
        fs::path page = bundle / name;
        LinkPolicy policy(bundle);
        WebEngine engine;
        Recorder recorder(page, policy, engine);
        auto html = readTextFile(page, 8 << 20);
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
        std::map<fs::path, std::shared_ptr<Image>> decoded;
        for (const auto& p : recorder.pictures) {
            auto file = policy.resource(p.src, recorder.base());
            fs::path twin = *file;
            twin.replace_filename(file->stem().string() + "@2x" + file->extension().string());
            bool two = fs::exists(twin);
            auto& image = decoded[two ? twin : *file];
            if (!image) image = Image::fromFile(two ? twin : *file, two ? 2 : 1);
            pictures.push_back({image, p.box});
        }
        // Words drawn one after another on a baseline in one font and colour make one line.
        const auto& t = recorder.texts;
        std::map<const WebFont*, std::shared_ptr<PangoFontDescription>> described;
        for (size_t i = 0; i < t.size();) {
            std::string text = t[i].text;
            size_t j = i + 1;
            for (; j < t.size() && t[j].font == t[i].font && t[j].baseline == t[i].baseline &&
                   sameColor(t[j].color, t[i].color) && t[j].x >= t[j - 1].right - 0.5 && t[j].x - t[j - 1].right < 8;
                 ++j) {
                if (t[j].x - t[j - 1].right > 0.5) text += ' ';
                text += t[j].text;
            }
            // Its extent for now: the font's, with a margin; exact once laid out.
            double reach = t[i].font->style.size;
            auto& font = described[t[i].font];
            if (!font)
                font.reset(pango_font_description_copy(t[i].font->description.get()), pango_font_description_free);
            lines.push_back({font, std::move(text), t[i].color, t[i].x, t[i].baseline, nullptr,
                             t[i].baseline - t[i].font->ascent - reach, t[i].baseline + t[i].font->descent + reach});
            i = j;
        }
    }
    // Chooses what shows within `b`, laying out its lines and decoding its pictures.
    void select(const Rect& b) {
        double top = b.y, bottom = b.maxY();
        linesInSight.clear();
        fillsInSight.clear();
        bordersInSight.clear();
        picturesInSight.clear();
        for (const auto& f : fills) {
            if (!(f.box.bottom() < top || f.box.y > bottom)) fillsInSight.push_back(&f);
        }
        for (const auto& border : borders) {
            if (!(border.box.bottom() < top || border.box.y > bottom)) bordersInSight.push_back(&border);
        }
        for (auto& line : lines) {
            if (line.bottom < top || line.top > bottom) continue;
            if (!line.layout) {
                line.layout.reset(pango_layout_new(context.get()));
                pango_layout_set_font_description(line.layout.get(), line.font.get());
                pango_layout_set_text(line.layout.get(), line.text.data(), static_cast<int>(line.text.size()));
                line.top = line.baseline - pango_layout_get_baseline(line.layout.get()) / double(PANGO_SCALE);
                int w = 0, h = 0;
                pango_layout_get_size(line.layout.get(), &w, &h);
                line.bottom = line.top + h / double(PANGO_SCALE);
                if (line.bottom < top || line.top > bottom) continue;
            }
            linesInSight.push_back(&line);
        }
        for (const auto& p : pictures) {
            if (p.box.bottom() < top || p.box.y > bottom) continue;
            p.image->surface();
            picturesInSight.push_back(&p);
        }
    }
    // The page's part within the web view's bounds (its own coordinates: the page's, scrolled).
    void paint(cairo_t* c, const Rect& b) const {
        cairo_save(c);
        cairo_rectangle(c, b.x, b.y, b.width, b.height);
        cairo_clip(c);
        setSource(c, canvas);
        cairo_paint(c);
        for (const auto* f : fillsInSight) {
            setSource(c, f->color);
            if (f->round) {
                // A disc of the smaller side at the box's centre, as the page paints its markers.
                cairo_arc(c, f->box.x + f->box.width / 2.0, f->box.y + f->box.height / 2.0,
                          std::min(f->box.width, f->box.height) / 2.0, 0, 2 * M_PI);
            } else {
                addRoundedRect(c, f->box.x, f->box.y, f->box.width, f->box.height, f->radii);
            }
            cairo_fill(c);
        }
        for (const auto* border : bordersInSight) drawBorders(c, border->sides, border->box);
        for (const auto* line : linesInSight) {
            setSource(c, line->color);
            cairo_move_to(c, line->x, line->top);
            pango_cairo_show_layout(c, line->layout.get());
        }
        // Pictures pixel for pixel, at their device places.
        for (const auto* p : picturesInSight) {
            double x = p->box.x, y = p->box.y;
            cairo_user_to_device(c, &x, &y);
            cairo_save(c);
            cairo_identity_matrix(c);
            cairo_set_source_surface(c, p->image->surface(), std::round(x), std::round(y));
            cairo_paint(c);
            cairo_restore(c);
        }
        cairo_restore(c);
    }
};

// The frame beside plain cairo painting exactly its pixels (FrameBaseline, planned anew at each
// offset outside the timing: the frame picture, the buttons and the indicator as the frame has them,
// each only where it shows), the page's part painted from its recording; the two taking turns.
void scrollFrames(benchmark::State& state, const fs::path& bundle, const std::string& name) {
    Guide g(bundle);
    g.open(name);
    WebView* web = g.web();
    if (!g.shows(name)) {
        state.SkipWithError("the page did not open");
        return;
    }
    web->flashScrollIndicators();  // the clock stands still: they stay in sight, as while scrolling
    int layouts = web->page()->layoutsMade();
    FramePaint page(bundle, name);
    Compositor& compositor = g.app->compositor();
    CairoSurface target = CairoSurface::image(CAIRO_FORMAT_ARGB32, compositor.pixelWidth(), compositor.pixelHeight());
    zvbench::ScrollOffsets offsets{web->maximumContentOffset().y, kStep};
    std::unique_ptr<zvbench::FrameBaseline> baseline;
    auto prepare = [&] {
        web->setContentOffset({0, offsets.next()});
        page.select(web->bounds());
        zvbench::FrameBaseline::ContentPaints contents;
        contents[web] = [&page, web](cairo_t* c) { page.paint(c, web->bounds()); };
        baseline = std::make_unique<zvbench::FrameBaseline>(*g.app, std::move(contents));
    };
    double worst = 0;  // the longest frame, µs
    auto frame = [&] {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(g.app->present());
        worst = std::max(worst, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    };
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
    state.counters["worst_us"] = worst;
    if (web->page()->layoutsMade() != layouts) state.SkipWithError("scrolling laid the page out again");
    state.counters["layouts"] = web->page()->layoutsMade() - layouts;
    state.counters["lines"] = page.lines.size();
    state.counters["pixels_differ"] =
        static_cast<double>(zvbench::differingPixels(compositor.framebuffer(), target.get()));
}

void BM_GuideScrollFrame(benchmark::State& state) { scrollFrames(state, ZV_DEFAULT_BUNDLE, kPage); }

void BM_GuideScrollFrameLong(benchmark::State& state) {
    LongPageBundle bundle(static_cast<size_t>(state.range(0)) * 1024);
    scrollFrames(state, bundle.folder, kLongPage);
}

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec * 1e-9;
}

// The guide shows its index; the visitor opens the long page (as a tap on a link does) and the loop
// goes on a frame at a time, as a window's does, while the page is read, laid out and recorded on the
// worker. The time is the longest the loop was held up by one step from the tap to the new page's
// first frame (its mean over the taps; "worst_ms" the longest of all): "tap_ms" the tap and its frame,
// "handover_ms" the step that shows the page (the page handed over and its first frame), "shown_ms"
// the tap to that frame (wall time), "worst_cpu_ms" the longest step in the loop thread's own CPU
// time (on a busy machine a step's wall time also holds the time the thread waited for a core).
void BM_GuideLoad(benchmark::State& state) {
    LongPageBundle bundle(static_cast<size_t>(state.range(0)) * 1024);
    Guide g(bundle.folder);
    WebView* web = g.web();
    if (!web) {
        state.SkipWithError("the guide did not open");
        return;
    }
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    double tap = 0, handover = 0, shown = 0, worst = 0, worstCpu = 0;
    for (auto _ : state) {
        g.open("index.html");  // and the long page let go, off the loop
        RunLoop& loop = g.app->runLoop();
        loop.setWaitsForWork(false);
        auto t0 = Clock::now();
        web->loadUrl(fileUrl(bundle.folder / kLongPage));
        g.app->present();
        auto t1 = Clock::now();
        double longest = ms(t1 - t0), last = 0;
        while (!g.shows(kLongPage)) {
            auto s0 = Clock::now();
            double c0 = threadSeconds();
            g.wait(1 / 60.0);
            last = ms(Clock::now() - s0);
            longest = std::max(longest, last);
            worstCpu = std::max(worstCpu, (threadSeconds() - c0) * 1e3);
        }
        shown += ms(Clock::now() - t0);
        tap += ms(t1 - t0);
        handover += last;
        loop.setWaitsForWork(true);
        state.SetIterationTime(longest / 1e3);
        worst = std::max(worst, longest);
    }
    double n = double(state.iterations());
    state.counters["tap_ms"] = tap / n;
    state.counters["handover_ms"] = handover / n;
    state.counters["shown_ms"] = shown / n;
    state.counters["worst_ms"] = worst;
    state.counters["worst_cpu_ms"] = worstCpu;
}

}  // namespace

BENCHMARK(BM_GuideScrollFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GuideScrollFrameLong)->ArgName("KiB")->Arg(64)->Arg(256)->Arg(1024)->Arg(4096)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GuideLoad)->ArgName("KiB")->Arg(64)->Arg(256)->Arg(1024)->Arg(4096)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
