#pragma once
// The kinds of layer transition the platform draws, and the side their motion comes from.
#include <string_view>

namespace zv {

enum class TransitionType {
    MoveIn,  // the new look slides in over the old
    Reveal,  // the old look slides away from over the new
    Fade,    // cross-fade
    Suck,    // the old look is drawn into the middle of an edge ("suckEffect")
    CurlUp,  // the old page curls up and away (the page curl of a view animation block)
    Push,    // the platform's own animated push: the new look pushes the old one out
};

enum class TransitionSubtype { FromLeft, FromRight, FromTop, FromBottom };

// The names the event log uses.
constexpr std::string_view transitionTypeName(TransitionType type) {
    switch (type) {
        case TransitionType::MoveIn: return "moveIn";
        case TransitionType::Reveal: return "reveal";
        case TransitionType::Fade: return "fade";
        case TransitionType::Suck: return "suckEffect";
        case TransitionType::CurlUp: return "curlUp";
        case TransitionType::Push: return "push";
    }
    return "";
}

constexpr std::string_view transitionSubtypeName(TransitionSubtype subtype) {
    switch (subtype) {
        case TransitionSubtype::FromLeft: return "fromLeft";
        case TransitionSubtype::FromRight: return "fromRight";
        case TransitionSubtype::FromTop: return "fromTop";
        case TransitionSubtype::FromBottom: return "fromBottom";
    }
    return "";
}

}  // namespace zv
