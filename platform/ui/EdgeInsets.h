#pragma once
// Room around a rectangle's content, in points (a scroll view's extra scroll range, its bars' inset).
namespace zv {

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

}  // namespace zv
