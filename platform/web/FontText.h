#pragma once
// A text in one of the page's fonts: the key under which its shaping or its drawing is kept once.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace zv {

struct FontText {
    std::uint64_t font;
    std::string text;
    bool operator==(const FontText&) const = default;
};

struct FontTextHash {
    std::size_t operator()(const FontText& key) const {
        return std::hash<std::string>()(key.text) ^ (std::hash<std::uint64_t>()(key.font) * 0x9E3779B97F4A7C15ull);
    }
};

}  // namespace zv
