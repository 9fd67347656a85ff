/*
 * Moves the map's chunk window, floor occlusion and entity visibility along with the local
 * character, and rebuilds them when the server announces another map. The start of a step
 * refreshes only occlusion and visibility; a changed cell also loads chunks, tells the minimap its
 * floor and tries to make the death screen. A map change runs in a fixed order: store the new
 * cell, empty the old map and registry, reset the character, choose and load the new map, then
 * refresh visibility and minimap. The map, registry and minimap are looked up on each call, and a
 * missing one only skips its own part.
 */
#include "src/systems/map_manager.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "src/entities/local_player.h"
#include "src/map/game_map.h"
#include "src/systems/minimap_links.h"
#include "src/map/sprite_object_layer.h"
#include "src/services/local_player_flags.h"
#include "src/core/log.h"
#include "src/systems/death_screen_view.h"
#include "src/systems/entity_manager.h"
#include "src/entities/game_scene_links.h"
#include "src/world/map_chunk.h"

namespace game {

namespace val = engine::val;

namespace {

// Books what one step of the map's upkeep cost in the frame tally under its kind.
template <typename Work>
void timed(std::string_view kind, Work&& work) {
    // The work runs before this returns, so callers' lambdas may capture their locals by
    // reference.
    const auto started = std::chrono::steady_clock::now();
    work();
    GameMap::note_frame_cost(kind, std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::steady_clock::now() - started)
                                       .count());
}

}  // namespace

MapManager::MapManager() : engine::Node(std::string(NODE_NAME)) {}

void MapManager::set_map(GameMap* map) { _map = map; }

GameMap* MapManager::map() const { return dynamic_cast<GameMap*>(_map.get()); }

// False covers both a missing map and the fall back to the id, so it means "the name was not
// taken", not "nothing was loaded". An empty name goes by id without a warning.
bool MapManager::select_map(const std::string& map_name, int map_id) {
    GameMap* game_map = map();
    if (!game_map) return false;
    if (!map_name.empty() && !MapChunk::map_folder(game_map->maps_root, map_name).empty()) {
        game_map->set_map_by_name(map_name);
        return true;
    }
    if (!map_name.empty())
        if (Log* log = Log::get()) log->warn("map_name_unknown", {{"map", map_name}, {"map_id", map_id}});
    game_map->set_map(map_id);
    return false;
}

MinimapLinks* MapManager::_minimap() const { return dynamic_cast<MinimapLinks*>(minimap.get()); }

void MapManager::on_local_player_move_started(engine::Vector2i cell, int floor_z) {
    if (GameMap* game_map = map()) timed("occlusion", [&] { game_map->check_chunk_occlusion(cell, floor_z); });
    if (EntityManager* registry = entity_manager.get()) registry->_update_entity_visibility(floor_z);
}

void MapManager::on_local_player_position_changed(engine::Vector2i cell, int floor_z) {
    GameMap* game_map = map();
    if (!game_map) return;
    // The window moves first, so that the occlusion check runs on the chunks around the new cell.
    timed("window", [&] { game_map->load_visible_chunks(cell.x, cell.y, floor_z); });
    timed("occlusion", [&] { game_map->check_chunk_occlusion(cell, floor_z); });
    if (MinimapLinks* shown = _minimap()) timed("minimap floor", [&] { shown->update_floor(floor_z); });
    if (EntityManager* registry = entity_manager.get()) {
        timed("entity vis", [&] { registry->_update_entity_visibility(floor_z); });
        auto* layer = dynamic_cast<SpriteObjectLayer*>(game_map->sprite_objects.get());
        engine::SceneTree* tree = get_tree();
        if (layer && tree)
            layer->set_local_player(
                dynamic_cast<engine::Node2D*>(tree->get_first_node_in_group(LocalPlayerFlags::GROUP)));
    }
    // Tried again on each cell change, because the scene's root may not have been in its group
    // earlier; once made, the call returns at its first line.
    ensure_death_screen();
}

void MapManager::on_map_changed(const engine::Value& record) {
    constexpr std::int64_t LIMIT = EntityManager::MAX_CELL;
    // Values are clamped as 64-bit integers before they are narrowed, so an oversized number ends
    // at the limit instead of wrapping: a z of 100 becomes 64. A record without an id means map 1.
    const int map_id = static_cast<int>(std::clamp<std::int64_t>(val::get_int(record, "id", 1), 0, 1 << 20));
    const std::string name = val::get_string(record, "name");
    const int x = static_cast<int>(std::clamp(val::get_int(record, "x"), -LIMIT, LIMIT));
    const int y = static_cast<int>(std::clamp(val::get_int(record, "y"), -LIMIT, LIMIT));
    const int z = static_cast<int>(std::clamp<std::int64_t>(val::get_int(record, "z"), -64, 64));
    EntityManager* registry = entity_manager.get();
    if (registry) {
        // Stored before anything is torn down, so code reached from the steps below reads the new
        // map and cell.
        engine::Value& player = registry->player_data();
        player["map_id"] = map_id;
        player["pos_x"] = x;
        player["pos_y"] = y;
        player["pos_z"] = z;
    }
    GameMap* game_map = map();
    if (game_map) {
        game_map->unload_all_chunks();
        game_map->clear_sprite_object_state();
    }
    if (registry) registry->clear_all_entities();
    if (LocalPlayer* local = registry ? registry->local_player() : nullptr) local->reset_for_map_change({x, y}, z);
    if (game_map) {
        // A name takes over only when its packaged folder exists: otherwise the map goes by id.
        if (select_map(name, map_id)) current_map_name = name;
        game_map->load_visible_chunks(x, y, z, 1, true);
        game_map->check_chunk_occlusion({x, y}, z);
    }
    if (registry) registry->_update_entity_visibility(z);
    if (Log* log = Log::get()) log->info("map_changed", {{"map_id", map_id}, {"map", current_map_name}});
    if (MinimapLinks* shown = _minimap()) {
        shown->refresh_map();
        update_minimap_label(map_id);
    }
}

// Runs of separators become one space and those at either end vanish: "_dark__forest-2" gives
// "Dark Forest 2". A name of separators alone gives an empty title, for which the minimap label
// shows its unknown-map text.
std::string MapManager::title_words(std::string_view name) {
    std::string title;
    bool word_start = true;
    for (const char c : name) {
        if (c == '_' || c == '-' || c == ' ') {
            if (!title.empty() && title.back() != ' ') title += ' ';
            word_start = true;
            continue;
        }
        // toupper needs a value in the unsigned char range. Bytes from 0x80 up belong to
        // multi-byte characters and are copied unchanged, so UTF-8 names stay whole.
        const auto byte = static_cast<unsigned char>(c);
        title += word_start && byte < 0x80 ? static_cast<char>(std::toupper(byte)) : c;
        word_start = false;
    }
    while (!title.empty() && title.back() == ' ') title.pop_back();
    return title;
}

void MapManager::update_minimap_label(int /*map_id*/) {
    MinimapLinks* shown = _minimap();
    if (!shown) return;
    const std::string title = title_words(current_map_name);
    shown->set_map_name(title.empty() ? engine::tr("MINIMAP_UNKNOWN_MAP") : title);
}

void MapManager::ensure_death_screen() {
    if (_death_screen_created) return;
    engine::SceneTree* tree = get_tree();
    GameSceneLinks* root = GameSceneLinks::of_tree(tree);
    if (!root) return;
    // Set before the scene is built, so only a missing root leads to another try; a scene that
    // fails to load is warned about once and not on every step.
    _death_screen_created = true;
    std::unique_ptr<engine::Node> made = tree->instantiate(DeathScreenView::SCENE);
    auto* view = dynamic_cast<DeathScreenView*>(made.get());
    engine::Node* ui = root->ui_layer();
    if (!made || !view) {
        if (Log* log = Log::get()) log->warn("ui_node_missing", {{"node", "death_screen"}});
        return;
    }
    if (!ui) return;
    // Ownership passes to the UI layer here and made is left empty; view stays valid because it
    // points into the same object.
    engine::Node* screen = ui->add_child(std::move(made));
    view->respawn_requested.connect(screen, [root](const std::string& option) {
        root->_on_death_screen_respawn_requested(option);
    });
    if (EntityManager* registry = entity_manager.get())
        view->countdown_changed.connect(registry, &EntityManager::set_local_respawn_countdown);
    _death_screen = screen;
    root->death_screen = screen;
}

}  // namespace game
