/*
 * Builds an app with the capture screen pushed over the main screen, then commits and waits so
 * that tests start from a settled window. deliverPicture() plays the picker's part by calling the
 * screen's own callback.
 */
#include "CaptureScreen.h"

#include "MainViewController.h"
#include "platform/graphics/Image.h"

namespace zvtest {

// photos is declared before platform, so its folder exists when this lambda runs; `adjust` comes
// last and can override the path.
CaptureScreen::CaptureScreen(const std::function<void(zv::PlatformServices&)>& adjust)
    : platform{1, ZV_DEFAULT_BUNDLE, {}, [this, &adjust](zv::PlatformServices& s) {
                   s.photos = photos.path;
                   if (adjust) adjust(s);
               }} {
    using namespace zv;
    navigation = std::make_shared<NavigationController>(*platform.app,
                                                        ViewController::create<MainViewController>(*platform.app));
    navigation->setNavigationBarHidden(true);
    platform.app->window().addSubview(navigation->view());
    platform.app->window().makeKeyAndVisible();
    screen = ViewController::create<CameraViewController>(*platform.app);
    navigation->pushViewController(screen, false);
    platform.app->commit();
    platform.wait(1);
}

void CaptureScreen::deliverPicture() {
    using namespace zv;
    CairoSurface pixels = CairoSurface::image(CAIRO_FORMAT_RGB24, 64, 48);
    // picker() is dereferenced, so the screen must have its picker by now.
    screen->imagePickerDidFinishPickingImage(*screen->picker(), std::make_shared<Image>(std::move(pixels), 1), {});
    platform.app->commit();
    platform.wait(1);
}

}  // namespace zvtest
