/*
 * Turns the pin's stored fields into the optional texts its callout shows.
 */
#include "QuorinMapAnnotation.h"

#include <cstdio>

QuorinMapAnnotation::QuorinMapAnnotation(zv::Coordinate coordinate, int annotationType, Text title)
    : coordinate_(coordinate), annotationType_(annotationType), title_(std::move(title)) {}

std::optional<std::string> QuorinMapAnnotation::title() const {
    // A null title object means no title, while an empty string still counts as one.
    if (!title_) return std::nullopt;
    return *title_;
}

std::optional<std::string> QuorinMapAnnotation::subtitle() const {
    if (annotationType_ != 0 && annotationType_ != 1) return std::nullopt;
    // Built afresh on every call; large values need room ("%f" of 1e300 is 300 digits).
    int length = std::snprintf(nullptr, 0, "%lf, %lf", coordinate_.latitude, coordinate_.longitude);
    // The first snprintf only measures; the second writes, its terminator landing on the string's
    // own.
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, "%lf, %lf", coordinate_.latitude, coordinate_.longitude);
    return text;
}
