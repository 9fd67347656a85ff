#pragma once
// The HUD's safe area: floating windows keep 8 px from the left and right
// edges, stay below the 42 px top bar (plus 8) and above the 76 px strip of
// the skill bar. Stateless.

#include "engine/core/Vector2.h"

namespace engine {
class Control;
}

namespace game::window_bounds {

inline constexpr float EDGE_MARGIN = 8.0f;
inline constexpr float SIDE_MARGIN = EDGE_MARGIN;
inline constexpr float GAME_TOP_BAR_HEIGHT = 42.0f;
inline constexpr float TOP_SAFE_Y = GAME_TOP_BAR_HEIGHT + EDGE_MARGIN;
inline constexpr float BOTTOM_SAFE_Y = 76.0f;

// Moves the window into the safe area of its viewport: a window wider than the
// area keeps its right edge at W - 8, a taller one its top at 50. Missing,
// freed or out-of-tree windows are passed over.
void clamp_to_safe_area(engine::Control* control);

// The window's global top-left as if its scale were 1 (the open and close
// motion scales it about its centre); set_global_position takes this one.
[[nodiscard]] engine::Vector2 unscaled_position(engine::Control* control);

}  // namespace game::window_bounds
