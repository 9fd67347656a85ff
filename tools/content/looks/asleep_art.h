#pragma once
// The two strips shown around a character that plays dead: 24 frames of 96 × 128 px
// side by side, the character's origin at (56, 88) of each frame. Behind the body a
// slow dusky halo on the ground and a faint dream cloud; in front of it three "z"
// letters rising from the head, one after another, growing and fading.

#include "engine/render/Image.h"

namespace looks {

inline constexpr int ASLEEP_FRAME_W = 96;
inline constexpr int ASLEEP_FRAME_H = 128;
inline constexpr int ASLEEP_FRAMES = 24;

[[nodiscard]] engine::Image asleep_back();
[[nodiscard]] engine::Image asleep_front();

}  // namespace looks
