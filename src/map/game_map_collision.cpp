// Collision of the streamed chunks: terrain, then the chunk's objects, then what the
// map author painted, per chunk and floor; the seams where object footprints cross
// a chunk border; single cells re-derived when the objects on them change.

#include <unordered_map>

#include "engine/tile/TileMapLayer.h"
#include "src/map/game_map.h"
#include "src/stores/collision_service.h"
#include "src/world/sprite_object_db.h"

namespace game {

using engine::Vector2i;

namespace {

// Compares only the part before the first "_Z", so "Ground_Z1" is looked up as "Ground"; a name
// without that suffix is compared whole.
bool is_tile_kind(std::string_view name) {
    const auto cut = name.find("_Z");
    const std::string_view kind = cut == std::string_view::npos ? name : name.substr(0, cut);
    return std::find(GameMap::TILE_LAYER_TYPES.begin(), GameMap::TILE_LAYER_TYPES.end(), kind) !=
           GameMap::TILE_LAYER_TYPES.end();
}

// A chunk that only carries fog, weather or named places: nothing stands there.
bool atmosphere_only(const ChunkNode& node) {
    const DecodedChunk& record = *node.record;
    // At least one atmosphere section must be present, so a record with none of them goes through
    // the normal collision path instead of being blocked outright.
    if (!record.fog_cells && !record.weather_cells && !record.location_zones_text) return false;
    if (record.objects && record.objects->size() >= 3) return false;
    for (const auto& child : node.children()) {
        const auto* layer = dynamic_cast<const engine::TileMapLayer*>(child.get());
        if (layer && is_tile_kind(layer->get_name()) && layer->get_cell_count() > 0) return false;
    }
    return true;
}

// One bit per cell, 32 cells to a row, lowest bit first: local cell (5, 2) gives i = 69, which is
// bit 5 of byte 8. A missing or wrongly sized section reads as unblocked.
bool terrain_bit(const DecodedChunk& record, Vector2i local) {
    if (!record.collision || record.collision->size() != CollisionService::CHUNK_BYTES) return false;
    const int i = (local.y << 5) | local.x;
    return ((*record.collision)[static_cast<std::size_t>(i >> 3)] >> (i & 7)) & 1u;
}

}  // namespace

// Builds the chunk's bits in rising priority, each layer overwriting the one before: terrain,
// objects, painted cells. The finished set is handed to the service in one call.
void GameMap::_compute_chunk_collision(int chunk_x, int chunk_y, int chunk_z, ChunkNode* instance) {
    CollisionService* collision = _collision();
    if (!collision || !instance) return;
    if (atmosphere_only(*instance)) {
        collision->block_chunk(chunk_x, chunk_y, chunk_z);
        return;
    }
    const DecodedChunk& record = *instance->record;
    CollisionService::Bits bits = CollisionService::new_chunk_bits();
    if (record.collision && record.collision->size() == CollisionService::CHUNK_BYTES)
        std::copy(record.collision->begin(), record.collision->end(), bits.begin());

    // On an object's cells the objects are the only answer: blocked when any of them blocks.
    if (record.objects && record.objects->size() >= 3) {
        if (SpriteObjectDB* db = _object_db()) {
            std::unordered_map<Vector2i, bool> decided;
            const auto& objects = *record.objects;
            // Objects are a flat list of triples: the id used for the occupancy lookup, then the
            // anchor's local x and y. A trailing partial triple is skipped.
            for (std::size_t i = 0; i + 2 < objects.size(); i += 3) {
                const Vector2i anchor{objects[i + 1], objects[i + 2]};
                for (const OccupancyCell& cell : db->occupancy(objects[i])) {
                    const Vector2i local = anchor + cell.offset;
                    // Cells that spill over the border belong to a neighbour chunk and are left to
                    // _settle_object_collision_seams.
                    if (local.x < 0 || local.x >= CHUNK_SIZE || local.y < 0 || local.y >= CHUNK_SIZE) continue;
                    // The lookup inserts false for a new cell, so a cell held only by non-blocking
                    // objects is still recorded and later clears a blocked terrain bit. With one
                    // blocking and one non-blocking object on it, the cell ends up blocked.
                    bool& blocked = decided[local];
                    blocked = blocked || cell.blocks;
                }
            }
            for (const auto& [local, blocked] : decided) CollisionService::mark(bits, local.x, local.y, blocked);
        }
    }
    if (record.manual_collision) {
        const auto& painted = *record.manual_collision;
        for (std::size_t i = 0; i + 2 < painted.size(); i += 3)
            CollisionService::mark(bits, painted[i], painted[i + 1], painted[i + 2] == 1);
    }
    collision->set_chunk_bits(chunk_x, chunk_y, chunk_z, bits);
}

void GameMap::_settle_object_collision_seams(int cx, int cy, int cz) {
    const MapObjectLayer* layer = _object_layer();
    if (!layer) return;
    std::vector<Vector2i> cells;
    // Seam cells may lie in a neighbour that is not loaded; those are dropped so that no collision
    // is written for it.
    for (const Vector2i cell : layer->seam_cells(cx, cy, cz))
        if (loaded_chunk_scenes.contains(ChunkCoord::of_cell(cell.x, cell.y, cz).key())) cells.push_back(cell);
    _recompute_object_collision(cells, cz);
}

// Asks the sources from the highest priority down, painted cell, then objects, then terrain, and
// stops at the first that answers. An empty optional means nobody has answered yet, which is
// different from an answer of false. Without a node only the objects can block the cell.
void GameMap::_recompute_object_collision(std::span<const Vector2i> cells, int floor_z) {
    const MapObjectLayer* layer = _object_layer();
    CollisionService* collision = _collision();
    if (!layer || !collision) return;
    for (const Vector2i cell : cells) {
        const ChunkNode* node = _chunk_instance_for(cell.x, cell.y, floor_z);
        const Vector2i local = _chunk_local_cell(cell.x, cell.y);
        std::optional<bool> blocked;
        if (node && node->record->manual_collision) {
            const auto& painted = *node->record->manual_collision;
            for (std::size_t i = 0; i + 2 < painted.size() && !blocked; i += 3)
                if (painted[i] == local.x && painted[i + 1] == local.y) blocked = painted[i + 2] == 1;
        }
        if (!blocked && layer->occupies_cell(cell, floor_z)) blocked = layer->blocks_cell(cell, floor_z);
        if (!blocked) blocked = node && terrain_bit(*node->record, local);
        if (*blocked) collision->set_blocked(cell.x, cell.y, floor_z);
        else collision->remove_blocked(cell.x, cell.y, floor_z);
    }
}

}  // namespace game
