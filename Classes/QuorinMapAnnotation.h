#pragma once
// The site map's pin: a fixed place, a type that decides whether the callout shows the
// coordinates, a title, and two attachments for the caller that the app never uses.
#include <memory>
#include <optional>
#include <string>

#include "platform/map/MapAnnotation.h"

class QuorinMapAnnotation final : public zv::MapAnnotation {
public:
    using Text = std::shared_ptr<const std::string>;

    // Keeps the coordinate exactly as given and the title object itself (no copy).
    QuorinMapAnnotation(zv::Coordinate coordinate, int annotationType, Text title);

    zv::Coordinate coordinate() const override { return coordinate_; }
    // The stored title; none when the pin was made with none.
    std::optional<std::string> title() const override;
    const Text& titleObject() const { return title_; }
    // "%lf, %lf" of latitude and longitude for types 0 and 1; none for any other type.
    std::optional<std::string> subtitle() const override;

    int annotationType() const { return annotationType_; }
    void setAnnotationType(int type) { annotationType_ = type; }
    const Text& userData() const { return userData_; }
    void setUserData(Text data) { userData_ = std::move(data); }
    const Text& url() const { return url_; }
    void setUrl(Text url) { url_ = std::move(url); }

private:
    zv::Coordinate coordinate_;
    int annotationType_;
    Text title_;
    Text userData_;
    Text url_;
};
