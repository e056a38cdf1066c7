/*
 * Finds a key by the exact, case-sensitive spelling of its name, scanning a fixed table from the
 * top.
 */
#include "platform/ui/TextInput.h"

#include <array>
#include <utility>

namespace zv {

bool keyNamed(std::string_view name, Key& key) {
    // The size must match the number of entries: a missing one would leave an empty name standing
    // for Return.
    static constexpr std::array<std::pair<std::string_view, Key>, 21> kNames{{
        {"Return", Key::Return},
        {"Backspace", Key::Backspace},
        {"Tab", Key::Tab},
        {"Escape", Key::Escape},
        {"Left", Key::Left},
        {"Right", Key::Right},
        {"Up", Key::Up},
        {"Down", Key::Down},
        {"Delete", Key::Delete},
        {"Home", Key::Home},
        {"End", Key::End},
        {"Paste", Key::Paste},
        {"Shift+Left", Key::SelectLeft},
        {"Shift+Right", Key::SelectRight},
        {"Shift+Up", Key::SelectUp},
        {"Shift+Down", Key::SelectDown},
        {"Shift+Home", Key::SelectHome},
        {"Shift+End", Key::SelectEnd},
        {"SelectAll", Key::SelectAll},
        {"Copy", Key::Copy},
        {"Cut", Key::Cut},
    }};
    for (const auto& [n, k] : kNames) {
        if (n == name) {
            key = k;
            return true;
        }
    }
    // An unknown name leaves key as the caller had it.
    return false;
}

}  // namespace zv
