#pragma once
// What the map's water stage gathers per chunk and hands to the water effects.

#include <vector>

#include "engine/core/Node.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class TileMapLayer;
}  // namespace engine

namespace game {

// A waterfall landing of a chunk: the map-object picture and its waterfall code.
struct ObjectFall {
    engine::ObjectRef<engine::Node> prop;
    int effect = 0;
};

// The water of one chunk as the water stage gathers it.
struct ChunkWater {
    std::vector<engine::ObjectRef<engine::TileMapLayer>> layers;  // layers with water surface tiles
    std::vector<ObjectFall> falls;
    bool computed = false;  // false: nothing gathered yet (compute all at once)
};

}  // namespace game
