/*
 * Feeds mouse presses, moves and releases to MouseFingers and compares the finger events that come
 * out. Finger 0 follows the mouse; finger 1 is its reflection about the point of the press,
 * present while the modifier is held and the two are far enough apart. One object carries the
 * press point and the mirror's state from step to step, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/hosts/MouseFingers.h"

using namespace zv;

namespace {

// A space follows every event, the last one included, so expected strings end in a space too.
std::string describe(const std::vector<FingerEvent>& events) {
    std::ostringstream out;
    for (const auto& e : events) {
        const char* phase = e.phase == FingerEvent::Phase::Down   ? "down"
                            : e.phase == FingerEvent::Phase::Move ? "move"
                                                                  : "up";
        out << phase << e.id << "(" << e.location.x << "," << e.location.y << ") ";
    }
    return out.str();
}

}  // namespace

TEST(MouseFingers, TheMouseIsOneFingerAndTheModifierAddsItsMirror) {
    struct Step {
        char what;  // p press, m move, r release
        Point at;
        // Used for presses and moves; `release` is given only the point.
        bool modifier = false;
    };
    // The mirror is twice the press point minus the mouse: pressed at 100 and moved to 110, it
    // lands at 90. At 105 it is still held back.
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::string expected;
    } cases[] = {
        {"plain drag",
         {{'p', {100, 100}}, {'m', {110, 100}}, {'r', {120, 100}}},
         "down0(100,100) move0(110,100) up0(120,100) "},
        {"pinch held from the start: the mirror waits until the fingers are apart",
         {{'p', {100, 100}, true},
          {'m', {105, 100}, true},
          {'m', {110, 100}, true},
          {'m', {130, 100}, true},
          {'r', {130, 100}, true}},
         "down0(100,100) move0(105,100) move0(110,100) down1(90,100) move0(130,100) move1(70,100) "
         "up1(70,100) up0(130,100) "},
        {"modifier pressed mid-drag: mirrored about where the drag began",
         {{'p', {100, 100}}, {'m', {100, 140}}, {'m', {100, 150}, true}, {'r', {100, 150}}},
         "down0(100,100) move0(100,140) move0(100,150) down1(100,50) up1(100,50) up0(100,150) "},
        {"modifier let go: the mirror lifts where it was, the mouse goes on",
         {{'p', {100, 100}, true}, {'m', {120, 120}, true}, {'m', {130, 130}}, {'m', {140, 140}}, {'r', {140, 140}}},
         "down0(100,100) move0(120,120) down1(80,80) up1(80,80) move0(130,130) move0(140,140) up0(140,140) "},
        {"moves and releases without a press do nothing", {{'m', {10, 10}, true}, {'r', {10, 10}}}, ""},
        {"a second press while down is ignored",
         {{'p', {10, 10}}, {'p', {50, 50}}, {'r', {10, 10}}},
         "down0(10,10) up0(10,10) "},
    };
    for (const auto& c : cases) {
        MouseFingers fingers;
        std::vector<FingerEvent> all;
        for (const auto& s : c.steps) {
            auto out = s.what == 'p'   ? fingers.press(s.at, s.modifier)
                       : s.what == 'm' ? fingers.move(s.at, s.modifier)
                                       : fingers.release(s.at);
            // One step can give several events, and their order is part of what is compared.
            all.insert(all.end(), out.begin(), out.end());
        }
        EXPECT_EQ(describe(all), c.expected) << c.what;
        // Each case ends with a release, so no finger may be left down.
        EXPECT_FALSE(fingers.down()) << c.what;
    }
}

TEST(MouseFingers, FingersOnTheScreenForTheMarker) {
    MouseFingers fingers;
    EXPECT_TRUE(fingers.fingers().empty());
    fingers.press({100, 100}, true);
    // At the press the mirror would lie on the mouse itself, so there is one finger. After a move
    // of 30 down it appears 30 above the press point, listed after the mouse.
    EXPECT_EQ(fingers.fingers(), (std::vector<Point>{{100, 100}}));
    fingers.move({100, 130}, true);
    EXPECT_EQ(fingers.fingers(), (std::vector<Point>{{100, 130}, {100, 70}}));
}
