/*
 * Copies or scales a frame into the window's SDL surface, then has SDL send the changed rectangles
 * to the screen. show() picks those rectangles, paint() fills them from the frame, and drawMarks()
 * puts the rings on top, in that order, as paint() would wipe out rings drawn earlier. The rings
 * are not part of the frame, so their rectangles are kept in marked_ from one show to the next,
 * which erases them. sent_ gathers what goes to SDL, and whole_ forces a full repaint, bars
 * included.
 */
#include "platform/hosts/WindowPresenter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace zv {
namespace {

constexpr double kMarkerRadius = 9;  // points, of the rings that mark two fingers

bool intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) { return SDL_IntersectRect(&a, &b, &out); }

// The window pixels a frame rectangle reaches, scaled with bilinear smoothing: a pixel's change
// reaches up to a pixel further on each side, widened to whole window pixels. (Pixman steps along
// from where a drawing starts, so a part drawn alone may round a sample by one from the same part
// drawn with the whole.)
SDL_Rect toWindow(const SDL_Rect& r, const Letterbox& box, int frameWidth, int frameHeight) {
    // With box.x 10, box.width 200 and a frame 100 wide, kx is 2; a rectangle at x 5, 3 wide,
    // covers window pixels from 10 + 4 * 2 = 18 to 10 + 9 * 2 = 28.
    double kx = static_cast<double>(box.width) / frameWidth, ky = static_cast<double>(box.height) / frameHeight;
    int x0 = static_cast<int>(std::floor(box.x + (r.x - 1) * kx));
    int y0 = static_cast<int>(std::floor(box.y + (r.y - 1) * ky));
    int x1 = static_cast<int>(std::ceil(box.x + (r.x + r.w + 1) * kx));
    int y1 = static_cast<int>(std::ceil(box.y + (r.y + r.h + 1) * ky));
    // The extra pixel can reach into the bars at the screen's edge, so the result is cut back to
    // the box.
    SDL_Rect wide{x0, y0, x1 - x0, y1 - y0}, inside{box.x, box.y, box.width, box.height}, out{};
    intersect(wide, inside, out);
    return out;
}

}  // namespace

WindowPresenter::WindowPresenter(SDL_Window* window, Size screen) : window_(window), screen_(screen) {}

void WindowPresenter::outputSize(int& width, int& height) const {
    // The surface comes first because show() lays out by its size, so letterbox() agrees with what
    // is drawn.
    if (SDL_Surface* s = SDL_GetWindowSurface(window_)) {
        width = s->w;
        height = s->h;
        return;
    }
    SDL_GetWindowSizeInPixels(window_, &width, &height);
}

Letterbox WindowPresenter::letterbox() const {
    int w = 1, h = 1;
    outputSize(w, h);
    return Letterbox::fit(screen_, w, h);
}

bool WindowPresenter::show(cairo_surface_t* frame, const FrameDamage& damage, std::span<const Point> marks) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s || !frame || cairo_surface_status(frame) != CAIRO_STATUS_SUCCESS) return false;
    // Damage only describes changes to pixels already put up, so it can't be relied on when the
    // surface is another one, as at the first show.
    if (s != surface_) whole_ = true;
    surface_ = s;
    // Cairo must finish any pending drawing before the frame's pixels are read directly.
    cairo_surface_flush(frame);
    int fw = cairo_image_surface_get_width(frame), fh = cairo_image_surface_get_height(frame);
    Letterbox box = Letterbox::fit(screen_, s->w, s->h);
    SDL_Rect screenRect{box.x, box.y, box.width, box.height};
    sent_.clear();
    std::uint32_t black = SDL_MapRGB(s->format, 0, 0, 0);

    // Both layouts keep red, green and blue where cairo's 32-bit formats do, so rows can be copied
    // as they are and cairo can draw straight into the surface.
    bool ownLayout = s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
    if (!ownLayout) {
        // A window of another pixel layout: SDL converts and scales it, whole.
        SDL_Surface* from =
            SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(frame), fw, fh, 32,
                                               cairo_image_surface_get_stride(frame), SDL_PIXELFORMAT_ARGB8888);
        if (!from) return false;
        SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
        SDL_FillRect(s, nullptr, black);
        SDL_BlitScaled(from, nullptr, s, &screenRect);
        SDL_FreeSurface(from);
        whole_ = false;
        sent_.push_back({0, 0, s->w, s->h});
        return SDL_UpdateWindowSurface(window_) == 0;
    }

    std::vector<SDL_Rect> paintRects;
    if (whole_) {
        // The bars, around the screen.
        int right = box.x + box.width, bottom = box.y + box.height;
        // In a 600 by 800 surface with a box 400 wide at x 100 and full height, the left and right
        // bars are 100 wide, and the other two have no height and are skipped.
        SDL_Rect bars[] = {{0, 0, box.x, s->h},
                           {right, 0, s->w - right, s->h},
                           {box.x, 0, box.width, box.y},
                           {box.x, bottom, box.width, s->h - bottom}};
        for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0) SDL_FillRect(s, &bar, black);
        paintRects.push_back(screenRect);
        sent_.push_back({0, 0, s->w, s->h});
    } else {
        bool oneToOne = box.width == fw && box.height == fh;
        SDL_Rect frameRect{0, 0, fw, fh};
        if (damage.whole) paintRects.push_back(screenRect);
        for (const auto& d : damage.rects) {
            SDL_Rect r{d.x, d.y, d.width, d.height}, in{};
            // When the whole screen is already listed, single rectangles would only repeat work;
            // otherwise each is cut to the frame, so paint() never reads outside it.
            if (damage.whole || !intersect(r, frameRect, in)) continue;
            paintRects.push_back(oneToOne ? SDL_Rect{in.x + box.x, in.y + box.y, in.w, in.h}
                                          : toWindow(in, box, fw, fh));
        }
        // Where the rings were, the bars too.
        for (const SDL_Rect& r : marked_) {
            // Black goes down before paint(), which then restores the part of the ring's square
            // inside the screen and leaves the part over the bars black.
            SDL_FillRect(s, &r, black);
            paintRects.push_back(r);
        }
        sent_ = paintRects;
    }
    // Emptied only after its rectangles were copied into the paint list; drawMarks() fills it
    // again.
    marked_.clear();
    paint(s, frame, box, paintRects);
    drawMarks(s, box, marks);
    whole_ = false;
    if (sent_.empty()) return true;
    return SDL_UpdateWindowSurfaceRects(window_, sent_.data(), static_cast<int>(sent_.size())) == 0;
}

void WindowPresenter::paint(SDL_Surface* s, cairo_surface_t* frame, const Letterbox& box,
                            const std::vector<SDL_Rect>& rects) {
    if (rects.empty()) return;
    SDL_Rect screenRect{box.x, box.y, box.width, box.height};
    int fw = cairo_image_surface_get_width(frame), fh = cairo_image_surface_get_height(frame);
    if (box.width == fw && box.height == fh) {
        auto* to = static_cast<unsigned char*>(s->pixels);
        const auto* from = cairo_image_surface_get_data(frame);
        int fromStride = cairo_image_surface_get_stride(frame);
        for (const SDL_Rect& r : rects) {
            SDL_Rect in{};
            if (!intersect(r, screenRect, in)) continue;
            // Window row 30 with box.y 20 reads frame row 10; at in.x 15 and box.x 10, byte 60 of
            // the window row comes from byte 20 of the frame row.
            for (int y = in.y; y < in.y + in.h; ++y)
                std::memcpy(to + static_cast<size_t>(y) * s->pitch + in.x * 4,
                            from + static_cast<size_t>(y - box.y) * fromStride + (in.x - box.x) * 4,
                            static_cast<size_t>(in.w) * 4);
        }
        return;
    }
    CairoSurface window = CairoSurface::adopt(cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(s->pixels), CAIRO_FORMAT_RGB24, s->w, s->h, s->pitch));
    cairo_t* cr = cairo_create(window.get());
    for (const SDL_Rect& r : rects) {
        SDL_Rect in{};
        if (intersect(r, screenRect, in)) cairo_rectangle(cr, in.x, in.y, in.w, in.h);
    }
    // One clip holds all the rectangles, so overlapping ones are painted once; if none touches the
    // screen, the clip is empty and nothing is painted.
    cairo_clip(cr);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(frame);
    cairo_matrix_t m;
    // A pattern matrix maps the target back to the source: with a frame 200 wide in a box 400 wide
    // at x 100, window x 300 reads frame x (300 - 100) * 0.5 = 100.
    cairo_matrix_init_scale(&m, static_cast<double>(fw) / box.width, static_cast<double>(fh) / box.height);
    cairo_matrix_translate(&m, -box.x, -box.y);
    cairo_pattern_set_matrix(p, &m);
    cairo_pattern_set_filter(p, CAIRO_FILTER_BILINEAR);
    // Samples just past the frame's edge repeat the edge pixel; otherwise the border would blend
    // with transparent black.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_destroy(cr);
    cairo_surface_finish(window.get());
}

void WindowPresenter::drawMarks(SDL_Surface* s, const Letterbox& box, std::span<const Point> marks) {
    if (marks.empty()) return;
    CairoSurface window = CairoSurface::adopt(cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(s->pixels), CAIRO_FORMAT_RGB24, s->w, s->h, s->pitch));
    cairo_t* cr = cairo_create(window.get());
    cairo_set_line_width(cr, 1.5);
    SDL_Rect whole{0, 0, s->w, s->h};
    for (Point f : marks) {
        double cx = box.pixelX(f.x), cy = box.pixelY(f.y);
        // Two rings, light inside dark, so they show on any picture.
        for (auto [radius, shade] : {std::pair{kMarkerRadius, 40}, std::pair{kMarkerRadius - 1.5, 240}}) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, radius * box.scale, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, shade / 255.0, shade / 255.0, shade / 255.0, 200 / 255.0);
            cairo_stroke(cr);
        }
        // The 2 covers half the line's width, its soft edge and the centre's rounding down: at
        // scale 2 the reach is 20 and the square 41 pixels wide.
        int reach = static_cast<int>(std::ceil(kMarkerRadius * box.scale + 2));
        SDL_Rect r{static_cast<int>(std::floor(cx)) - reach, static_cast<int>(std::floor(cy)) - reach, 2 * reach + 1,
                   2 * reach + 1};
        SDL_Rect in{};
        if (intersect(r, whole, in)) {
            // Kept twice: marked_ lets the next show() erase the ring, sent_ makes this one send
            // it.
            marked_.push_back(in);
            sent_.push_back(in);
        }
    }
    cairo_destroy(cr);
    cairo_surface_finish(window.get());
}

}  // namespace zv
