#pragma once
// What the map hands to the water surface effect: a small recording stand-in
// with the effect's own name and calls, keeping every call so the streaming can
// be checked before the effect exists. The effect's own implementation replaces
// it, call for call.

#include <string_view>

#include "src/map/chunk_water.h"
#include "src/map/effect_call_log.h"

namespace engine {
class TileMapLayer;
class TileSet;
}  // namespace engine

namespace game {

class WaterEffects {
public:
    static constexpr std::string_view CUSTOM_DATA = "water_effect";
    static constexpr int SURFACE_WATER = 1;
    static constexpr int SURFACE_MAGMA = 4;

    // Every tile layer of a chunk node; the layers holding water surface tiles.
    static ChunkWater apply_instance(engine::Node* instance);
    // One layer; appends it to `into.layers` when it holds water surface tiles.
    static void apply_layer(engine::TileMapLayer* layer, ChunkWater& into);
    // Base tiles of the source that ask for a surface effect.
    static int prime_source(engine::TileSet& tile_set, int source_id);

    [[nodiscard]] static EffectCallLog& log();
};

}  // namespace game
