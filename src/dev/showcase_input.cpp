/*
 * Finds the HUD and turns window points into mouse events for the tree; a full click takes two
 * `press` calls, the second with `pressed` false.
 */
#include "src/dev/showcase_input.h"

#include "engine/core/SceneTree.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "src/game/game_root.h"
#include "src/ui/hud/hud.h"

namespace game::showcase {

// Null without a tree, or when the group's first node is missing or no HUD, so callers test the
// result.
HUD* hud_of(const GameRoot& root) {
    engine::SceneTree* tree = root.get_tree();
    return dynamic_cast<HUD*>(tree ? tree->get_first_node_in_group(HudLinks::GROUP) : nullptr);
}

void point_at(engine::SceneTree& tree, engine::Vector2 at, std::uint32_t buttons) {
    engine::InputEventMouseMotion motion;
    motion.position = at;
    motion.button_mask = buttons;
    tree.push_input(motion);
}

void press(engine::SceneTree& tree, engine::Vector2 at, bool pressed, engine::MouseButton button) {
    engine::InputEventMouseButton event(button, pressed, at);
    tree.push_input(event);
}

}  // namespace game::showcase
