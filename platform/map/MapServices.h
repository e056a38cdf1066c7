#pragma once
// What every map view is made with: the platform's tiles and, for the visitor's own dot, its
// positioning.
#include <memory>

namespace zv {

class LocationService;
class TileLibrary;

struct MapServices {
    std::shared_ptr<TileLibrary> tiles;
    LocationService* location = nullptr;  // none: the map shows the visitor only where it is told
};

}  // namespace zv
