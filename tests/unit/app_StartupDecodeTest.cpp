// What the app decodes before its first frames, on the demo bundle.
#include <gtest/gtest.h>

#include <algorithm>

#include "MainViewController.h"
#include "TestPlatform.h"
#include "ZarvelloAppDelegate.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageDecodeQueue.h"

using namespace zv;

namespace {

// Decodes nothing by itself: it keeps what was asked ahead, for the test to look at and to run.
struct HeldDecodeQueue final : ImageDecodeQueue {
    std::vector<std::weak_ptr<const Image>> asked;
    void decodeAhead(std::weak_ptr<const Image> image) override { asked.push_back(std::move(image)); }
    void waitUntilIdle() override {
        for (auto& weak : asked)
            if (auto image = weak.lock()) image->surface();
        asked.clear();
    }
    std::vector<std::string> askedNames() const {
        std::vector<std::string> names;
        for (auto& weak : asked)
            if (auto image = weak.lock()) names.push_back(image->name());
        return names;
    }
};

bool has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

struct DemoApp {
    zvtest::TestPlatform platform{2, ZV_DEFAULT_BUNDLE};
    std::shared_ptr<HeldDecodeQueue> queue = std::make_shared<HeldDecodeQueue>();
    std::shared_ptr<ZarvelloAppDelegate> delegate = std::make_shared<ZarvelloAppDelegate>();
    DemoApp() {
        platform.app->bundle().setImageDecodeQueue(queue);
        platform.app->launch(delegate);
    }
    PictureBundle& bundle() { return platform.app->bundle(); }
};

}  // namespace

TEST(StartupDecoding, TheIntrosFirstFrameDecodesOnlyWhatItShows) {
    DemoApp app;
    app.platform.app->present();
    // The first frame shows the intro's picture, its button and the emblem's first frame; nothing else
    // was decoded on the way, not even one more emblem frame.
    EXPECT_EQ(app.bundle().decodedImageNames(), (std::vector<std::string>{"Agreebtn1.png", "gl_1.png", "screen.jpg"}));
    auto asked = app.queue->askedNames();
    // Asked ahead: the next emblem frame, the button's pressed look, and the menu behind the intro.
    EXPECT_TRUE(has(asked, "gl_2.png"));
    EXPECT_TRUE(has(asked, "Agreebtn2.png"));
    EXPECT_TRUE(has(asked, "background_screen.png"));
    EXPECT_TRUE(has(asked, "History_btn2.png"));
    for (int n = 3; n <= 50; ++n) EXPECT_FALSE(has(asked, "gl_" + std::to_string(n) + ".png")) << n;

    // Once decoded ahead, the next emblem frame costs the loop no decoding when it shows.
    app.queue->waitUntilIdle();
    app.platform.wait(0.04);
    EXPECT_TRUE(has(app.queue->askedNames(), "gl_3.png"));
    EXPECT_FALSE(app.bundle().imageNamed("gl_4.png")->isDecoded());
}

TEST(StartupDecoding, TheHistoryPanelsPicturesAreAskedForBeforeItsButtonIsTapped) {
    DemoApp app;
    app.platform.tap({150, 328});
    app.platform.wait(1.5);
    auto asked = app.queue->askedNames();
    for (const char* name :
         {"background_description.png", "background_description_cut.png", "back_btn1.png", "back_btn2.png"})
        EXPECT_TRUE(has(asked, name)) << name;
    app.queue->waitUntilIdle();
    auto before = app.bundle().decodedImageNames();
    app.platform.tap({80, 319});
    // The tap decoded nothing new on the loop.
    EXPECT_EQ(app.bundle().decodedImageNames(), before);
}
