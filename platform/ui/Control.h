/*
 * Declares a view that holds callbacks, each with a mask of the events it wants, and the flags
 * from which its state is worked out. The two member-function forms of addTarget() wrap the method
 * in a callback with a weak hold on its object and pass it to the plain form. The touch handlers
 * feed sendActions(), which picks callbacks by mask.
 */
#pragma once
// A view that turns touches into events for its targets.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace zv {

// Each event is a bit of its own, so one addTarget() can take several: kTouchUpInside |
// kTouchUpOutside is 64 + 128 = 192 and fires on either.
enum ControlEvent : std::uint32_t {
    kTouchDown = 1 << 0,
    kTouchUpInside = 1 << 6,
    kTouchUpOutside = 1 << 7,
    kValueChanged = 1 << 12,
};

enum ControlState : std::uint32_t { kStateNormal = 0, kStateHighlighted = 1 << 0, kStateDisabled = 1 << 1 };

class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;

    explicit Control(Rect frame = {}) : View(frame) {}

    void addTarget(Action action, std::uint32_t events);
    // A method of an object owned through shared_ptr; a target that is gone is skipped.
    template <class T>
    void addTarget(T* target, void (T::*method)(Control&), std::uint32_t events) {
        // The target must already be owned by a shared_ptr: shared_from_this() throws otherwise,
        // so this can't be called from the target's own constructor.
        std::weak_ptr<T> weak = std::static_pointer_cast<T>(target->shared_from_this());
        addTarget(
            [weak, method](Control& sender) {
                // The locked pointer also keeps the target alive until its method returns.
                if (auto t = weak.lock()) ((*t).*method)(sender);
            },
            events);
    }
    template <class T>
    void addTarget(T* target, void (T::*method)(), std::uint32_t events) {
        std::weak_ptr<T> weak = std::static_pointer_cast<T>(target->shared_from_this());
        addTarget(
            [weak, method](Control&) {
                if (auto t = weak.lock()) ((*t).*method)();
            },
            events);
    }
    void sendActions(std::uint32_t events);

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool highlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    std::uint32_t state() const;

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

private:
    bool inside(const Touch& touch) const;

    // Called in the order they were added; the same action added twice runs twice.
    std::vector<std::pair<std::uint32_t, Action>> targets_;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool tracking_ = false;
    // Means something only while tracking_ is true; the old id stays behind afterwards.
    int trackedTouch_ = -1;
};

}  // namespace zv
