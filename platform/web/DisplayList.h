#pragma once
// What a laid-out page draws, recorded once in the order it is drawn, however long the page: every
// frame then draws only what lies in sight, found through bands of the page's height, without
// walking the page's elements. Text is kept as words placed on lines: each different word of a font
// is shaped and kept once, and a line's words of one colour are drawn as one run of glyphs.
// Coordinates are the page's, in points.
#include <litehtml/litehtml.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/web/BoxPainting.h"
#include "platform/web/FontText.h"
#include "platform/web/TextBatch.h"
#include "platform/web/WebFonts.h"

namespace zv {

class DisplayList {
public:
    struct Clip {
        litehtml::position box;
        CornerRadii radii;
    };
    // Words on one baseline in one colour, as glyphs: words()[first, first + count).
    struct Line {
        litehtml::web_color color;
        double baseline;
        std::uint32_t first, count;
    };
    // A word of a line: one of the kept texts, placed at `x`.
    struct PlacedWord {
        std::uint32_t text;
        double x;
    };
    // A word drawn as text: decorated, or with a character no font has.
    struct Word {
        const WebFont* font;  // the page's, which outlive the list
        std::string text;
        litehtml::web_color color;
        double x, baseline;
    };
    struct Background {
        litehtml::background_paint paint;
    };
    struct Borders {
        litehtml::borders borders;
        litehtml::position box;
    };
    struct Marker {
        litehtml::list_marker marker;
    };
    enum class Kind : std::uint8_t { Line, Word, Background, Borders, Marker };
    struct Item {
        Rect bounds;    // all it may touch
        int clips = 0;  // the clips it is drawn in: an index for clipsOf()
        Kind kind;
        std::uint32_t index;  // in the store of its kind
    };

    DisplayList();

    // The clips the items added from now on are drawn in, outermost first.
    void setClips(const std::vector<Clip>& clips);
    void add(const Rect& bounds, Word word);
    void add(const Rect& bounds, Background background);
    void add(const Rect& bounds, Borders borders);
    void add(const Rect& bounds, Marker marker);

    // The text `text` of the font `font` as kept (shaped once for the list): nothing when it has not
    // been kept yet. keepText() keeps it with its glyphs (placed from its start on its baseline).
    std::optional<std::uint32_t> keptText(std::uint64_t font, const std::string& text) const;
    std::uint32_t keepText(std::uint64_t font, const std::string& text, TextBatch glyphs);
    // Places a kept text at `x` on the last item when that is a line of the same colour on the same
    // baseline in the same clips, else on a new one; `extent` is all the word may touch.
    void addToLine(const Rect& extent, const litehtml::web_color& color, double baseline, std::uint32_t text, double x);

    // Once everything is added: finds what lies in each band of the page, for inSight().
    void finish();
    // The items whose bounds meet `visible`, in the order they were added.
    const std::vector<const Item*>& inSight(const Rect& visible);

    const std::vector<Item>& items() const { return items_; }
    const std::vector<Clip>& clipsOf(const Item& item) const { return clipSets_[item.clips]; }
    const Line& line(const Item& item) const { return lines_[item.index]; }
    const Word& word(const Item& item) const { return words_[item.index]; }
    const Background& background(const Item& item) const { return backgrounds_[item.index]; }
    const Borders& borders(const Item& item) const { return borders_[item.index]; }
    const Marker& marker(const Item& item) const { return markers_[item.index]; }
    // Adds a line's glyphs, in order, to `batch`.
    void addGlyphs(const Line& line, TextBatch& batch) const;
    const PlacedWord& placed(std::uint32_t i) const { return placed_[i]; }
    // The text a kept text was kept for; slow (a search), for dumps and tests.
    std::string textOf(std::uint32_t text) const;
    // Different words kept, and words placed on lines.
    std::size_t textsKept() const { return texts_.size(); }
    std::size_t wordsPlaced() const { return placed_.size(); }
    void clear();

    // The height of a band; a taller page has bands of a larger height, at most this many.
    static constexpr double kBandHeight = 256;
    static constexpr std::size_t kMaxBands = 1 << 16;

private:
    void push(const Rect& bounds, Kind kind, std::size_t index);

    using TextKey = FontText;
    using TextKeyHash = FontTextHash;

    std::vector<Item> items_;
    std::vector<std::vector<Clip>> clipSets_;  // the first is no clip at all
    int clips_ = 0;
    std::vector<Line> lines_;
    std::vector<PlacedWord> placed_;
    std::vector<Word> words_;
    std::vector<Background> backgrounds_;
    std::vector<Borders> borders_;
    std::vector<Marker> markers_;
    std::vector<TextBatch> texts_;
    std::unordered_map<TextKey, std::uint32_t, TextKeyHash> textIndex_;
    // Each band's items, by index in order; items taller than many bands are looked at every time.
    double top_ = 0, bandHeight_ = kBandHeight;
    std::vector<std::vector<std::uint32_t>> bands_;
    std::vector<std::uint32_t> tall_;
    std::vector<std::uint32_t> found_;
    std::vector<const Item*> inSight_;
};

}  // namespace zv
