#pragma once
// How many pixels an inch the display under a window has, as the desktop says it: X's Xft.dpi
// setting (what the desktop's own programs scale by), else what SDL reads from the monitor, else
// the X screen's size in millimetres; nothing when none says.
#include <SDL.h>

#include <optional>

namespace zv {

std::optional<double> displayDensity(SDL_Window* window);

// The window scale a density asks for: in quarter steps from 1 to 4, 96 dots an inch being 1.
double scaleForDensity(std::optional<double> dotsPerInch);

}  // namespace zv
