/*
 * Carries text between SDL's clipboard and std::string, capped both ways, after checking that the
 * video subsystem is running.
 */
#include "engine/platform/SdlClipboard.h"

#include <SDL.h>

namespace engine {

std::string SdlClipboard::get_text() const {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return {};
    char* raw = SDL_GetClipboardText();  // never null; empty on failure
    std::string text = raw ? capped(raw) : std::string{};
    // SDL allocates this buffer for the caller, and capped has copied it by now.
    SDL_free(raw);
    return text;
}

void SdlClipboard::set_text(std::string_view text) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    const std::string owned = capped(text);  // SDL wants a terminated string
    SDL_SetClipboardText(owned.c_str());
}

bool SdlClipboard::has_text() const { return SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText() == SDL_TRUE; }

}  // namespace engine
