#include "platform/web/LineBidi.h"

#include <fribidi.h>
#include <glib.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace zv {

// A paragraph's pieces in written order, with their levels; and a line of them set in visual order.
std::vector<BidiPiece> logicalPieces(const std::vector<std::string_view>& words, bool rightToLeft);
void toVisual(std::vector<BidiPiece>& pieces, const std::vector<std::string_view>& words, int baseLevel);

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

// What a right-to-left piece of neutrals alone shows: its brackets turned, as shaping it alone would not.
std::string mirrored(const std::string& text) {
    std::string out;
    for (const char* c = text.c_str(); *c; c = g_utf8_next_char(c)) {
        FriBidiChar m = g_utf8_get_char(c);
        fribidi_get_mirror_char(m, &m);
        char buf[8];
        out.append(buf, g_unichar_to_utf8(m, buf));
    }
    return out;
}

bool isLeaf(const litehtml::element::ptr& el) { return el->get_children_count() == 0; }

bool outOfFlow(const litehtml::element::ptr& el) {
    auto position = el->get_element_position();
    return el->get_float() != litehtml::float_none || position == litehtml::element_position_absolute ||
           position == litehtml::element_position_fixed;
}

class Reorderer {
public:
    const std::function<int(const litehtml::element::ptr&, const std::string&)>& width;
    SplitWords& split;
    bool moved = false;
    std::vector<BidiPiece> paragraph_;  // the paragraph's pieces in written order
    size_t next_ = 0;                   // the first of them on the line being set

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
    // Directions are found for the whole paragraph, and its words then set line by line.
    void lines(const std::vector<Word>& words, bool rightToLeft) {
        bool any = rightToLeft;
        for (size_t i = 0; i < words.size() && !any; ++i) any = hasRightToLeft(words[i].text);
        if (!any) return;
        std::vector<std::string_view> texts;
        for (const Word& w : words) texts.push_back(w.text);
        paragraph_ = logicalPieces(texts, rightToLeft);
        next_ = 0;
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
        if (to == from) return;
        std::vector<std::string_view> texts;
        for (size_t i = from; i < to; ++i) texts.push_back(words[i].text);
        std::vector<BidiPiece> pieces;
        for (; next_ < paragraph_.size() && size_t(paragraph_[next_].word) < to; ++next_) {
            BidiPiece p = paragraph_[next_];
            p.word -= int(from);
            pieces.push_back(p);
        }
        toVisual(pieces, texts, rightToLeft ? 1 : 0);
        size_t n = to - from;
        // Each word keeps the gap after it (as written) and the line its span.
        std::vector<int> advance(n), count(n, 0);
        for (size_t i = from; i < to; ++i)
            advance[i - from] = i + 1 < to ? words[i + 1].at.x - words[i].at.x : words[i].at.width;
        for (const BidiPiece& p : pieces) ++count[p.word];
        struct Placed {
            int x = 1 << 30;
            std::vector<std::pair<std::string, int>> pieces;  // text, x
        };
        std::vector<Placed> placed(n);
        int x = words[from].at.x;
        for (const BidiPiece& p : pieces) {
            const Word& w = words[from + p.word];
            int wide = advance[p.word];
            if (count[p.word] > 1) {
                std::string text = w.text.substr(p.from, p.to - p.from);
                wide = width(w.el, text);
                // The gap after the word goes with its last piece as written.
                if (p.to == w.text.size()) wide += advance[p.word] - w.at.width;
                if (p.level % 2 && !hasRightToLeft(text)) text = mirrored(text);
                placed[p.word].pieces.push_back({std::move(text), x});
            }
            placed[p.word].x = std::min(placed[p.word].x, x);
            x += wide;
        }
        for (size_t k = 0; k < n; ++k) {
            const Word& w = words[from + k];
            if (placed[k].x == 1 << 30) continue;
            int dx = placed[k].x - w.at.x;
            if (dx) {
                w.el->get_position().x += dx;
                moved = true;
            }
            if (placed[k].pieces.size() > 1) {
                std::vector<DrawnPiece> drawn;
                for (auto& [text, px] : placed[k].pieces) drawn.push_back({std::move(text), px - placed[k].x});
                split[{placed[k].x, w.at.y, w.text}] = std::move(drawn);
                moved = true;
            }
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
        // Right-to-left letters start with only a few lead bytes (U+0590-U+08FF, U+200F, U+FB1D-
        // U+FEFF, U+10800 up): every other byte, continuation bytes too, is passed over unread.
        auto b = static_cast<unsigned char>(*at);
        if (b < 0xD6 || (b > 0xE0 && b != 0xE2 && b != 0xEF && b != 0xF0)) {
            ++at;
            continue;
        }
        gunichar c = g_utf8_get_char_validated(at, end - at);
        if (c == gunichar(-1) || c == gunichar(-2)) return false;
        // Anything that runs right to left: letters, Arabic digits, the explicit marks. (fribidi's
        // FRIBIDI_IS_RTL_LETTER reads as this too, its == binding before its &.)
        if (FRIBIDI_IS_RTL(fribidi_get_bidi_type(c))) return true;
        at = g_utf8_next_char(at);
    }
    return false;
}

std::vector<BidiPiece> logicalPieces(const std::vector<std::string_view>& words, bool rightToLeft) {
    std::vector<FriBidiChar> text;
    struct At {
        int word;
        std::size_t from, to;
    };
    std::vector<At> at;
    for (size_t i = 0; i < words.size(); ++i) {
        std::string_view w = words[i];
        if (w.empty()) {
            text.push_back(kObject);
            at.push_back({int(i), 0, 0});
        }
        for (const char* c = w.data(); c < w.data() + w.size();) {
            gunichar u = g_utf8_get_char_validated(c, w.data() + w.size() - c);
            if (u == gunichar(-1) || u == gunichar(-2)) break;
            const char* next = g_utf8_next_char(c);
            text.push_back(u);
            at.push_back({int(i), std::size_t(c - w.data()), std::size_t(next - w.data())});
            c = next;
        }
    }
    int baseLevel = rightToLeft ? 1 : 0;
    std::vector<FriBidiLevel> levels(text.size(), FriBidiLevel(baseLevel));
    if (!text.empty()) {
        auto length = static_cast<FriBidiStrIndex>(text.size());
        std::vector<FriBidiCharType> types(text.size());
        std::vector<FriBidiBracketType> brackets(text.size());
        fribidi_get_bidi_types(text.data(), length, types.data());
        fribidi_get_bracket_types(text.data(), length, types.data(), brackets.data());
        FriBidiParType base = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
        if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base, levels.data()))
            std::fill(levels.begin(), levels.end(), FriBidiLevel(baseLevel));
    }
    // Each word in runs of one level.
    std::vector<BidiPiece> pieces;
    for (size_t c = 0; c < text.size(); ++c) {
        int level = levels[c];
        if (!pieces.empty() && pieces.back().word == at[c].word && pieces.back().level == level)
            pieces.back().to = at[c].to;
        else
            pieces.push_back({at[c].word, at[c].from, at[c].to, level});
    }
    return pieces;
}

// Sets a line's pieces (in written order, `words` the line's) in visual order: a word that is only
// spaces at the line's end takes the paragraph's direction, and runs are turned level by level.
void toVisual(std::vector<BidiPiece>& pieces, const std::vector<std::string_view>& words, int baseLevel) {
    for (size_t i = pieces.size(); i-- > 0;) {
        if (words[pieces[i].word].find_first_not_of(" \t") != std::string_view::npos) break;
        pieces[i].level = baseLevel;
    }
    if (pieces.empty()) return;
    int highest = 0, lowestOdd = 1 << 30;
    for (const BidiPiece& p : pieces) {
        highest = std::max(highest, p.level);
        if (p.level % 2) lowestOdd = std::min(lowestOdd, p.level);
    }
    for (int l = highest; l >= lowestOdd; --l) {
        for (size_t i = 0; i < pieces.size();) {
            if (pieces[i].level < l) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < pieces.size() && pieces[j].level >= l) ++j;
            std::reverse(pieces.begin() + i, pieces.begin() + j);
            i = j;
        }
    }
}

std::vector<BidiPiece> visualPieces(const std::vector<std::string_view>& words, bool rightToLeft) {
    std::vector<BidiPiece> pieces = logicalPieces(words, rightToLeft);
    toVisual(pieces, words, rightToLeft ? 1 : 0);
    return pieces;
}

std::vector<int> visualOrder(const std::vector<std::string_view>& words, bool rightToLeft) {
    std::vector<int> order;
    std::vector<bool> placed(words.size(), false);
    for (const BidiPiece& p : visualPieces(words, rightToLeft)) {
        if (!placed[p.word]) order.push_back(p.word);
        placed[p.word] = true;
    }
    for (size_t i = 0; i < words.size(); ++i)
        if (!placed[i]) order.push_back(int(i));
    return order;
}

bool reorderLines(const litehtml::element::ptr& root,
                  const std::function<int(const litehtml::element::ptr&, const std::string&)>& width,
                  SplitWords& split) {
    split.clear();
    if (!root) return false;
    Reorderer reorderer{width, split};
    reorderer.block(root, rightToLeftDir(root, false));
    return reorderer.moved;
}

litehtml::element::ptr wordAt(const litehtml::element::ptr& root, int x, int y) {
    return root ? leafAt(root, x, y) : nullptr;
}

}  // namespace zv
