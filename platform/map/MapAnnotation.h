#pragma once
// What a map marks with a pin: a fixed place, and the two lines its callout shows.
#include <optional>
#include <string>

#include "platform/map/Coordinate.h"

namespace zv {

class MapAnnotation {
public:
    virtual ~MapAnnotation() = default;
    virtual Coordinate coordinate() const = 0;
    // No title, or no subtitle, leaves that line out of the callout; so does an empty one.
    virtual std::optional<std::string> title() const { return std::nullopt; }
    virtual std::optional<std::string> subtitle() const { return std::nullopt; }
};

}  // namespace zv
