/*
 * Tries up to three readings of a display's density in turn, takes the first plausible one, and
 * turns a density into a window scale. The X connection is taken from SDL's own window, so when
 * SDL does not run on X11 only SDL's reading is left.
 */
#include "platform/hosts/DisplayDensity.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace zv {
namespace {

// The density at which a point is one pixel, as desktops count it.
constexpr double kReferenceDpi = 96;

bool plausible(double dpi) { return std::isfinite(dpi) && dpi >= 30 && dpi <= 1000; }

std::optional<double> xftDpi(Display* display) {
    const char* resources = XResourceManagerString(display);
    if (!resources) return std::nullopt;
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (!database) return std::nullopt;
    std::optional<double> dpi;
    char* type = nullptr;
    XrmValue value{};
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        char* end = nullptr;
        double read = std::strtod(value.addr, &end);
        // Text that does not start with a number leaves end at its beginning and counts as no
        // setting.
        if (end != value.addr && plausible(read)) dpi = read;
    }
    // The value points into the database, so it has to be parsed before this.
    XrmDestroyDatabase(database);
    return dpi;
}

}  // namespace

std::optional<double> displayDensity(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills in info, so it must be set first.
    SDL_VERSION(&info.version);
    Display* x = nullptr;
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) x = info.info.x11.display;
    if (x) {
        if (auto dpi = xftDpi(x)) return dpi;
    }
    float diagonal = 0, across = 0, down = 0;
    int index = std::max(0, SDL_GetWindowDisplayIndex(window));
    if (SDL_GetDisplayDPI(index, &diagonal, &across, &down) == 0 && plausible(across)) return across;
    if (x) {
        int screen = DefaultScreen(x);
        int millimetres = DisplayWidthMM(x, screen);
        if (millimetres > 0) {
            // For instance, 1920 pixels over 508 mm give 1920 * 25.4 / 508 = 96.
            double dpi = DisplayWidth(x, screen) * 25.4 / millimetres;
            if (plausible(dpi)) return dpi;
        }
    }
    return std::nullopt;
}

double scaleForDensity(std::optional<double> dotsPerInch) {
    if (!dotsPerInch) return 1;
    // 110 dots give 4.58 quarters, rounded to 5, so 1.25; 72 give 0.75, raised to 1.
    return std::clamp(std::round(*dotsPerInch / kReferenceDpi * 4) / 4, 1.0, 4.0);
}

}  // namespace zv
