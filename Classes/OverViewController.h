#pragma once
// The layout screen: the site plan in a window of the screen, dragged and pinched between half and
// twice its own size, with a back button to a fresh main screen. Nothing survives a visit.
#include <memory>

#include "platform/nav/ViewController.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

class OverViewController final : public zv::ViewController, public zv::ScrollViewDelegate {
public:
    using ViewController::ViewController;

    void viewDidLoad() override;
    void viewDidUnload() override {}

    // ScrollViewDelegate: the plan is what a pinch scales (nothing zooms without one); a pinch that
    // ends keeps the scale reached.
    std::shared_ptr<zv::View> viewForZooming(zv::ScrollView&) override;
    void scrollViewDidEndZooming(zv::ScrollView&, zv::View&, double) override {}

    // Pushes a fresh main screen, pauses, plays "/page-flip-7.wav" and reveals it from the left.
    void backAction(zv::Control& sender);

    void playSound();
    void playSound1();
    void playSound2();

    // The window onto the plan (at (5, 50), 310 x 430) and the plan in it, at its own size in points.
    std::shared_ptr<zv::ScrollView> contentView;
    std::shared_ptr<zv::ImageView> overView;
};
