/*
 * Draws one picture chosen by the control's state, stretching no further than choosing and fading
 * go: currentBackgroundImage() picks it, and dimmed() decides whether drawContent() paints it
 * faded. The dump and boundsPicture() go through the same choice, so they agree with what is
 * drawn.
 */
#include "platform/ui/Button.h"

namespace zv {

Button::Button(Rect frame) : Control(frame) {}

std::shared_ptr<Button> Button::custom(Rect frame, std::shared_ptr<Image> normal, std::shared_ptr<Image> highlighted) {
    auto button = std::make_shared<Button>(frame);
    button->setBackgroundImage(std::move(normal), kStateNormal);
    button->setBackgroundImage(std::move(highlighted), kStateHighlighted);
    return button;
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, std::uint32_t state) {
    backgrounds_[state] = std::move(image);
    setNeedsDisplay();
}

std::shared_ptr<Image> Button::currentBackgroundImage() const {
    auto found = backgrounds_.find(state());
    // A null picture stored for the state is returned as it is, so the button stays blank; only a
    // state with no entry falls back to the normal picture.
    if (found != backgrounds_.end()) return found->second;
    found = backgrounds_.find(kStateNormal);
    return found != backgrounds_.end() ? found->second : nullptr;
}

// Asks for an entry, not for a picture: a null set for the disabled state counts as given, and
// nothing is drawn instead of a faded normal picture.
bool Button::dimmed() const { return !enabled() && !backgrounds_.contains(kStateDisabled); }

void Button::drawContent(cairo_t* cr, DrawContext&) {
    auto image = currentBackgroundImage();
    if (!image) return;
    if (!dimmed()) {
        image->draw(cr, bounds());
        return;
    }
    // The picture draws itself at full strength: fade it as a group, clipped to the button to stay small.
    Rect b = bounds();
    cairo_save(cr);
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_clip(cr);
    cairo_push_group(cr);
    image->draw(cr, b);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, kDisabledOpacity);
    cairo_restore(cr);
}

// The raw pointer is sure to hold only until setBackgroundImage() replaces that picture or the
// button goes.
const Image* Button::boundsPicture() const {
    // The picture stays alive in backgrounds_.
    return currentBackgroundImage().get();
}

std::string Button::describeContent() const {
    auto image = currentBackgroundImage();
    std::string out = image ? "image=" + image->name() : "image=none";
    if (highlighted()) out += " highlighted";
    if (!enabled()) out += " disabled";
    return out;
}

}  // namespace zv
