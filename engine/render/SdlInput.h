#pragma once
// Translation of SDL events into the engine's input events (private to the
// render module's window; SDL stays out of public headers).

#include <SDL2/SDL.h>

#include <memory>

#include "engine/core/InputEvent.h"
#include "engine/core/Vector2.h"
#include "engine/input/Key.h"

namespace engine {

// `scale` maps window units to the root view's pixels. Null for events that
// are not input (window, quit) or carry nothing the engine knows.
[[nodiscard]] std::unique_ptr<InputEvent> translate_sdl_event(const SDL_Event& event, Vector2 scale);
[[nodiscard]] Key key_from_sdl_keycode(SDL_Keycode code);
[[nodiscard]] Key key_from_sdl_scancode(SDL_Scancode code);
[[nodiscard]] std::uint8_t modifiers_from_sdl(Uint16 mod);

}  // namespace engine
