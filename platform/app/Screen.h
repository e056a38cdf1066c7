#pragma once
// The phone's screen, in points.

namespace zv {

inline constexpr double kScreenWidth = 320;
inline constexpr double kScreenHeight = 480;

}  // namespace zv
