/*
 * Builds the screen when its view loads and answers the scroll view when a pinch asks what to
 * scale. Subviews are stacked in the order they are added: the plan's window, the frame over it,
 * the back button on top. Pressing the button plays the click, and releasing it inside hands over
 * to MainViewController::returnFrom, with the page-flip sound as a callback.
 */
#include "OverViewController.h"

#include "MainViewController.h"
#include "platform/app/Application.h"
#include "platform/ui/Button.h"

using namespace zv;

void OverViewController::viewDidLoad() {
    PictureBundle& bundle = app().bundle();

    // A missing plan leaves an empty window with nothing to drag or zoom; the back button still works.
    auto plan = bundle.imageNamed("layout.png");
    overView = std::make_shared<ImageView>(plan);
    overView->setName("overView");
    overView->setContentMode(ContentMode::ScaleToFill);
    overView->setUserInteractionEnabled(true);

    contentView = std::make_shared<ScrollView>(Rect{5, 50, 310, 430});
    contentView->setName("contentView");
    contentView->setScrollEnabled(true);
    contentView->setContentSize(plan ? plan->size() : Size{});
    contentView->setMaximumZoomScale(2.0);
    contentView->setMinimumZoomScale(0.5);
    // shared_from_this() needs this controller to be owned by a shared_ptr already, so it must not
    // be built on the stack.
    contentView->setDelegate(std::static_pointer_cast<OverViewController>(shared_from_this()));

    auto frameImage = std::make_shared<ImageView>(bundle.imageNamed("background_description_cut.png"));
    frameImage->setFrame({0, 0, 320, 480});
    // The frame covers the full 320 x 480 above the scroll view, so it must let touches through
    // for dragging and pinching.
    frameImage->setUserInteractionEnabled(false);
    frameImage->setName("frameImage");

    auto back =
        Button::custom({-8, 1.5, 74, 50}, bundle.imageNamed("back_btn1.png"), bundle.imageNamed("back_btn2.png"));
    back->setName("backButton");
    back->addTarget(this, &OverViewController::backAction, kTouchUpInside);
    back->addTarget(this, &OverViewController::playSound1, kTouchDown);

    contentView->addSubview(overView);
    view()->addSubview(contentView);
    view()->addSubview(frameImage);
    view()->addSubview(back);

    ViewController::viewDidLoad();
}

std::shared_ptr<View> OverViewController::viewForZooming(ScrollView&) {
    // Also covers a call before viewDidLoad, when overView is still null.
    return overView && overView->image() ? overView : nullptr;
}

void OverViewController::backAction(Control&) {
    MainViewController::returnFrom(*this, [this] { playSound2(); });
}

void OverViewController::playSound() { app().playSound(app().bundle().resourcePath() + "/2.wav"); }

void OverViewController::playSound1() { app().playSound(app().bundle().resourcePath() + "/click_off.wav"); }

void OverViewController::playSound2() { app().playSound(app().bundle().resourcePath() + "/page-flip-7.wav"); }
