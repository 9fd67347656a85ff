/*
 * Stages pointer interactions around the own character: dragging a ground item, shoving an object
 * and aiming skills. Targets are found in world or grid coordinates and converted to screen points
 * by the world's canvas transform before they enter the input path. The shove is asked of the root
 * directly, without the pointer. Aiming calls start the targeting first and then move the pointer,
 * so the movement reaches an active targeting mode.
 */
#include "src/dev/pointer_showcase.h"

#include <limits>

#include "engine/core/SceneTree.h"
#include "engine/input/InputEventMouseButton.h"
#include "src/dev/showcase_input.h"
#include "src/entities/local_player.h"
#include "src/entities/world_item.h"
#include "src/game/game_root.h"
#include "src/map/game_map.h"
#include "src/map/sprite_object_layer.h"
#include "src/systems/entity_manager.h"
#include "src/world/sprite_object_db.h"

namespace game {

namespace {

// Reads the world node without a check, so it needs a root whose world exists.
engine::Vector2 screen_of(const GameRoot& root, engine::Vector2 world) {
    return root.world()->get_canvas_transform().xform(world);
}

// The pointer moves through the tree's real input path.
void point_at(GameRoot& root, engine::Vector2 screen, std::uint32_t buttons = 0) {
    if (engine::SceneTree* tree = root.get_tree()) showcase::point_at(*tree, screen, buttons);
}

// The offset counts in cells from the character's current cell, and the pointer goes to the centre
// of the result: from (10, 10), an offset of (2, 1) points at (12, 11).
void point_at_offset(GameRoot& root, engine::Vector2i offset) {
    const LocalPlayer* local = root.local_player();
    if (!local) return;
    point_at(root, screen_of(root, Entity::cell_centre(local->get_current_grid() + offset)));
}

}  // namespace

void PointerShowcase::drag_nearest_item(GameRoot& root) {
    EntityManager* registry = root.entity_manager();
    const LocalPlayer* local = root.local_player();
    engine::SceneTree* tree = root.get_tree();
    if (!registry || !local || !tree) return;
    const WorldItem* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const auto& [id, ref] : registry->world_items) {
        const WorldItem* item = ref.get();
        if (!item) continue;
        const float distance = item->get_position().distance_to(local->get_position());
        // The strict comparison keeps the first item found among equally near ones.
        if (distance < best) nearest = item, best = distance;
    }
    if (!nearest) return;
    const engine::Vector2 from = screen_of(root, nearest->get_position());
    // No release follows, so the button is still down when the call returns.
    engine::InputEventMouseButton press(engine::MouseButton::LEFT, true, from);
    tree->push_input(press);
    // Held, and carried a cell and a half up and right: the drag runs while the capture is taken.
    point_at(root, from + engine::Vector2{24.0f, -24.0f}, 1u);
    // Both moves count from the press point, so the drag ends 48 right and 40 up; the offsets do
    // not add up.
    point_at(root, from + engine::Vector2{48.0f, -40.0f}, 1u);
}

void PointerShowcase::shove_nearest_object(GameRoot& root) {
    const LocalPlayer* local = root.local_player();
    const GameMap* map = root.game_map();
    SpriteObjectDB* db = root.sprite_objects() ? root.sprite_objects()->object_db() : nullptr;
    if (!local || !map || !db) return;
    const engine::Vector2i here = local->get_current_grid();
    // The nearest movable object beside the character, shoved one cell straight away from it.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            // The nine cells around and under the character are probed row by row from the upper
            // left, on the character's own floor, and the first match is taken.
            const SpriteObjectHit hit = map->find_sprite_object_at(Entity::cell_centre(here + engine::Vector2i{dx, dy}),
                                                                   local->current_z);
            // A move range of zero or less marks an object that cannot be moved, so the scan goes
            // on past it.
            if (hit.empty() || db->move_range(hit.id) <= 0) continue;
            // Each comparison yields 0 or 1, so every axis steps by the sign of its difference:
            // with the character at (5, 5), an object at (6, 4) is sent to (7, 3), and one at (5,
            // 6) to (5, 7).
            const engine::Vector2i away{hit.cell.x + (hit.cell.x > here.x) - (hit.cell.x < here.x),
                                        hit.cell.y + (hit.cell.y > here.y) - (hit.cell.y < here.y)};
            return root.request_object_move(hit.id, hit.cell, hit.floor, away);
        }
}

void PointerShowcase::pick_area(GameRoot& root) {
    root.begin_skill_tile_targeting("meteor", 4, 2, "area_enemies", 5);
    point_at_offset(root, {2, 1});
}

void PointerShowcase::pick_field(GameRoot& root) {
    // The four offsets form a two-by-two block that grows right and down from (0, 0).
    root.begin_skill_tile_targeting("grove", 3, 0, "", 0, "tile", {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    point_at_offset(root, {1, -2});
}

void PointerShowcase::pick_single_out_of_range(GameRoot& root) {
    root.begin_skill_tile_targeting("bolt", 2);
    // The offset of four cells sideways exceeds the 2 given to the targeting above, which puts the
    // pointer out of reach.
    point_at_offset(root, {4, 1});
}

}  // namespace game
