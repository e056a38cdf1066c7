#pragma once
// One base for every scrolled view (text, table, web page, zoomed picture). The content is a plane of
// `contentSize` points seen through the view's bounds, whose origin is the content offset, so
// subviews and drawContent() place themselves in content coordinates and scroll by themselves.
//
// A finger drags the content once it moves more than kTouchSlop points, and takes its touch over from
// any view inside (a control there gets touchCancelled; a tap still reaches it). Let go with speed, the
// content carries on and slows down; an edge gives like a rubber band and springs back. Touching
// moving content stops it, and that touch is no tap. Two fingers pinch the delegate's zoom view
// between the zoom limits, the content point between them staying under them. Indicators show while
// the content moves and fade out after. Momentum, bounce, zoom settling and animated offsets run
// frame by frame on the run loop's clock.
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Timer.h"
#include "platform/ui/EdgeInsets.h"
#include "platform/ui/Glide.h"
#include "platform/ui/ScrollIndicators.h"
#include "platform/ui/VelocityTracker.h"
#include "platform/ui/View.h"

namespace zv {

class ScrollView;

// What a scroll view tells the object that follows it. Every callback has a do-nothing default.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // After every change of the content offset (drag, momentum, bounce, zoom or code).
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // The finger lifted; `willDecelerate` when momentum or a bounce carries the content on.
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    // The momentum or bounce after a drag came to rest (not when a touch stopped it).
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    // An animated setContentOffset() arrived.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
    // The subview that zooming scales; none (the default) turns zooming off.
    virtual std::shared_ptr<View> viewForZooming(ScrollView&) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView&, View& /*view*/) {}
    virtual void scrollViewDidZoom(ScrollView&) {}
    // A pinch or an animated setZoomScale() came to rest at `scale`, within the limits.
    virtual void scrollViewDidEndZooming(ScrollView&, View& /*view*/, double /*scale*/) {}
};

class ScrollView : public View {
public:
    static constexpr double kTouchSlop = 10;           // points a finger moves before it drags
    static constexpr double kAnimationDuration = 0.3;  // seconds of an animated offset or zoom change

    explicit ScrollView(Rect frame = {});
    ~ScrollView() override;

    // The content, in points. A subclass that lays out lazily (the text view) does so here first.
    Size contentSize();
    void setContentSize(Size size);
    // The bounds origin: which content point is at the view's top-left corner.
    Point contentOffset() const { return {bounds().x, bounds().y}; }
    // Clamped to the resting range; animated: eased over kAnimationDuration, then the delegate hears
    // scrollViewDidEndScrollingAnimation. Stops any momentum, bounce or animation under way.
    void setContentOffset(Point offset, bool animated = false);
    // Extra scroll range around the content (room below text that lies under something).
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(EdgeInsets insets);
    // Keeps the indicators off parts of the view that are covered or off the screen.
    EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(EdgeInsets insets);
    // The offsets content can rest at: from -inset to content + inset - bounds (never below the minimum).
    Point minimumContentOffset();
    Point maximumContentOffset();

    // Switches.
    bool scrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on) { scrollEnabled_ = on; }
    // Rubber band at the edges (and past the zoom limits while pinching, see bouncesZoom).
    bool bounces() const { return bounces_; }
    void setBounces(bool on) { bounces_ = on; }
    // Drag and bounce on an axis even when the content fits on it.
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool on);
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool on);
    // Speed kept per millisecond of momentum (Deceleration::kNormalRate by default).
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate) { decelerationRate_ = rate; }

    // What the content is doing.
    bool tracking() const { return !touches_.empty(); }  // a finger is down on it or inside it
    bool dragging() const { return dragging_; }
    bool decelerating() const { return glide_.has_value(); }  // momentum or bounce after a drag
    bool zooming() const { return pinching_; }
    bool zoomBouncing() const { return eased_ && eased_->zoom; }

    // Zoom: the delegate's viewForZooming() is scaled about its top-left corner, which sits at the
    // content origin, and the content size follows it.
    double minimumZoomScale() const { return minimumZoom_; }
    void setMinimumZoomScale(double scale);
    double maximumZoomScale() const { return maximumZoom_; }
    void setMaximumZoomScale(double scale);
    double zoomScale() const { return zoomScale_; }
    // Clamped to the limits, keeping the content point at the view's centre in place where it can.
    void setZoomScale(double scale, bool animated = false);
    // A pinch may go past the limits with resistance, and settles back to them after.
    bool bouncesZoom() const { return bouncesZoom_; }
    void setBouncesZoom(bool on) { bouncesZoom_ = on; }

    // The indicators' opacity at `time`: 1 while the content moves, 0 once they have faded.
    double scrollIndicatorAlphaAt(double time) const;
    // Shows the indicators for a moment, as when a view first appears.
    void flashScrollIndicators();

    // Held weakly; a delegate that is gone hears nothing.
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }

    // View
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;
    bool watchesSubviewTouches() const override { return true; }
    void watchTouchBegan(const Touch& touch) override;
    void watchTouchMoved(const Touch& touch) override { touchMoved(touch); }
    void watchTouchEnded(const Touch& touch) override { touchEnded(touch); }
    void watchTouchCancelled(const Touch& touch) override { touchCancelled(touch); }
    bool claimsTouch(int id) const override;
    bool scrollWheel(double points) override;
    void drawOverlay(cairo_t* cr, DrawContext& context) override;
    std::string kind() const override { return "ScrollView"; }
    std::string describeContent() const override;

protected:
    // After every change of the offset, before the delegate hears of it (a table places its rows).
    virtual void didScroll() {}
    // Content laid out lazily sets its size here; called before the size is read.
    virtual void layoutContentIfNeeded() {}
    // A finger that went down and up on this view itself without scrolling, and did not stop moving
    // content: a tap on the content (a link in a text).
    virtual void didTap(const Touch&) {}
    // The subview that zooming scales: the delegate's choice, unless a subclass makes its own.
    virtual std::shared_ptr<View> viewForZooming();

private:
    struct TrackedTouch {
        int id;
        Point start;  // window points
        Point last;
        bool own;  // went down on this view itself, not on one inside it
    };
    // Eased change of offset (and zoom scale) towards a target: animated setters and zoom settling.
    struct Eased {
        double start = 0;
        Point fromOffset, toOffset;
        double fromScale = 1, toScale = 1;
        bool zoom = false;  // ends with scrollViewDidEndZooming
    };

    void beginTouch(const Touch& touch, bool own);
    TrackedTouch* tracked(int id);
    void beginDrag(const Touch& touch);
    void moveDrag(const Touch& touch);
    void endDrag(bool withVelocity);
    void beginPinch();
    void movePinch();
    void endPinch();
    void settleAfterCaught();

    bool canScrollHorizontally();
    bool canScrollVertically();
    std::shared_ptr<View> zoomView();  // viewForZooming(), when it is a subview
    bool canZoom();
    // Visible-rect coordinates (the view's own frame, unscrolled) of a window point.
    Point visiblePoint(Point window) const;
    // Sets the offset as given (past the edges too) and tells whoever listens.
    void applyOffset(Point offset);
    void applyZoom(double scale);
    Point clampOffset(Point offset);
    Point clampOffsetForScale(Point offset, double scale);
    double bandedScale(double scale) const;

    void startGlide(Point velocity);
    void startEased(Eased eased);
    void stopMotion();
    void scheduleFrame();
    void stepFrame();
    void finishScrolling();
    double now();

    Size contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets indicatorInsets_;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    double decelerationRate_ = Deceleration::kNormalRate;
    double minimumZoom_ = 1;
    double maximumZoom_ = 1;
    double zoomScale_ = 1;
    bool bouncesZoom_ = true;
    std::weak_ptr<ScrollViewDelegate> delegate_;

    std::vector<TrackedTouch> touches_;  // at most two: a drag or a pinch
    VelocityTracker velocity_;
    bool dragging_ = false;
    bool caught_ = false;     // the touch stopped moving content: it claims, and it is no tap
    bool spent_ = false;      // the finger left over from a pinch: claimed, does nothing more
    Point dragAnchor_;        // window point where the drag began
    Point dragAnchorOffset_;  // the unbanded offset there
    bool pinching_ = false;
    double pinchStartDistance_ = 1;
    double pinchStartScale_ = 1;
    Point pinchAnchor_;  // the content point under the fingers, in unzoomed content points
    Point pinchMiddle_;  // where the fingers' midpoint last was, in visible-rect points

    struct Glides {
        double start;
        std::optional<Glide> x, y;
    };
    std::optional<Glides> glide_;
    std::optional<Eased> eased_;
    Timer frameTimer_;
    ScrollIndicators indicators_;
};

}  // namespace zv
