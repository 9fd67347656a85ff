#pragma once
// What the scenario showcases share: the running game scene's HUD, and pointer
// gestures pushed through the tree's real input path (points of the window).

#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/input/Key.h"

namespace engine {
class SceneTree;
}

namespace game {

class GameRoot;
class HUD;

namespace showcase {

[[nodiscard]] HUD* hud_of(const GameRoot& root);
// The pointer moves to `at`, with these buttons held (1 for the left one).
void point_at(engine::SceneTree& tree, engine::Vector2 at, std::uint32_t buttons = 0);
void press(engine::SceneTree& tree, engine::Vector2 at, bool pressed,
           engine::MouseButton button = engine::MouseButton::LEFT);

}  // namespace showcase
}  // namespace game
