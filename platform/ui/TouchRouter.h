#pragma once
// Where each finger's touch goes. A touch belongs to the deepest view it went down on until it
// lifts, unless a view around that one that watches its subviews' touches (a scroll view, a map)
// claims it: every phase goes to those watchers too, innermost first, and after each phase the
// router asks the views whether they claim it (View::claimsTouch). The first watcher that does
// becomes the owner, the view that had the touch gets touchCancelled, and the watchers outside it
// hear no more of it. An owner that claims its own touch keeps the watchers out.
//
// The window owns one; the platform hands it the host's touches, stamped with the clock's time.
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/Touch.h"

namespace zv {

class View;

class TouchRouter {
public:
    // Touches hit-test from `root` (the window), in its coordinates.
    explicit TouchRouter(View& root) : root_(root) {}
    TouchRouter(const TouchRouter&) = delete;
    TouchRouter& operator=(const TouchRouter&) = delete;

    void down(const Touch& touch);
    void move(const Touch& touch);
    void up(const Touch& touch);
    // The touch ends without a lift (the host lost it): its owner and watchers hear touchCancelled.
    void cancel(int id);
    // Fingers down now.
    size_t count() const { return routes_.size(); }

private:
    struct TouchRoute {
        std::weak_ptr<View> owner;
        std::vector<std::weak_ptr<View>> watchers;  // innermost first; empty once claimed
        Touch last;
    };
    // A claim can concern any touch in progress (a second finger turns the first into a pinch).
    void settleClaims();

    View& root_;
    std::map<int, TouchRoute> routes_;
};

}  // namespace zv
