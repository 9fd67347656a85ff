/*
 * Turns world positions into screen points and sends key, button and pointer events there through
 * the scene tree. One call only hovers over a ground item; the other leaves a key and the left
 * button held, since no release is sent. Both give up early if the character or the view they
 * measure from is missing.
 */
#include "src/dev/pings_showcase.h"

#include <limits>

#include "engine/core/SceneTree.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputMap.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Viewport.h"
#include "src/dev/showcase_input.h"
#include "src/entities/local_player.h"
#include "src/entities/world_item.h"
#include "src/game/game_root.h"
#include "src/systems/world_ui.h"
#include "src/stores/team_pings.h"
#include "src/systems/entity_manager.h"

namespace game {

namespace {

void move_pointer(engine::SceneTree& tree, engine::Vector2 at) { showcase::point_at(tree, at); }

}  // namespace

void PingsShowcase::point_at_floating_item(GameRoot& root) {
    engine::SceneTree* tree = root.get_tree();
    EntityManager* registry = root.entity_manager();
    const LocalPlayer* local = root.local_player();
    const auto* overlay = dynamic_cast<const WorldUI*>(root.get_node("WorldUI"));
    const engine::Viewport* view = tree ? engine::Viewport::of_tree(tree) : nullptr;
    const engine::Camera2D* camera = view ? view->get_camera_2d() : nullptr;
    // The tree needs no check of its own: without it there is no viewport and so no camera, which
    // means a camera here proves the tree exists.
    if (!registry || !local || !overlay || !camera) return;
    const WorldItem* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (auto& [id, ref] : registry->world_items) {
        const WorldItem* item = ref.get();
        if (!item || !item->is_floating) continue;
        const engine::Vector2 d = item->get_global_position() - local->get_global_position();
        // Squared distances are enough for a comparison and save the root: an offset of (3, 4)
        // counts as 25. On a tie the item met first stays.
        if (d.x * d.x + d.y * d.y < best) best = d.x * d.x + d.y * d.y, nearest = item;
    }
    if (nearest) move_pointer(*tree, overlay->world_to_screen(nearest->get_global_position(), camera));
}

void PingsShowcase::open_wheel_on_assist(GameRoot& root) {
    engine::SceneTree* tree = root.get_tree();
    const LocalPlayer* local = root.local_player();
    if (!tree || !local || !root.world()) return;
    // The first key bound to the ping action, held as a player holds it.
    for (const engine::InputEvent* bound : engine::InputMap::get().action_get_events(TeamPings::ACTION)) {
        const auto* key = dynamic_cast<const engine::InputEventKey*>(bound);
        if (!key) continue;
        // A copy is marked as pressed, so the event stored in the input map keeps its own state.
        engine::InputEventKey press(*key);
        press.pressed = true;
        tree->push_input(press);
        // One key is enough; further bindings of the action are not pressed.
        break;
    }
    // The press lands two cells above the character: from cell (10, 10) that is the centre of (10,
    // 8), converted from world to screen coordinates.
    const engine::Vector2 at = root.world()->get_canvas_transform().xform(
        Entity::cell_centre(local->authoritative_grid + engine::Vector2i{0, -2}));
    // The button goes down after the key, so the press arrives while the ping action is held.
    engine::InputEventMouseButton down(engine::MouseButton::LEFT, true, at);
    tree->push_input(down);
    // The drag is measured from the press point, 40 units straight down on screen, and ends there
    // with the button still down.
    move_pointer(*tree, at + engine::Vector2{0, 40});
}

}  // namespace game
