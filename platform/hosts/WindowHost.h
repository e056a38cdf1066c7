#pragma once
// Runs the app in a real SDL window: the mouse is the finger, the clock is real,
// and frames are drawn only when something changed or animates.
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Geometry.h"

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
    void show(Application& app);
    struct Point2 {
        double x, y;
    };
    Point2 toPoints(int x, int y) const;

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    Size screen_;
    double scale_;
    bool mouseDown_ = false;
    unsigned framesShown_ = 0;
    double runLimit_ = -1;
};

}  // namespace zv
