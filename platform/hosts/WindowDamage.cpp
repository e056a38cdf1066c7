/*
 * Compares two pictures one row of tiles (a band) at a time and lists where they differ. Each band
 * marks its changed tiles, joins neighbours into runs, and merges a run with an equal one that
 * ends right above it. Rectangles that reach the current band are kept at the end of `out`, so a
 * merge has to search only those of the band above.
 */
#include "platform/hosts/WindowDamage.h"

#include <algorithm>

namespace zv {
namespace {

bool differs(const std::uint32_t* a, const std::uint32_t* b, int n, std::uint32_t mask) {
    std::uint32_t any = 0;
    for (int i = 0; i < n; ++i) any |= a[i] ^ b[i];  // no early exit: the loop stays vectorised
    return (any & mask) != 0;
}

}  // namespace

void findDamage(PixelPlane frame, PixelPlane shown, int width, int height, std::uint32_t mask,
                std::vector<SDL_Rect>& out) {
    out.clear();
    // Rounded up: a width of 40 gives 2 columns, the second 8 pixels wide.
    int columns = (width + kDamageTile - 1) / kDamageTile;
    std::vector<char> changed(static_cast<size_t>(columns));
    size_t bandStart = 0;  // this band's first rectangle; the band above ends there
    for (int top = 0; top < height; top += kDamageTile) {
        int rows = std::min(kDamageTile, height - top);
        std::fill(changed.begin(), changed.end(), 0);
        // Tiles not yet found to differ; at zero the band's remaining rows need no reading.
        int open = columns;
        for (int y = top; y < top + rows && open > 0; ++y) {
            const std::uint32_t* a = frame.pixels + static_cast<size_t>(y) * frame.stride;
            const std::uint32_t* b = shown.pixels + static_cast<size_t>(y) * shown.stride;
            for (int c = 0; c < columns; ++c) {
                if (changed[c]) continue;
                int x = c * kDamageTile;
                if (differs(a + x, b + x, std::min(kDamageTile, width - x), mask)) {
                    changed[c] = 1;
                    --open;
                }
            }
        }
        size_t aboveStart = bandStart, aboveEnd = out.size();
        bandStart = out.size();
        for (int c = 0; c < columns;) {
            if (!changed[c]) {
                ++c;
                continue;
            }
            int first = c;
            while (c < columns && changed[c]) ++c;
            SDL_Rect r{first * kDamageTile, top, std::min(c * kDamageTile, width) - first * kDamageTile, rows};
            // The same run in the band above grows down instead.
            auto above = std::find_if(out.begin() + static_cast<long>(aboveStart), out.begin() + static_cast<long>(aboveEnd),
                                      [&](const SDL_Rect& o) { return o.x == r.x && o.w == r.w && o.y + o.h == top; });
            if (above != out.begin() + static_cast<long>(aboveEnd)) {
                above->h += rows;
                // Kept where the next band looks for it: moved into this band's part.
                SDL_Rect grown = *above;
                // Erasing moves the later rectangles one place forward, so both marks step back.
                // With A and B from the band above and A growing, B moves to 0, both marks become
                // 1, and A is added at 1.
                out.erase(above);
                --aboveEnd;
                --bandStart;
                out.push_back(grown);
            } else {
                out.push_back(r);
            }
        }
    }
}

}  // namespace zv
