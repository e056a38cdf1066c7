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
    EXPECT_EQ(s.platform.app->textFocus(), nullptr);  // read-only: no keyboard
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
