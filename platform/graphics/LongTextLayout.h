#pragma once
// A long text (a history of megabytes) laid out one paragraph at a time. Pango lays out one layout in
// time that grows with the square of its length, a paragraph in time of its own length, so the
// whole costs little more than reading it. Laid out once per text, font, width and attributes, in
// order from the top and only as far as a question needs (drawing a band lays out to its bottom), or
// a slice further at a time (layOutMore), so a view can show the top of a text of megabytes at once
// and lay out the rest on its run loop. Drawing and hit-testing go through a table of the lines laid
// out, so only the lines in sight cost anything. Units are points; byte offsets are into the whole text.
#include <pango/pangocairo.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/Font.h"

namespace zv {

class LongTextLayout {
public:
    LongTextLayout();
    ~LongTextLayout();
    LongTextLayout(const LongTextLayout&) = delete;
    LongTextLayout& operator=(const LongTextLayout&) = delete;

    // Each returns without work when nothing changed.
    void setText(std::string text);
    void setFont(const Font& font);
    void setWidth(double width);  // wrapping width; <= 0 for no wrapping
    // Colours and underlines of byte ranges of the whole text; replaces the ones set before.
    void setAttributes(PangoAttrListHandle attributes);
    // Or: each paragraph's own, asked for as it is laid out (offsets within the paragraph, which
    // begins at byte `begin` of the text); replaces both kinds set before.
    using ParagraphAttributes = std::function<PangoAttrListHandle(size_t begin, std::string_view paragraph)>;
    void setParagraphAttributes(ParagraphAttributes attributes);

    // The whole text's height (lays all of it out).
    double height() const;
    int lineCount() const;
    // Without more work: how far it is laid out, and whether that is all of it.
    double laidOutHeight() const;
    bool complete() const;
    // Lays out whole paragraphs until their height reaches `y`, or to the end.
    void layOutTo(double y) const;
    // Lays out whole paragraphs of at least `bytes` of text more, or to the end; true when complete.
    bool layOutMore(size_t bytes) const;
    // Byte index of the character under a point, or -1 outside every line.
    int indexAt(double x, double y) const;
    // Where a caret before byte `index` (clamped to the text) stands: its x, top and height.
    Rect caretRect(size_t index) const;
    // The character boundary nearest to a point; above the first line it is on the first line,
    // below the last on the last.
    size_t boundaryAt(double x, double y) const;
    // Only the lines that cross the band [top, bottom) of the layout (its own y), origin at (x, y).
    void drawLines(cairo_t* cr, double x, double y, double top, double bottom) const;

    // The paragraphs' layouts, handed over so that they can be freed a few at a time: freeing the
    // layouts of megabytes takes many frames' time. The layout is left to lay out again.
    struct Remains {
        std::vector<PangoLayoutHandle> layouts;
        // Frees up to `count` more; true once none is left.
        bool freeSome(size_t count);
    };
    Remains release();

private:
    struct Paragraph {
        size_t begin;  // byte offset of its first character in the text
        PangoLayoutHandle layout;
        double top;  // points from the layout's top
    };
    struct Line {
        PangoLayoutLine* line;  // owned by its paragraph's layout
        size_t paragraph;
        double top, bottom, baseline, x;
    };
    void reset() const;
    void layOutParagraph() const;
    void layOutThrough(size_t index) const;
    void layOutAll() const { layOutThrough(text_.size() + 1); }
    std::vector<Line>::const_iterator lineBelow(double y) const;

    PangoContextHandle context_;
    std::string text_;
    Font font_;
    double width_ = -1;
    PangoAttrListHandle attributes_;
    ParagraphAttributes paragraphAttributes_;
    mutable bool valid_ = false;
    // Where the next paragraph begins; past the text's end once all are laid out.
    mutable size_t next_ = 0;
    mutable std::vector<PangoAttribute*> all_;  // attributes_ sorted by start, owned
    mutable size_t nextAttribute_ = 0;
    mutable PangoFontDescriptionHandle description_;
    mutable std::vector<Paragraph> paragraphs_;
    mutable std::vector<Line> lines_;
    mutable double height_ = 0;
};

}  // namespace zv
