#include "platform/ui/RubberBand.h"

#include <algorithm>

namespace zv {
namespace {
constexpr double kResistance = 0.55;  // the phones' constant: half a point out costs about a point

double resisted(double overshoot, double dimension) {
    if (dimension <= 0) return 0;
    return (1 - 1 / (overshoot * kResistance / dimension + 1)) * dimension;
}
// y = (1 - 1 / (x c / d + 1)) d  solved for x.
double unresisted(double shown, double dimension) {
    if (dimension <= 0) return 0;
    double share = std::min(shown / dimension, 0.999);
    return share * dimension / (kResistance * (1 - share));
}
}  // namespace

double rubberBand(double offset, double min, double max, double dimension) {
    max = std::max(min, max);
    if (offset < min) return min - resisted(min - offset, dimension);
    if (offset > max) return max + resisted(offset - max, dimension);
    return offset;
}

double unRubberBand(double shown, double min, double max, double dimension) {
    max = std::max(min, max);
    if (shown < min) return min - unresisted(min - shown, dimension);
    if (shown > max) return max + unresisted(shown - max, dimension);
    return shown;
}

}  // namespace zv
