// Floors: the top visible floor under the character, covered chunks below it, and
// the visibility of every loaded chunk.

#include "engine/tile/TileMapLayer.h"
#include "src/map/game_map.h"
#include "src/map/map_atmosphere.h"
#include "src/stores/collision_service.h"

namespace game {

using engine::Vector2i;

// Starts from the highest allowed floor and lets each probe only lower it. With the player on
// floor 0 and top at 3, a probe covered on floor 2 sets top to 1, and the next probes search floor
// 1 alone. Once top equals the player's floor the search ends.
int GameMap::_compute_top_visible_floor(Vector2i player_cell, int player_z) const {
    int top = player_z + FLOORS_ABOVE;
    const CollisionService* collision = _collision();
    for (const Vector2i probe : OCCLUSION_PROBES) {
        if (top == player_z) break;
        const Vector2i cell = player_cell + probe;
        // A wall beside the character does not lower the ceiling.
        if (probe != Vector2i{0, 0} && collision && collision->has_collision(cell.x, cell.y, player_z)) continue;
        for (int floor_z = player_z + 1; floor_z <= top; ++floor_z) {
            if (_floor_covers_cell(cell.x, cell.y, floor_z)) {
                top = floor_z - 1;
                break;
            }
        }
    }
    return std::clamp(top, player_z, player_z + FLOORS_ABOVE);
}

// A ground tile or a covering object is enough. An unloaded or void chunk covers nothing, and the
// object layer is not asked about it.
bool GameMap::_floor_covers_cell(int wx, int wy, int z) const {
    const ChunkNode* node = _chunk_instance_for(wx, wy, z);
    if (!node) return false;
    if (const auto* ground = dynamic_cast<const engine::TileMapLayer*>(node->get_node("Ground")))
        if (ground->has_cell(_chunk_local_cell(wx, wy))) return true;
    const MapObjectLayer* layer = _object_layer();
    return layer && layer->covers_cell({wx, wy}, z);
}

void GameMap::check_chunk_occlusion(Vector2i player_grid_pos, int player_z) {
    const int top = _compute_top_visible_floor(player_grid_pos, player_z);
    if (top == _top_visible_floor && player_z == _player_floor) return;
    // Both floors must be stored before the loop below, because _apply_chunk_visibility and
    // _chunk_covered read them.
    _top_visible_floor = top;
    _player_floor = player_z;
    if (MapAtmosphere* atmosphere = _atmosphere.get()) atmosphere->set_top_visible_floor(top);
    if (MapObjectLayer* layer = _object_layer()) layer->set_top_visible_floor(top);
    for (const auto& [key, loaded] : loaded_chunk_scenes) _apply_chunk_visibility(key);
}

// True when every cell bit is set in at least one of the covers; no covers at all means not
// covered. The variable open holds the bits that no cover has set so far: two covers that each
// fill the opposite half of a word leave it at zero, though neither is whole alone.
bool GameMap::covers_whole(std::span<const CoverWords* const> covers) {
    if (covers.empty()) return false;
    for (int word = 0; word < COVER_WORDS; ++word) {
        std::uint64_t open = ~std::uint64_t{0};
        for (const CoverWords* cover : covers) {
            open &= ~(*cover)[static_cast<std::size_t>(word)];
            if (open == 0) break;
        }
        if (open != 0) return false;
    }
    return true;
}

bool GameMap::_chunk_covered(int cx, int cy, int cz) const {
    if (_player_floor == INT_MIN) return false;  // no occlusion pass yet
    // Only floors below both the player and the top visible floor can be covered, so the player's
    // own floor is never hidden this way.
    if (cz >= _player_floor || cz >= _top_visible_floor) return false;
    std::vector<const CoverWords*> covers;
    // Floors above the visible top are left out, since they are not drawn and hide nothing. The
    // pointers refer into the loaded records and are used only within this call.
    for (int floor_z = cz + 1; floor_z <= _top_visible_floor; ++floor_z) {
        const auto it = loaded_chunk_scenes.find(ChunkCoord{cx, cy, floor_z}.key());
        if (it == loaded_chunk_scenes.end()) continue;
        const ChunkNode* node = it->second.node.get();
        if (node && node->record->cover) covers.push_back(&*node->record->cover);
    }
    return covers_whole(covers);
}

void GameMap::_apply_chunk_visibility(const std::string& key) {
    const auto it = loaded_chunk_scenes.find(key);
    if (it == loaded_chunk_scenes.end()) return;
    const ChunkCoord& chunk = it->second.chunk;
    const bool covered = _chunk_covered(chunk.x, chunk.y, chunk.z);
    // A void chunk has no node to show or hide, but the object layer is still told whether it is
    // covered.
    if (ChunkNode* node = it->second.node.get()) node->set_visible(chunk.z <= _top_visible_floor && !covered);
    if (MapObjectLayer* layer = _object_layer()) layer->set_chunk_covered(key, covered);
}

// Covering is judged from the floors above, so a change on floor cz can only affect the floors
// beneath it in the same column.
void GameMap::_refresh_column_below(int cx, int cy, int cz) {
    // Before the first occlusion pass the floor is INT_MIN, and subtracting FLOORS_BELOW from that
    // would overflow.
    if (_player_floor == INT_MIN) return;
    for (int floor_z = cz - 1; floor_z >= _player_floor - FLOORS_BELOW; --floor_z) {
        const std::string key = ChunkCoord{cx, cy, floor_z}.key();
        if (loaded_chunk_scenes.contains(key)) _apply_chunk_visibility(key);
    }
}

}  // namespace game
