#pragma once
// A map's pins and its one open callout: where each pin stands, what a tap hits, and how they
// draw (pictures made once per scale and text, then copied). Main thread only.
#include <cairo.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/map/MapAnnotation.h"
#include "platform/map/MapArt.h"
#include "platform/map/MapCamera.h"

namespace zv {

class PinLayer {
public:
    // Adding one already here, or none, does nothing; removing the selected one closes its callout.
    void add(std::shared_ptr<MapAnnotation> annotation);
    void remove(const std::shared_ptr<MapAnnotation>& annotation);
    const std::vector<std::shared_ptr<MapAnnotation>>& annotations() const { return annotations_; }

    const std::shared_ptr<MapAnnotation>& selected() const { return selected_; }
    // True when the selection changed; only an annotation of this layer can be selected.
    bool select(const std::shared_ptr<MapAnnotation>& annotation);
    bool deselect();

    // The topmost pin under a view point, or nullptr.
    std::shared_ptr<MapAnnotation> pinAt(Point p, const MapCamera& camera) const;
    // Whether a view point falls on the open callout, as last drawn.
    bool calloutContains(Point p, const MapCamera& camera) const;

    // The pins, then the open callout over them; the callout is at most `maxCalloutWidth` wide.
    void drawPins(cairo_t* cr, const MapCamera& camera, double scale);
    void drawCallout(cairo_t* cr, const MapCamera& camera, double scale, double maxCalloutWidth);

private:
    std::optional<Point> calloutTip(const MapCamera& camera) const;

    std::vector<std::shared_ptr<MapAnnotation>> annotations_;
    std::shared_ptr<MapAnnotation> selected_;
    MapPicture pin_;
    std::optional<MapPicture> callout_;
    std::string calloutFor_;  // the texts, scale and width the callout picture was made for
};

}  // namespace zv
