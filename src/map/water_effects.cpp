#include "src/map/water_effects.h"

#include "engine/tile/TileMapLayer.h"
#include "engine/tile/TileSet.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "src/map/chunk_water.h"
#include "src/map/effect_call_log.h"

namespace game {

EffectCallLog& WaterEffects::log() {
    static EffectCallLog calls;
    return calls;
}

ChunkWater WaterEffects::apply_instance(engine::Node* instance) {
    ChunkWater water;
    water.computed = true;
    if (!instance) return water;
    log().add("apply_instance", instance->get_name());
    for (const auto& child : instance->children())
        if (auto* layer = dynamic_cast<engine::TileMapLayer*>(child.get())) apply_layer(layer, water);
    return water;
}

void WaterEffects::apply_layer(engine::TileMapLayer* layer, ChunkWater& into) {
    into.computed = true;
    if (!layer) return;
    log().add("apply_layer", layer->get_name());
    const auto& tile_set = layer->get_tile_set();
    if (!tile_set || !tile_set->has_custom_data_layer_by_name(CUSTOM_DATA)) return;
    for (const engine::Vector2i cell : layer->get_used_cells()) {
        const engine::TileData* data = layer->get_cell_tile_data(cell);
        if (!data) continue;
        const engine::Value effect = data->get_custom_data(CUSTOM_DATA);
        if (effect.is_number() && effect.get<int>() == SURFACE_WATER) {
            into.layers.emplace_back(layer);
            return;
        }
    }
}

int WaterEffects::prime_source(engine::TileSet& tile_set, int source_id) {
    log().add("prime_source", std::to_string(source_id));
    if (!tile_set.has_custom_data_layer_by_name(CUSTOM_DATA)) return 0;
    const engine::TileSetAtlasSource* source = tile_set.get_atlas_source(source_id);
    if (!source) return 0;
    int count = 0;
    for (int i = 0; i < source->get_tiles_count(); ++i) {
        const engine::TileData* data = source->get_tile_data(source->get_tile_id(i), 0);
        if (!data) continue;
        const engine::Value effect = data->get_custom_data(CUSTOM_DATA);
        if (effect.is_number() && effect.get<int>() != 0) ++count;
    }
    return count;
}

}  // namespace game
