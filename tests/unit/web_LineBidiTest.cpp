#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "TestPlatform.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/FontConfiguration.h"
#include "platform/graphics/TextContext.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebPage.h"

using namespace zv;

namespace {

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
        page->record();
    }
    struct Placed {
        std::string text;
        double x;
    };
    // The words recorded, in their order from the left.
    std::vector<Placed> words() const {
        const DisplayList& list = page->displayList();
        std::vector<Placed> out;
        for (const DisplayList::Item& item : list.items()) {
            if (item.kind == DisplayList::Kind::Line) {
                const DisplayList::Line& line = list.line(item);
                for (std::uint32_t i = line.first; i < line.first + line.count; ++i)
                    out.push_back({list.textOf(list.placed(i).text), list.placed(i).x});
            } else if (item.kind == DisplayList::Kind::Word) {
                out.push_back({list.word(item).text, list.word(item).x});
            }
        }
        // Spaces are drawn too under a link's underline.
        std::erase_if(out, [](const Placed& w) { return w.text.find_first_not_of(' ') == std::string::npos; });
        std::stable_sort(out.begin(), out.end(), [](const Placed& a, const Placed& b) { return a.x < b.x; });
        return out;
    }
    std::string leftToRight() const {
        std::string s;
        for (const Placed& w : words()) s += (s.empty() ? "" : "|") + w.text;
        return s;
    }
};

// The words of `text` (split at spaces) in the order Pango's own layout of the line shows them from the left.
std::string pangoOrder(const std::string& text, bool rightToLeft) {
    PangoFontMap* map = newPlatformFontMap();
    PangoContextHandle context = makeTextContext(map);
    PangoLayout* layout = pango_layout_new(context.get());
    pango_layout_set_text(layout, text.c_str(), -1);
    pango_layout_set_auto_dir(layout, false);
    pango_context_set_base_dir(context.get(), rightToLeft ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
    pango_layout_context_changed(layout);
    std::vector<std::pair<int, std::string>> at;
    std::istringstream words(text);
    size_t from = 0;
    for (std::string w; words >> w;) {
        from = text.find(w, from);
        // A word's place: the leftmost of its characters' (its pieces may be apart).
        int left = 1 << 30;
        for (const char* c = text.c_str() + from; c < text.c_str() + from + w.size(); c = g_utf8_next_char(c)) {
            PangoRectangle r;
            pango_layout_index_to_pos(layout, int(c - text.c_str()), &r);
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
        const char* leftToRight;
    };
    const Case cases[] = {
        {"pure Hebrew", false, "הטירה פתוחה כל יום", "יום|כל|פתוחה|הטירה"},
        {"Hebrew and punctuation", false, "עברית: הטירה פתוחה כל יום.", "יום.|כל|פתוחה|הטירה|עברית:"},
        {"Hebrew with a number", false, "הטירה נבנתה בשנת 1280 לערך", "לערך|1280|בשנת|נבנתה|הטירה"},
        {"a Latin word inside Hebrew", true, "מבקרים ב Quorin כל יום", "יום|כל|Quorin|ב|מבקרים"},
        {"Hebrew inside a Latin line", false, "Visit הטירה הגדולה today", "Visit|הגדולה|הטירה|today"},
        {"Arabic", false, "القلعة مفتوحة كل يوم", "يوم|كل|مفتوحة|القلعة"},
        {"left to right unchanged", false, "The castle opens daily.", "The|castle|opens|daily."},
        {"Latin words in a right-to-left paragraph", true, "Quorin castle", "Quorin|castle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Page page(std::string("<p") + (c.rightToLeft ? " dir=\"rtl\">" : ">") + c.written + "</p>");
        EXPECT_EQ(page.leftToRight(), c.leftToRight);
        EXPECT_EQ(pangoOrder(c.written, c.rightToLeft), c.leftToRight);
    }
}

TEST(LineBidi, ATapOnAMovedLinkWordOpensItsLink) {
    Page page("<p>עברית <a href=\"a.html\">הטירה פתוחה</a> היום</p>");
    auto words = page.words();
    ASSERT_EQ(page.leftToRight(), "היום|פתוחה|הטירה|עברית");
    auto middleOf = [&](size_t i) {
        double right = i + 1 < words.size() ? words[i + 1].x : words[i].x + 20;
        return Point{(words[i].x + right) / 2 - 2, 12};
    };
    EXPECT_EQ(page.page->linkAt(middleOf(0)), std::nullopt);
    EXPECT_EQ(page.page->linkAt(middleOf(1)), "a.html");
    EXPECT_EQ(page.page->linkAt(middleOf(2)), "a.html");
    EXPECT_EQ(page.page->linkAt(middleOf(3)), std::nullopt);
}
