#pragma once
// What a map shows: drawn streets (standard), aerial imagery (satellite), or imagery with the
// street names and places over it (hybrid).
#include <string_view>

namespace zv {

enum class MapType { Standard = 0, Satellite = 1, Hybrid = 2 };

constexpr std::string_view mapTypeName(MapType type) {
    switch (type) {
        case MapType::Standard: return "standard";
        case MapType::Satellite: return "satellite";
        case MapType::Hybrid: return "hybrid";
    }
    return "standard";
}

}  // namespace zv
