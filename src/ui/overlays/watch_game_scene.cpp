/*
 * Gives the watching overlay access to the running game by looking everything up from the
 * overlay's tree at each call. The own character, camera, map and overhead display are reached
 * through GameRootLinks, other characters through the registries behind MinimapSceneLinks, and the
 * hotbar through the HUD. If a link is missing, lookups return null and actions do nothing, so
 * callers have to check what they get.
 */
#include "src/ui/overlays/watch_game_scene.h"

#include "engine/core/SceneTree.h"
#include "src/entities/entity_registries.h"
#include "src/entities/local_player.h"
#include "src/entities/npc_entity.h"
#include "src/entities/remote_player.h"
#include "src/map/game_camera.h"
#include "src/map/game_map.h"
#include "src/systems/world_ui.h"
#include "src/ui/game_root_links.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_hotbar.h"
#include "src/ui/minimap_scene_links.h"

namespace game {

namespace {

HudHotbar* hotbar_of(const engine::Node& overlay) {
    auto* hud = dynamic_cast<HUD*>(HudLinks::of_tree(overlay.get_tree()));
    return hud ? &hud->hotbar() : nullptr;
}

}  // namespace

LocalPlayer* WatchGameScene::own_character() const {
    const GameRootLinks* root = GameRootLinks::of_tree(_overlay.get_tree());
    return root ? root->local_player() : nullptr;
}

engine::Node2D* WatchGameScene::camera() const {
    const GameRootLinks* root = GameRootLinks::of_tree(_overlay.get_tree());
    return root ? root->game_camera() : nullptr;
}

Entity* WatchGameScene::character(bool npc, std::int64_t id) const {
    const auto* links = dynamic_cast<const MinimapSceneLinks*>(MinimapSceneLinks::root_of_tree(_overlay.get_tree()));
    const EntityRegistries* entities = links ? links->minimap_entities() : nullptr;
    // An id of 0 means there is no target yet, as for a watched NPC whose card has not come, so
    // neither registry is searched.
    if (!entities || id == 0) return nullptr;
    // NPCs and players are kept in separate registries, and the flag decides which one the id is
    // looked up in.
    if (npc) {
        const auto it = entities->npcs.find(id);
        return it == entities->npcs.end() ? nullptr : it->second.get();
    }
    const auto it = entities->other_players.find(id);
    return it == entities->other_players.end() ? nullptr : it->second.get();
}

void WatchGameScene::set_overhead_visible(Entity* entity, bool visible) {
    GameRootLinks* root = GameRootLinks::of_tree(_overlay.get_tree());
    // The cast gives null when the node is not a WorldUI, and the call then changes nothing.
    auto* world_ui = root ? dynamic_cast<WorldUI*>(root->root_node()->get_node("WorldUI")) : nullptr;
    if (world_ui && entity) world_ui->set_entity_visibility(entity, visible);
}

void WatchGameScene::show_watched_hotbar(const engine::Value& slots) {
    if (HudHotbar* bar = hotbar_of(_overlay)) bar->show_watched_hotbar(slots);
}

void WatchGameScene::restore_own_hotbar() {
    if (HudHotbar* bar = hotbar_of(_overlay)) bar->restore_own_hotbar();
}

void WatchGameScene::stream_around(engine::Vector2i cell, int floor) {
    const GameRootLinks* root = GameRootLinks::of_tree(_overlay.get_tree());
    if (GameMap* map = root ? root->game_map() : nullptr) map->load_visible_chunks(cell.x, cell.y, floor);
}

}  // namespace game
