// The window's router on its own: who hears each phase of a touch, and when a claim moves it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Window.h"

using namespace zv;
using Events = std::vector<std::string>;

namespace {

// Writes every phase it hears; as a watcher, claims the touch once `claimAfter` phases came to it.
class Recorder final : public View {
public:
    // Both recorders of a scene write to the same list, which gives one order across the views.
    Recorder(Rect frame, std::string tag, Events& events, bool watches)
        : View(frame), tag_(std::move(tag)), events_(events), watches_(watches) {}
    int claimAfter = -1;  // never

    void touchBegan(const Touch&) override { note("began"); }
    void touchMoved(const Touch&) override { note("moved"); }
    void touchEnded(const Touch&) override { note("ended"); }
    void touchCancelled(const Touch&) override { note("cancelled"); }
    // Only the outer view of a scene answers true, so only it hears the watch phases of touches on
    // its subview.
    bool watchesSubviewTouches() const override { return watches_; }
    void watchTouchBegan(const Touch&) override { watched("watch-began"); }
    void watchTouchMoved(const Touch&) override { watched("watch-moved"); }
    void watchTouchEnded(const Touch&) override { note("watch-ended"); }
    void watchTouchCancelled(const Touch&) override { note("watch-cancelled"); }
    // With claimAfter 2 the claim comes at the first move, after the began and that move have been
    // counted; a negative value rules it out.
    bool claimsTouch(int) const override { return claimAfter >= 0 && seen_ >= claimAfter; }

private:
    void note(const std::string& what) { events_.push_back(tag_ + " " + what); }
    // Only the began and moved watch phases come through here, so an ended or cancelled one brings
    // a claim no nearer.
    void watched(const std::string& what) {
        ++seen_;
        note(what);
    }
    std::string tag_;
    Events& events_;
    bool watches_;
    // Never reset, so it would count on across touches; each case builds a new Scene to start from
    // 0.
    int seen_ = 0;
};

// A watching outer view with a plain inner one; the finger goes down on the inner one.
struct Scene {
    // Declared before the views because they hold references to it: it is built before them and
    // destroyed after them.
    Events events;
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect{0, 0, 320, 480});
    std::shared_ptr<Recorder> outer = std::make_shared<Recorder>(Rect{0, 0, 320, 480}, "outer", events, true);
    std::shared_ptr<Recorder> inner = std::make_shared<Recorder>(Rect{50, 50, 100, 100}, "inner", events, false);
    Scene() {
        window->addSubview(outer);
        outer->addSubview(inner);
    }
    // The heights used by the cases, 100 to 140, stay within the inner view's 50 to 150, so a
    // change of owner never comes from the finger leaving it.
    Touch at(double y, int id = 1) const { return {id, {100, y}, 0}; }
};

}  // namespace

TEST(TouchRouter, PhasesGoToTheOwnerAndItsWatchersUntilAClaimMovesTheTouch) {
    struct Case {
        const char* what;
        int claimAfter;
        std::function<void(Scene&, TouchRouter&)> fingers;
        // The exact order over both views, not just which phases each of them heard.
        Events heard;
    } cases[] = {
        {"no claim: the view under the finger keeps it, the watcher hears along",
         -1,
         [](Scene& s, TouchRouter& r) {
             // At the down the watcher hears first and the view under the finger second; on the
             // move and at the end it is the other way round.
             r.down(s.at(100));
             r.move(s.at(110));
             r.up(s.at(110));
         },
         {"outer watch-began", "inner began", "inner moved", "outer watch-moved", "inner ended", "outer watch-ended"}},
        {"a claim on the move cancels the view under the finger",
         2,
         [](Scene& s, TouchRouter& r) {
             r.down(s.at(100));
             // This move still reaches both views, and only then is the inner one cancelled. From
             // the next move on, the outer view hears plain phases as the owner instead of watch
             // phases.
             r.move(s.at(130));
             r.move(s.at(140));
             r.up(s.at(140));
         },
         {"outer watch-began", "inner began", "inner moved", "outer watch-moved", "inner cancelled", "outer moved",
          "outer ended"}},
        {"a claim at once: the view under the finger never sees it",
         1,
         [](Scene& s, TouchRouter& r) {
             // The claim takes effect between the watcher's began and the inner view's, so the
             // inner view needs no cancel. The outer view gets no plain began either, just the
             // plain ended.
             r.down(s.at(100));
             r.up(s.at(100));
         },
         {"outer watch-began", "outer ended"}},
        {"a second down with the same id ends the lost touch first",
         -1,
         [](Scene& s, TouchRouter& r) {
             r.down(s.at(100));
             // Both views hear the old touch cancelled before the new one begins, and the count
             // stays at 1.
             r.down(s.at(120));
             EXPECT_EQ(r.count(), 1u);
         },
         {"outer watch-began", "inner began", "inner cancelled", "outer watch-cancelled", "outer watch-began",
          "inner began"}},
        {"a cancelled touch goes nowhere after",
         -1,
         [](Scene& s, TouchRouter& r) {
             r.down(s.at(100));
             // The id 1 is the one at() gives by default; the move and the up after this find no
             // touch under it and are dropped.
             r.cancel(1);
             r.move(s.at(110));
             r.up(s.at(110));
             EXPECT_EQ(r.count(), 0u);
         },
         {"outer watch-began", "inner began", "inner cancelled", "outer watch-cancelled"}},
        {"a touch that hits nothing goes nowhere",
         -1,
         [](Scene& s, TouchRouter& r) {
             // The point at y 900 is below the window's height of 480, so no view is hit, and the
             // up that follows must pass without a trace too.
             r.down({1, {100, 900}, 0});
             r.up({1, {100, 900}, 0});
         },
         {}},
    };
    for (auto& c : cases) {
        Scene s;
        // Set before any finger comes down, since a claim can be due at the very first phase.
        s.outer->claimAfter = c.claimAfter;
        c.fingers(s, s.window->touches());
        EXPECT_EQ(s.events, c.heard) << c.what;
    }
}
