/*
 * Sets up an application on scratch folders and an in-memory log, and gives tests the means to
 * drive it and read its pixels. The constructor fills in the services, lets the test adjust them,
 * then hands them to the application; tap() and wait() move it on from there.
 */
#include "TestPlatform.h"

#include <fstream>
#include <random>

namespace zvtest {

TempFolder::TempFolder() {
    std::random_device rd;
    path = std::filesystem::temp_directory_path() / ("zv-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path);
}

TempFolder::~TempFolder() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

void TempFolder::writePng(const std::string& name, int width, int height, double r, double g, double b) const {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, (path / name).c_str());
    cairo_surface_destroy(s);
}

void TempFolder::writeText(const std::string& name, const std::string& text) const {
    std::ofstream(path / name, std::ios::binary) << text;
}

TestPlatform::TestPlatform(double scale, std::filesystem::path bundleFolder, std::filesystem::path tilesFolder,
                           const std::function<void(zv::PlatformServices&)>& adjust) {
    zv::PlatformServices services;
    // The application gets a pointer to this member; log and both folders are declared before app,
    // so they outlive it.
    services.logStream = &log;
    services.bundle = bundleFolder.empty() ? bundle.path : bundleFolder;
    services.documents = documents.path;
    services.scale = scale;
    services.tiles = std::move(tilesFolder);
    // Runs after the defaults are filled in, so a test can replace any of them, and before they
    // are moved away.
    if (adjust) adjust(services);
    app = std::make_unique<zv::Application>(std::move(services));
    // As on the headless host: each step sees every post of finite background work.
    app->runLoop().setWaitsForWork(true);
}

std::string TestPlatform::takeLog() {
    std::string out = log.str();
    log.str({});
    return out;
}

void TestPlatform::tap(zv::Point p) {
    app->touchDown(0, p);
    app->present();
    app->touchUp(0, p);
    app->present();
}

void TestPlatform::wait(double seconds) { app->advanceTo(app->clock().now() + seconds); }

unsigned pixelAt(cairo_surface_t* surface, int x, int y) {
    // Cairo may still hold drawing back; the flush brings the memory up to date before it is read
    // directly.
    cairo_surface_flush(surface);
    auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

std::vector<std::uint8_t> pngBytes(cairo_surface_t* surface) {
    std::vector<std::uint8_t> out;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
            // Cairo hands the PNG over in several pieces, so each is appended.
            bytes->insert(bytes->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    return out;
}

}  // namespace zvtest
