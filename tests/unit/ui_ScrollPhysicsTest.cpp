// The touch pieces a scroll (or a map's pan) is made of: finger speed, momentum, the rubber band
// and the bounce back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/ui/Bounce.h"
#include "platform/ui/Deceleration.h"
#include "platform/ui/Glide.h"
#include "platform/ui/RubberBand.h"
#include "platform/ui/VelocityTracker.h"

using namespace zv;

// Velocity comes from the samples of the last tenth of a second, so older movement and a rest
// before lifting do not count. The jittery case covers 40 points in 0.08 s, which is 500 pt/s
// despite the uneven steps; 100 points in 0.001 s would be 100000 and hits the cap.
TEST(VelocityTracker, SpeedOfTheLastTenthOfASecond) {
    struct Sample {
        double t, y;
    };
    struct Case {
        const char* what;
        std::vector<Sample> samples;
        double expected;
    } cases[] = {
        {"steady 600 pt/s", {{0, 0}, {0.05, 30}, {0.1, 60}, {0.15, 90}}, 600},
        {"only the recent part counts", {{0, 0}, {0.3, 300}, {0.35, 300}, {0.4, 300}}, 0},
        {"finger rested before lifting", {{0, 0}, {0.05, 100}, {0.5, 100}}, 0},
        {"one jittery sample is averaged out", {{0, 0}, {0.02, 10}, {0.04, 28}, {0.06, 30}, {0.08, 40}}, 500},
        {"a single sample has no speed", {{0, 50}}, 0},
        {"two samples at one instant have none", {{0.1, 0}, {0.1, 40}}, 0},
        {"absurd speeds are capped", {{0, 0}, {0.001, 100}}, VelocityTracker::kMaxSpeed},
    };
    for (const auto& c : cases) {
        VelocityTracker tracker;
        for (const auto& s : c.samples) tracker.add(s.t, {0, s.y});
        EXPECT_NEAR(tracker.velocity().y, c.expected, 25) << c.what;
        // Samples move along y alone, so x has to be exactly zero.
        EXPECT_EQ(tracker.velocity().x, 0) << c.what;
    }
}

TEST(Deceleration, GlidesToTheRestingPointItPredicts) {
    Deceleration d(100, 1000);
    // At the normal rate a flick travels about half its speed in points.
    EXPECT_NEAR(d.restingPosition(), 100 + 1000 * 0.4995, 5);
    EXPECT_GT(d.duration(), 2);
    EXPECT_LT(d.duration(), 4);
    double last = d.positionAt(0);
    EXPECT_EQ(last, 100);
    // The loop runs a second past the end, to check that the position then holds still.
    for (double t = 0.05; t <= d.duration() + 1; t += 0.05) {
        double p = d.positionAt(t);
        EXPECT_GE(p, last) << t;  // never turns back
        last = p;
    }
    EXPECT_EQ(d.positionAt(d.duration() + 5), d.restingPosition());
    EXPECT_EQ(d.velocityAt(d.duration()), 0);
    // Speed is multiplied by 0.998 each millisecond, so after 500 of them about 367 of the 1000
    // pt/s is left.
    EXPECT_NEAR(d.velocityAt(0.5), 1000 * std::pow(0.998, 500), 1e-6);
}

TEST(Deceleration, TimeToReachAnEdge) {
    // At this speed the glide rests near -499.5, so it passes -200 but stops before -600.
    Deceleration d(0, -1000);
    auto reach = d.timeToReach(-200);
    ASSERT_TRUE(reach);
    EXPECT_NEAR(d.positionAt(*reach), -200, 1e-6);
    EXPECT_FALSE(d.timeToReach(-600));            // stops short of it
    EXPECT_FALSE(d.timeToReach(50));              // behind it
    EXPECT_EQ(Deceleration(0, 3).duration(), 0);  // too slow to move at all
}

TEST(RubberBand, ResistsMoreTheFurtherItIsPulled) {
    struct Case {
        // For a pull of 100 the term 100 * 0.55 / 400 is 0.1375, and (1 - 1 / 1.1375) * 400 shows
        // about 48.4 points. The same amount applies past either edge.
        double offset, expected;
    } cases[] = {
        {50, 50},  // inside: unchanged
        {0, 0},    // at the edge
        {-100, -(1 - 1 / (100 * 0.55 / 400 + 1)) * 400},
        {1100, 1000 + (1 - 1 / (100 * 0.55 / 400 + 1)) * 400},
        {-1e9, -400 + 1e-3},  // never a whole dimension out
    };
    for (const auto& c : cases) {
        double shown = rubberBand(c.offset, 0, 1000, 400);
        EXPECT_NEAR(shown, c.expected, 1e-2) << c.offset;
        // The inverse is left out for the huge pull: its result lies so close to the 400 limit
        // that the original offset cannot be recovered this precisely.
        if (c.offset > -1e6) EXPECT_NEAR(unRubberBand(shown, 0, 1000, 400), c.offset, 1e-6) << c.offset;
    }
    EXPECT_GT(rubberBand(-10, 0, 1000, 400) - -10, 0);  // a pull of 10 shows less than 10
}

TEST(Bounce, ReturnsToRestWithoutWobbling) {
    struct Case {
        const char* what;
        double position, velocity;
    } cases[] = {
        {"let go past the edge", -120, 0},
        {"hits the edge moving out", 0, -2000},
        {"thrown back hard", -80, 3000},
    };
    for (const auto& c : cases) {
        Bounce b(c.position, c.velocity, 0);
        EXPECT_GT(b.duration(), 0.2) << c.what;
        EXPECT_LT(b.duration(), 1.5) << c.what;
        EXPECT_EQ(b.positionAt(b.duration()), 0) << c.what;
        int signChanges = 0;
        double previous = c.position;
        for (double t = 0.01; t < b.duration(); t += 0.01) {
            double p = b.positionAt(t);
            // Positions within 0.25 of rest are ignored and do not update previous, so tiny
            // movements around zero are not counted as crossings.
            if ((p > 0.25 && previous < -0.25) || (p < -0.25 && previous > 0.25)) ++signChanges;
            if (std::abs(p) > 0.25) previous = p;
        }
        EXPECT_LE(signChanges, 1) << c.what;  // crosses the edge at most once
    }
    // Coming in at speed it runs out further the faster it came.
    Bounce slow(0, -1000, 0), fast(0, -3000, 0);
    double slowPeak = 0, fastPeak = 0;
    for (double t = 0; t < 1; t += 0.001) {
        slowPeak = std::min(slowPeak, slow.positionAt(t));
        fastPeak = std::min(fastPeak, fast.positionAt(t));
    }
    // From the same start, the overshoot grows in proportion to the speed: three times the speed
    // gives three times the peak.
    EXPECT_NEAR(fastPeak, 3 * slowPeak, 1);
    EXPECT_LT(slowPeak, -20);
}

TEST(Glide, EndsInsideTheRange) {
    struct Case {
        const char* what;
        double position, velocity;
        bool bounces;
        // Inside the range the end is start plus speed times 0.4995, so 500 + 199.8 = 699.8. From
        // 100 at -3000 the glide alone would end near -1398, so the top edge, 0, decides instead.
        double expectedEnd;
        bool bouncesOnTheWay;
    } cases[] = {
        {"momentum stops inside", 500, 400, true, 500 + 400 * 0.4995, false},
        {"momentum into the top edge bounces back to it", 100, -3000, true, 0, true},
        {"momentum into the bottom edge bounces back to it", 900, 3000, true, 1000, true},
        {"without bouncing it stops dead at the edge", 100, -3000, false, 0, false},
        {"let go past the edge springs back", -60, 0, true, 0, true},
        {"let go past the edge, no bouncing: at the edge at once", -60, 0, false, 0, false},
        {"no speed, no motion", 300, 0, true, 300, false},
    };
    for (const auto& c : cases) {
        Glide g(c.position, c.velocity, 0, 1000, c.bounces);
        EXPECT_NEAR(g.finalPosition(), c.expectedEnd, 5) << c.what;
        bool bounced = false, outside = false;
        for (double t = 0; t <= g.duration(); t += 1.0 / 60) {
            bounced = bounced || g.bouncingAt(t);
            double p = g.positionAt(t);
            // Time zero is not judged, because a glide may start outside the range, as the cases
            // at -60 do.
            if (t > 0 && (p < -0.01 || p > 1000.01)) outside = true;
        }
        EXPECT_EQ(bounced, c.bouncesOnTheWay) << c.what;
        // Bouncing glides may run past an edge on the way; without bouncing, each later sample has
        // to stay inside.
        if (!c.bounces) EXPECT_FALSE(outside) << c.what;
        EXPECT_TRUE(g.finishedAt(g.duration())) << c.what;
    }
}
