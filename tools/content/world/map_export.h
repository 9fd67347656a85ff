#pragma once
// The saved export of a map that the review tools read: the server's chunk entries under
// keys "cx_cy_z" (a negative number written "m" and its absolute value), beside the map's
// name, number and chunk size. Keys sorted, one compact line.

#include <cstdint>
#include <string>
#include <vector>

#include "src/world/chunk_coord.h"
#include "tools/content/world/map_builder.h"

namespace content {

class MapExport {
public:
    [[nodiscard]] static std::string chunk_key(const game::ChunkCoord& coord);
    [[nodiscard]] static std::vector<std::uint8_t> build(const MapBuilder& builder, const std::string& name,
                                                         int map_id);
};

}  // namespace content
