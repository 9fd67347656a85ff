#pragma once
// Showing only some rectangles of a window's back buffer (GLX_MESA_copy_sub_buffer) instead of
// swapping: the back buffer stays as drawn, so the next frame may draw again only where it
// changed. Taken only with a software GL, where drawing and copying whole pictures every frame
// is what costs (vertical sync means nothing there).

#include <span>

#include "engine/core/Rect2i.h"

struct SDL_Window;

namespace engine::window_sub_buffer {

// Whether the window's current context can show parts of its back buffer this way.
[[nodiscard]] bool available(SDL_Window* window);
// Shows `parts` (drawable pixels, row 0 at the top) of the current context's back buffer.
void show(std::span<const Rect2i> parts, int drawable_height);

}  // namespace engine::window_sub_buffer
