#include "platform/ui/ImageView.h"

#include <cmath>

#include "platform/ui/ViewHost.h"

namespace zv {

namespace {

// Whole frames shown since the start. Kept as a double: after a long run the count passes what any
// integer holds. Never negative, never infinite.
double framesShown(double elapsed, double perFrame) {
    const double frames = std::floor(elapsed / perFrame + 1e-9);
    return std::isfinite(frames) && frames > 0 ? frames : 0;
}

}  // namespace

ImageView::ImageView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(std::shared_ptr<Image> image) : ImageView(Rect{}) {
    if (image) setFrame({0, 0, image->size().width, image->size().height});
    image_ = std::move(image);
}

void ImageView::setImage(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setContentMode(ContentMode mode) {
    mode_ = mode;
    setNeedsDisplay();
}

void ImageView::setAnimationImages(std::vector<std::shared_ptr<Image>> images) {
    frames_ = std::move(images);
    setNeedsDisplay();
}

void ImageView::startAnimating() {
    if (frames_.empty()) return;
    animating_ = true;
    // The clock is read at the first draw when the view is not on screen yet.
    if (ViewHost* h = host())
        started_ = h->now();
    else
        started_.reset();
    setNeedsDisplay();
}

void ImageView::stopAnimating() {
    animating_ = false;
    started_.reset();
    setNeedsDisplay();
}

int ImageView::frameIndexAt(double now) {
    if (!animating_ || frames_.empty()) return -1;
    if (!started_) started_ = now;
    double pass = duration_ > 0 ? duration_ : frames_.size() / 30.0;
    double elapsed = now - *started_;
    if (repeatCount_ > 0 && elapsed >= pass * repeatCount_) {
        animating_ = false;
        return -1;
    }
    double perFrame = pass / frames_.size();
    return static_cast<int>(std::fmod(framesShown(elapsed, perFrame), static_cast<double>(frames_.size())));
}

Rect ImageView::placement(const Image& image) const {
    Rect b = bounds();
    Size s = image.size();
    if (s.width <= 0 || s.height <= 0) return b;
    switch (mode_) {
        case ContentMode::ScaleToFill: return b;
        case ContentMode::AspectFit:
        case ContentMode::AspectFill: {
            double fx = b.width / s.width, fy = b.height / s.height;
            double f = mode_ == ContentMode::AspectFit ? std::min(fx, fy) : std::max(fx, fy);
            double w = s.width * f, h = s.height * f;
            return {b.x + (b.width - w) / 2, b.y + (b.height - h) / 2, w, h};
        }
        case ContentMode::Center:
            return {b.x + (b.width - s.width) / 2, b.y + (b.height - s.height) / 2, s.width, s.height};
    }
    return b;
}

void ImageView::drawContent(cairo_t* cr, DrawContext& context) {
    const Image* shown = image_.get();
    int index = frameIndexAt(context.now);
    if (index >= 0) {
        shown = frames_[index].get();
        double pass = duration_ > 0 ? duration_ : frames_.size() / 30.0;
        double perFrame = pass / frames_.size();
        double elapsed = context.now - *started_;
        double next = *started_ + (framesShown(elapsed, perFrame) + 1) * perFrame;
        // Far into a run the next frame's time can round to now; the redraw must still lie ahead.
        if (!(next > context.now)) next = std::nextafter(context.now, INFINITY);
        if (std::isfinite(next)) context.redrawAt(next);
        // Only the frames about to show are decoded, each while the one before it shows.
        if (const auto& next = frames_[(index + 1) % frames_.size()]) next->decodeAhead();
    }
    if (!shown) return;
    if (mode_ == ContentMode::AspectFill || mode_ == ContentMode::Center) {
        cairo_save(cr);
        Rect b = bounds();
        cairo_rectangle(cr, b.x, b.y, b.width, b.height);
        cairo_clip(cr);
        shown->draw(cr, placement(*shown));
        cairo_restore(cr);
    } else {
        shown->draw(cr, placement(*shown));
    }
}

const Image* ImageView::boundsPicture() const {
    // An animation's frame depends on the time; the still picture fills the bounds only when stretched.
    return mode_ == ContentMode::ScaleToFill && !animating_ ? image_.get() : nullptr;
}

std::string ImageView::describeContent() const {
    std::string out;
    if (image_) {
        // A picture decoded from bytes has no bundle name: its size tells it apart.
        out = "image=" + (image_->name().empty() ? "(" + std::to_string(image_->pixelWidth()) + "x" +
                                                       std::to_string(image_->pixelHeight()) + ")"
                                                 : image_->name());
    }
    if (!frames_.empty()) {
        if (!out.empty()) out += ' ';
        out += "frames=" + std::to_string(frames_.size());
        if (!frames_.front()->name().empty())
            out += " first=" + frames_.front()->name() + " last=" + frames_.back()->name();
        out += animating_ ? " animating" : " still";
    }
    return out;
}

}  // namespace zv
