/*
 * Checks the order in which words of mixed left-to-right and right-to-left text stand on a line,
 * with Pango's own layout as the reference. Page lays out and records one HTML body, then reads
 * the words back from the display list sorted by x, while pangoOrder lays out the same text with
 * Pango and sorts its words by their left edges. Further tests cover wrapped lines and taps on
 * links. The last one compares drawn pixels in place of word lists, splitting both images into
 * spans of ink.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "TestPlatform.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/FontConfiguration.h"
#include "platform/graphics/TextContext.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebPage.h"

using namespace zv;

namespace {

// With no body margin and 4 points of padding, text starts at (4, 4), the spot where the pixel
// comparison puts Pango's layout. The nowrap keeps a paragraph on one line unless a test overrides
// it.
constexpr const char* kStyle = "<style>body{margin:0;background:#fff;color:#000}"
                               "p{margin:0;padding:4px;font:16px sans-serif;white-space:nowrap}</style>";

struct Page {
    zvtest::TempFolder folder;
    std::shared_ptr<WebEngine> engine = std::make_shared<WebEngine>();
    LinkPolicy policy{folder.path};
    std::unique_ptr<WebPage> page;

    explicit Page(const std::string& body) {
        folder.writeText("p.html", std::string("<html><head>") + kStyle + "</head><body>" + body +
                                                       "</body></html>");
        page = WebPage::load(folder.path / "p.html", policy, engine, {320, 480});
        page->layout(320, {320, 480});
        // Recording comes after layout, as words() reads the positions from the display list.
        page->record();
    }
    struct Placed {
        std::string text;
        double x, baseline;
    };
    // The words recorded, in their order from the left.
    std::vector<Placed> words() const {
        const DisplayList& list = page->displayList();
        std::vector<Placed> out;
        for (const DisplayList::Item& item : list.items()) {
            // A Line item covers a run of `count` placed words that share one baseline, while a
            // Word item carries its own; both are flattened into one list.
            if (item.kind == DisplayList::Kind::Line) {
                const DisplayList::Line& line = list.line(item);
                for (std::uint32_t i = line.first; i < line.first + line.count; ++i)
                    out.push_back({list.textOf(list.placed(i).text), list.placed(i).x, line.baseline});
            } else if (item.kind == DisplayList::Kind::Word) {
                out.push_back({list.word(item).text, list.word(item).x, list.word(item).baseline});
            }
        }
        // Spaces are drawn too under a link's underline.
        std::erase_if(out, [](const Placed& w) { return w.text.find_first_not_of(' ') == std::string::npos; });
        std::stable_sort(out.begin(), out.end(), [](const Placed& a, const Placed& b) { return a.x < b.x; });
        return out;
    }
    // The words of the line on `baseline` (any: all), from the left.
    std::string leftToRight(double baseline = -1) const {
        // Baselines are compared exactly, which works because callers pass back values taken from
        // words() itself.
        std::string s;
        for (const Placed& w : words())
            if (baseline < 0 || w.baseline == baseline) s += (s.empty() ? "" : "|") + w.text;
        return s;
    }
};

// The words of `text` (split at spaces) in the order Pango's own layout of the line shows them
// from the left, each word by its leftmost character.
std::string pangoOrder(const std::string& text, bool rightToLeft) {
    PangoFontMap* map = newPlatformFontMap();
    PangoContextHandle context = makeTextContext(map);
    pango_context_set_base_dir(context.get(), rightToLeft ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
    PangoLayout* layout = pango_layout_new(context.get());
    // Otherwise Pango would take the direction from the text itself and not from the base
    // direction set above.
    pango_layout_set_auto_dir(layout, false);
    pango_layout_set_text(layout, text.c_str(), -1);
    std::vector<std::pair<int, std::string>> at;
    std::istringstream words(text);
    size_t from = 0;
    for (std::string w; words >> w;) {
        // The search starts after the previous word, so a word that occurs twice is found at its
        // second place the second time.
        from = text.find(w, from);
        int left = 1 << 30;
        for (const char* c = text.c_str() + from; c < text.c_str() + from + w.size(); c = g_utf8_next_char(c)) {
            PangoRectangle r;
            pango_layout_index_to_pos(layout, int(c - text.c_str()), &r);
            // Pango gives a right-to-left character a negative width, with x at its right edge, so
            // the left edge is the smaller of the two: x = 5000 and width = -800 give 4200.
            left = std::min({left, r.x, r.x + r.width});
        }
        at.push_back({left, w});
        from += w.size();
    }
    g_object_unref(layout);
    g_object_unref(map);
    std::stable_sort(at.begin(), at.end());
    std::string s;
    for (auto& [x, w] : at) s += (s.empty() ? "" : "|") + w;
    return s;
}

}  // namespace

TEST(LineBidi, RightToLeftRunsAreSetInTheOrderTheyAreReadAsPangoSetsThem) {
    struct Case {
        const char* what;
        bool rightToLeft;  // the paragraph's dir
        const char* written;
        const char* shown;  // the texts recorded, from the left
        // The words as Pango sets them, when a word is not set in pieces.
        const char* pango;
    };
    const Case cases[] = {
        {"pure Hebrew", false, "הטירה פתוחה כל יום", "יום|כל|פתוחה|הטירה", ""},
        {"a full stop ending a Hebrew run goes to its end", false, "עברית: הטירה פתוחה כל יום.",
         "יום|כל|פתוחה|הטירה|עברית:|.", nullptr},
        {"the same, right to left", true, "עברית: הטירה פתוחה כל יום.", "יום.|כל|פתוחה|הטירה|עברית:", ""},
        {"Hebrew with a number", false, "הטירה נבנתה בשנת 1280 לערך", "לערך|1280|בשנת|נבנתה|הטירה", ""},
        {"a number in brackets, the brackets turned", false, "נבנתה (1280) מחדש", "מחדש|(|1280|)|נבנתה", nullptr},
        {"a Latin word inside Hebrew", true, "מבקרים ב Quorin כל יום", "יום|כל|Quorin|ב|מבקרים", ""},
        {"Hebrew inside a Latin line", false, "Visit הטירה הגדולה today", "Visit|הגדולה|הטירה|today", ""},
        {"Arabic", false, "القلعة مفتوحة كل يوم", "يوم|كل|مفتوحة|القلعة", ""},
        {"left to right unchanged", false, "The castle opens daily.", "The|castle|opens|daily.", ""},
        {"Latin words in a right-to-left paragraph", true, "Quorin castle", "Quorin|castle", ""},
        {"their full stop at its start", true, "Quorin castle.", ".|Quorin|castle", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Page page(std::string("<p") + (c.rightToLeft ? " dir=\"rtl\">" : ">") + c.written + "</p>");
        EXPECT_EQ(page.leftToRight(), c.shown);
        // Only whether the pointer is null matters; the comparison itself is with `shown`. It is
        // nullptr for lines where a word is recorded in pieces, such as a bracketed number in
        // three, since pangoOrder splits at spaces alone and would give one word.
        if (c.pango) EXPECT_EQ(pangoOrder(c.written, c.rightToLeft), c.shown);
        // A right-to-left paragraph starts at the right.
        if (c.rightToLeft) EXPECT_GT(page.words().front().x, 100);
    }
}

TEST(LineBidi, DirectionsAreFoundForTheWholeParagraphBeforeItsLinesAreSet) {
    // A number starting the second line follows Hebrew in the paragraph, so it is in its run
    // (alone, the line would start left to right with it).
    Page page("<p style=\"white-space:normal;width:110px\">הטירה פתוחה מ 9:00 עד 17:00.</p>");
    auto words = page.words();
    std::set<double> lines;
    for (const auto& w : words) lines.insert(w.baseline);
    std::vector<std::string> shown;
    for (double b : lines) shown.push_back(page.leftToRight(b));
    EXPECT_EQ(shown, (std::vector<std::string>{"מ|פתוחה|הטירה", "עד|9:00", "17:00|."}));
}

TEST(LineBidi, ATapOnAMovedLinkWordOpensItsLink) {
    Page page("<p>עברית <a href=\"a.html\">הטירה פתוחה</a> היום</p>");
    auto words = page.words();
    // The points below index these four words, so the test stops here if the order differs. Places
    // 1 and 2 hold the link.
    ASSERT_EQ(page.leftToRight(), "היום|פתוחה|הטירה|עברית");
    auto middleOf = [&](size_t i) {
        // Placed holds no width, so the next word's start serves as the right edge, and 2 is taken
        // off the middle for the space between. Starts of 40 and 80 give 60 - 2 = 58. The last
        // word is taken as 20 wide.
        double right = i + 1 < words.size() ? words[i + 1].x : words[i].x + 20;
        return Point{(words[i].x + right) / 2 - 2, 12};
    };
    EXPECT_EQ(page.page->linkAt(middleOf(0)), std::nullopt);
    EXPECT_EQ(page.page->linkAt(middleOf(1)), "a.html");
    EXPECT_EQ(page.page->linkAt(middleOf(2)), "a.html");
    EXPECT_EQ(page.page->linkAt(middleOf(3)), std::nullopt);
}

namespace {

// The columns of `surface` with ink, as spans [from, to) apart by more than `gap` blank columns.
std::vector<std::pair<int, int>> inkSpans(cairo_surface_t* surface, int gap) {
    // Cairo may hold drawing back until a flush, and the pixels are read directly here.
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    std::vector<std::pair<int, int>> spans;
    for (int x = 0; x < w; ++x) {
        bool ink = false;
        for (int y = 0; y < h && !ink; ++y) ink = (zvtest::pixelAt(surface, x, y) & 0xff) < 0x80;
        if (!ink) continue;
        // `second` is one past the last inked column, so the difference is the number of blank
        // columns between. With a gap of 3, ink at 10 and next at 14 joins one span (14 - 11 = 3),
        // while ink at 15 starts a new one.
        if (!spans.empty() && x - spans.back().second <= gap)
            spans.back().second = x + 1;
        else
            spans.push_back({x, x + 1});
    }
    return spans;
}

// How many pixels of each column have ink.
std::vector<int> inkColumns(cairo_surface_t* surface) {
    // There is no flush here: the test calls inkSpans on the same surface first.
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    std::vector<int> ink(w, 0);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) ink[x] += (zvtest::pixelAt(surface, x, y) & 0xff) < 0x80;
    return ink;
}

}  // namespace

TEST(LineBidi, ALineLooksAsPangoSetsItWordForWord) {
    const std::string line = "עברית: הטירה פתוחה כל יום.";
    Page page("<p>" + line + "</p>");
    auto ours = CairoSurface::image(CAIRO_FORMAT_RGB24, 320, 40);
    {
        auto cr = makeContext(ours);
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
        page.page->draw(cr.get(), {0, 0, 320, 40});
    }
    auto pangos = CairoSurface::image(CAIRO_FORMAT_RGB24, 320, 40);
    {
        auto cr = makeContext(pangos);
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
        PangoFontMap* map = newPlatformFontMap();
        PangoContextHandle context = makeTextContext(map);
        pango_context_set_base_dir(context.get(), PANGO_DIRECTION_LTR);
        PangoLayout* layout = pango_layout_new(context.get());
        pango_layout_set_auto_dir(layout, false);
        auto font = page.engine->fonts().create("sans-serif", WebFontStyle{});
        pango_layout_set_font_description(layout, font->description.get());
        pango_layout_set_text(layout, line.c_str(), -1);
        cairo_set_source_rgb(cr.get(), 0, 0, 0);
        cairo_move_to(cr.get(), 4, 4);
        pango_cairo_show_layout(cr.get(), layout);
        g_object_unref(layout);
        g_object_unref(map);
    }
    // Words apart at spaces (some 5 points), letters within a word closer.
    auto a = inkSpans(ours.get(), 3), b = inkSpans(pangos.get(), 3);
    ASSERT_EQ(a.size(), b.size());
    // Two blank images would also have equal counts; the line has five words, so at least five
    // spans are needed.
    ASSERT_GE(a.size(), 5u);
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        // Spaces are whole points to the layout engine: a little drift along the line.
        EXPECT_NEAR(a[i].first, b[i].first, 3);
        EXPECT_NEAR(a[i].second - a[i].first, b[i].second - b[i].first, 1);
        // Each word's own letters in the same order: its columns' ink alike.
        auto inkA = inkColumns(ours.get()), inkB = inkColumns(pangos.get());
        int differ = 0, total = 0;
        // Columns are matched from the start of each span, so the drift allowed above does not
        // count. With 200 inked pixels, the sum of the differences must stay under 40.
        for (int k = 0; k < a[i].second - a[i].first; ++k) {
            differ += std::abs(inkA[a[i].first + k] - inkB[b[i].first + k]);
            total += inkA[a[i].first + k];
        }
        EXPECT_LT(differ, total / 5);
    }
}
