/*
 * Turns each request for a page into a load that runs partly on the main loop and partly on the
 * worker. start() sorts the resolved link; a page goes to pending_, and schedule() posts
 * runLoad(), which moves it to running_ and sends the reading, layout and recording off the loop.
 * finishLoad() comes back on the loop and swaps the page in, or drops it when its serial is no
 * longer the current one. Layout sets zoom_, which scrolling, drawing and link lookup all use to
 * go between view points and page points, so it has to come before them.
 */
#include "platform/web/WebView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/ViewHost.h"
#include "platform/ui/ViewText.h"
#include "platform/web/FileUrl.h"

namespace zv {

WebView::WebView(Rect frame) : ScrollView(frame) {
    // The view paints its own white, and only where the page's colour does not cover it.
    setAlwaysBounceVertical(true);
}

WebView::~WebView() {
    // A worker may still be loading for this view; the flag makes it drop its page instead of
    // sending back a result.
    if (stopRunning_) stopRunning_->store(true);
}

void WebView::setRootFolder(std::filesystem::path folder) { policy_ = LinkPolicy(std::move(folder)); }

void WebView::setScalesPageToFit(bool on) {
    if (on == scalesToFit_) return;
    scalesToFit_ = on;
    if (page_) {
        layoutContentIfNeeded();
        setContentOffset(contentOffset());
        setNeedsDisplay();
    }
}

void WebView::writeLog(std::string_view text) {
    if (ViewHost* h = host()) h->eventLog().log(text);
}

void WebView::loadUrl(const std::string& url) { start({policy_.resolve(url, {}), std::nullopt}); }

void WebView::follow(const std::string& href) {
    if (!page_) return;
    start({policy_.resolve(href, page_->base()), std::nullopt});
}

void WebView::goBack() {
    // The index travels with the request, and history_ moves only in finishLoad(), so a failed
    // load leaves the place unchanged. Two calls before the first load finishes therefore ask for
    // the same entry.
    if (auto index = history_.backIndex()) start({policy_.resolve(fileUrl(history_.pages()[*index]), {}), index});
}

void WebView::goForward() {
    if (auto index = history_.forwardIndex()) start({policy_.resolve(fileUrl(history_.pages()[*index]), {}), index});
}

void WebView::start(Request request) {
    switch (request.target.kind) {
        case LinkTarget::Kind::External:
            if (ViewHost* h = host()) h->openUrl(request.target.url);
            return;
        case LinkTarget::Kind::Refused: writeLog("web view: link not followed: not a file inside its folder"); return;
        case LinkTarget::Kind::Anchor:
            // An anchor scrolls the page already shown: no load, no history entry, and a pending
            // or running load is left alone.
            if (page_) {
                if (auto frame = page_->elementFrame(request.target.fragment)) scrollTo(frame->y);
            }
            return;
        case LinkTarget::Kind::Page: break;
    }
    // A newer request replaces one that has not started yet.
    pending_ = std::move(request);
    schedule();
}

void WebView::schedule() {
    ViewHost* h = host();
    if (!pending_ || !h) return;  // started when the view joins a window
    // One callback is enough, since runLoad() takes whatever pending_ holds by then.
    if (posted_) h->runLoop().cancel(*posted_);
    std::weak_ptr<View> weak = weak_from_this();
    posted_ = h->runLoop().post([weak] {
        if (auto self = std::static_pointer_cast<WebView>(weak.lock())) self->runLoad();
    });
}

void WebView::didMoveToWindow() {
    if (pending_ && !posted_) schedule();
}

void WebView::runLoad() {
    // Cleared before the early return: a stale id would keep didMoveToWindow() from scheduling a
    // request that is still pending.
    posted_.reset();
    if (!pending_ || !host()) return;
    // Moved out before the delegate is called, because the delegate may ask for another page and
    // fill pending_ again.
    Request request = std::move(*pending_);
    pending_.reset();
    auto keep = shared_from_this();  // the delegate may drop the last owner
    giveUpRunning();
    host()->eventLog().write("load", request.target.url);
    if (auto d = webDelegate_.lock()) d->webViewDidStartLoad(*this);
    ViewHost* h = host();
    if (!h) return;  // taken out of its window meanwhile

    auto stop = std::make_shared<std::atomic<bool>>(false);
    std::uint64_t serial = ++loads_;
    running_ = request;
    stopRunning_ = stop;
    std::weak_ptr<View> weak = weak_from_this();
    Size size = bounds().size();
    // What the worker reads with is its own: copies, a new engine, the pictures' locked cache.
    h->runOffLoop([weak, h, serial, stop, size, fit = scalesToFit_, policy = policy_, images = images_,
                   file = request.target.file, fragment = request.target.fragment]() -> RunLoop::Callback {
        std::string failure;
        std::unique_ptr<WebPage> made =
            WebPage::load(file, policy, std::make_shared<WebEngine>(images), size, &failure, stop);
        std::optional<double> anchor;
        if (made) {
            // The first fit gives the width to lay out at. The second, after layout, knows how
            // wide the page really became, and so gives the zoom that decides how much of it fills
            // the first screen.
            Fit f = fitOf(*made, size, fit);
            made->layout(f.width, f.viewport);
            made->record();
            if (auto frame = made->elementFrame(fragment)) anchor = frame->y;
            f = fitOf(*made, size, fit);
            // Decodes what the first screen will show, from the anchor down. A view 480 high at
            // zoom 0.5 covers 960 page points.
            for (const auto& picture : made->picturesIn({0, anchor.value_or(0), made->size().width, size.height / f.zoom}))
                picture->surface();
        }
        if (stop->load()) return {};  // given up: dropped here
        // Shared rather than unique, so that the lambda holding it can be copied.
        std::shared_ptr<WebPage> page(std::move(made));
        return [weak, h, serial, page, failure, anchor]() mutable {
            if (auto self = std::static_pointer_cast<WebView>(weak.lock())) {
                self->finishLoad(serial, std::move(page), failure, anchor);
            } else if (page) {
                // The view is gone, but its page still goes back to the worker to be freed, not on
                // the loop.
                h->runOffLoop([page = std::move(page)]() mutable {
                    page.reset();
                    return RunLoop::Callback{};
                });
            }
        };
    });
    // A loop on a virtual clock counts the load as taking no time: it shows in this same step.
    h->runLoop().takeWorkResults();
}

void WebView::giveUpRunning() {
    if (!running_) return;
    // Never null here: stopRunning_ is set and cleared together with running_.
    stopRunning_->store(true);
    std::string url = running_->target.url;
    // Cleared before the delegate hears of it, so that loading() no longer counts this load and a
    // late result finds no running_ in finishLoad(). The URL is copied first because it lives in
    // the request.
    running_.reset();
    stopRunning_.reset();
    if (ViewHost* h = host()) h->eventLog().log("web view: gave up loading " + url + " for a newer load");
    if (auto d = webDelegate_.lock()) d->webViewDidFailLoad(*this, "gave up for a newer load: " + url);
}

void WebView::finishLoad(std::uint64_t serial, std::shared_ptr<WebPage> made, const std::string& failure,
                         std::optional<double> anchor) {
    // The stop flag alone is not enough: a result may already be waiting on the loop when its load
    // is given up. The serial catches one overtaken by a newer load, and an empty running_ one
    // given up before the next has begun.
    if (serial != loads_ || !running_) {  // given up
        release(std::move(made));
        return;
    }
    Request request = std::move(*running_);
    running_.reset();
    stopRunning_.reset();
    if (!host()) {
        // Out of its window meanwhile: loaded again once it joins one.
        if (!pending_) pending_ = std::move(request);
        return;
    }
    auto keep = shared_from_this();
    EventLog& log = host()->eventLog();
    const std::string& url = request.target.url;
    if (!made) {
        // The page shown, its place and the history stay as they were; with none shown yet it stays blank.
        log.log("web view: cannot read " + url + (failure.empty() ? "" : ": " + failure));
        if (auto d = webDelegate_.lock()) d->webViewDidFailLoad(*this, "cannot read " + url);
        return;
    }
    for (const std::string& note : made->notes()) log.log("web view: " + note);
    release(std::exchange(page_, std::move(made)));
    // The set holds plain addresses. A picture of the new page could get the address of a freed
    // one and would then be taken as already asked for.
    askedToDecode_.clear();
    // Must come before scrollTo(), which multiplies by the zoom_ set here. The view may also have
    // changed size since the worker laid the page out.
    layoutContentIfNeeded();
    if (request.historyIndex)
        history_.movedTo(*request.historyIndex);
    else
        history_.pushed(request.target.file);
    scrollTo(anchor.value_or(0));  // found on the worker: finding it walks the whole page
    setNeedsDisplay();
    log.write("loaded", url);
    if (auto d = webDelegate_.lock()) d->webViewDidFinishLoad(*this);
}

void WebView::release(std::shared_ptr<WebPage> page) {
    ViewHost* h = host();
    // Without a host there is no worker to hand the page to, and this reference to it simply ends
    // with the call.
    if (!page || !h) return;
    h->runOffLoop([page = std::move(page)]() mutable {
        page.reset();
        return RunLoop::Callback{};
    });
}

// In a view 320 by 480, a page asking for 640 gets toView 0.5, a viewport of 640 by 960 and zoom
// 0.5. If layout then makes it 800 wide, a second call keeps that width and viewport but gives
// zoom 320 / 800 = 0.4. Without scaling, the width is the view's and the zoom 1.
WebView::Fit WebView::fitOf(const WebPage& page, Size size, bool scalesToFit) {
    // At least 1, so that a view with no width yet does not lead to a division by zero.
    double viewWidth = std::max(1.0, size.width);
    double width = viewWidth;
    if (scalesToFit && page.viewportWidth()) width = *page.viewportWidth();
    double toView = viewWidth / width;
    // Fitting shrinks a page wider than its layout too, so none of it lies beyond the right edge.
    double laidOut = std::max(width, page.layoutWidth() >= 0 ? page.size().width : width);
    return {width, {width, size.height / toView}, scalesToFit ? viewWidth / laidOut : 1};
}

void WebView::layoutContentIfNeeded() {
    if (!page_) return;
    Size size = bounds().size();
    Fit fit = fitOf(*page_, size, scalesToFit_);
    page_->layout(fit.width, fit.viewport);
    // Worked out again because layout may have made the page wider than fit.width. The content
    // size is in view points: a page of 640 by 2000 at zoom 0.5 scrolls as 320 by 1000.
    zoom_ = fitOf(*page_, size, scalesToFit_).zoom;
    Size s = page_->size();
    setContentSize({s.width * zoom_, s.height * zoom_});
}

void WebView::didScroll() {
    // The pictures of the screen above and the two below are decoded on the worker before they show.
    ViewHost* h = host();
    if (!page_ || !h || zoom_ <= 0) return;
    Rect b = bounds();
    // In page points. With b.y 1000, height 500 and zoom 0.5 this runs from 1000 to 5000, which is
    // 500 to 2500 in the view: one screen above, the one shown and two below.
    Rect ahead{b.x / zoom_, (b.y - b.height) / zoom_, b.width / zoom_, 4 * b.height / zoom_};
    std::vector<std::weak_ptr<Image>> wanted;
    for (const auto& picture : page_->picturesIn(ahead)) {
        // insert() reports true only the first time, so scrolling back and forth does not queue a
        // picture twice. Weak pointers let the pictures of a replaced page go without being
        // decoded.
        if (!picture->isDecoded() && askedToDecode_.insert(picture.get()).second) wanted.push_back(picture);
    }
    if (wanted.empty()) return;
    h->runOffLoop([wanted = std::move(wanted)]() -> RunLoop::Callback {
        for (const auto& weak : wanted) {
            if (auto picture = weak.lock()) picture->surface();
        }
        return {};
    });
}

void WebView::scrollTo(double pageY) { setContentOffset({0, pageY * zoom_}); }

std::optional<std::string> WebView::linkAt(Point content) {
    // Both zoom_ and the places of the links depend on the layout, so it is brought up to date
    // before the point is converted.
    layoutContentIfNeeded();
    if (!page_) return std::nullopt;
    return page_->linkAt({content.x / zoom_, content.y / zoom_});
}

void WebView::didTap(const Touch& touch) {
    if (auto href = linkAt(convertFromWindow(touch.location))) follow(*href);
}

void WebView::drawContent(cairo_t* cr, DrawContext&) {
    Rect b = bounds();
    cairo_save(cr);
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_clip(cr);
    // A page whose canvas colour is fully opaque covers everything, so the white is left out.
    if (!page_ || page_->canvasColor().alpha < 1) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    if (page_) {
        layoutContentIfNeeded();
        // From here on cairo counts in page points, so the visible bounds are divided by the zoom
        // to match.
        cairo_scale(cr, zoom_, zoom_);
        page_->draw(cr, {b.x / zoom_, b.y / zoom_, b.width / zoom_, b.height / zoom_});
    }
    cairo_restore(cr);
}

std::string WebView::describeContent() const {
    // What the page is first, then where it is scrolled to.
    std::string out = "page=none";
    if (page_) {
        out = "page=" + page_->file().lexically_relative(policy_.root()).generic_string();
        out += " title=" + quotedForDump(page_->title());
        // Counted from 1 for reading: index 0 of three pages shows as 1/3.
        if (history_.current()) {
            out +=
                " history=" + std::to_string(*history_.current() + 1) + "/" + std::to_string(history_.pages().size());
        }
        char fit[16];
        // Six significant digits: 320 / 980 shows as 0.326531. The longest %g result still fits
        // the 16 characters.
        std::snprintf(fit, sizeof fit, "%g", zoom_);
        out += " fit=" + std::string(fit) + " layouts=" + std::to_string(page_->layoutsMade());
    }
    if (loading()) out += " loading";
    return out + " " + ScrollView::describeContent();
}

}  // namespace zv
