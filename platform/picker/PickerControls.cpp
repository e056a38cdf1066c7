/*
 * Draws the picker's bar, its text button and its round shutter with cairo, from the current
 * bounds and control state. Nothing is cached as an image, so a change in pressed or enabled state
 * shows at the next draw. Pressing darkens a button's face, while disabling fades the button's
 * title or the whole shutter. Taps are left to Control and the targets added by the panes.
 */
#include "platform/picker/PickerControls.h"

#include <cmath>

#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/RoundedRect.h"
#include "platform/ui/ViewText.h"

namespace zv {

PickerBar::PickerBar(Rect frame) : View(frame) { setName("pickerBar"); }

void PickerBar::drawContent(cairo_t* cr, DrawContext&) {
    Rect b = bounds();
    CairoPattern fill(cairo_pattern_create_linear(0, b.y, 0, b.maxY()));
    cairo_pattern_add_color_stop_rgb(fill.get(), 0, 0.22, 0.23, 0.26);
    cairo_pattern_add_color_stop_rgb(fill.get(), 1, 0.06, 0.06, 0.08);
    cairo_set_source(cr, fill.get());
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_fill(cr);
    // A faint line one point high along the top edge sets the bar off from the content above.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_rectangle(cr, b.x, b.y, b.width, 1);
    cairo_fill(cr);
}

BarButton::BarButton(Rect frame, std::string title) : Control(frame), title_(std::move(title)) {}

void BarButton::drawContent(cairo_t* cr, DrawContext&) {
    Rect b = bounds();
    // A one-point stroke reaches half a point to either side of its path, so this inset keeps the
    // outline inside the bounds.
    Rect plate{b.x + 0.5, b.y + 0.5, b.width - 1, b.height - 1};
    addRoundedRect(cr, plate, 5);
    double lit = highlighted() ? 0.10 : 0.26;
    cairo_set_source_rgba(cr, lit, lit + 0.01, lit + 0.04, 0.95);
    // The path is preserved because the outline below strokes the same rounded rectangle.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    // Font and text are set before measuring, as the centring below depends on the layout's width
    // and height.
    layout_.setFont(Font::boldSystem(13));
    layout_.setText(title_);
    double alpha = enabled() ? 1 : 0.4;
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    layout_.draw(cr, b.x + (b.width - layout_.width()) / 2, b.y + (b.height - layout_.height()) / 2);
}

std::string BarButton::describeContent() const { return "title=" + quotedForDump(title_); }

ShutterButton::ShutterButton(Rect frame) : Control(frame) { setName("shutter"); }

void ShutterButton::drawContent(cairo_t* cr, DrawContext&) {
    Rect b = bounds();
    Point c = b.center();
    // The shorter side decides, less a point of margin: a 46-point square gives a radius of 22
    // and, further down, an inner face of 17.6.
    double r = std::min(b.width, b.height) / 2 - 1;
    // The fade is applied to each layer separately, so on a disabled shutter the lower layers show
    // through the upper ones.
    double alpha = enabled() ? 1 : 0.35;
    // Silver ring, then the release, lit from above.
    CairoPattern ring(cairo_pattern_create_linear(0, c.y - r, 0, c.y + r));
    cairo_pattern_add_color_stop_rgba(ring.get(), 0, 0.92, 0.92, 0.94, alpha);
    cairo_pattern_add_color_stop_rgba(ring.get(), 1, 0.55, 0.56, 0.6, alpha);
    cairo_set_source(cr, ring.get());
    cairo_arc(cr, c.x, c.y, r, 0, 2 * M_PI);
    cairo_fill(cr);
    double inner = r * 0.8;
    double lit = highlighted() ? 0.55 : 0.8;
    CairoPattern face(cairo_pattern_create_linear(0, c.y - inner, 0, c.y + inner));
    cairo_pattern_add_color_stop_rgba(face.get(), 0, lit, lit, lit + 0.04, alpha);
    // The lower edge is 0.3 darker than the upper, running from 0.8 to 0.5 at rest and from 0.55
    // to 0.25 when pressed. A pressed value below 0.3 would push it under zero.
    cairo_pattern_add_color_stop_rgba(face.get(), 1, lit - 0.3, lit - 0.3, lit - 0.26, alpha);
    cairo_set_source(cr, face.get());
    cairo_arc(cr, c.x, c.y, inner, 0, 2 * M_PI);
    cairo_fill(cr);
    // The camera mark: a body with a lens.
    double w = r * 0.9, h = r * 0.6;
    cairo_set_source_rgba(cr, 0.15, 0.15, 0.17, alpha);
    addRoundedRect(cr, {c.x - w / 2, c.y - h / 2, w, h}, 2);
    cairo_fill(cr);
    // The bump on top starts 0.18 of the body height above it and is 0.2 high, so it overlaps the
    // body slightly and leaves no seam.
    cairo_rectangle(cr, c.x - w * 0.18, c.y - h / 2 - h * 0.18, w * 0.36, h * 0.2);
    cairo_fill(cr);
    // The lens takes the face's upper colour, so it reads as a hole in the dark body and darkens
    // with the face on a press.
    cairo_set_source_rgba(cr, lit, lit, lit + 0.04, alpha);
    cairo_arc(cr, c.x, c.y, h * 0.3, 0, 2 * M_PI);
    cairo_fill(cr);
}

std::string ShutterButton::describeContent() const { return enabled() ? "" : "disabled"; }

}  // namespace zv
