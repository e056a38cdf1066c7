#pragma once
// Runs the app in a real SDL window: a touch screen's fingers are touches, each its own; the mouse
// is a finger too (Alt or Ctrl adds a mirrored second one for pinches), and the mouse events SDL makes
// up from touches are left out, so nothing arrives twice. The phone's screen is shown as large as the
// window allows, centred with bars and never stretched, in a window that may be resized, maximised
// or full screen. The clock is real, frames are drawn only when something changed or animates, and
// a post from another thread wakes the window at once. Ctrl+Q, Ctrl+W and the close button quit.
#include <SDL.h>
#include <cairo.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/hosts/Letterbox.h"
#include "platform/hosts/MouseFingers.h"
#include "platform/hosts/ScreenFingers.h"
#include "platform/hosts/WindowPresenter.h"

namespace zv {

class Application;

struct WindowSettings {
    // Window pixels per point; nothing: as the display's pixel density asks.
    std::optional<double> scale;
    // The whole display, the screen as large as it fits.
    bool fullscreen = false;
};

// Why a window did not open.
struct WindowFailure {
    std::string message;     // one line
    bool noDisplay = false;  // there is no display to open it on
};

class WindowHost {
public:
    // Opens a window titled `title` showing a phone screen of `screen` points.
    static std::unique_ptr<WindowHost> open(const std::string& title, Size screen, const WindowSettings& settings,
                                            WindowFailure& failure);
    // The same with only a scale (nothing: the display's own).
    static std::unique_ptr<WindowHost> open(const std::string& title, Size screen, std::optional<double> scale,
                                            std::string& error);
    Size screen() const { return screen_; }
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // The drawing scale: framebuffer pixels per point.
    double scale() const { return scale_; }
    // The window's icon; a premultiplied ARGB32 or RGB24 picture.
    void setIcon(cairo_surface_t* picture);
    // Runs until the window closes or the visitor quits; returns the exit status.
    int run(Application& app);

    // Where the screen lies in the window's pixels now.
    Letterbox letterbox() const;
    SDL_Window* window() const { return window_; }

    // Frames drawn so far, for measurements.
    unsigned framesShown() const { return framesShown_; }
    // Stops run() after the given seconds of real time (for measurements); negative runs for ever.
    void setRunLimit(double seconds) { runLimit_ = seconds; }

private:
    WindowHost(SDL_Window* window, Size screen, double scale);
    void handle(Application& app, const SDL_Event& event, bool& quit);
    void apply(Application& app, const std::vector<FingerEvent>& events);
    void touch(Application& app, const SDL_TouchFingerEvent& finger);
    // Puts the presented frame up in the window, counted as a frame shown.
    void show(Application& app);
    // Puts up what changed of the presented frame, with the two fingers marked while a pinch is held.
    void render(Application& app);
    // A position in window coordinates (as SDL gives the mouse) as a point of the screen.
    Point toPoints(double x, double y) const;
    // Output pixels per window coordinate (above 1 where the system scales windows itself).
    double pixelDensity() const;
    // Runs SDL's text input (and input method) only while a view takes the keyboard, placed at it.
    void syncTextInput(Application& app);

    SDL_Window* window_;
    WindowPresenter presenter_;
    Size screen_;
    double scale_;
    Uint32 wakeEvent_;
    MouseFingers fingers_;
    ScreenFingers touches_;
    bool fingersMoved_ = false;
    std::optional<double> eventTime_;  // of the event being handled, on the platform clock
    unsigned framesShown_ = 0;
    double runLimit_ = -1;
    std::optional<SDL_Rect> textInput_;  // the text input rectangle while text input runs
};

}  // namespace zv
