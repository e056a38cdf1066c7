#pragma once
// The capture screen pushed over a main screen on the demo bundle, as a visitor reaches it.
#include <functional>
#include <memory>
#include <string_view>

#include "CameraViewController.h"
#include "TestPlatform.h"
#include "platform/nav/NavigationController.h"
#include "platform/ui/Button.h"

namespace zvtest {

struct CaptureScreen {
    TempFolder photos;  // the photo library, of the test's own
    TestPlatform platform;
    std::shared_ptr<zv::NavigationController> navigation;
    std::shared_ptr<CameraViewController> screen;
    zv::Button sender;  // the actions ignore who sent them

    // `adjust` adds services (a camera, a location source) to the photos folder.
    explicit CaptureScreen(const std::function<void(zv::PlatformServices&)>& adjust = {});

    // One of the screen's views, by the name of its field.
    template <class T>
    std::shared_ptr<T> view(std::string_view name) {
        return viewNamed<T>(platform.app->window(), name);
    }
    // A picture as the picker delivers one.
    void deliverPicture();
};

}  // namespace zvtest
