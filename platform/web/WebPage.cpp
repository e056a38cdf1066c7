#include "platform/web/WebPage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numeric>
#include <system_error>

#include "platform/core/AsciiText.h"
#include "platform/core/TextFile.h"
#include "platform/web/LayoutCost.h"
#include "platform/web/LineBidi.h"
#include "platform/web/WebEngine.h"

namespace zv {
namespace {

// "width=320, initial-scale=1": the width, when it is a number of points.
std::optional<double> widthOfViewport(std::string_view content) {
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find_first_of(",;", start);
        std::string_view item = content.substr(start, end == std::string_view::npos ? end : end - start);
        start = end == std::string_view::npos ? content.size() : end + 1;
        size_t eq = item.find('=');
        if (eq == std::string_view::npos || lowered(trimmed(item.substr(0, eq))) != "width") continue;
        std::string value(trimmed(item.substr(eq + 1)));
        char* stop = nullptr;
        double width = std::strtod(value.c_str(), &stop);
        if (stop == value.c_str() || *stop || !std::isfinite(width)) return std::nullopt;
        // Browsers keep the page's own width within these limits.
        return std::clamp(width, 200.0, 10000.0);
    }
    return std::nullopt;
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements that never hold others (void), or that the next of their kind or their parent's end
// closes without an end tag, so a run of them does not nest.
bool opensNoLevel(std::string_view name) {
    return isOneOf(name, {"area", "base",  "basefont", "bgsound", "br",    "col",   "embed",  "frame",    "hr",
                          "img",  "input", "keygen",   "link",    "meta",  "param", "source", "track",    "wbr",
                          "p",    "li",    "dt",       "dd",      "tr",    "td",    "th",     "option",   "optgroup",
                          "rb",   "rt",    "rp",       "rtc",     "thead", "tbody", "tfoot",  "colgroup", "caption"});
}

// Elements whose content is text up to their end tag, whatever it holds.
bool holdsRawText(std::string_view name) { return isOneOf(name, {"script", "style", "textarea", "title", "xmp"}); }

// The tables of a page as written: their cells, and the slots of their grids (rows times the
// widest row's columns), which the layout engine allocates and lays out whole.
struct WrittenTables {
    double cells = 0;
    double slots = 0;

    void open() { tables_.push_back({}); }
    void close() {
        if (tables_.empty()) return;
        Table t = tables_.back();
        tables_.pop_back();
        t.endRow();
        slots += std::max(1.0, t.rows) * std::max(1.0, t.widest);
    }
    void row() {
        if (tables_.empty()) return;
        tables_.back().endRow();
        tables_.back().rows += 1;
    }
    void cell(double columns) {
        if (tables_.empty()) return;
        Table& t = tables_.back();
        if (t.rows == 0) t.rows = 1;  // a cell before any <tr> starts one
        t.columns += columns;
        cells += 1;
    }
    void closeAll() {
        while (!tables_.empty()) close();
    }

private:
    struct Table {
        double rows = 0, columns = 0, widest = 0;
        void endRow() {
            widest = std::max(widest, columns);
            columns = 0;
        }
    };
    std::vector<Table> tables_;
};

// A cell's colspan as browsers read it: a whole number from 1 to 1000, else 1.
double colspanOf(std::string_view attributes) {
    std::string lower = lowered(attributes);
    size_t at = lower.find("colspan");
    if (at == std::string::npos) return 1;
    at = lower.find_first_not_of(" \t\r\n", at + 7);
    if (at == std::string::npos || lower[at] != '=') return 1;
    at = lower.find_first_not_of(" \t\r\n\"'", at + 1);
    double span = 0;
    while (at < lower.size() && std::isdigit(static_cast<unsigned char>(lower[at])) && span <= 1000)
        span = span * 10 + (lower[at++] - '0');
    return span < 1 ? 1 : std::min(span, 1000.0);
}

// The words of text as the layout engine splits it, each an element of its own: runs between
// spaces, broken again after a hyphen and around each ideograph (a line may break there). An
// estimate that counts each UTF-8 character from U+3000 to U+DFFF on its own.
double wordsIn(std::string_view text) {
    double words = 0;
    bool inWord = false;
    for (unsigned char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            inWord = false;
        } else if (c >= 0xE3 && c <= 0xED) {
            words += 1;  // a word of its own
            inWord = false;
        } else if (c == '-') {
            if (!inWord) words += 1;
            inWord = false;  // a word ends after it
        } else if (c < 0x80 || c >= 0xC0) {
            if (!inWord) words += 1;
            inWord = true;
        }
    }
    return words;
}

// How deeply the page's tags nest as written, counted until it passes `limit`. An estimate from
// the tags alone, without the parser's repairs; what it counts as nesting does nest. Each element
// opened is counted in `elementsAtDepth` a little deeper than written, for the levels the parser
// adds (html, body, a table's body) and those of elements that close themselves (p, li, td).
// The words of the text between the tags are counted in `words`.
int writtenNesting(std::string_view html, int limit, std::vector<double>& elementsAtDepth, WrittenTables& tables,
                   double& words) {
    constexpr int kUnwrittenLevels = 3;
    int depth = 0, deepest = 0;
    int foreign = 0;  // inside <svg> or <math>, where "/>" closes a tag in place as it does in XML
    size_t i = 0;
    size_t textFrom = 0;  // where the text since the last tag starts
    auto skipPast = [&](std::string_view end) {
        size_t at = html.find(end, i);
        i = at == std::string_view::npos ? html.size() : at + end.size();
    };
    auto textUpTo = [&](size_t end) { words += wordsIn(html.substr(textFrom, end - textFrom)); };
    while (deepest <= limit && (i = html.find('<', i)) != std::string_view::npos) {
        size_t tagStart = i++;
        if (html.substr(i, 3) == "!--") {
            textUpTo(tagStart);
            skipPast("-->");
            textFrom = i;
            continue;
        }
        bool closing = i < html.size() && html[i] == '/';
        if (closing) ++i;
        size_t start = i;
        while (i < html.size() && (std::isalnum(static_cast<unsigned char>(html[i])) || html[i] == '-')) ++i;
        if (i == start || !std::isalpha(static_cast<unsigned char>(html[start]))) {
            if (closing || (i < html.size() && (html[i] == '!' || html[i] == '?'))) {
                textUpTo(tagStart);
                skipPast(">");
                textFrom = i;
            }
            continue;  // "<" in text
        }
        textUpTo(tagStart);
        std::string name = lowered(html.substr(start, i - start));
        // The rest of the tag, its attributes' quoted values included.
        size_t attributes = i;
        char quote = 0;
        bool selfClosed = false;
        for (; i < html.size(); ++i) {
            char c = html[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                selfClosed = i > 0 && html[i - 1] == '/';
                ++i;
                break;
            }
        }
        textFrom = i;
        bool foreignRoot = name == "svg" || name == "math";
        if (!closing) {
            size_t at = size_t(depth + kUnwrittenLevels);
            if (elementsAtDepth.size() <= at) elementsAtDepth.resize(at + 1);
            elementsAtDepth[at] += 1;
            if (name == "table") tables.open();
            if (name == "tr") tables.row();
            if (name == "td" || name == "th") tables.cell(colspanOf(html.substr(attributes, i - attributes)));
        } else if (name == "table") {
            tables.close();
        }
        if (opensNoLevel(name)) continue;
        if (closing) {
            depth = std::max(0, depth - 1);
            if (foreignRoot) foreign = std::max(0, foreign - 1);
        } else if (holdsRawText(name)) {
            skipPast("</" + name);
            textFrom = i;
        } else if (!selfClosed || !(foreign > 0 || foreignRoot)) {
            // Elsewhere a "/>" closes nothing: "<div/>" opens a div.
            deepest = std::max(deepest, ++depth);
            if (foreignRoot) ++foreign;
        }
    }
    if (deepest <= limit) textUpTo(html.size());
    tables.closeAll();
    return deepest;
}

void findViewport(const litehtml::element::ptr& el, std::optional<double>& width) {
    if (!el || width) return;
    const char* tag = el->get_tagName();
    if (tag && lowered(tag) == "meta") {
        const char* name = el->get_attr("name");
        const char* content = el->get_attr("content");
        if (name && content && lowered(name) == "viewport") width = widthOfViewport(content);
        return;
    }
    for (size_t i = 0; i < el->get_children_count(); ++i) findViewport(el->get_child(static_cast<int>(i)), width);
}

litehtml::element::ptr findNamed(const litehtml::element::ptr& el, const std::string& name) {
    if (!el) return nullptr;
    const char* id = el->get_attr("id");
    if (id && name == id) return el;
    const char* tag = el->get_tagName();
    const char* anchorName = el->get_attr("name");
    if (tag && anchorName && lowered(tag) == "a" && name == anchorName) return el;
    for (size_t i = 0; i < el->get_children_count(); ++i) {
        if (auto found = findNamed(el->get_child(static_cast<int>(i)), name)) return found;
    }
    return nullptr;
}

Color colorOf(const litehtml::element::ptr& el) {
    if (!el) return Color::clear();
    const litehtml::background* bg = el->get_background(true);
    if (!bg || bg->m_color.alpha == 0) return Color::clear();
    const litehtml::web_color& c = bg->m_color;
    return Color::rgba(c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

}  // namespace

WebPage::WebPage(std::filesystem::path file, const LinkPolicy& policy, std::shared_ptr<WebEngine> engine)
    : policy_(policy),
      engine_(std::move(engine)),
      file_(std::move(file)),
      container_(file_, policy_, engine_->fonts(), engine_->images()) {}

WebPage::~WebPage() = default;

std::unique_ptr<WebPage> WebPage::load(const std::filesystem::path& file, const LinkPolicy& policy,
                                       std::shared_ptr<WebEngine> engine, Size viewport, std::string* failure,
                                       std::shared_ptr<const std::atomic<bool>> stop) {
    auto stopped = [&stop] { return stop && stop->load(std::memory_order_relaxed); };
    auto fail = [failure](std::string why) {
        if (failure) *failure = std::move(why);
        return nullptr;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    auto bytes = std::filesystem::file_size(file, ec);
    if (ec) return nullptr;
    if (bytes > kMaxBytes) return fail("larger than " + std::to_string(kMaxBytes) + " bytes");
    auto text = readTextFile(file, kMaxBytes);
    if (!text) return nullptr;
    std::vector<double> elementsAtDepth;
    WrittenTables tables;
    double words = 0;
    if (writtenNesting(text->text, kMaxNesting, elementsAtDepth, tables, words) > kMaxNesting)
        return fail("elements nested more than " + std::to_string(kMaxNesting) + " deep");
    if (words > kMaxWords) return fail("more than " + std::to_string(kMaxWords) + " words");
    if (std::accumulate(elementsAtDepth.begin(), elementsAtDepth.end(), 0.0) > kMaxElements)
        return fail("more than " + std::to_string(kMaxElements) + " elements");
    if (tables.cells > kMaxTableCells)
        return fail("tables of more than " + std::to_string(kMaxTableCells) + " cells");
    if (tables.slots > kMaxTableSlots)
        return fail("tables wider and longer than " + std::to_string(kMaxTableSlots) + " columns times rows");

    if (stopped()) return nullptr;

    litehtml::context& context = engine->context();
    std::unique_ptr<WebPage> page(new WebPage(file, policy, std::move(engine)));
    page->container_.setViewport(viewport);
    page->stop_ = stop;
    page->container_.setStop(stop.get());
    page->container_.setSelectorBudget(std::move(elementsAtDepth), kMaxSelectorCost);
    page->document_ = litehtml::document::createFromUTF8(text->text.c_str(), &page->container_, &context);
    if (!page->document_ || stopped()) return nullptr;
    if (page->container_.refusal()) return fail(*page->container_.refusal());
    if (layoutCost(page->document_->root(), kMaxLayoutCost) > kMaxLayoutCost)
        return fail("too costly to lay out (tables nested too deeply)");
    findViewport(page->document_->root(), page->viewportWidth_);
    page->canvas_ = page->findCanvasColor();
    // The root's background is then the canvas, painted once.
    page->container_.setCanvasColor(page->canvas_);
    return page;
}

void WebPage::layout(double width, Size viewport) {
    width = std::max(1.0, std::round(width));
    if (width == layoutWidth_) return;
    container_.setViewport(viewport);
    document_->media_changed();
    document_->render(static_cast<int>(width));
    SplitWords split;
    auto measure = [this](const litehtml::element::ptr& el, const std::string& text) {
        return container_.text_width(text.c_str(), el->get_font());
    };
    reordered_ = container_.hasRightToLeftText() && reorderLines(document_->root(), measure, split);
    container_.setSplitWords(std::move(split));
    container_.pageLaidOut();
    layoutWidth_ = width;
    ++layouts_;
}

void WebPage::record() {
    if (layoutWidth_ >= 0 && !container_.recorded()) container_.record(*document_);
}

Size WebPage::size() const {
    if (layoutWidth_ < 0) return {};
    return {std::max(layoutWidth_, double(document_->width())), double(document_->height())};
}

void WebPage::draw(cairo_t* cr, const Rect& visible) {
    if (!canvas_.isClear()) {
        cairo_save(cr);
        cairo_set_source_rgba(cr, canvas_.red, canvas_.green, canvas_.blue, canvas_.alpha);
        cairo_rectangle(cr, visible.x, visible.y, visible.width, visible.height);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (layoutWidth_ < 0) return;
    container_.drawPage(*document_, cr, visible);
}

std::optional<std::string> WebPage::linkAt(Point p) const {
    if (layoutWidth_ < 0 || !document_->root()) return std::nullopt;
    int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
    // Moved words are found by their own places; a line of a link is no longer one box.
    auto under = reordered_ ? wordAt(document_->root(), x, y) : nullptr;
    if (!under) under = document_->root()->get_element_by_point(x, y, x, y);
    for (auto el = under; el; el = el->parent()) {
        const char* tag = el->get_tagName();
        const char* href = el->get_attr("href");
        if (tag && href && lowered(tag) == "a") return std::string(href);
    }
    return std::nullopt;
}

std::optional<Rect> WebPage::elementFrame(const std::string& name) const {
    if (layoutWidth_ < 0 || name.empty()) return std::nullopt;
    auto el = findNamed(document_->root(), name);
    if (!el) return std::nullopt;
    litehtml::position p = el->get_placement();
    Rect frame{double(p.x), double(p.y), double(p.width), double(p.height)};
    if (el->get_display() == litehtml::display_inline) {
        // An inline element has no box of its own, only one a line, placed in its parent.
        litehtml::position::vector boxes;
        el->get_inline_boxes(boxes);
        Rect lines;
        for (const auto& b : boxes) lines = lines.united({double(b.x), double(b.y), double(b.width), double(b.height)});
        litehtml::position parent = el->parent() ? el->parent()->get_placement() : litehtml::position{};
        if (!lines.empty()) frame = {lines.x + parent.x, lines.y + parent.y, lines.width, lines.height};
    }
    return frame;
}

Color WebPage::findCanvasColor() const {
    auto root = document_->root();
    Color color = colorOf(root);
    if (!color.isClear() || !root) return color;
    for (size_t i = 0; i < root->get_children_count(); ++i) {
        auto child = root->get_child(static_cast<int>(i));
        if (child && child->is_body()) return colorOf(child);
    }
    return color;
}

}  // namespace zv
