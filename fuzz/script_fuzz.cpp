// The script parser on arbitrary text: no crash, and what it accepts keeps
// the promises the headless host relies on.
#include "platform/hosts/Script.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using Kind = zv::ScriptCommand::Kind;

// Gives the exact count of numbers for a kind. The range checks index up to n[4] for a drag, so a
// count too low here would let them read past the end. Kinds that fall to the default must carry
// no numbers at all.
size_t numberCount(Kind kind) {
    switch (kind) {
        case Kind::Tap:
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
        case Kind::Location: return 2;
        case Kind::Drag: return 5;
        case Kind::Pinch: return 4;
        case Kind::Wait: return 1;
        default: return 0;
    }
}

// Aborts by hand instead of using assert, so the checks still hold in builds with NDEBUG.
void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const zv::ParsedScript parsed = zv::parseScript(text);

    // Starting at 0 forces line numbers to begin at 1, and the strict comparison allows one
    // command a line at most.
    int previousLine = 0;
    for (const zv::ScriptCommand& command : parsed.commands) {
        require(command.line > previousLine);
        previousLine = command.line;
        // Has to come before the switch, which indexes the numbers unchecked.
        require(command.numbers.size() == numberCount(command.kind));
        for (double number : command.numbers) require(std::isfinite(number));
        const auto& n = command.numbers;
        const auto withinBounds = [&](size_t count) {
            for (size_t i = 0; i < count; ++i) require(std::abs(n[i]) <= zv::kScriptMaxCoordinate);
        };
        switch (command.kind) {
            case Kind::Tap:
            case Kind::Down:
            case Kind::Move:
            case Kind::Up: withinBounds(2); break;
            case Kind::Drag:
                withinBounds(4);
                require(n[4] >= 0 && n[4] <= zv::kScriptMaxGestureSeconds);
                break;
            case Kind::Pinch:
                withinBounds(2);
                // Zero is refused for the scale but allowed for the duration.
                require(n[2] > 0 && n[2] <= zv::kScriptMaxScale);
                require(n[3] >= 0 && n[3] <= zv::kScriptMaxGestureSeconds);
                break;
            case Kind::Wait: require(n[0] >= 0 && n[0] <= zv::kScriptMaxWaitSeconds); break;
            case Kind::Location:
                require(std::abs(command.numbers[0]) <= 90 && std::abs(command.numbers[1]) <= 180);
                break;
            case Kind::Shot: {
                const std::string_view name = command.text;
                // The size test comes first because size() - 4 would wrap on a shorter name.
                // "a.png" passes with 5 characters, a bare ".png" fails with 4.
                require(name.size() > 4 && name.substr(name.size() - 4) == ".png");
                // Keeps the name to a single path component; even "a..b.png" is refused.
                require(name.find('/') == std::string_view::npos && name.find("..") == std::string_view::npos);
                break;
            }
            case Kind::Type:
            case Kind::Key:
            case Kind::Pick:
                require(!command.text.empty());
                require(command.text.find('\n') == std::string_view::npos);
                break;
            default: break;
        }
    }
    if (parsed.error) {
        require(parsed.error->line > previousLine);
        require(!parsed.error->message.empty());
    }
    return 0;
}
