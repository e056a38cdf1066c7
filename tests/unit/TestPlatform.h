#pragma once
// A platform object for tests: virtual clock, log captured in memory, a bundle folder of the test's choosing.
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/Application.h"

namespace zv {
// Readable failures for geometry.
inline void PrintTo(const Rect& r, std::ostream* out) {
    *out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
inline void PrintTo(const Size& s, std::ostream* out) { *out << s.width << " x " << s.height; }
}  // namespace zv

namespace zvtest {

// A scratch folder that removes itself.
struct TempFolder {
    std::filesystem::path path;
    TempFolder();
    ~TempFolder();
    void writePng(const std::string& name, int width, int height, double r, double g, double b) const;
    void writeText(const std::string& name, const std::string& text) const;
};

struct TestPlatform {
    TempFolder bundle;
    TempFolder documents;
    std::ostringstream log;
    std::unique_ptr<zv::Application> app;

    // Work off the loop (map tiles) settles before each wait takes its posts, so tests repeat exactly.
    // `adjust` changes the services before the platform is made (a camera, a photos folder).
    explicit TestPlatform(double scale = 1, std::filesystem::path bundleFolder = {},
                          std::filesystem::path tilesFolder = {},
                          const std::function<void(zv::PlatformServices&)>& adjust = {});
    std::string takeLog();
    void tap(zv::Point p);
    // The app's own step on the virtual clock: timers at their due times, frames as a display shows them.
    void wait(double seconds);
};

// The colour of one pixel of a surface, as 0xAARRGGBB.
unsigned pixelAt(cairo_surface_t* surface, int x, int y);

// A surface written as PNG bytes.
std::vector<std::uint8_t> pngBytes(cairo_surface_t* surface);

// The first view below `root` named `name`, depth first, as T (nullptr when there is none): screens
// name their views after the fields that hold them, so tests find them as the dump shows them.
template <class T = zv::View>
std::shared_ptr<T> viewNamed(const zv::View& root, std::string_view name) {
    for (const auto& child : root.subviews()) {
        if (child->name() == name) return std::dynamic_pointer_cast<T>(child);
        if (auto found = viewNamed<T>(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace zvtest
