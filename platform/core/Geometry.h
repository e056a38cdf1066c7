/*
 * Plain value types whose operations return new values and leave their operands alone. A rectangle
 * is stored as origin and extent with its far edges derived, and a transform maps a rectangle
 * through its four corners. Equality compares the doubles exactly, so rounding can make
 * equal-looking results differ.
 */
#pragma once
// Points, sizes, rectangles and affine transforms in screen points (origin top left, y down).
#include <algorithm>
#include <cmath>

namespace zv {

struct Point {
    double x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0, height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    Point center() const { return {x + width / 2, y + height / 2}; }
    Size size() const { return {width, height}; }
    bool empty() const { return width <= 0 || height <= 0; }
    // The near edges are inside and the far edges outside, so a point on the border between two
    // adjoining rectangles belongs to only one of them.
    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < maxX() && p.y < maxY(); }
    Rect united(const Rect& o) const {
        // An empty rectangle adds nothing, so one at the origin does not stretch the result
        // towards it.
        if (empty()) return o;
        if (o.empty()) return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(maxX(), o.maxX()) - l, std::max(maxY(), o.maxY()) - t};
    }
    Rect intersected(const Rect& o) const {
        double l = std::max(x, o.x), t = std::max(y, o.y);
        double r = std::min(maxX(), o.maxX()), b = std::min(maxY(), o.maxY());
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Transform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Transform identity() { return {}; }
    // With y pointing down, a positive angle turns clockwise on screen: a quarter turn takes (1,
    // 0) to (0, 1).
    static Transform rotation(double radians) {
        double s = std::sin(radians), co = std::cos(radians);
        return {co, s, -s, co, 0, 0};
    }
    static Transform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Transform scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this applied after `first`.
    Transform after(const Transform& first) const {
        // translation(10, 0).after(scaling(2, 2)) takes (1, 1) to (12, 2); the other order gives
        // (22, 2).
        return {a * first.a + c * first.b, b * first.a + d * first.b,        a * first.c + c * first.d,
                b * first.c + d * first.d, a * first.tx + c * first.ty + tx, b * first.tx + d * first.ty + ty};
    }
    Transform inverted() const {
        double det = a * d - b * c;
        // A zero determinant has no inverse; the identity comes back instead of a division by
        // zero.
        if (det == 0) return {};
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    Rect applyToRect(const Rect& r) const {
        // All four corners are needed, since a rotation can make any of them the extreme. The
        // result is the upright bounding box: a 10 by 10 square turned 45 degrees gives one about
        // 14.14 wide.
        Point p[4] = {apply({r.x, r.y}), apply({r.maxX(), r.y}), apply({r.x, r.maxY()}), apply({r.maxX(), r.maxY()})};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (auto& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            rr = std::max(rr, q.x);
            bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
    friend bool operator==(const Transform&, const Transform&) = default;
};

}  // namespace zv
