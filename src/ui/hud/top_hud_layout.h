#pragma once
// Placement of the HUD's top overlays (the location banner, the boss bar, the
// staff overlays): centred at the top of the HUD's root control, below the
// utility buttons at the top right (the hamburger button, or the menu while it is
// open), stacked with a fixed gap, and kept there when the screen or the utility
// buttons change. Stateless; an overlay finds its sibling UtilityContainer by name.

#include <functional>

namespace engine {
class Control;
}

namespace game::top_hud_layout {

inline constexpr float GAP = 8.0f;
inline constexpr float SIDE_MARGIN = 16.0f;
inline constexpr float FALLBACK_TOP = 124.0f;  // an overlay outside the HUD's root control

// From now on `callback` runs (deferred) when the overlay's parent (or, without one,
// the viewport) changes size, and when the sibling UtilityContainer, its
// HamburgerButton or its MenuWrapper changes visibility or rectangle.
void watch_utilities(engine::Control* control, std::function<void()> callback);
// The top at which the overlay may start.
[[nodiscard]] float below_utilities(const engine::Control* control);
// The bottom edge of `other` on screen, in the coordinates of the overlay's parent.
[[nodiscard]] float bottom_in_parent(const engine::Control* control, const engine::Control* other);
// Centres the overlay, min(desired, canvas - 32) wide, its top edge at `top`, growing down.
void center(engine::Control* control, float desired_width, float top);
// The parent's size, or the viewport's without a parent control.
[[nodiscard]] float canvas_width(const engine::Control* control);
[[nodiscard]] float canvas_height(const engine::Control* control);

}  // namespace game::top_hud_layout
