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

TEST(TextView, DumpShowsTextOffsetAndLinks) {
    TextOnScreen s(longTextEndingWith("Write to info@quorin.example or see www.quorin.example"));
    s.text->setContentOffset({0, 321.7});
    std::string dump = s.text->describeContent();
    EXPECT_EQ(dump.substr(0, 11), "text=\"Line ");
    EXPECT_NE(dump.find("\" offset=321 links=2"), std::string::npos) << dump;
}
