#pragma once
// Runs the app in a real SDL window: the mouse is the finger, the clock is real,
// and frames are drawn only when something changed or animates.
#include <SDL.h>

#include <memory>
#include <optional>

namespace zv {

class Application;

class WindowHost {
public:
    // Opens the window; `scale` is the drawing scale, or nothing for the display's own.
    static std::unique_ptr<WindowHost> open(std::optional<double> scale, std::string& error);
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
    WindowHost(SDL_Window* window, SDL_Renderer* renderer, double scale);
    void handle(Application& app, const SDL_Event& event, bool& quit);
    void show(Application& app);
    struct Point2 {
        double x, y;
    };
    Point2 toPoints(int x, int y) const;
    // Runs SDL's text input (and input method) only while a view takes the keyboard, placed at it.
    void syncTextInput(Application& app);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    double scale_;
    bool mouseDown_ = false;
    unsigned framesShown_ = 0;
    double runLimit_ = -1;
    std::optional<SDL_Rect> textInput_;  // the text input rectangle while text input runs
};

}  // namespace zv
