#include <gtest/gtest.h>

#include "TestPlatform.h"
#include "platform/nav/NavigationController.h"

using namespace zv;

namespace {

class Screen final : public ViewController {
public:
    using ViewController::ViewController;
    void viewDidLoad() override {
        ++loads;
        shownWhenLoaded = view()->superview() != nullptr;
    }
    int loads = 0;
    bool shownWhenLoaded = false;
};

struct Stack {
    zvtest::TestPlatform platform;
    std::shared_ptr<Screen> root = ViewController::create<Screen>(*platform.app);
    std::shared_ptr<NavigationController> navigation = std::make_shared<NavigationController>(*platform.app, root);

    Stack() {
        navigation->setNavigationBarHidden(true);
        platform.app->window().addSubview(navigation->view());
        platform.app->window().makeKeyAndVisible();
        platform.app->commit();
        platform.app->present();
        platform.takeLog();
    }
};

}  // namespace

TEST(NavigationController, ViewLoadsOnceBeforeItFirstShows) {
    Stack s;
    EXPECT_EQ(s.root->loads, 1);
    EXPECT_FALSE(s.root->shownWhenLoaded);
    auto next = ViewController::create<Screen>(*s.platform.app);
    EXPECT_FALSE(next->isViewLoaded());
    s.navigation->pushViewController(next, false);
    s.navigation->popViewControllerAnimated(false);
    s.navigation->pushViewController(next, false);
    EXPECT_EQ(next->loads, 1);
    EXPECT_EQ(next->view()->frame(), (Rect{0, 0, 320, 480}));
    EXPECT_EQ(s.navigation->view()->subviews().size(), 1u);  // only the top screen is in the tree
}

TEST(NavigationController, AnimatedPushSlidesWithoutALayerTransitionOfItsOwn) {
    Stack s;
    s.navigation->pushViewController(ViewController::create<Screen>(*s.platform.app), true);
    s.platform.app->commit();
    EXPECT_EQ(s.platform.takeLog(), "0.000 push Screen animated\n");
    ASSERT_TRUE(s.navigation->view()->runningTransition());
    EXPECT_EQ(s.navigation->view()->runningTransition()->transition().type, TransitionType::Push);

    s.platform.wait(1);
    s.navigation->pushViewController(ViewController::create<Screen>(*s.platform.app), false);
    s.platform.app->commit();
    EXPECT_EQ(s.platform.takeLog(), "1.000 push Screen plain\n");
    EXPECT_FALSE(s.navigation->view()->runningTransition());
}

TEST(NavigationController, NeverPopsTheRoot) {
    Stack s;
    EXPECT_EQ(s.navigation->popViewControllerAnimated(false), nullptr);
    EXPECT_EQ(s.navigation->viewControllers().size(), 1u);
    EXPECT_EQ(s.platform.takeLog(), "");
}
