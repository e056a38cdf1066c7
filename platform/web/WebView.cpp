#include "platform/web/WebView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/ViewHost.h"
#include "platform/ui/ViewText.h"
#include "platform/web/FileUrl.h"

namespace zv {

WebView::WebView(Rect frame) : ScrollView(frame) {
    setBackgroundColor(Color::white());
    setAlwaysBounceVertical(true);
}

WebView::~WebView() = default;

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
    posted_.reset();
    if (!pending_ || !host()) return;
    Request request = std::move(*pending_);
    pending_.reset();
    auto keep = shared_from_this();  // the delegate may drop the last owner
    EventLog& log = host()->eventLog();
    const std::string& url = request.target.url;
    log.write("load", url);
    if (auto d = webDelegate_.lock()) d->webViewDidStartLoad(*this);

    Size viewport = bounds().size();
    auto page = WebPage::load(request.target.file, policy_, engine_, viewport);
    if (!page) {
        page_.reset();
        zoom_ = 1;
        setContentSize({});
        setContentOffset({0, 0});
        setNeedsDisplay();
        log.log("web view: cannot read " + url);
        if (auto d = webDelegate_.lock()) d->webViewDidFailLoad(*this, "cannot read " + url);
        return;
    }
    page_ = std::move(page);
    layoutContentIfNeeded();
    if (request.historyIndex)
        history_.movedTo(*request.historyIndex);
    else
        history_.pushed(request.target.file);
    auto anchor = page_->elementFrame(request.target.fragment);
    scrollTo(anchor ? anchor->y : 0);
    setNeedsDisplay();
    log.write("loaded", url);
    if (auto d = webDelegate_.lock()) d->webViewDidFinishLoad(*this);
}

void WebView::layoutContentIfNeeded() {
    if (!page_) return;
    Rect b = bounds();
    double viewWidth = std::max(1.0, b.width);
    double width = viewWidth;
    if (scalesToFit_ && page_->viewportWidth()) width = *page_->viewportWidth();
    double toView = viewWidth / width;
    page_->layout(width, {width, b.height / toView});
    // Fitting shrinks a page wider than its layout too, so none of it lies beyond the right edge.
    zoom_ = scalesToFit_ ? viewWidth / std::max(width, page_->size().width) : 1;
    Size s = page_->size();
    setContentSize({s.width * zoom_, s.height * zoom_});
}

void WebView::scrollTo(double pageY) { setContentOffset({0, pageY * zoom_}); }

std::optional<std::string> WebView::linkAt(Point content) {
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
    if (page_) {
        layoutContentIfNeeded();
        // The page's background runs on past its end, as a browser's canvas does.
        Color canvas = page_->canvasColor();
        if (!canvas.isClear()) {
            cairo_set_source_rgba(cr, canvas.red, canvas.green, canvas.blue, canvas.alpha);
            cairo_paint(cr);
        }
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
        if (history_.current()) {
            out +=
                " history=" + std::to_string(*history_.current() + 1) + "/" + std::to_string(history_.pages().size());
        }
        char fit[16];
        std::snprintf(fit, sizeof fit, "%g", zoom_);
        out += " fit=" + std::string(fit) + " layouts=" + std::to_string(page_->layoutsMade());
    }
    if (pending_) out += " loading";
    return out + " " + ScrollView::describeContent();
}

}  // namespace zv
