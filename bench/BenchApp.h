#pragma once
// The app on the demo bundle, driven like the headless host drives it, for benchmarks.
#include <filesystem>
#include <memory>
#include <sstream>

#include "MainViewController.h"
#include "ZarvelloAppDelegate.h"
#include "platform/app/Application.h"
#include "platform/graphics/ImageDecodeQueue.h"

namespace zvbench {

struct BenchApp {
    std::ostringstream log;
    std::shared_ptr<ZarvelloAppDelegate> delegate = std::make_shared<ZarvelloAppDelegate>();
    std::unique_ptr<zv::Application> app;

    // `decodeQueue`: where pictures are decoded ahead (nullptr: the platform's worker threads).
    explicit BenchApp(double scale, std::shared_ptr<zv::ImageDecodeQueue> decodeQueue = nullptr,
                      std::filesystem::path bundle = ZV_DEFAULT_BUNDLE) {
        zv::PlatformServices services;
        services.logStream = &log;
        services.bundle = std::move(bundle);
        services.documents = std::filesystem::temp_directory_path() / "zv-bench-docs";
        services.scale = scale;
        app = std::make_unique<zv::Application>(std::move(services));
        if (decodeQueue) app->bundle().setImageDecodeQueue(std::move(decodeQueue));
        app->launch(delegate);
        app->present();
    }
    void tap(zv::Point p) {
        app->touchDown(0, p);
        app->present();
        app->touchUp(0, p);
        app->present();
    }
    void wait(double seconds) { app->advanceTo(app->clock().now() + seconds); }
    // Until every picture asked for ahead is decoded.
    void settle() { app->bundle().imageDecodeQueue().waitUntilIdle(); }
    MainViewController& mainScreen() {
        return static_cast<MainViewController&>(*delegate->navigationController()->viewControllers().front());
    }

    static constexpr zv::Point kAgree{150, 328};
    static constexpr zv::Point kHistory{80, 319};
    static constexpr zv::Point kBack{22, 26};
    static constexpr zv::Point kPhotoArea{160, 150};
    static constexpr zv::Point kGalleryBack{287, 43};  // the turned gallery's back button
};

// A decode queue that decodes nothing ahead: each picture is decoded when first drawn.
struct NoDecodeAhead final : zv::ImageDecodeQueue {
    void decodeAhead(std::weak_ptr<const zv::Image>) override {}
    void waitUntilIdle() override {}
};

// Scroll offsets a frame at a time, `step` points a frame, down to `max` and back to the top.
struct ScrollOffsets {
    double max, step, y = 0;
    double next() {
        y += step;
        if (y > max) y = 0;
        return y;
    }
};

}  // namespace zvbench
