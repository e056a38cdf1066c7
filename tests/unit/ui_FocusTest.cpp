/*
 * Checks which view holds the keyboard focus, when it loses it, and where typed text and keys go.
 * FocusView writes its callbacks and input to an event list shared by the views of a FocusWindow,
 * so the order between views can be compared, while the platform keeps a log of its own. Later
 * tests use real text fields on pushed, presented and covered screens. Tests clear the logs after
 * setting up, so that a check sees only what its own step caused.
 */
#include <gtest/gtest.h>

#include <functional>

#include "RecordingScreen.h"
#include "TestPlatform.h"
#include "platform/nav/NavigationController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TextField.h"

using namespace zv;
using zvtest::Events;

namespace {

// A view that takes the focus when allowed and writes what happens to it.
class FocusView final : public View, public TextInputClient {
public:
    FocusView(std::string name, std::shared_ptr<Events> events)
        : View(Rect{0, 0, 100, 30}), events_(std::move(events)) {
        setName(std::move(name));
    }
    bool canBecomeFirstResponder() override { return mayBecome; }
    bool canResignFirstResponder() override { return mayResign; }
    // Returning itself routes typed text and keys to insertText and pressKey below.
    TextInputClient* textInputClient() override { return this; }
    void insertText(std::string_view text) override { events_->push_back(name() + " text " + std::string(text)); }
    void pressKey(Key key) override { events_->push_back(name() + " key " + std::to_string(static_cast<int>(key))); }

    // Tests switch these two flags to make the view refuse taking or giving up the focus.
    bool mayBecome = true;
    bool mayResign = true;

protected:
    void didBecomeFirstResponder() override { events_->push_back(name() + " become"); }
    void didResignFirstResponder() override { events_->push_back(name() + " resign"); }

private:
    std::shared_ptr<Events> events_;
};

// View a sits inside box, and b is a sibling of box. Removing box therefore takes a out of the
// window, while removing b leaves a alone.
struct FocusWindow {
    zvtest::TestPlatform platform;
    std::shared_ptr<Events> events = std::make_shared<Events>();
    std::shared_ptr<View> box = std::make_shared<View>(Rect{0, 0, 320, 200});
    std::shared_ptr<FocusView> a = std::make_shared<FocusView>("a", events);
    std::shared_ptr<FocusView> b = std::make_shared<FocusView>("b", events);

    FocusWindow() {
        box->setName("box");
        box->addSubview(a);
        platform.app->window().addSubview(box);
        platform.app->window().addSubview(b);
        platform.app->window().makeKeyAndVisible();
    }
    Window& window() { return platform.app->window(); }
    // Hands over the events so far and leaves the list empty, so the next call returns only newer
    // ones.
    Events take() { return std::exchange(*events, {}); }
};

}  // namespace

TEST(Focus, BecomeAndResignTellTheViewsInOrder) {
    FocusWindow s;
    EXPECT_TRUE(s.a->becomeFirstResponder());
    EXPECT_TRUE(s.a->becomeFirstResponder());  // already has it: no second callback
    EXPECT_EQ(s.take(), (Events{"a become"}));
    EXPECT_EQ(s.window().firstResponder(), s.a.get());

    EXPECT_TRUE(s.b->becomeFirstResponder());
    EXPECT_EQ(s.take(), (Events{"a resign", "b become"}));
    EXPECT_FALSE(s.a->isFirstResponder());
    EXPECT_TRUE(s.b->isFirstResponder());

    // A holder that refuses to resign blocks both ways of losing the focus: another view asking
    // for it, and its own resign call.
    s.b->mayResign = false;
    EXPECT_FALSE(s.a->becomeFirstResponder());
    EXPECT_FALSE(s.b->resignFirstResponder());
    EXPECT_EQ(s.window().firstResponder(), s.b.get());
    s.b->mayResign = true;
    EXPECT_TRUE(s.b->resignFirstResponder());
    EXPECT_EQ(s.window().firstResponder(), nullptr);

    s.a->mayBecome = false;
    EXPECT_FALSE(s.a->becomeFirstResponder());
    auto outside = std::make_shared<FocusView>("outside", s.events);
    EXPECT_FALSE(outside->becomeFirstResponder());  // not in a window
    // Only the one successful resign was recorded; the refused attempts before and after it called
    // neither view back.
    EXPECT_EQ(s.take(), (Events{"b resign"}));
    // The platform's log covers the whole test and was not read earlier. Its times stay at 0.000
    // because the test does not advance the clock.
    EXPECT_EQ(s.platform.takeLog(), "0.000 focus a\n0.000 unfocus a\n0.000 focus b\n0.000 unfocus b\n");
}

TEST(Focus, IsLostWhenItsViewLeavesTheWindow) {
    struct Case {
        const char* what;
        // The fixture keeps its own pointers to the views, so a view taken out of the window is
        // still alive for the checks.
        std::function<void(FocusWindow&)> change;
        bool lost;
    } cases[] = {
        {"the view itself is removed", [](FocusWindow& s) { s.a->removeFromSuperview(); }, true},
        {"an ancestor is removed", [](FocusWindow& s) { s.box->removeFromSuperview(); }, true},
        {"it moves into a view outside the window", [](FocusWindow& s) { std::make_shared<View>()->addSubview(s.a); },
         true},
        {"a sibling is removed", [](FocusWindow& s) { s.b->removeFromSuperview(); }, false},
        {"its ancestor is hidden", [](FocusWindow& s) { s.box->setHidden(true); }, false},
    };
    for (auto& c : cases) {
        FocusWindow s;
        s.a->becomeFirstResponder();
        s.take();
        s.platform.takeLog();
        c.change(s);
        // Hiding an ancestor is not leaving the window: there the view keeps the focus and no
        // callback runs.
        EXPECT_EQ(s.window().firstResponder(), c.lost ? nullptr : s.a.get()) << c.what;
        EXPECT_EQ(s.a->isFirstResponder(), !c.lost) << c.what;
        EXPECT_EQ(s.take(), c.lost ? Events{"a resign"} : Events{}) << c.what;
        EXPECT_EQ(s.platform.takeLog(), c.lost ? "0.000 unfocus a\n" : "") << c.what;
    }
}

TEST(Focus, IsLostWhenItsScreenLeaves) {
    struct Case {
        const char* what;
        bool presented;  // the field is on a presented screen, else on a pushed one
    } cases[] = {{"pushed screen popped", false}, {"presented screen dismissed", true}};
    for (auto& c : cases) {
        zvtest::TestPlatform platform;
        auto events = std::make_shared<Events>();
        auto root = ViewController::create<zvtest::RecordingScreen>(*platform.app, "Root", Color::white(), events);
        auto screen = ViewController::create<zvtest::RecordingScreen>(*platform.app, "Form", Color::white(), events);
        auto navigation = std::make_shared<NavigationController>(*platform.app, root);
        platform.app->window().addSubview(navigation->view());
        auto field = std::make_shared<TextField>(Rect{10, 10, 200, 30});
        screen->view()->addSubview(field);
        if (c.presented)
            root->presentModalViewController(screen, false);
        else
            navigation->pushViewController(screen, false);
        // Without the focus at this point the checks below would hold trivially, so the test stops
        // here if it is refused.
        ASSERT_TRUE(field->becomeFirstResponder()) << c.what;
        // The screen leaves with an animation, but no time passes before the checks. The focus has
        // to go when the transition starts, not when it ends.
        if (c.presented)
            root->dismissModalViewControllerAnimated(true);
        else
            navigation->popViewControllerAnimated(true);
        EXPECT_FALSE(field->editing()) << c.what;
        EXPECT_EQ(platform.app->window().firstResponder(), nullptr) << c.what;
        EXPECT_FALSE(platform.app->hasKeyboardTarget()) << c.what;
    }
}

TEST(Focus, KeysReachTheFocusedViewOnlyWhileNoAlertIsUp) {
    FocusWindow s;
    s.platform.app->typeText("lost");  // no focus: dropped
    s.a->becomeFirstResponder();
    // Drops the "a become" event, so the next comparison holds input only.
    s.take();
    s.platform.app->clipboard().setText("from the clipboard");
    s.platform.app->typeText("x");
    s.platform.app->pressKey(Key::Return);
    // Paste reaches the view as inserted text taken from the clipboard, not as a key press.
    s.platform.app->pressKey(Key::Paste);
    EXPECT_EQ(s.take(), (Events{"a text x", "a key 0", "a text from the clipboard"}));
    EXPECT_EQ(s.platform.app->textInputRect(), (Rect{0, 0, 100, 30}));

    auto alert = AlertView::make("Alert", "\nEnter a Valid Name!!", {}, "OK");
    alert->show(s.window());
    // The focus and the keyboard target are separate: the alert cuts off input while the view
    // remains first responder.
    EXPECT_FALSE(s.platform.app->hasKeyboardTarget());
    EXPECT_EQ(s.platform.app->textInputRect(), std::nullopt);  // the window host stops text input
    s.platform.app->typeText("y");
    EXPECT_TRUE(s.take().empty());
    EXPECT_TRUE(s.a->isFirstResponder());  // it keeps the focus, and gets the keys back after
    alert->dismissWithClickedButtonIndex(0);
    s.platform.app->typeText("z");
    EXPECT_EQ(s.take(), (Events{"a text z"}));
}

TEST(Focus, TheTextInputRectFollowsTheFieldIntoTheWindow) {
    FocusWindow s;
    // The rectangle adds up the offsets of the field and its parent: 10 + 20 = 30 across and 15 +
    // 100 = 115 down.
    s.box->setFrame({20, 100, 320, 200});
    s.a->setFrame({10, 15, 100, 30});
    s.a->becomeFirstResponder();
    EXPECT_EQ(s.platform.app->textInputRect(), (Rect{30, 115, 100, 30}));
}

TEST(Focus, PresentingAScreenTakesTheFocusFromTheFieldItCovers) {
    zvtest::TestPlatform platform;
    auto events = std::make_shared<Events>();
    auto root = ViewController::create<zvtest::RecordingScreen>(*platform.app, "Root", Color::white(), events);
    auto navigation = std::make_shared<NavigationController>(*platform.app, root);
    platform.app->window().addSubview(navigation->view());
    auto field = std::make_shared<TextField>(Rect{10, 10, 200, 30});
    root->view()->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    // Unlike an alert, a presented screen makes the covered field resign, even though the field's
    // own view was not removed by the test.
    root->presentModalViewController(
        ViewController::create<zvtest::RecordingScreen>(*platform.app, "Modal", Color::white(), events), false);
    EXPECT_FALSE(field->editing());
    EXPECT_FALSE(platform.app->hasKeyboardTarget());
}
