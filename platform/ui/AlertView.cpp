/*
 * Shows a modal-style alert panel with engraved text and a set of buttons on a window's alert
 * layer. show() sizes the view to the layer, layOut() measures the texts, places the panel and
 * builds the buttons, and drawContent() later paints from the positions stored there, so layout
 * has to come before drawing. A tap travels from the button through a weakly held handler to
 * buttonTapped(), which tells the delegate and then dismisses. Alerts stack on the layer: showing
 * one hides the others, and dismissing it reveals the one then last in the layer.
 */
#include "platform/ui/AlertView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/EventLog.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/RoundedRect.h"
#include "platform/ui/Control.h"
#include "platform/ui/ViewHost.h"
#include "platform/ui/Window.h"

namespace zv {
namespace {

constexpr double kSideInset = 11;  // panel edge to text and buttons
constexpr double kTopInset = 16;
constexpr double kTitleGap = 6;
constexpr double kButtonsGap = 16;
constexpr double kBottomInset = 14;
constexpr double kButtonHeight = 43;
constexpr double kButtonGap = 8;
constexpr double kPanelRadius = 10;
constexpr double kButtonRadius = 6;
const Font kTitleFont = Font::boldSystem(18);
const Font kMessageFont = Font::system(16);
const Font kButtonFont = Font::boldSystem(18);

// White text with a dark shadow above it, as the alert's labels are engraved into the panel.
void drawEngraved(cairo_t* cr, const TextLayout& layout, double x, double y) {
    cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
    // The shadow goes one unit higher and is drawn first, so the white text covers all but its
    // upper edge.
    layout.draw(cr, x, y - 1);
    cairo_set_source_rgb(cr, 1, 1, 1);
    layout.draw(cr, x, y);
}

// The width has to be set for the centring to show, as Pango aligns lines within the layout's
// width.
void setCentredText(TextLayout& layout, const std::string& text, const Font& font, double width) {
    layout.setFont(font);
    layout.setWidth(width);
    layout.setText(text);
    pango_layout_set_alignment(layout.layout(), PANGO_ALIGN_CENTER);
}

// One button of the row: a glassy rounded rectangle with its title.
class AlertButton final : public Control {
public:
    // The title gets 8 units less than the button's width and is drawn 4 units in, which leaves an
    // equal margin on both sides. A title too long for that is cut with an ellipsis at its end.
    AlertButton(Rect frame, std::string title, bool cancel)
        : Control(frame), title_(std::move(title)), cancel_(cancel) {
        setName("alertButton");
        setCentredText(layout_, title_, kButtonFont, frame.width - 8);
        pango_layout_set_ellipsize(layout_.layout(), PANGO_ELLIPSIZE_END);
    }

    void drawContent(cairo_t* cr, DrawContext&) override {
        Rect b = bounds();
        // Insetting by half a unit centres the 1-unit outline on pixel middles at a scale of one,
        // so it stays crisp and inside the bounds.
        Rect r{b.x + 0.5, b.y + 0.5, b.width - 1, b.height - 1};
        CairoPattern fill(cairo_pattern_create_linear(0, r.y, 0, r.maxY()));
        if (highlighted()) {
            cairo_pattern_add_color_stop_rgba(fill.get(), 0, 0.62, 0.74, 1.0, 0.85);
            cairo_pattern_add_color_stop_rgba(fill.get(), 0.5, 0.33, 0.50, 0.95, 0.85);
            cairo_pattern_add_color_stop_rgba(fill.get(), 1, 0.24, 0.40, 0.88, 0.85);
        } else {
            double a = cancel_ ? 0.55 : 1.0;  // the cancel button is the darker one
            cairo_pattern_add_color_stop_rgba(fill.get(), 0, 1, 1, 1, 0.42 * a);
            // The stops at 0.5 and 0.51 lie almost together, so the brightness drops abruptly
            // halfway down and gives the glassy edge.
            cairo_pattern_add_color_stop_rgba(fill.get(), 0.5, 1, 1, 1, 0.20 * a);
            cairo_pattern_add_color_stop_rgba(fill.get(), 0.51, 1, 1, 1, 0.10 * a);
            cairo_pattern_add_color_stop_rgba(fill.get(), 1, 1, 1, 1, 0.16 * a);
        }
        addRoundedRect(cr, r, kButtonRadius);
        cairo_set_source(cr, fill.get());
        // The path is kept after filling because the outline below strokes the same shape.
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0.02, 0.05, 0.16, 0.75);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        drawEngraved(cr, layout_, b.x + 4, b.y + (b.height - layout_.height()) / 2);
    }

    std::string kind() const override { return "AlertButton"; }
    std::string describeContent() const override { return "title=" + EventLog::quoted(title_); }

private:
    std::string title_;
    bool cancel_;
    TextLayout layout_;
};

}  // namespace

std::shared_ptr<AlertView> AlertView::make(std::string title, std::string message,
                                           std::weak_ptr<AlertViewDelegate> delegate, std::string cancelButtonTitle,
                                           std::vector<std::string> otherButtonTitles) {
    // Read before the title is moved away. An empty title means no cancel button; otherwise cancel
    // takes index 0 and the other buttons follow from 1.
    bool hasCancel = !cancelButtonTitle.empty();
    std::vector<std::string> titles;
    if (hasCancel) titles.push_back(std::move(cancelButtonTitle));
    for (auto& t : otherButtonTitles) titles.push_back(std::move(t));
    return std::make_shared<AlertView>(std::move(title), std::move(message), std::move(delegate), std::move(titles),
                                       hasCancel);
}

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
                     std::vector<std::string> buttonTitles, bool hasCancel)
    : title_(std::move(title)),
      message_(std::move(message)),
      delegate_(std::move(delegate)),
      buttonTitles_(std::move(buttonTitles)),
      hasCancel_(hasCancel) {
    setName("alert");
}

// Works downwards from the panel's top with y relative to the panel, because the panel can be
// centred only once its full height is known. An empty title or message takes no height, and the
// gap between them appears only when both exist. Old buttons are removed first, so the alert can
// be laid out again for another showing.
void AlertView::layOut() {
    for (auto children = subviews(); auto& child : children) child->removeFromSuperview();
    Rect screen = bounds();
    double textWidth = kPanelWidth - 2 * kSideInset;
    setCentredText(titleLayout_, title_, kTitleFont, textWidth);
    setCentredText(messageLayout_, message_, kMessageFont, textWidth);

    double y = kTopInset;
    titleTop_ = y;
    if (!title_.empty()) y += titleLayout_.height();
    if (!title_.empty() && !message_.empty()) y += kTitleGap;
    messageTop_ = y;
    if (!message_.empty()) y += messageLayout_.height();
    y += kButtonsGap;

    // Two buttons or fewer share one row; more stand in a column with the cancel button last.
    size_t count = buttonTitles_.size();
    bool row = count <= 2;
    // Three buttons in a column need 3 * 43 + 2 * 8 = 145.
    double buttonsHeight = count == 0 ? 0 : row ? kButtonHeight : count * kButtonHeight + (count - 1) * kButtonGap;
    double height = y + buttonsHeight + kBottomInset;
    // Rounding the origin keeps the panel's edges on whole units when the space left over is odd.
    panel_ = {std::round((screen.width - kPanelWidth) / 2), std::round((screen.height - height) / 2), kPanelWidth,
              height};
    // From here on the text positions are in the view's coordinates, as drawContent uses them.
    titleTop_ += panel_.y;
    messageTop_ += panel_.y;

    double top = panel_.y + y;
    double left = panel_.x + kSideInset;
    for (size_t i = 0; i < count; ++i) {
        Rect frame;
        if (row) {
            double w = count == 1 ? textWidth : (textWidth - kButtonGap) / 2;
            frame = {left + static_cast<double>(i) * (w + kButtonGap), top, w, kButtonHeight};
        } else {
            // Only the place on screen changes, not the index. With cancel and two others, indices
            // 0, 1 and 2 take slots 2, 0 and 1, so cancel sits at the bottom, 102 below the first
            // button.
            size_t slot = hasCancel_ ? (i == 0 ? count - 1 : i - 1) : i;
            frame = {left, top + static_cast<double>(slot) * (kButtonHeight + kButtonGap), textWidth, kButtonHeight};
        }
        // A cancel button that stands alone keeps the normal brightness, as there is nothing to
        // set it apart from.
        auto button = std::make_shared<AlertButton>(frame, buttonTitles_[i], hasCancel_ && i == 0 && count > 1);
        // The alert holds its buttons and they hold their handlers, so a strong pointer captured
        // here would form a cycle and keep the alert alive for good.
        std::weak_ptr<View> weak = weak_from_this();
        int index = static_cast<int>(i);
        button->addTarget(
            [weak, index](Control&) {
                if (auto alert = std::static_pointer_cast<AlertView>(weak.lock())) alert->buttonTapped(index);
            },
            kTouchUpInside);
        addSubview(button);
    }
}

void AlertView::show(Window& window) {
    if (visible()) return;
    View& alerts = window.alertLayer();
    // layOut() centres the panel in bounds(), so the frame must be set before it runs. Covering
    // the whole layer also lets the dimming reach its edges.
    setFrame(alerts.bounds());
    layOut();
    // Done before this alert is added, so it hides only the alerts already there.
    for (const auto& other : alerts.subviews()) other->setHidden(true);
    setHidden(false);
    alerts.addSubview(shared_from_this());
    if (ViewHost* host = window.viewHost())
        host->log().write("alert", EventLog::quoted(title_) + " " + EventLog::quoted(message_));
}

void AlertView::buttonTapped(int index) {
    // The delegate may drop its own reference during the calls below; this one keeps the alert
    // alive until the function returns.
    auto keep = shared_from_this();
    if (ViewHost* h = host())
        h->log().write("alert-button", std::to_string(index) + " " + EventLog::quoted(buttonTitleAtIndex(index)));
    // The delegate hears of the click while the alert is still on its layer. If it shows another
    // alert from here, that one ends up last in the layer and stays in view after this one is
    // removed.
    if (auto d = delegate_.lock()) d->alertViewClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index);
}

void AlertView::dismissWithClickedButtonIndex(int buttonIndex) {
    if (!visible()) return;
    auto keep = shared_from_this();
    // Fetched before the removal, after which the alert no longer has a superview to ask.
    View* layer = superview();
    removeFromSuperview();
    // The alert that this one covered shows again.
    if (!layer->subviews().empty()) layer->subviews().back()->setHidden(false);
    // Told last, with the layer already in order, so the delegate can show a new alert from this
    // call.
    if (auto d = delegate_.lock()) d->alertViewDidDismissWithButtonIndex(*this, buttonIndex);
}

void AlertView::drawContent(cairo_t* cr, DrawContext&) {
    Rect b = bounds();
    // The dimming: darker towards the edges, as a spotlight on the panel.
    Point c = panel_.center();
    // Half the diagonal as radius takes the gradient from the panel's centre out to about the
    // corners: for a view of 320 by 480 that is roughly 288.
    CairoPattern dim(cairo_pattern_create_radial(c.x, c.y, 0, c.x, c.y, std::hypot(b.width, b.height) / 2));
    cairo_pattern_add_color_stop_rgba(dim.get(), 0, 0, 0, 0, 0.30);
    cairo_pattern_add_color_stop_rgba(dim.get(), 1, 0, 0, 0, 0.65);
    cairo_set_source(cr, dim.get());
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_fill(cr);

    Rect p = panel_;
    // Shadow under the panel.
    addRoundedRect(cr, {p.x - 1, p.y + 2, p.width + 2, p.height + 2}, kPanelRadius + 1);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);

    // Translucent deep blue body.
    CairoPattern body(cairo_pattern_create_linear(0, p.y, 0, p.maxY()));
    cairo_pattern_add_color_stop_rgba(body.get(), 0, 0.20, 0.27, 0.47, 0.90);
    cairo_pattern_add_color_stop_rgba(body.get(), 1, 0.04, 0.09, 0.26, 0.90);
    addRoundedRect(cr, p, kPanelRadius);
    cairo_set_source(cr, body.get());
    cairo_fill(cr);

    // Gloss: a soft highlight over the upper part, its lower edge a shallow curve.
    double glossDepth = std::min(p.height * 0.45, 64.0);
    // The circle's lowest point lies at glossDepth below the panel's top. With a radius of 1.4
    // panel widths its edge rises by only about 9% of the width towards the sides. The depth is
    // 45% of the height, up to 64: a panel 100 high gets 45, one 200 high gets 64.
    double glossRadius = p.width * 1.4;
    CairoPattern gloss(cairo_pattern_create_linear(0, p.y, 0, p.y + glossDepth));
    cairo_pattern_add_color_stop_rgba(gloss.get(), 0, 1, 1, 1, 0.30);
    cairo_pattern_add_color_stop_rgba(gloss.get(), 1, 1, 1, 1, 0.07);
    cairo_save(cr);
    addRoundedRect(cr, p, kPanelRadius);
    // The circle is far larger than the panel, so the clip cuts it to the rounded shape; the
    // restore below lifts the clip again for the rim and the text.
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_arc(cr, p.center().x, p.y + glossDepth - glossRadius, glossRadius, 0, 2 * M_PI);
    cairo_set_source(cr, gloss.get());
    cairo_fill(cr);
    cairo_restore(cr);

    // White rim.
    addRoundedRect(cr, {p.x + 1, p.y + 1, p.width - 2, p.height - 2}, kPanelRadius - 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.88);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);

    double textLeft = p.x + kSideInset;
    if (!title_.empty()) drawEngraved(cr, titleLayout_, textLeft, titleTop_);
    if (!message_.empty()) drawEngraved(cr, messageLayout_, textLeft, messageTop_);
}

std::string AlertView::describeContent() const {
    return "title=" + EventLog::quoted(title_) + " message=" + EventLog::quoted(message_);
}

}  // namespace zv
