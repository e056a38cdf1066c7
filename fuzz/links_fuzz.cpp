// Link detection on arbitrary bytes: the links lie inside the text, in order,
// without overlap, and every URL is one the desktop opener would accept.
#include "platform/core/LinkDetector.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t previousEnd = 0;
    for (const zv::DetectedLink& link : zv::detectLinks(text)) {
        if (link.begin < previousEnd || link.begin >= link.end || link.end > size) std::abort();
        previousEnd = link.end;
        if (!zv::isOpenableUrl(link.url)) std::abort();
    }
    zv::isOpenableUrl(text);
    return 0;
}
