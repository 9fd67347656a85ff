/*
 * Picks a target in world coordinates, turns it into a view position with the map's canvas
 * transform and rests the pointer there. Both searches start from the own character and stay on
 * its current_z. The NPC search takes the plain nearest, while the object search scans a square of
 * cells and ranks what it finds. No choice is remembered, so each call searches again, and when
 * nothing fits the pointer is left where it was.
 */
#include "src/dev/hover_showcase.h"

#include <cstdlib>
#include <limits>

#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"
#include "src/dev/showcase_input.h"
#include "src/entities/local_player.h"
#include "src/entities/npc_entity.h"
#include "src/map/game_map.h"
#include "src/game/game_root.h"
#include "src/map/sprite_object_layer.h"
#include "src/stores/actions.h"
#include "src/systems/entity_manager.h"
#include "src/world/sprite_object_db.h"

namespace game {

namespace {

void point_at(GameRoot& root, engine::Vector2 world) {
    engine::SceneTree* tree = root.get_tree();
    GameMap* map = root.game_map();
    if (!tree || !map) return;
    showcase::point_at(*tree, map->get_canvas_transform().xform(world));
}

// Whether a world point shows at least MARGIN pixels inside the view.
bool on_screen(GameRoot& root, engine::Vector2 world) {
    // In a view 1280 wide, x from 48 to 1232 passes; both ends are included.
    constexpr float MARGIN = 48.0f;
    const engine::Viewport* view = engine::Viewport::of_tree(root.get_tree());
    GameMap* map = root.game_map();
    if (!view || !map) return false;
    const engine::Vector2 at = map->get_canvas_transform().xform(world);
    const engine::Vector2 size = view->get_visible_rect().size;
    return at.x >= MARGIN && at.y >= MARGIN && at.x <= size.x - MARGIN && at.y <= size.y - MARGIN;
}

}  // namespace

void HoverShowcase::point_at_nearest_npc(GameRoot& root) {
    EntityManager* registry = root.entity_manager();
    const LocalPlayer* local = registry ? registry->local_player() : nullptr;
    if (!local) return;
    const NPCEntity* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const auto& [id, ref] : registry->npcs) {
        const NPCEntity* npc = ref.get();
        // An entry whose reference no longer yields a node is skipped, as is an NPC on another
        // current_z, however near.
        if (!npc || npc->current_z != local->current_z) continue;
        const float distance = (npc->get_position() - local->get_position()).length();
        if (distance < best) nearest = npc, best = distance;
    }
    if (nearest) point_at(root, nearest->get_global_position());
}

void HoverShowcase::point_at_tool_object(GameRoot& root) {
    const LocalPlayer* local = root.local_player();
    GameMap* map = root.game_map();
    engine::SceneTree* tree = root.get_tree();
    auto* objects = tree ? dynamic_cast<SpriteObjectDB*>(tree->get_autoload(SpriteObjectDB::NODE_NAME)) : nullptr;
    const Actions* actions = Actions::get();
    if (!local || !map || !objects) return;
    const engine::Vector2i from = local->get_current_grid();
    engine::Vector2 chosen;
    int chosen_rank = std::numeric_limits<int>::max();
    for (int dy = -SEARCH_CELLS; dy <= SEARCH_CELLS; ++dy) {
        for (int dx = -SEARCH_CELLS; dx <= SEARCH_CELLS; ++dx) {
            // With SEARCH_CELLS at 12 this probes 25 by 25 cells. The hit carries its own cell,
            // which can differ from the probed one, so the view check and the distance below use
            // hit.cell.
            const SpriteObjectHit hit =
                map->find_sprite_object_at(Entity::cell_centre(from + engine::Vector2i{dx, dy}), local->current_z);
            const int action = hit.empty() ? 0 : objects->action_id(hit.id);
            if (action == 0) continue;
            // The pointer goes on the cell the object stands on, which must be well inside the view.
            const engine::Vector2 at = Entity::cell_centre(hit.cell);
            if (!on_screen(root, at)) continue;
            const bool needs_tool = actions && !actions->action_required_item(action).empty();
            // Nearer first, and one that needs a tool before one that does not.
            const engine::Vector2i apart = hit.cell - from;
            // Distance is the larger of the two axis offsets. The 1000 outweighs the distances in
            // this search: a tool object 9 cells away ranks 9 and beats a tool-less one next to
            // the character at 1001. Without the actions store every object gets the 1000, so
            // plain distance decides.
            const int rank = std::max(std::abs(apart.x), std::abs(apart.y)) + (needs_tool ? 0 : 1000);
            if (rank < chosen_rank) chosen_rank = rank, chosen = at;
        }
    }
    // The untouched maximum means no object qualified, and `chosen` then holds no target.
    if (chosen_rank != std::numeric_limits<int>::max()) point_at(root, chosen);
}

}  // namespace game
