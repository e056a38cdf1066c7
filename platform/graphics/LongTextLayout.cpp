/*
 * Splits a long text into paragraphs, gives each a pango layout of its own, and stacks their lines
 * in one table ordered from top to bottom. The setters only mark the layout stale. The next call
 * that needs geometry goes through layOutParagraph, which clears the old state and then appends
 * one paragraph per call, moving next_ and height_ on. Queries first lay out as far as they need,
 * then search the line or paragraph tables and convert between paragraph offsets and whole-text
 * offsets.
 */
#include "platform/graphics/LongTextLayout.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/graphics/TextContext.h"

namespace zv {
namespace {

struct IterRelease {
    void operator()(PangoLayoutIter* iter) const { pango_layout_iter_free(iter); }
};
using LayoutIter = std::unique_ptr<PangoLayoutIter, IterRelease>;

double points(int pangoUnits) { return static_cast<double>(pangoUnits) / PANGO_SCALE; }

// The paragraph that begins at `begin` as pango splits them, at "\r\n", "\r", "\n" and U+2029: its
// end, without the separator, and where the next one begins (past the text's end after the last; a
// text that ends with a separator ends with an empty paragraph, as pango shows it).
std::pair<size_t, size_t> paragraphAt(const std::string& text, size_t begin) {
    // For "a\r\nb" the first call returns {1, 3} and the second, from 3, returns {4, 5}, which is
    // past the end. An empty text gives {0, 1}, so it still has one empty paragraph.
    for (size_t i = begin; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c != '\n' && c != '\r' && c != 0xE2) continue;
        size_t separator = 0;
        if (c == '\n') separator = 1;
        if (c == '\r') separator = i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        // 0xE2 also begins many other characters, so all three bytes must match; a sequence cut
        // off by the text's end compares unequal.
        if (c == 0xE2 && text.compare(i, 3, "\xE2\x80\xA9") == 0) separator = 3;
        if (separator) return {i, i + separator};
    }
    return {text.size(), text.size() + 1};
}

// The attributes that touch [begin, end), moved to the paragraph's own offsets.
PangoAttrListHandle attributesWithin(const std::vector<PangoAttribute*>& all, size_t& next, size_t begin, size_t end) {
    // `next` is kept between calls, so attributes that ended earlier are not scanned again. It
    // stops at the first one still reaching into this paragraph, and the loop below passes over
    // shorter ones behind it that have already ended.
    PangoAttrListHandle list(pango_attr_list_new());
    // Sorted by start: skip the ones that ended before this paragraph for good.
    while (next < all.size() && all[next]->end_index <= begin) ++next;
    for (size_t i = next; i < all.size() && all[i]->start_index < end; ++i) {
        if (all[i]->end_index <= begin) continue;
        PangoAttribute* a = pango_attribute_copy(all[i]);
        // Clipped and then shifted: for a paragraph at [10, 20), an attribute over 5 to 15 becomes
        // 0 to 5. The list takes ownership of the copy, and the original stays for later
        // paragraphs it may also cover.
        a->start_index = static_cast<guint>(std::max<size_t>(a->start_index, begin) - begin);
        a->end_index = static_cast<guint>(std::min<size_t>(a->end_index, end) - begin);
        pango_attr_list_insert(list.get(), a);
    }
    return list;
}

}  // namespace

LongTextLayout::LongTextLayout() : context_(makeTextContext()) {}

LongTextLayout::~LongTextLayout() { reset(); }

void LongTextLayout::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    valid_ = false;
}

void LongTextLayout::setFont(const Font& font) {
    if (font == font_) return;
    font_ = font;
    valid_ = false;
}

void LongTextLayout::setWidth(double width) {
    if (width == width_) return;
    width_ = width;
    valid_ = false;
}

void LongTextLayout::setAttributes(PangoAttrListHandle attributes) {
    // Nothing is compared here, so each call makes the layout stale. The two kinds of attributes
    // exclude each other, so setting one drops the other.
    attributes_ = std::move(attributes);
    paragraphAttributes_ = nullptr;
    valid_ = false;
}

void LongTextLayout::setParagraphAttributes(ParagraphAttributes attributes) {
    paragraphAttributes_ = std::move(attributes);
    attributes_.reset();
    valid_ = false;
}

void LongTextLayout::reset() const {
    // Lines point into the paragraphs' layouts, so they go first. valid_ is left alone: callers
    // decide whether a new layout follows.
    lines_.clear();
    paragraphs_.clear();
    height_ = 0;
    next_ = 0;
    for (PangoAttribute* a : all_) pango_attribute_destroy(a);
    all_.clear();
    nextAttribute_ = 0;
    description_.reset();
}

void LongTextLayout::layOutParagraph() const {
    if (!valid_) {
        // Starts again from the top.
        reset();
        valid_ = true;
        if (attributes_) {
            GSList* list = pango_attr_list_get_attributes(attributes_.get());  // copies, sorted by start
            // Only the list's nodes are freed below. The attributes themselves now belong to all_,
            // and reset destroys them.
            for (GSList* l = list; l; l = l->next) all_.push_back(static_cast<PangoAttribute*>(l->data));
            g_slist_free(list);
        }
        description_ = font_.description();
    }
    // next_ equal to the size is not the end yet: an empty text, or one ending in a separator,
    // still has an empty paragraph there.
    if (next_ > text_.size()) return;
    size_t begin = next_;
    auto [end, after] = paragraphAt(text_, begin);
    next_ = after;

    PangoLayoutHandle layout(pango_layout_new(context_.get()));
    pango_layout_set_font_description(layout.get(), description_.get());
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_width(layout.get(), width_ > 0 ? static_cast<int>(width_ * PANGO_SCALE) : -1);
    // Pango refuses embedded NULs; show them as spaces so byte offsets stay the same.
    std::string shown(text_, begin, end - begin);
    std::replace(shown.begin(), shown.end(), '\0', ' ');
    pango_layout_set_text(layout.get(), shown.data(), static_cast<int>(shown.size()));
    if (paragraphAttributes_) {
        if (PangoAttrListHandle own = paragraphAttributes_(begin, std::string_view(text_).substr(begin, end - begin)))
            pango_layout_set_attributes(layout.get(), own.get());
    } else if (!all_.empty()) {
        PangoAttrListHandle within = attributesWithin(all_, nextAttribute_, begin, end);
        pango_layout_set_attributes(layout.get(), within.get());
    }
    // The paragraph is pushed only after its lines, so this is the index it is about to get.
    size_t index = paragraphs_.size();
    LayoutIter iter(pango_layout_get_iter(layout.get()));
    do {
        int top = 0, bottom = 0;
        pango_layout_iter_get_line_yrange(iter.get(), &top, &bottom);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
        // Pango measures from the top of this paragraph's layout; adding height_, still the sum of
        // the paragraphs before it, gives positions in the whole.
        lines_.push_back({pango_layout_iter_get_line_readonly(iter.get()), index, height_ + points(top),
                          height_ + points(bottom), height_ + points(pango_layout_iter_get_baseline(iter.get())),
                          points(logical.x)});
    } while (pango_layout_iter_next_line(iter.get()));
    int w = 0, h = 0;
    pango_layout_get_size(layout.get(), &w, &h);
    // Moving the handle leaves the layout object where it is, so the line pointers just stored
    // stay good, also when the vector grows.
    paragraphs_.push_back({begin, std::move(layout), height_});
    height_ += points(h);
}

bool LongTextLayout::complete() const { return valid_ && next_ > text_.size(); }

double LongTextLayout::laidOutHeight() const { return valid_ ? height_ : 0; }

void LongTextLayout::layOutTo(double y) const {
    // After a setter, height_ and next_ still hold the old layout's values and could end the loop
    // at once, so a stale layout is restarted first.
    if (!valid_) layOutParagraph();
    while (!complete() && height_ < y) layOutParagraph();
}

bool LongTextLayout::layOutMore(size_t bytes) const {
    // A stale next_ counts as 0. With next_ at 100 and 50 bytes asked for, paragraphs are added
    // until next_ reaches 150; at least one is tried even for 0 bytes.
    size_t until = (valid_ ? next_ : 0) + bytes;
    do layOutParagraph();
    while (!complete() && next_ < until);
    return complete();
}

// Every paragraph that begins at or before `index`.
void LongTextLayout::layOutThrough(size_t index) const {
    if (!valid_) layOutParagraph();
    while (!complete() && next_ <= index) layOutParagraph();
}

double LongTextLayout::height() const {
    layOutAll();
    return height_;
}

int LongTextLayout::lineCount() const {
    layOutAll();
    return static_cast<int>(lines_.size());
}

std::vector<LongTextLayout::Line>::const_iterator LongTextLayout::lineBelow(double y) const {
    // Until a line ends below y, when there is one.
    if (!valid_) layOutParagraph();
    while (!complete() && (lines_.empty() || lines_.back().bottom <= y)) layOutParagraph();
    // Bottoms ascend, so a binary search finds the first line ending below y. With lines at 0 to
    // 20 and 20 to 40, y = 20 gives the second. The iterator holds only until another paragraph is
    // laid out.
    return std::upper_bound(lines_.begin(), lines_.end(), y,
                            [](double v, const Line& line) { return v < line.bottom; });
}

int LongTextLayout::indexAt(double x, double y) const {
    auto it = lineBelow(y);
    if (it == lines_.end() || y < it->top) return -1;
    int index = 0, trailing = 0;
    // Pango returns false when x is beside the line. `trailing` is ignored, since the character
    // itself is wanted and not its nearer edge.
    if (!pango_layout_line_x_to_index(it->line, static_cast<int>((x - it->x) * PANGO_SCALE), &index, &trailing))
        return -1;
    return static_cast<int>(paragraphs_[it->paragraph].begin) + index;
}

Rect LongTextLayout::caretRect(size_t index) const {
    layOutThrough(index);
    // The last paragraph that begins at or before the index; a separator's bytes belong to its end.
    auto it = std::upper_bound(paragraphs_.begin(), paragraphs_.end(), index,
                               [](size_t i, const Paragraph& p) { return i < p.begin; });
    const Paragraph& p = *(it == paragraphs_.begin() ? it : it - 1);
    // strlen sees the whole paragraph because embedded NULs were replaced by spaces when it was
    // laid out.
    size_t length = std::strlen(pango_layout_get_text(p.layout.get()));
    // In "ab\r\ncd", index 3 falls inside the separator: it belongs to the first paragraph and is
    // cut to 2, after the "b". An index past the text is cut to the last paragraph's end.
    size_t local = std::min(index - std::min(index, p.begin), length);
    PangoRectangle strong;
    pango_layout_get_cursor_pos(p.layout.get(), static_cast<int>(local), &strong, nullptr);
    return {points(strong.x), p.top + points(strong.y), points(strong.width), points(strong.height)};
}

size_t LongTextLayout::boundaryAt(double x, double y) const {
    auto it = lineBelow(y);
    if (it == lines_.end()) --it;  // there is always a line, if only an empty one
    const Paragraph& p = paragraphs_[it->paragraph];
    int index = 0, trailing = 0;
    // The result is not checked: for an x beside the line pango still sets the index to the line's
    // first or last position, which is the nearest boundary.
    pango_layout_line_x_to_index(it->line, static_cast<int>((x - it->x) * PANGO_SCALE), &index, &trailing);
    const char* text = pango_layout_get_text(p.layout.get());
    const char* at = text + std::max(0, index);
    // `trailing` counts characters, not bytes, so it is walked in UTF-8 steps: index 3 with
    // trailing 1 on a two-byte character gives 5.
    for (; trailing > 0 && *at; --trailing) at = g_utf8_next_char(at);
    return p.begin + static_cast<size_t>(at - text);
}

LongTextLayout::Remains LongTextLayout::release() {
    Remains remains;
    remains.layouts.reserve(paragraphs_.size());
    for (Paragraph& p : paragraphs_) remains.layouts.push_back(std::move(p.layout));
    // The layouts have moved to `remains` by now; this drops the lines that point into them, along
    // with the emptied paragraphs.
    reset();
    valid_ = false;
    return remains;
}

bool LongTextLayout::Remains::freeSome(size_t count) {
    // Frees from the back: ten layouts at four a call leave six, two and then none.
    layouts.resize(layouts.size() - std::min(count, layouts.size()));
    return layouts.empty();
}

void LongTextLayout::drawLines(cairo_t* cr, double x, double y, double top, double bottom) const {
    // All laying out happens before the first line is drawn, so the table does not grow under the
    // iterator. A line whose top equals `bottom` is left out.
    layOutTo(bottom);
    for (auto it = lineBelow(top); it != lines_.end() && it->top < bottom; ++it) {
        cairo_move_to(cr, x + it->x, y + it->baseline);
        pango_cairo_show_layout_line(cr, it->line);
    }
}

}  // namespace zv
