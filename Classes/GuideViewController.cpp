/*
 * Sets up the guide's web view, its frame image and its three buttons, then keeps the arrows in
 * step with the page history. A touch on an arrow asks the web view to move, and the finished load
 * that follows comes back through webViewDidFinishLoad, which sets both arrows again. Cancel hands
 * over to MainViewController::returnFrom, which swaps the whole stack for a new main screen.
 */
#include "GuideViewController.h"

#include "MainViewController.h"
#include "platform/app/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/web/FileUrl.h"

using namespace zv;

void GuideViewController::viewDidLoad() {
    PictureBundle& bundle = app().bundle();

    // The view must exist before the rest runs, since goBack, goForward and the load callback use
    // guideView without a null check.
    guideView = std::make_shared<WebView>(Rect{0, 0, 320, 480});
    guideView->setName("guideView");
    guideView->setWebDelegate(std::static_pointer_cast<GuideViewController>(shared_from_this()));
    guideView->setScalesPageToFit(true);
    // The frame image leaves the page open from (7, 48) to (312, 476): keep the scroll bar in sight there.
    guideView->setScrollIndicatorInsets({.top = 48, .left = 7, .bottom = 4, .right = 8});
    // The guide reads its pages, style sheets and pictures from the bundle and from nowhere else.
    guideView->setRootFolder(bundle.resourcePath());
    // Without an index page the guide stays blank; the arrows stay off and cancel still works.
    if (auto index = bundle.pathForResource("index", "html")) guideView->loadUrl(fileUrl(*index));
    view()->addSubview(guideView);

    auto frame = std::make_shared<ImageView>(bundle.imageNamed("background_map.png"));
    frame->setFrame({0, 0, 320, 480});
    // The frame lies over the whole page, so it must not take touches, or links and scrolling
    // beneath it would stop working.
    frame->setUserInteractionEnabled(false);
    frame->setName("frameImage");
    view()->addSubview(frame);

    auto cancel =
        Button::custom({3, -10, 92, 52}, bundle.imageNamed("cancel_btn1.png"), bundle.imageNamed("cancel_btn2.png"));
    cancel->setName("cancelButton");
    cancel->addTarget(this, &GuideViewController::CancelAction, kTouchUpInside);
    // The page flip sounds as the finger goes down; a completed tap plays it again through
    // returnFrom.
    cancel->addTarget(this, &GuideViewController::playSound2, kTouchDown);
    view()->addSubview(cancel);

    bckButton = Button::custom({170, 0, 47, 32}, bundle.imageNamed("backward_btn1.png"),
                               bundle.imageNamed("backward_btn2.png"));
    bckButton->setName("bckButton");
    bckButton->addTarget(this, &GuideViewController::goBack, kTouchUpInside);
    // Off until a finished load reports history to go back to.
    bckButton->setEnabled(false);
    view()->addSubview(bckButton);

    fwdButton =
        Button::custom({250, 0, 47, 32}, bundle.imageNamed("forward_btn1.png"), bundle.imageNamed("forward_btn2.png"));
    fwdButton->setName("fwdButton");
    fwdButton->addTarget(this, &GuideViewController::goForward, kTouchUpInside);
    fwdButton->setEnabled(false);
    view()->addSubview(fwdButton);

    ViewController::viewDidLoad();
}

void GuideViewController::goBack() {
    // The arrow's state dates from the last finished load, so the history is asked again at the
    // moment of the tap.
    if (guideView->canGoBack()) guideView->goBack();
}

void GuideViewController::goForward() {
    if (guideView->canGoForward()) guideView->goForward();
}

void GuideViewController::webViewDidFinishLoad(WebView& webView) {
    // After the index page alone both arrows are off; after a link from it, back is on and forward
    // off.
    bckButton->setEnabled(webView.canGoBack());
    fwdButton->setEnabled(webView.canGoForward());
}

void GuideViewController::CancelAction(Control&) {
    MainViewController::returnFrom(*this, [this] { playSound2(); });
}

void GuideViewController::playSound() { app().playSound(app().bundle().resourcePath() + "/2.wav"); }

void GuideViewController::playSound1() { app().playSound(app().bundle().resourcePath() + "/click_off.wav"); }

void GuideViewController::playSound2() { app().playSound(app().bundle().resourcePath() + "/page-flip-7.wav"); }
