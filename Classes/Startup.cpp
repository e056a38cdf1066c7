/*
 * Builds the intro screen in init and leaves it once the agree button is released. Pressing plays
 * the click; releasing inside runs action, which pauses, plays the page flip and pops this screen
 * under a page curl. The pop needs another screen beneath this one, which the app delegate
 * provides by pushing the intro over the main screen.
 */
#include "Startup.h"

#include <cstdio>

#include "platform/app/Application.h"
#include "platform/nav/NavigationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

using namespace zv;

bool Startup::init() {
    // If the base class fails, nothing is built and the caller gets false.
    if (!ViewController::init()) return false;
    PictureBundle& bundle = app().bundle();
    auto root = view();
    root->setBackgroundColor(Color::patternImage(bundle.imageNamed("screen.jpg")));

    auto agree =
        Button::custom({100, 308, 100, 40}, bundle.imageNamed("Agreebtn1.png"), bundle.imageNamed("Agreebtn2.png"));
    agree->setName("agreeButton");
    agree->addTarget(this, &Startup::playSound, kTouchDown);
    agree->addTarget(this, &Startup::action, kTouchUpInside);
    root->addSubview(agree);

    // Frames that are missing are skipped; the rest keep their number order.
    std::vector<std::shared_ptr<Image>> frames;
    for (int n = 1; n <= 50; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "gl_%d.png", n);
        if (auto image = bundle.imageNamed(name)) frames.push_back(std::move(image));
    }
    auto emblem = std::make_shared<ImageView>(Rect{95, 75, 130, 130});
    emblem->setName("emblem");
    emblem->setAnimationImages(std::move(frames));
    emblem->setAnimationDuration(2.0);
    emblem->setAnimationRepeatCount(0);
    emblem->startAnimating();
    root->addSubview(emblem);
    // The first frame's pictures decoded side by side while the rest starts, and the pressed button
    // ready before the first touch shows it.
    bundle.prefetchImages({"screen.jpg", "Agreebtn1.png", "gl_1.png", "Agreebtn2.png"});
    return true;
}

void Startup::action(Control&) {
    NavigationController* navigation = navigationController();
    // Off the stack there is nothing to pop, so neither pause nor sound happens.
    if (!navigation) return;
    app().sleepFor(0.38);
    playSound1();
    AnimationBlocks& animations = app().animations();
    // The transition is named before the pop, inside the begin/commit pair, so that the change of
    // screen is what curls.
    animations.begin();
    animations.setTransition(ViewTransition::CurlUp, *navigation->view(), false);
    navigation->setNavigationBarHidden(true);
    animations.setDuration(1.0);
    // Popped without the stack's own animation, leaving the curl as the one movement.
    navigation->popViewControllerAnimated(false);
    animations.commit();
}

void Startup::playSound() { app().playSound(app().bundle().resourcePath() + "/click_off.wav"); }

void Startup::playSound1() { app().playSound(app().bundle().resourcePath() + "/page-flip-7.wav"); }
