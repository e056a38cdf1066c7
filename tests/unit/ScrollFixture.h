#pragma once
// A scroll view on the test platform's screen, a delegate that writes down what it hears, and
// fingers that move with the virtual clock at 60 steps a second, as on a phone.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TestPlatform.h"
#include "platform/ui/ScrollView.h"

namespace zvtest {

struct ScrollRecorder : zv::ScrollViewDelegate {
    std::vector<std::string> events;
    std::shared_ptr<zv::View> zoom;
    int scrolls = 0;

    void scrollViewDidScroll(zv::ScrollView&) override { ++scrolls; }
    void scrollViewWillBeginDragging(zv::ScrollView&) override { events.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(zv::ScrollView&, bool decelerate) override {
        events.push_back(decelerate ? "didEndDragging decelerate" : "didEndDragging");
    }
    void scrollViewDidEndDecelerating(zv::ScrollView&) override { events.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(zv::ScrollView&) override { events.push_back("didEndScrollingAnimation"); }
    std::shared_ptr<zv::View> viewForZooming(zv::ScrollView&) override { return zoom; }
    void scrollViewWillBeginZooming(zv::ScrollView&, zv::View&) override { events.push_back("willBeginZooming"); }
    void scrollViewDidEndZooming(zv::ScrollView&, zv::View&, double scale) override {
        char buf[48];
        std::snprintf(buf, sizeof buf, "didEndZooming %g", scale);
        events.push_back(buf);
    }
};

struct ScrollOnScreen {
    TestPlatform platform;
    std::shared_ptr<zv::ScrollView> scroll;
    std::shared_ptr<ScrollRecorder> delegate = std::make_shared<ScrollRecorder>();

    explicit ScrollOnScreen(zv::Size content = {320, 2000},
                            std::shared_ptr<zv::ScrollView> view = std::make_shared<zv::ScrollView>(zv::Rect{0, 0, 320,
                                                                                                             480}))
        : scroll(std::move(view)) {
        scroll->setName("scroll");
        scroll->setBackgroundColor(zv::Color::white());
        scroll->setContentSize(content);
        scroll->setDelegate(delegate);
        platform.app->window().addSubview(scroll);
        platform.app->window().makeKeyAndVisible();
        platform.app->present();
    }

    zv::Application& app() { return *platform.app; }
    double offsetY() const { return scroll->contentOffset().y; }
    double maxY() { return scroll->maximumContentOffset().y; }

    // One step of the clock, with what falls due in it.
    void frame() { platform.wait(1.0 / 60); }
    void frames(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) frame();
    }
    // Fingers from `from` to `to` in `seconds`, one step a frame; lifted at the end unless told not to.
    void drag(std::vector<zv::Point> from, std::vector<zv::Point> to, double seconds, bool lift = true) {
        for (size_t i = 0; i < from.size(); ++i) app().touchDown(static_cast<int>(i) + 1, from[i]);
        int steps = std::max(1, static_cast<int>(seconds * 60 + 0.5));
        for (int k = 1; k <= steps; ++k) {
            frame();
            double t = static_cast<double>(k) / steps;
            for (size_t i = 0; i < from.size(); ++i) {
                app().touchMove(static_cast<int>(i) + 1,
                                {from[i].x + (to[i].x - from[i].x) * t, from[i].y + (to[i].y - from[i].y) * t});
            }
        }
        if (lift) {
            for (size_t i = 0; i < to.size(); ++i) app().touchUp(static_cast<int>(i) + 1, to[i]);
        }
    }
    void drag(zv::Point from, zv::Point to, double seconds, bool lift = true) {
        drag(std::vector<zv::Point>{from}, std::vector<zv::Point>{to}, seconds, lift);
    }
    // Two fingers 100 points apart about `centre`, spread (or closed) by `factor`.
    void pinch(zv::Point centre, double factor, double seconds, bool lift = true) {
        double d = 50;
        drag({{centre.x - d, centre.y}, {centre.x + d, centre.y}},
             {{centre.x - d * factor, centre.y}, {centre.x + d * factor, centre.y}}, seconds, lift);
    }
    void settle() { frames(4); }
};

}  // namespace zvtest
