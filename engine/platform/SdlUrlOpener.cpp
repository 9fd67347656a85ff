/*
 * Hands an address to SDL only if is_web_address accepts it, and returns whether SDL reported
 * success.
 */
#include "engine/platform/SdlUrlOpener.h"

#include <SDL2/SDL.h>

#include <string>

namespace engine {

bool SdlUrlOpener::open_url(std::string_view url) {
    if (!is_web_address(url)) return false;
    return SDL_OpenURL(std::string(url).c_str()) == 0;
}

}  // namespace engine
