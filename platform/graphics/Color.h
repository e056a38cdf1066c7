#pragma once
// A fill: a plain RGBA colour or a picture repeated from the top-left corner.
#include <memory>

namespace zv {

class Image;

struct Color {
    double red = 0, green = 0, blue = 0, alpha = 0;
    std::shared_ptr<Image> pattern;

    static Color rgba(double r, double g, double b, double a = 1) { return {r, g, b, a, nullptr}; }
    static Color white() { return rgba(1, 1, 1); }
    static Color black() { return rgba(0, 0, 0); }
    static Color clear() { return {}; }
    static Color patternImage(std::shared_ptr<Image> image) { return {0, 0, 0, 1, std::move(image)}; }

    bool isClear() const { return !pattern && alpha <= 0; }
};

}  // namespace zv
