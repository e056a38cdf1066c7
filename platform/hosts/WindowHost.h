#pragma once
// Runs the app in a real SDL window: the mouse is the finger (Alt or Ctrl adds a mirrored second
// one for pinches), the clock is real, frames are drawn only when something changed or animates, and
// a post from another thread wakes the window at once.
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/hosts/MouseFingers.h"

namespace zv {

class Application;

class WindowHost {
public:
    // Opens a window titled `title` showing a phone screen of `screen` points; `scale` is the
    // drawing scale, or nothing for the display's own.
    static std::unique_ptr<WindowHost> open(const std::string& title, Size screen, std::optional<double> scale,
                                            std::string& error);
    Size screen() const { return screen_; }
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    double scale() const { return scale_; }
    // Runs until the window closes; returns the exit status.
    int run(Application& app);

    // Frames drawn so far, for measurements.
    unsigned framesShown() const { return framesShown_; }
    // Stops run() after the given seconds of real time (for measurements); negative runs for ever.
    void setRunLimit(double seconds) { runLimit_ = seconds; }

private:
    WindowHost(SDL_Window* window, SDL_Renderer* renderer, Size screen, double scale);
    void handle(Application& app, const SDL_Event& event, bool& quit);
    void apply(Application& app, const std::vector<FingerEvent>& events);
    // Copies the presented frame into the window, then shows it.
    void show(Application& app);
    // Shows the last copied frame, with the two fingers marked while a pinch is held.
    void render();
    Point toPoints(int x, int y) const;
    // Runs SDL's text input (and input method) only while a view takes the keyboard, placed at it.
    void syncTextInput(Application& app);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    Size screen_;
    double scale_;
    Uint32 wakeEvent_;
    MouseFingers fingers_;
    bool fingersMoved_ = false;
    unsigned framesShown_ = 0;
    double runLimit_ = -1;
    std::optional<SDL_Rect> textInput_;  // the text input rectangle while text input runs
};

}  // namespace zv
