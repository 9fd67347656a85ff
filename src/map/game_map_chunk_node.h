#pragma once
// The node of one streamed chunk: its tile layers (and tile lights) as children,
// the record it was built from, and the record's sections as metadata for the
// other readers of the map (minimap, developer tools). The location zones stay in the
// record as text, read when first asked for, so they are no metadata.

#include <string>

#include "engine/render/Node2D.h"
#include "src/map/game_map_cache.h"
#include "src/world/chunk_coord.h"

namespace game {

class ChunkNode : public engine::Node2D {
public:
    ChunkNode(ChunkCoord chunk, ChunkRecord chunk_record)
        : engine::Node2D(chunk_name(chunk)), coord(chunk), key(chunk.key()), record(std::move(chunk_record)) {}

    // "Chunk_%d_%d" of cx and cy; the floor is not part of the name.
    [[nodiscard]] static std::string chunk_name(const ChunkCoord& chunk) {
        return "Chunk_" + std::to_string(chunk.x) + "_" + std::to_string(chunk.y);
    }

    const ChunkCoord coord;
    const std::string key;
    const ChunkRecord record;  // never null for a built chunk
};

}  // namespace game
