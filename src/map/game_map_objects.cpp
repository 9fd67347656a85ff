// The map's services on its loaded chunks that reach the map-object layer: walking
// speed of the ground, the server's piles of objects and items on single cells
// (remembered per chunk so a rebuilt chunk shows them again), and picking, hover and
// the action look of the object under a point.

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/io/Paths.h"
#include "engine/tile/TileMapLayer.h"
#include "src/map/game_map.h"
#include "src/map/sprite_object_layer.h"
#include "src/core/log.h"
#include "src/map/tile_stack.h"
#include "src/world/sprite_object_db.h"
#include "src/world/tileset_utils.h"

namespace game {

using engine::Value;
using engine::Vector2;
using engine::Vector2i;

namespace {

// Rounds down instead of cutting the fraction off, so a point half a tile left of the world origin
// falls in cell -1; a plain cast would put it in cell 0 together with the points right of the
// origin.
Vector2i cell_of(Vector2 world_pos) {
    return {static_cast<int>(std::floor(world_pos.x / GameMap::TILE_SIZE_PX)),
            static_cast<int>(std::floor(world_pos.y / GameMap::TILE_SIZE_PX))};
}

// Takes the floor suffix off a layer's name: "Ground_Z3" gives "Ground", and a name without "_Z"
// comes back whole. The result points into the caller's characters, so it must not outlive them.
std::string_view layer_kind(std::string_view name) {
    const auto cut = name.find("_Z");
    return cut == std::string_view::npos ? name : name.substr(0, cut);
}

// The allowed characters leave out both slashes, so an accepted name can't name a subfolder. Two
// dots in a row are refused wherever they stand, in "a..b" as well.
bool safe_shader_name(std::string_view name) {
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
               c == '-';
    });
}

}  // namespace

// Gives null when the map has no object layer and also when the layer is some other
// MapObjectLayer, so each caller tests the result before using it.
SpriteObjectLayer* GameMap::_sprite_layer() const { return dynamic_cast<SpriteObjectLayer*>(sprite_objects.get()); }

// --- terrain speed ---

std::pair<int, int> GameMap::terrain_speed_at(int wx, int wy, int wz) const {
    const ChunkNode* node = _chunk_instance_for(wx, wy, wz);
    // A chunk that is not loaded and a chunk without a ground layer both answer {0, 0}; the caller
    // can't tell the two apart.
    if (!node) return {0, 0};
    const Vector2i local = _chunk_local_cell(wx, wy);
    for (const auto& child : node->children()) {
        const auto* layer = dynamic_cast<const engine::TileMapLayer*>(child.get());
        if (!layer || layer_kind(layer->get_name()) != "Ground") continue;
        // Borders land on the overlay layers; a border cell walks as the ground under it.
        return TilesetUtils::get_tile_move_speed(layer->get_cell_tile_data(local));
    }
    return {0, 0};
}

// Finds the ground layer as terrain_speed_at does, but says "not loaded" or "no ground layer" with
// nullopt. A loaded cell without a tile still gives a GroundCell, holding whatever the layer
// reports for it.
std::optional<GameMap::GroundCell> GameMap::ground_cell_at(int wx, int wy, int wz) const {
    const ChunkNode* node = _chunk_instance_for(wx, wy, wz);
    if (!node) return std::nullopt;
    const Vector2i local = _chunk_local_cell(wx, wy);
    for (const auto& child : node->children()) {
        const auto* layer = dynamic_cast<const engine::TileMapLayer*>(child.get());
        if (!layer || layer_kind(layer->get_name()) != "Ground") continue;
        return GroundCell{layer->get_cell_source_id(local), layer->get_cell_atlas_coords(local)};
    }
    return std::nullopt;
}

// --- server piles ---

void GameMap::apply_tile_stack(int x, int y, int z, const Value& stack) {
    // Anything that is not an array counts as an empty pile. The empty pile is remembered like a
    // full one, so a cell whose objects are gone also comes back empty when its chunk is rebuilt.
    const Value pile = stack.is_array() ? stack : Value::array();
    if (TileStack* piles = TileStack::get()) piles->set_order({x, y, z}, pile);
    const std::string key = ChunkCoord::of_cell(x, y, z).key();
    auto& remembered = _sprite_object_state[key];
    const auto cell = std::make_tuple(x, y, z);
    if (!remembered.contains(cell)) {
        // The cap counts cells over all chunks and stops new ones only: a cell already remembered
        // still takes its new pile when the memory is full. A new cell past the cap returns before
        // anything is stored or drawn here.
        if (_remembered_piles >= MAX_REMEMBERED_PILES) {
            if (Log* log = Log::get())
                log->warn_once("tile_piles_full", "tile_piles_full", {{"cap", MAX_REMEMBERED_PILES}});
            // The lookup by key above created the chunk's entry; if it holds no cell it is taken
            // out again, so refused piles leave no empty entries behind.
            if (remembered.empty()) _sprite_object_state.erase(key);
            return;
        }
        ++_remembered_piles;
    }
    remembered[cell] = pile;
    // For a chunk that is not loaded the pile is only remembered;
    // _reapply_sprite_object_state_for_chunk can put it down once the chunk stands.
    const auto loaded = loaded_chunk_scenes.find(key);
    if (loaded != loaded_chunk_scenes.end() && loaded->second.node) _put_object_stack(key, {x, y}, z, pile);
}

void GameMap::_put_object_stack(const std::string& chunk_key, Vector2i cell, int z, const Value& stack) {
    SpriteObjectLayer* layer = _sprite_layer();
    if (!layer) return;
    // The two lists run in parallel: positions holds each object's index in the whole pile,
    // counting the entries that are skipped. A pile of [{"o": 5}, {"x": 1}, {"o": 9}] gives ids 5,
    // 9 and positions 0, 2.
    std::vector<std::int32_t> ids;
    std::vector<int> positions;
    if (stack.is_array()) {
        int index = 0;
        for (const Value& entry : stack) {
            if (entry.is_object()) {
                const auto found = entry.find("o");
                if (found != entry.end() && found->is_number_integer()) {
                    const auto id = found->get<std::int64_t>();
                    // Read as 64 bits first, so that an id too large for the layer's 32 bits is
                    // skipped and does not wrap round to another object's id.
                    if (id >= INT32_MIN && id <= INT32_MAX) {
                        ids.push_back(static_cast<std::int32_t>(id));
                        positions.push_back(index);
                    }
                }
            }
            ++index;
        }
    }
    std::vector<Vector2i> touched;
    SpriteObjectDB* db = _object_db();
    const auto footprint = [&](std::int32_t id) {
        if (!db) return;
        for (const OccupancyCell& occupied : db->occupancy(id)) touched.push_back(cell + occupied.offset);
    };
    // The old stack's footprints must be gathered before set_cell_stack replaces it. Otherwise the
    // cells that only the old objects covered would not be recomputed and would keep their former
    // collision.
    for (const std::int32_t id : layer->stack_on_cell(cell, z)) footprint(id);
    for (const std::int32_t id : ids) footprint(id);
    touched.push_back(cell);
    // Footprints overlap, and unique drops only equal neighbours, so the cells are sorted first;
    // each touched cell is then recomputed once.
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    layer->set_cell_stack(chunk_key, cell, z, ids, positions);
    // Comes after set_cell_stack, so that the collision is worked out from the new stack.
    _recompute_object_collision(touched, z);
}

void GameMap::_reapply_sprite_object_state_for_chunk(int cx, int cy, int cz) {
    const std::string key = ChunkCoord{cx, cy, cz}.key();
    const auto it = _sprite_object_state.find(key);
    if (it == _sprite_object_state.end()) return;
    for (const auto& [cell, pile] : it->second)
        _put_object_stack(key, {std::get<0>(cell), std::get<1>(cell)}, std::get<2>(cell), pile);
}

void GameMap::clear_sprite_object_state() {
    // The piles and their count go together: the count is what apply_tile_stack holds against the
    // cap, and a leftover count would use up room for piles no longer kept.
    _sprite_object_state.clear();
    _remembered_piles = 0;
    if (TileStack* piles = TileStack::get()) piles->clear_orders();
}

// --- picking and looks ---

SpriteObjectHit GameMap::find_sprite_object_at(Vector2 world_pos, int z) const {
    const SpriteObjectLayer* layer = _sprite_layer();
    return layer ? layer->object_at(cell_of(world_pos), z) : SpriteObjectHit{};
}

bool GameMap::set_sprite_object_highlight(Vector2 world_pos, int z) {
    SpriteObjectLayer* layer = _sprite_layer();
    return layer && layer->highlight_at(cell_of(world_pos), z);
}

void GameMap::clear_sprite_object_highlight() {
    if (SpriteObjectLayer* layer = _sprite_layer()) layer->clear_highlight();
}

// Turns a bare shader name into the path of a file lying directly in the shaders folder, or
// nullopt. "glow" becomes "shaders/glow.glsl", while "glow.v2" already has an extension and stays
// as it is.
std::optional<std::string> GameMap::packaged_shader_path(std::string_view shader_name) {
    if (!safe_shader_name(shader_name)) return std::nullopt;
    std::string file = "shaders/" + std::string(shader_name);
    if (!std::filesystem::path(file).has_extension()) file += ".glsl";
    const auto found = engine::Paths::data_path(file);
    const auto folder = engine::Paths::data_path("shaders");
    if (!found || !folder) return std::nullopt;
    std::error_code error;
    // Both paths are resolved through symbolic links before they are compared, so a link in the
    // folder that leads elsewhere is refused, as is a file in a subfolder.
    const auto real = std::filesystem::weakly_canonical(*found, error);
    const auto root = std::filesystem::weakly_canonical(*folder, error);
    if (error || real.parent_path() != root) return std::nullopt;
    return real.string();
}

bool GameMap::show_object_shader(int x, int y, int z, const std::string& shader_name) {
    SpriteObjectLayer* layer = _sprite_layer();
    if (!layer || shader_name.empty()) return false;
    const std::optional<std::string> path = packaged_shader_path(shader_name);
    if (!path) {
        // Only a name refused for its characters is logged, once for each name. A well-formed name
        // that leads to no packaged file returns false without a word.
        if (!safe_shader_name(shader_name)) {
            if (Log* log = Log::get())
                log->warn_once("object_shader_refused:" + shader_name, "object_shader_refused", {{"shader", shader_name}});
        }
        return false;
    }
    return layer->cast_shader_at({x, y}, z, *path);
}

void GameMap::hide_object_shader() {
    if (SpriteObjectLayer* layer = _sprite_layer()) layer->clear_cast_shader();
}

}  // namespace game
