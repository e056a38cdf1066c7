#pragma once
// What a web view tells its owner, always on the main loop and never inside the call that
// asked for the load. Each has an empty default, so a delegate handles only what it needs.
#include <string>

namespace zv {

class WebView;

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual void webViewDidStartLoad(WebView&) {}
    // The page shows; history and canGoBack()/canGoForward() already count it.
    virtual void webViewDidFinishLoad(WebView&) {}
    // The page could not be read: the view is blank and its history as it was.
    virtual void webViewDidFailLoad(WebView&, const std::string& reason) {}
};

}  // namespace zv
