#pragma once
// Pictures of the character presentation: the soft selection ring drawn under a
// character's feet (white, tinted by its shader), the body left on the ground by
// a character without a fall of its own, and the ring's shader text.

#include <string>

#include "engine/render/Image.h"

namespace looks {

inline constexpr int RING_SIZE = 64;

[[nodiscard]] engine::Image selection_ring_soft();
[[nodiscard]] engine::Image death_body();
[[nodiscard]] std::string selection_ring_shader();

}  // namespace looks
