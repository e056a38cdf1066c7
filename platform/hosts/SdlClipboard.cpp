#include "platform/hosts/SdlClipboard.h"

#include <SDL.h>

namespace zv {

std::optional<std::string> SdlClipboard::text() const {
    if (!SDL_HasClipboardText()) return std::nullopt;
    char* text = SDL_GetClipboardText();  // an empty string, never null, when it fails
    if (!text) return std::nullopt;
    std::string out(text);
    SDL_free(text);
    return out;
}

void SdlClipboard::setText(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

}  // namespace zv
