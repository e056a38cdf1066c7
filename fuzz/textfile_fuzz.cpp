// Text decoding on arbitrary bytes always yields valid UTF-8. Validity is
// judged by a second, deliberately different decoder (code point arithmetic
// rather than byte ranges), which also checks isValidUtf8 itself.
#include "platform/core/TextFile.h"

#include "platform/core/Printable.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool referenceValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        size_t length = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            length = 1;
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > s.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (zv::isValidUtf8(bytes) != referenceValidUtf8(bytes)) std::abort();

    const std::string repaired = zv::toValidUtf8(bytes);
    if (!referenceValidUtf8(repaired)) std::abort();
    if (referenceValidUtf8(bytes) && repaired != bytes) std::abort();

    if (!referenceValidUtf8(zv::decodeText(bytes))) std::abort();

    // Printable text: valid UTF-8, no control byte, no C1 control, and a fixed point.
    const std::string shown = zv::printable(bytes);
    if (!referenceValidUtf8(shown)) std::abort();
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto c = static_cast<unsigned char>(shown[i]);
        if (c < 0x20 || c == 0x7F) std::abort();
        if (c == 0xC2 && i + 1 < shown.size() && static_cast<unsigned char>(shown[i + 1]) < 0xA0) std::abort();
    }
    if (zv::printable(shown) != shown) std::abort();
    return 0;
}
