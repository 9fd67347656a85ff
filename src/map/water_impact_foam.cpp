#include "src/map/water_impact_foam.h"

#include "engine/tile/TileMapLayer.h"
#include "src/map/chunk_water.h"
#include "src/world/chunk_coord.h"

namespace game {

void WaterImpactFoam::set_chunk(const std::string& key, engine::Node* /*instance*/, engine::Vector2i origin, int floor_z,
                                const ChunkWater& water) {
    _log.add("set_chunk", key);
    std::size_t layers = 0;
    std::size_t falls = 0;
    const bool legacy = key.starts_with("legacy");
    for (const auto& layer : water.layers) {
        if (!layer) continue;
        if (legacy && ChunkCoord::floor_div(layer->get_z_index() + 5, 100) != floor_z) continue;
        ++layers;
    }
    for (const ObjectFall& fall : water.falls)
        if (fall.prop) ++falls;
    if (layers == 0 && falls == 0) {
        _entries.erase(key);
        return;
    }
    _entries[key] = Entry{layers, falls, floor_z, origin};
}

void WaterImpactFoam::remove_chunk(const std::string& key) {
    _log.add("remove_chunk", key);
    _entries.erase(key);
}

void WaterImpactFoam::clear() {
    _log.add("clear");
    _entries.clear();
}

void WaterImpactFoam::clear_legacy() {
    _log.add("clear_legacy");
    std::erase_if(_entries, [](const auto& entry) { return entry.first.starts_with("legacy"); });
}

}  // namespace game
