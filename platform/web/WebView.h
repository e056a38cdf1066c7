#pragma once
// Shows HTML pages from files in one folder: follows tapped links inside itself, keeps a back and
// forward history, and hands web, mail and telephone links to the system's opener. A load starts on
// the main loop after the call that asked for it; the page is read, laid out and recorded on the
// platform's worker and shown once it is ready, the page before it staying on screen until then, so
// a page of any size never holds up the loop. A newer load gives up the one under way (its page is
// never shown). The delegate hears of each start and end on the loop, and the event log gets
// "load URL" and "loaded URL". Pages scroll as every scroll view does; a page is laid out once for
// each width, and scrolling only draws what shows of it again.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/core/RunLoop.h"
#include "platform/ui/ScrollView.h"
#include "platform/web/LinkPolicy.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebImages.h"
#include "platform/web/WebHistory.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebViewDelegate.h"

namespace zv {

class WebView : public ScrollView {
public:
    explicit WebView(Rect frame = {});
    ~WebView() override;

    // Held weakly, as the scroll view's own delegate is.
    void setWebDelegate(std::weak_ptr<WebViewDelegate> delegate) { webDelegate_ = std::move(delegate); }
    // Pages, style sheets and pictures are read only from below this folder; until it is set, nothing is.
    void setRootFolder(std::filesystem::path folder);
    // Off: pages are laid out as wide as the view. On: at the width the page asks for
    // (<meta name="viewport">), then scaled so the whole width fits the view.
    void setScalesPageToFit(bool on);
    bool scalesPageToFit() const { return scalesToFit_; }

    // A "file://" URL (or a link as a page would hold it): loaded when it lies inside the root folder,
    // handed to the opener when it is an http, https, mailto or tel link, otherwise refused.
    // A view not yet in a window starts the load when it joins one.
    void loadUrl(const std::string& url);
    bool canGoBack() const { return history_.canGoBack(); }
    bool canGoForward() const { return history_.canGoForward(); }
    void goBack();
    void goForward();
    // A load asked for or under way.
    bool loading() const { return pending_.has_value() || running_.has_value(); }

    // The page shown; nullptr while blank (no load has finished yet). A failed load keeps the page
    // that was shown, scrolled where it was.
    const WebPage* page() const { return page_.get(); }
    const WebHistory& history() const { return history_; }
    // Points of the view per point of the page.
    double zoomScale() const { return zoom_; }
    // The link under a point of the content (the view's bounds coordinates).
    std::optional<std::string> linkAt(Point content);

    void didMoveToWindow() override;

    void drawContent(cairo_t* cr, DrawContext& context) override;
    std::string kind() const override { return "WebView"; }
    std::string describeContent() const override;

protected:
    void didScroll() override;
    void layoutContentIfNeeded() override;
    void didTap(const Touch& touch) override;

private:
    struct Request {
        LinkTarget target;
        std::optional<std::size_t> historyIndex;  // set for back and forward
    };
    // How a page is laid out in a view of `size`: its width and the viewport its media queries see,
    // and the view's points per page point.
    struct Fit {
        double width;
        Size viewport;
        double zoom;
    };
    static Fit fitOf(const WebPage& page, Size size, bool scalesToFit);
    void follow(const std::string& href);
    void start(Request request);
    void schedule();
    void runLoad();
    // The load under way, if any, is given up: its page is dropped unseen.
    void giveUpRunning();
    // `anchor`: where on the page the element the URL names lies, if it does.
    void finishLoad(std::uint64_t serial, std::shared_ptr<WebPage> page, const std::string& failure,
                    std::optional<double> anchor);
    // Lets a page go on the worker, where freeing a long one holds up nothing.
    void release(std::shared_ptr<WebPage> page);
    void scrollTo(double pageY);
    void writeLog(std::string_view text);

    std::shared_ptr<WebImages> images_ = std::make_shared<WebImages>();
    LinkPolicy policy_;
    std::weak_ptr<WebViewDelegate> webDelegate_;
    bool scalesToFit_ = false;
    std::shared_ptr<WebPage> page_;
    WebHistory history_;
    double zoom_ = 1;
    // The load asked for, and its posted callback once the view is in a window.
    std::optional<Request> pending_;
    std::optional<RunLoop::TimerId> posted_;
    // The load under way on the worker: what it asked, how to stop it, and its number (results of
    // loads given up carry an older one).
    std::optional<Request> running_;
    std::shared_ptr<std::atomic<bool>> stopRunning_;
    std::uint64_t loads_ = 0;
    // The shown page's pictures handed to the worker to decode (as they came near the view).
    std::set<const Image*> askedToDecode_;
};

}  // namespace zv
