#pragma once
// Puts frames up in an SDL window through the window's own surface (X11's shared-memory image, not a
// GL texture drawn whole and swapped), as large as the window allows with bars around (Letterbox).
// Only what the compositor says changed is copied and sent; a new window size or an uncovered window
// gets everything once.
#include <SDL.h>
#include <cairo.h>

#include <span>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/hosts/Letterbox.h"
#include "platform/render/FrameDamage.h"

namespace zv {

class WindowPresenter {
public:
    WindowPresenter(SDL_Window* window, Size screen);
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // The window's size in pixels, and where the screen lies in it.
    void outputSize(int& width, int& height) const;
    Letterbox letterbox() const;

    // The next show() puts up the whole window: it was resized or uncovered.
    void invalidate() { whole_ = true; }
    // Shows `frame` (the compositor's framebuffer: ARGB32, every pixel opaque) with rings at `marks`
    // (points of the screen), sending only `damage`, what changed since the last show, and where the
    // rings were. False when the window has no surface to draw in.
    bool show(cairo_surface_t* frame, const FrameDamage& damage, std::span<const Point> marks = {});

    // The window pixels the last show() sent.
    const std::vector<SDL_Rect>& lastSent() const { return sent_; }

private:
    // Draws the frame into `surface` where `rects` (window pixels) lie.
    void paint(SDL_Surface* surface, cairo_surface_t* frame, const Letterbox& box, const std::vector<SDL_Rect>& rects);
    void drawMarks(SDL_Surface* surface, const Letterbox& box, std::span<const Point> marks);

    SDL_Window* window_;
    Size screen_;
    bool whole_ = true;
    SDL_Surface* surface_ = nullptr;  // the one last drawn in; a new one holds nothing shown
    std::vector<SDL_Rect> marked_;    // window pixels the rings cover now
    std::vector<SDL_Rect> sent_;      // window pixels
};

}  // namespace zv
