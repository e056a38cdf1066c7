#include "platform/web/LineBidi.h"

#include <fribidi.h>
#include <glib.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace zv {
namespace {

// U+FFFC, what a picture or an inline block counts as in its line: a neutral.
constexpr gunichar kObject = 0xFFFC;

bool rightToLeftDir(const litehtml::element::ptr& el, bool inherited) {
    const char* dir = el->get_attr("dir");
    if (!dir) return inherited;
    if (g_ascii_strcasecmp(dir, "rtl") == 0) return true;
    if (g_ascii_strcasecmp(dir, "ltr") == 0) return false;
    return inherited;
}

struct Word {
    litehtml::element::ptr el;
    std::string text;  // as written; empty for a picture or an inline block
    litehtml::position at;
};

bool isLeaf(const litehtml::element::ptr& el) { return el->get_children_count() == 0; }

bool outOfFlow(const litehtml::element::ptr& el) {
    auto position = el->get_element_position();
    return el->get_float() != litehtml::float_none || position == litehtml::element_position_absolute ||
           position == litehtml::element_position_fixed;
}

class Reorderer {
public:
    bool moved = false;

    void block(const litehtml::element::ptr& el, bool rightToLeft) {
        std::vector<Word> words;
        inlines(el, rightToLeft, words);
        lines(words, rightToLeft);
    }

private:
    // Gathers the words of `el`'s lines in written order; blocks inside have lines of their own.
    void inlines(const litehtml::element::ptr& el, bool rightToLeft, std::vector<Word>& words) {
        for (size_t i = 0; i < el->get_children_count(); ++i) {
            auto child = el->get_child(static_cast<int>(i));
            if (!child || child->skip() || child->get_display() == litehtml::display_none) continue;
            bool rtl = rightToLeftDir(child, rightToLeft);
            if (outOfFlow(child)) {
                block(child, rtl);
                continue;
            }
            auto display = child->get_display();
            if (isLeaf(child)) {
                Word word{child, {}, child->get_placement()};
                child->get_text(word.text);
                if (!word.text.empty() || child->is_replaced()) words.push_back(std::move(word));
            } else if (display == litehtml::display_inline || display == litehtml::display_inline_text) {
                inlines(child, rightToLeft, words);
            } else if (display == litehtml::display_inline_block || display == litehtml::display_inline_table) {
                words.push_back({child, {}, child->get_placement()});
                block(child, rtl);
            } else {
                // A block among inline content ends their line.
                lines(words, rightToLeft);
                words.clear();
                block(child, rtl);
            }
        }
    }

    // Splits words in written order into lines: a line goes on to the right, and a word back at
    // the left or below all of the line so far starts the next.
    void lines(const std::vector<Word>& words, bool rightToLeft) {
        size_t start = 0;
        int bottom = 0;
        for (size_t i = 0; i < words.size(); ++i) {
            const litehtml::position& p = words[i].at;
            if (i > start && (p.x < words[i - 1].at.x || p.top() >= bottom)) {
                line(words, start, i, rightToLeft);
                start = i;
            }
            bottom = i == start ? p.bottom() : std::max(bottom, p.bottom());
        }
        if (start < words.size()) line(words, start, words.size(), rightToLeft);
    }

    void line(const std::vector<Word>& words, size_t from, size_t to, bool rightToLeft) {
        if (to - from < 2) return;
        bool any = rightToLeft;
        for (size_t i = from; i < to && !any; ++i) any = hasRightToLeft(words[i].text);
        if (!any) return;
        std::vector<std::string_view> texts;
        for (size_t i = from; i < to; ++i) texts.push_back(words[i].text);
        std::vector<int> order = visualOrder(texts, rightToLeft);
        // Each word keeps the gap after it (as written) and the line its span.
        std::vector<int> advance(to - from);
        for (size_t i = from; i < to; ++i)
            advance[i - from] = i + 1 < to ? words[i + 1].at.x - words[i].at.x : words[i].at.width;
        int x = words[from].at.x;
        for (int k : order) {
            const Word& w = words[from + k];
            if (int dx = x - w.at.x) {
                w.el->get_position().x += dx;
                moved = true;
            }
            x += advance[k];
        }
    }
};

bool contains(const litehtml::position& p, int x, int y) {
    return x >= p.left() && x < p.right() && y >= p.top() && y < p.bottom();
}

litehtml::element::ptr leafAt(const litehtml::element::ptr& el, int x, int y) {
    litehtml::element::ptr found;
    for (size_t i = 0; i < el->get_children_count(); ++i) {
        auto child = el->get_child(static_cast<int>(i));
        if (!child || child->skip() || child->get_display() == litehtml::display_none) continue;
        if (isLeaf(child)) {
            if (contains(child->get_placement(), x, y)) found = child;
        } else if (auto inner = leafAt(child, x, y)) {
            found = inner;
        }
    }
    return found;  // the last drawn, which is on top
}

}  // namespace

bool hasRightToLeft(std::string_view utf8) {
    const char* at = utf8.data();
    const char* end = at + utf8.size();
    while (at < end) {
        if (static_cast<unsigned char>(*at) < 0x80) {
            ++at;
            continue;
        }
        gunichar c = g_utf8_get_char_validated(at, end - at);
        if (c == gunichar(-1) || c == gunichar(-2)) return false;
        if (FRIBIDI_IS_RTL_LETTER(fribidi_get_bidi_type(c))) return true;
        at = g_utf8_next_char(at);
    }
    return false;
}

std::vector<int> visualOrder(const std::vector<std::string_view>& words, bool rightToLeft) {
    std::vector<FriBidiChar> text;
    std::vector<int> wordOf;
    for (size_t i = 0; i < words.size(); ++i) {
        std::string_view w = words[i];
        if (w.empty()) {
            text.push_back(kObject);
            wordOf.push_back(static_cast<int>(i));
        }
        for (const char* at = w.data(); at < w.data() + w.size(); at = g_utf8_next_char(at)) {
            gunichar c = g_utf8_get_char_validated(at, w.data() + w.size() - at);
            if (c == gunichar(-1) || c == gunichar(-2)) break;
            text.push_back(c);
            wordOf.push_back(static_cast<int>(i));
        }
    }
    std::vector<int> order(words.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    if (text.empty()) return order;
    auto length = static_cast<FriBidiStrIndex>(text.size());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    fribidi_get_bidi_types(text.data(), length, types.data());
    fribidi_get_bracket_types(text.data(), length, types.data(), brackets.data());
    FriBidiParType base = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base, levels.data()))
        return order;
    int baseLevel = rightToLeft ? 1 : 0;
    // A word's level: the highest of its characters', so a word moves with the run it belongs to.
    std::vector<int> level(words.size(), baseLevel);
    std::vector<bool> seen(words.size(), false);
    for (size_t c = 0; c < text.size(); ++c) {
        int w = wordOf[c];
        level[w] = seen[w] ? std::max(level[w], int(levels[c])) : int(levels[c]);
        seen[w] = true;
    }
    // Spaces at the line's end take the paragraph's direction.
    for (size_t i = words.size(); i-- > 0;) {
        if (words[i].find_first_not_of(" \t") != std::string_view::npos) break;
        level[i] = baseLevel;
    }
    int highest = *std::max_element(level.begin(), level.end());
    int lowestOdd = highest;
    for (int l : level) if (l % 2) lowestOdd = std::min(lowestOdd, l);
    if (lowestOdd % 2 == 0) lowestOdd += 1;
    for (int l = highest; l >= lowestOdd; --l) {
        for (size_t i = 0; i < order.size();) {
            if (level[order[i]] < l) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < order.size() && level[order[j]] >= l) ++j;
            std::reverse(order.begin() + i, order.begin() + j);
            i = j;
        }
    }
    return order;
}

bool reorderLines(const litehtml::element::ptr& root) {
    if (!root) return false;
    Reorderer reorderer;
    reorderer.block(root, rightToLeftDir(root, false));
    return reorderer.moved;
}

litehtml::element::ptr wordAt(const litehtml::element::ptr& root, int x, int y) {
    return root ? leafAt(root, x, y) : nullptr;
}

}  // namespace zv
