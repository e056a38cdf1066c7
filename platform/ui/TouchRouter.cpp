/*
 * Keeps one route per finger, from the press that hit-tests the view tree until the lift or cancel
 * that erases it, and passes the phases to the route's owner and to the watchers around it. down()
 * builds the route, move() and up() find it by the touch's id and ignore an id without one, and
 * settleClaims() hands over ownership after a press or a move. Routes hold views weakly, so a view
 * that dies in mid-touch is skipped.
 */
#include "platform/ui/TouchRouter.h"

#include <algorithm>
#include <utility>

#include "platform/ui/View.h"

namespace zv {
namespace {

// The walk starts at the superview, so the list comes out innermost first and never holds the view
// itself.
std::vector<std::weak_ptr<View>> watchersOf(View& view) {
    std::vector<std::weak_ptr<View>> watchers;
    for (View* v = view.superview(); v; v = v->superview()) {
        if (v->watchesSubviewTouches()) watchers.push_back(v->weak_from_this());
    }
    return watchers;
}

void cancelWatching(std::vector<std::weak_ptr<View>>& watchers, const Touch& touch) {
    // The list is emptied before the callbacks run, so a callback that gets back into the router
    // finds no watchers left in it.
    auto gone = std::move(watchers);
    watchers.clear();
    for (auto& weak : gone) {
        if (auto w = weak.lock()) w->watchTouchCancelled(touch);
    }
}

}  // namespace

void TouchRouter::down(const Touch& touch) {
    // The host lost the lift of an earlier touch with this id: end that one first.
    cancel(touch.id);
    // The strong reference keeps the hit view alive while the watchers' callbacks run, even if one
    // takes it out of the tree.
    std::shared_ptr<View> target;
    if (View* hit = root_.hitTest(touch.location)) target = hit->shared_from_this();
    TouchRoute route{target, target ? watchersOf(*target) : std::vector<std::weak_ptr<View>>{}, touch};
    // Watchers first: one that claims at once (moving content caught by the finger) takes the touch
    // before the view under the finger sees it.
    for (size_t i = 0; i < route.watchers.size(); ++i) {
        auto watcher = route.watchers[i].lock();
        if (!watcher) continue;
        watcher->watchTouchBegan(touch);
        if (watcher->claimsTouch(touch.id)) {
            route.owner = watcher;
            // If the second of three watchers claims, i is 1: the first stays in the list and is
            // told of the cancel, the claimant drops out as it is now the owner.
            route.watchers.resize(i);  // the outer ones never saw it
            cancelWatching(route.watchers, touch);
            target.reset();
            break;
        }
    }
    // A press that hits nothing is stored too, without an owner, so count() includes that finger.
    routes_[touch.id] = route;
    if (target) target->touchBegan(touch);
    settleClaims();
}

void TouchRouter::move(const Touch& touch) {
    auto found = routes_.find(touch.id);
    if (found == routes_.end()) return;
    found->second.last = touch;
    auto owner = found->second.owner.lock();
    // A copy, because settleClaims() can empty the route's own list while the loop below runs.
    auto watchers = found->second.watchers;
    if (owner) owner->touchMoved(touch);
    settleClaims();
    // Innermost first; once one claims the touch, the ones outside it never see the move.
    for (auto& weak : watchers) {
        auto route = routes_.find(touch.id);
        if (route == routes_.end()) break;
        auto& still = route->second.watchers;
        auto w = weak.lock();
        // A watcher that has left the route's current list since the copy was made ends the loop.
        if (!w || std::none_of(still.begin(), still.end(), [&](const auto& s) { return s.lock() == w; })) break;
        w->watchTouchMoved(touch);
        settleClaims();
    }
}

void TouchRouter::up(const Touch& touch) {
    auto found = routes_.find(touch.id);
    if (found == routes_.end()) return;
    // The route leaves the map before the callbacks, so they already see the finger as gone.
    TouchRoute route = std::move(found->second);
    routes_.erase(found);
    if (auto owner = route.owner.lock()) owner->touchEnded(touch);
    for (auto& weak : route.watchers) {
        if (auto w = weak.lock()) w->watchTouchEnded(touch);
    }
}

void TouchRouter::cancel(int id) {
    auto found = routes_.find(id);
    if (found == routes_.end()) return;
    TouchRoute route = std::move(found->second);
    routes_.erase(found);
    if (auto owner = route.owner.lock()) owner->touchCancelled(route.last);
    cancelWatching(route.watchers, route.last);
}

void TouchRouter::settleClaims() {
    for (auto& [id, route] : routes_) {
        if (route.watchers.empty()) continue;
        auto owner = route.owner.lock();
        // The owner is asked before the watchers. Once its claim empties the list, the check above
        // skips this route for the rest of the touch.
        if (owner && owner->claimsTouch(id)) {
            cancelWatching(route.watchers, route.last);
            continue;
        }
        for (size_t i = 0; i < route.watchers.size(); ++i) {
            auto watcher = route.watchers[i].lock();
            if (!watcher || !watcher->claimsTouch(id)) continue;
            route.owner = watcher;
            // The claimant comes off the list first, or it would hear watchTouchCancelled for the
            // touch it has just won.
            std::erase_if(route.watchers, [&](const std::weak_ptr<View>& w) { return w.lock() == watcher; });
            cancelWatching(route.watchers, route.last);
            if (owner) owner->touchCancelled(route.last);
            break;
        }
    }
}

}  // namespace zv
