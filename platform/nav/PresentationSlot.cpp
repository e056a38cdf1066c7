#include "platform/nav/PresentationSlot.h"

#include "platform/app/Application.h"

namespace zv {
namespace {

Transition slide(TransitionType type, TransitionSubtype subtype) {
    Transition t;
    t.type = type;
    t.subtype = subtype;
    t.duration = PresentationSlot::kSlideDuration;
    t.logged = false;  // part of the presentation's own log line
    return t;
}

}  // namespace

PresentationSlot::PresentationSlot(Rect frame, std::shared_ptr<View> content)
    : View(frame), content_(std::move(content)) {
    setName("presentation");
    content_->setFrame({0, 0, frame.width, frame.height});
    addSubview(content_);
}

void PresentationSlot::show(Application& app, bool animated, std::function<void()> appeared) {
    app.window().presentationLayer().addSubview(shared_from_this());
    if (!animated) {
        if (appeared) appeared();
        return;
    }
    // New to the window, the slot has no old look: the screen slides up over what lies below.
    layer().addAnimation(slide(TransitionType::MoveIn, TransitionSubtype::FromBottom), "presentation");
    slide_.start(app, shared_from_this(), std::move(appeared));
}

void PresentationSlot::hide(Application& app, bool animated, std::function<void()> gone) {
    auto keep = shared_from_this();
    slide_.finishNow();
    content_->removeFromSuperview();
    if (!animated || !superview()) {
        removeFromSuperview();
        if (gone) gone();
        return;
    }
    // The old look (the screen as last shown) slides down and away from over the empty slot.
    layer().addAnimation(slide(TransitionType::Reveal, TransitionSubtype::FromTop), "presentation");
    slide_.start(app, keep, [this, gone = std::move(gone)] {
        auto self = shared_from_this();  // removing the slot may let go of the last owner
        removeFromSuperview();
        if (gone) gone();
    });
}

void PresentationSlot::discard() {
    auto keep = weak_from_this().lock();
    content_->removeFromSuperview();
    removeFromSuperview();
}

}  // namespace zv
