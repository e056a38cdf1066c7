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

struct AttributeRelease {
    void operator()(PangoAttribute* a) const { pango_attribute_destroy(a); }
};

double points(int pangoUnits) { return static_cast<double>(pangoUnits) / PANGO_SCALE; }

// Paragraphs as pango splits them: at "\r\n", "\r", "\n" and U+2029. [begin, end) of each text, without
// the separator; a text that ends with a separator ends with an empty paragraph, as pango shows it.
std::vector<std::pair<size_t, size_t>> paragraphsOf(const std::string& text) {
    std::vector<std::pair<size_t, size_t>> out;
    size_t begin = 0, i = 0;
    while (i < text.size()) {
        size_t separator = 0;
        if (text[i] == '\n') separator = 1;
        if (text[i] == '\r') separator = i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        if (text.compare(i, 3, "\xE2\x80\xA9") == 0) separator = 3;
        if (separator == 0) {
            ++i;
            continue;
        }
        out.emplace_back(begin, i);
        i += separator;
        begin = i;
    }
    out.emplace_back(begin, text.size());
    return out;
}

// The attributes that touch [begin, end), moved to the paragraph's own offsets.
PangoAttrListHandle attributesWithin(const std::vector<PangoAttribute*>& all, size_t& next, size_t begin, size_t end) {
    PangoAttrListHandle list(pango_attr_list_new());
    // Sorted by start: skip the ones that ended before this paragraph for good.
    while (next < all.size() && all[next]->end_index <= begin) ++next;
    for (size_t i = next; i < all.size() && all[i]->start_index < end; ++i) {
        if (all[i]->end_index <= begin) continue;
        PangoAttribute* a = pango_attribute_copy(all[i]);
        a->start_index = static_cast<guint>(std::max<size_t>(a->start_index, begin) - begin);
        a->end_index = static_cast<guint>(std::min<size_t>(a->end_index, end) - begin);
        pango_attr_list_insert(list.get(), a);
    }
    return list;
}

}  // namespace

LongTextLayout::LongTextLayout() : context_(makeTextContext()) {}

void LongTextLayout::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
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
    attributes_ = std::move(attributes);
    valid_ = false;
}

void LongTextLayout::layOutIfNeeded() const {
    if (valid_) return;
    valid_ = true;
    lines_.clear();
    paragraphs_.clear();
    height_ = 0;

    std::vector<PangoAttribute*> all;
    std::vector<std::unique_ptr<PangoAttribute, AttributeRelease>> owned;
    if (attributes_) {
        GSList* list = pango_attr_list_get_attributes(attributes_.get());  // copies, sorted by start
        for (GSList* l = list; l; l = l->next) {
            all.push_back(static_cast<PangoAttribute*>(l->data));
            owned.emplace_back(all.back());
        }
        g_slist_free(list);
    }
    size_t nextAttribute = 0;

    PangoFontDescriptionHandle font = font_.description();
    int width = width_ > 0 ? static_cast<int>(width_ * PANGO_SCALE) : -1;
    std::string shown;
    for (auto [begin, end] : paragraphsOf(text_)) {
        PangoLayoutHandle layout(pango_layout_new(context_.get()));
        pango_layout_set_font_description(layout.get(), font.get());
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        pango_layout_set_width(layout.get(), width);
        // Pango refuses embedded NULs; show them as spaces so byte offsets stay the same.
        shown.assign(text_, begin, end - begin);
        std::replace(shown.begin(), shown.end(), '\0', ' ');
        pango_layout_set_text(layout.get(), shown.data(), static_cast<int>(shown.size()));
        if (!all.empty()) {
            PangoAttrListHandle within = attributesWithin(all, nextAttribute, begin, end);
            pango_layout_set_attributes(layout.get(), within.get());
        }
        size_t index = paragraphs_.size();
        LayoutIter iter(pango_layout_get_iter(layout.get()));
        do {
            int top = 0, bottom = 0;
            pango_layout_iter_get_line_yrange(iter.get(), &top, &bottom);
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
            lines_.push_back({pango_layout_iter_get_line_readonly(iter.get()), index, height_ + points(top),
                              height_ + points(bottom), height_ + points(pango_layout_iter_get_baseline(iter.get())),
                              points(logical.x)});
        } while (pango_layout_iter_next_line(iter.get()));
        int w = 0, h = 0;
        pango_layout_get_size(layout.get(), &w, &h);
        paragraphs_.push_back({begin, std::move(layout), height_});
        height_ += points(h);
    }
}

double LongTextLayout::height() const {
    layOutIfNeeded();
    return height_;
}

int LongTextLayout::lineCount() const {
    layOutIfNeeded();
    return static_cast<int>(lines_.size());
}

std::vector<LongTextLayout::Line>::const_iterator LongTextLayout::lineBelow(double y) const {
    layOutIfNeeded();
    return std::upper_bound(lines_.begin(), lines_.end(), y,
                            [](double v, const Line& line) { return v < line.bottom; });
}

int LongTextLayout::indexAt(double x, double y) const {
    auto it = lineBelow(y);
    if (it == lines_.end() || y < it->top) return -1;
    int index = 0, trailing = 0;
    if (!pango_layout_line_x_to_index(it->line, static_cast<int>((x - it->x) * PANGO_SCALE), &index, &trailing))
        return -1;
    return static_cast<int>(paragraphs_[it->paragraph].begin) + index;
}

Rect LongTextLayout::caretRect(size_t index) const {
    layOutIfNeeded();
    // The last paragraph that begins at or before the index; a separator's bytes belong to its end.
    auto it = std::upper_bound(paragraphs_.begin(), paragraphs_.end(), index,
                               [](size_t i, const Paragraph& p) { return i < p.begin; });
    const Paragraph& p = *(it == paragraphs_.begin() ? it : it - 1);
    size_t length = std::strlen(pango_layout_get_text(p.layout.get()));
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
    pango_layout_line_x_to_index(it->line, static_cast<int>((x - it->x) * PANGO_SCALE), &index, &trailing);
    const char* text = pango_layout_get_text(p.layout.get());
    const char* at = text + std::max(0, index);
    for (; trailing > 0 && *at; --trailing) at = g_utf8_next_char(at);
    return p.begin + static_cast<size_t>(at - text);
}

void LongTextLayout::drawLines(cairo_t* cr, double x, double y, double top, double bottom) const {
    for (auto it = lineBelow(top); it != lines_.end() && it->top < bottom; ++it) {
        cairo_move_to(cr, x + it->x, y + it->baseline);
        pango_cairo_show_layout_line(cr, it->line);
    }
}

}  // namespace zv
