#pragma once
// The guide: the bundle's HTML pages from index.html in a full-screen web view under a frame
// image, with back and forward arrows that follow the web view's history, and a cancel button
// that returns to a fresh main screen. Every visit starts again at the index page.
#include <memory>

#include "platform/nav/ViewController.h"
#include "platform/ui/Button.h"
#include "platform/web/WebView.h"

class GuideViewController final : public zv::ViewController, public zv::WebViewDelegate {
public:
    using ViewController::ViewController;

    void viewDidLoad() override;

    void goBack();
    void goForward();
    // Only finished loads move the arrows; a failed one leaves them as they were.
    void webViewDidFinishLoad(zv::WebView& webView) override;
    void CancelAction(zv::Control& sender);

    void playSound();
    void playSound1();
    void playSound2();

    std::shared_ptr<zv::WebView> guideView;
    std::shared_ptr<zv::Button> bckButton, fwdButton;
};
