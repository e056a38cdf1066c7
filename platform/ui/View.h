#pragma once
// A rectangle of the screen with its own drawing, children and touches.
// Geometry follows the usual phone model: frame derives from centre, bounds and transform.
#include <cairo.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/animation/Transition.h"
#include "platform/animation/ViewAnimation.h"
#include "platform/core/Badge.h"
#include "platform/core/Geometry.h"
#include "platform/graphics/Color.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Touch.h"

namespace zv {

class ViewHost;
class Window;

struct DrawContext {
    double now = 0;
    double scale = 1;
    // Views that change by themselves (animated images) ask for a redraw at this time.
    double nextRedraw = 1e300;
    void redrawAt(double time) {
        if (time < nextRedraw) nextRedraw = time;
    }
};

class View;
class Compositor;
class AnimationBlocks;

// What the compositor keeps of a view between frames.
struct ViewRenderState {
    // A view animation block's animation of this view's properties, recorded or running.
    std::optional<ViewAnimation> animation;
    // Transitions added this iteration, by key; they start at the commit.
    std::vector<std::pair<std::string, Transition>> pending;
    std::unique_ptr<RunningTransition> running;
    // Presented placement: the matrix from this view's bounds to device pixels, and the frame it
    // was last drawn in.
    cairo_matrix_t presentedMatrix{};
    unsigned presentedFrame = 0;
};

// The drawing side of a view, where transitions are added, as on the phone's layers.
class Layer {
public:
    explicit Layer(View& view) : view_(view) {}
    // Runs after the current action returns; a new one under the same key replaces a running one.
    void addAnimation(const Transition& transition, std::string key);

private:
    View& view_;
};

class View : public std::enable_shared_from_this<View> {
public:
    explicit View(Rect frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Geometry.
    Rect frame() const;
    void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point center);
    Transform transform() const { return transform_; }
    void setTransform(const Transform& transform);

    // Look.
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool hidden() const { return hidden_; }
    void setHidden(bool hidden);
    const Color& backgroundColor() const { return background_; }
    void setBackgroundColor(Color color);
    bool clipsToBounds() const { return clips_; }
    void setClipsToBounds(bool clips);
    bool userInteractionEnabled() const { return interaction_; }
    void setUserInteractionEnabled(bool on) { interaction_ = on; }

    // Names identify views in the event log and in dumps.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    std::string logName() const;

    // The tree. A view that leaves the window gives up the keyboard focus first (its own or a subview's).
    virtual void addSubview(std::shared_ptr<View> child);
    // At `index` among the subviews (clamped), so it draws over those before it.
    void insertSubview(std::shared_ptr<View> child, size_t index);
    void removeFromSuperview();
    bool isDescendantOf(const View& ancestor) const;
    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return children_; }
    virtual Window* window();
    ViewHost* host();
    // After the view, or a view above it, joined or left a window; window() tells which.
    virtual void didMoveToWindow() {}

    Layer& layer() { return layer_; }

    // Touches: coordinates map through every transform on the way down.
    Point convertFromSuperview(Point p) const;
    Point convertFromWindow(Point p) const;
    // A rectangle of this view's bounds as the window sees it (the box around it when turned).
    Rect convertToWindow(const Rect& r) const;
    virtual bool pointInside(Point local) const { return bounds_.contains(local); }
    // `p` in the superview's coordinates; the deepest view that takes the touch, or nullptr.
    // A view that an animation block is animating takes none, nor do its subviews.
    virtual View* hitTest(Point p);
    // True while an animation block moves this view (its properties or a whole-view transition).
    bool animatingInBlock(double now) const;
    virtual void touchBegan(const Touch&) {}
    virtual void touchMoved(const Touch&) {}
    virtual void touchEnded(const Touch&) {}
    virtual void touchCancelled(const Touch&) {}

    // Watching touches that went to views inside this one, so it can take them over (a scroll view
    // does once the finger moves past its slop). The window's TouchRouter sends each phase of such a
    // touch to every enclosing watcher, innermost first, and after each phase asks claimsTouch(): the first
    // watcher that claims it becomes its owner, the view that had it gets touchCancelled, and the
    // touch's later phases come to the owner's touchMoved/touchEnded. A watcher claiming at
    // watchTouchBegan takes the touch before the view under the finger sees it.
    virtual bool watchesSubviewTouches() const { return false; }
    virtual void watchTouchBegan(const Touch&) {}
    virtual void watchTouchMoved(const Touch&) {}
    virtual void watchTouchEnded(const Touch&) {}
    virtual void watchTouchCancelled(const Touch&) {}
    // For the touch's owner too: a view that owns a touch and claims it keeps enclosing watchers out.
    virtual bool claimsTouch(int /*id*/) const { return false; }
    // A mouse wheel over the view, in points (positive scrolls the content up); false passes it on.
    virtual bool scrollWheel(double) { return false; }

    // Keyboard focus, as the phone's first responder: at most one view of a window has it.
    // becomeFirstResponder() asks canBecomeFirstResponder() once, then the current holder's
    // canResignFirstResponder(); either may refuse (false). The did-callbacks follow a change:
    // the old holder's resign first, then the new one's become. A view that leaves the window
    // resigns without being asked.
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const { return firstResponder_; }
    virtual bool canBecomeFirstResponder() { return false; }
    virtual bool canResignFirstResponder() { return true; }
    // Where the keyboard types while this view has the focus; nullptr when it takes no text.
    virtual TextInputClient* textInputClient() { return nullptr; }
    // The window takes the focus from a view that leaves it: the flag clears, didResign runs.
    void loseFocus(Badge<Window>);

    // Drawing, in bounds coordinates: content below the children, the overlay over them
    // (a scroll view's indicators).
    virtual void drawContent(cairo_t* cr, DrawContext& context) {}
    virtual void drawOverlay(cairo_t* cr, DrawContext& context) {}
    // For leaving out what a view hides: true when drawContent() fills the whole bounds with opaque
    // pixels, or the one picture it draws stretched over the whole bounds (its opaque parts hide).
    virtual bool contentIsOpaque() const { return false; }
    virtual const Image* boundsPicture() const { return nullptr; }
    void setNeedsDisplay();

    // For dumps: the kind of view and what it shows.
    virtual std::string kind() const { return "View"; }
    virtual std::string describeContent() const { return {}; }

    // What is on screen rather than in the model: the values an animation shows now.
    PresentedState modelState() const { return {alpha_, transform_, bounds_, center_}; }
    PresentedState presentedState(double now) const;
    // Read-only views of the render state, for code that waits on animations (and for tests).
    const std::optional<ViewAnimation>& animation() const { return render_.animation; }
    const RunningTransition* runningTransition() const { return render_.running.get(); }
    // Whether any frame has drawn this view yet.
    bool hasBeenPresented() const { return render_.presentedFrame != 0; }

    // The render state itself: the compositor's, and the animation blocks' while they record.
    ViewRenderState& renderState(Badge<Compositor>) { return render_; }
    ViewRenderState& renderState(Badge<AnimationBlocks>) { return render_; }

protected:
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}

private:
    friend class Layer;
    void willChangeAnimatable(std::uint8_t property);
    void clearFocus();
    void movedToWindow();

    Rect bounds_;
    Point center_;
    Transform transform_;
    double alpha_ = 1;
    bool hidden_ = false;
    bool clips_ = false;
    bool interaction_ = true;
    bool firstResponder_ = false;
    Color background_;
    std::string name_;
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> children_;
    Layer layer_{*this};
    ViewRenderState render_;
};

}  // namespace zv
