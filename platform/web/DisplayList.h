#pragma once
// What a laid-out page draws, recorded once in the order it is drawn: every frame then draws only
// what lies in sight, without walking the page's elements, and a line's words of one colour as
// one run of glyphs. Coordinates are the page's, in points.
#include <litehtml/litehtml.h>

#include <cstddef>
#include <variant>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/web/BoxPainting.h"
#include "platform/web/TextBatch.h"
#include "platform/web/WebFonts.h"

namespace zv {

class DisplayList {
public:
    struct Clip {
        litehtml::position box;
        CornerRadii radii;
    };
    // Words on one baseline in one colour, as glyphs.
    struct Glyphs {
        litehtml::web_color color;
        double baseline;
        TextBatch batch;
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
    using Content = std::variant<Glyphs, Word, Background, Borders, Marker>;
    struct Item {
        Rect bounds;    // all it may touch
        int clips = 0;  // the clips it is drawn in: an index for clipsOf()
        Content content;
    };

    DisplayList();

    // The clips the items added from now on are drawn in, outermost first.
    void setClips(const std::vector<Clip>& clips);
    void add(const Rect& bounds, Content content);
    // Where a word's glyphs go: the last item when that is a line of the same colour on the same
    // baseline in the same clips, else a new one; `extent` is all the word may touch.
    TextBatch& lineFor(const Rect& extent, const litehtml::web_color& color, double baseline);

    const std::vector<Item>& items() const { return items_; }
    const std::vector<Clip>& clipsOf(const Item& item) const { return clipSets_[item.clips]; }
    void clear();

private:
    std::vector<Item> items_;
    std::vector<std::vector<Clip>> clipSets_;  // the first is no clip at all
    int clips_ = 0;
};

}  // namespace zv
