#include <gtest/gtest.h>

#include "TestPlatform.h"
#include "platform/ui/TextView.h"

using namespace zv;

namespace {

struct TextOnScreen {
    zvtest::TestPlatform platform;
    std::shared_ptr<TextView> text = std::make_shared<TextView>(Rect{0, 0, 320, 200});

    explicit TextOnScreen(std::string content) {
        text->setEditable(false);
        text->setDetectsLinks(true);
        text->setFont(Font::named("Verdana", 15));
        text->setText(std::move(content));
        text->contentSize();  // out of a window: laid out whole at once
        platform.app->window().addSubview(text);
        platform.app->window().makeKeyAndVisible();
        platform.app->present();
        platform.takeLog();
    }
};

}  // namespace

TEST(TextView, TapOnALinkOpensIt) {
    TextOnScreen s("Call +44 1632 960 123 today");
    ASSERT_EQ(s.text->links().size(), 1u);
    // The number starts right after "Call ": tap a little way into it on the first line.
    s.platform.tap({TextView::kInset + 60, TextView::kInset + 8});
    EXPECT_EQ(s.platform.takeLog(), "0.000 open tel:+441632960123\n");
    s.platform.tap({300, 150});  // plain space beneath the text
    EXPECT_EQ(s.platform.takeLog(), "");
    EXPECT_FALSE(s.platform.app->hasKeyboardTarget());  // read-only: no keyboard
}

TEST(TextView, LongTextScrollsWithinItsHeight) {
    std::string longText;
    for (int i = 0; i < 80; ++i) longText += "A line of the castle's long history.\n";
    TextOnScreen s(longText);
    EXPECT_GT(s.text->contentSize().height, 200);
    s.platform.app->touchDown(0, {160, 180});
    for (int y = 170; y >= 20; y -= 10) s.platform.app->touchMove(0, {160, static_cast<double>(y)});
    s.platform.app->touchUp(0, {160, 20});
    // The content follows the finger from where the drag began, past the slop.
    EXPECT_NEAR(s.text->contentOffset().y, 140, 1);
    s.text->setContentOffset({0, 1e9});
    EXPECT_NEAR(s.text->contentOffset().y, s.text->contentSize().height - 200, 0.5);
    s.text->setContentOffset({0, -50});
    EXPECT_EQ(s.text->contentOffset().y, 0);
    EXPECT_EQ(s.platform.takeLog(), "");  // a drag is not a tap on a link
}

namespace {

std::string longTextEndingWith(const std::string& last) {
    std::string text;
    for (int i = 0; i < 400; ++i) text += "Line " + std::to_string(i) + " of the castle's long history.\n";
    return text + last;
}

// The middle of the last line, in window points, with the text scrolled to its end.
Point lastLineAt(TextOnScreen& s, double x) {
    s.text->setContentOffset({0, 1e9});
    double lineHeight = 15 * 1.25;  // about one Verdana line at 15 points
    double y = s.text->contentSize().height - TextView::kInset - lineHeight / 2 - s.text->contentOffset().y;
    return {x, y};
}

}  // namespace

TEST(TextView, LinkFarDownOpensOnceScrolledToIt) {
    TextOnScreen s(longTextEndingWith("Call +44 1632 960 123 today"));
    Point at = lastLineAt(s, TextView::kInset + 60);
    s.platform.app->present();
    s.platform.takeLog();
    s.platform.tap(at);
    EXPECT_EQ(s.platform.takeLog(), "0.000 open tel:+441632960123\n");
    s.platform.tap({at.x + 200, at.y - 40});  // plain text above it
    EXPECT_EQ(s.platform.takeLog(), "");
}

TEST(TextView, TapThatStopsMovingTextOpensNoLink) {
    TextOnScreen s(longTextEndingWith("Call +44 1632 960 123 today"));
    Point at = lastLineAt(s, TextView::kInset + 60);
    // A flick down from the end, then the finger comes down where the link was.
    s.platform.app->touchDown(0, {160, 40});
    for (int k = 1; k <= 6; ++k) {
        s.platform.wait(1.0 / 60);
        s.platform.app->touchMove(0, {160, 40 + 20.0 * k});
    }
    s.platform.app->touchUp(0, {160, 160});
    s.platform.wait(1.0 / 60);
    ASSERT_TRUE(s.text->decelerating());
    s.platform.takeLog();
    s.platform.tap(at);
    EXPECT_EQ(s.platform.takeLog(), "");
    EXPECT_FALSE(s.text->decelerating());
}

TEST(TextView, LongTextShowsItsTopAtOnceAndTheRestOnTheRunLoop) {
    std::string text;
    for (int i = 0; i < 4000; ++i) text += "See www.quorin.example for day " + std::to_string(i) + ".\n";
    zvtest::TestPlatform platform;
    auto view = std::make_shared<TextView>(Rect{0, 0, 320, 200});
    view->setEditable(false);
    view->setDetectsLinks(true);
    view->setFont(Font::named("Verdana", 15));
    view->setText(text);
    platform.app->window().addSubview(view);
    platform.app->window().makeKeyAndVisible();
    platform.app->present();
    // The first frame laid out only about what shows; the range is still growing.
    double first = view->contentSize().height;
    EXPECT_GT(first, 200);
    EXPECT_LT(first, 20000);
    EXPECT_FALSE(view->laidOutWhole());
    int turns = 0;
    for (; !view->laidOutWhole() && turns < 1000; ++turns) platform.wait(TextView::kSliceInterval);
    EXPECT_GT(turns, 10);  // a slice a turn of the loop
    // Once the loop has run, all of it, as the same text laid out at once out of a window.
    auto whole = std::make_shared<TextView>(Rect{0, 0, 320, 200});
    whole->setFont(Font::named("Verdana", 15));
    whole->setDetectsLinks(true);
    whole->setText(text);
    EXPECT_EQ(view->contentSize().height, whole->contentSize().height);
    EXPECT_GT(view->contentSize().height, 20 * first);
    EXPECT_EQ(view->links().size(), 4000u);
    EXPECT_EQ(view->links(), whole->links());
    // The last link opens once scrolled to.
    view->setContentOffset({0, 1e9});
    platform.app->present();
    platform.takeLog();
    double lineHeight = 15 * 1.25;
    // The last paragraph is empty: the link is on the line above it.
    double y = view->contentSize().height - TextView::kInset - lineHeight - lineHeight / 2 - view->contentOffset().y;
    platform.tap({TextView::kInset + 60, y});
    EXPECT_NE(platform.takeLog().find(" open http://www.quorin.example\n"), std::string::npos);
}

TEST(TextView, DumpShowsTextOffsetAndLinks) {
    TextOnScreen s(longTextEndingWith("Write to info@quorin.example or see www.quorin.example"));
    s.text->setContentOffset({0, 321.7});
    std::string dump = s.text->describeContent();
    EXPECT_EQ(dump.substr(0, 11), "text=\"Line ");
    EXPECT_NE(dump.find("\" offset=321 links=2"), std::string::npos) << dump;
}

TEST(TextView, LongTextGoneIsFreedOnTheLoopOrAtOnceWithoutIt) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "Day " + std::to_string(i) + " of the castle's long history.\n";
    auto shown = [&](zvtest::TestPlatform& platform) {
        auto view = std::make_shared<TextView>(Rect{0, 0, 320, 200});
        view->setText(text);
        platform.app->window().addSubview(view);
        platform.app->window().makeKeyAndVisible();
        platform.app->present();
        platform.wait(5);
        EXPECT_TRUE(view->laidOutWhole());
        return view;
    };
    {
        zvtest::TestPlatform platform;
        auto view = shown(platform);
        view->removeFromSuperview();
        view.reset();  // its layouts go a slice at a time
        EXPECT_TRUE(platform.app->runLoop().nextDue().has_value());
        platform.wait(1);
        EXPECT_FALSE(platform.app->runLoop().nextDue().has_value());
    }
    // A view that outlives its loop frees everything itself, reaching for no loop.
    std::shared_ptr<TextView> survivor;
    {
        zvtest::TestPlatform platform;
        survivor = shown(platform);
        survivor->removeFromSuperview();
    }
    survivor.reset();
}
