#pragma once
// The local world's own data of a map: its index and the chunk entries that say where the
// server forbids standing and where the floor transitions are. Tools read it; the game never does.

#include <map>
#include <string>

#include "engine/core/Value.h"
#include "src/world/chunk_coord.h"

namespace tools {

struct ChunkKeyLess {
    bool operator()(const game::ChunkCoord& a, const game::ChunkCoord& b) const {
        if (a.z != b.z) return a.z < b.z;
        if (a.y != b.y) return a.y < b.y;
        return a.x < b.x;
    }
};

// A chunk entry: the JSON object the server stores (an empty object when unreadable).
using ServerChunkEntries = std::map<game::ChunkCoord, engine::Value, ChunkKeyLess>;

class MapServerData {
public:
    // One entry inflates to at most this much; a larger one is read as empty.
    static constexpr std::size_t MAX_ENTRY_BYTES = 16u << 20;

    // Maps under `maps_root`; the standard one is server/data/maps of the project.
    explicit MapServerData(std::string maps_root);
    [[nodiscard]] static MapServerData standard();

    // The map's server folder; empty for a name that is not a map id. No check that it exists.
    [[nodiscard]] std::string directory(const std::string& map_name) const;
    // Every chunk entry of the folder's region_*.qsrv files; nothing for a missing folder.
    [[nodiscard]] ServerChunkEntries entries(const std::string& map_name) const;
    // The entry of one stored stream: the JSON object, else an empty object.
    [[nodiscard]] static engine::Value decode_entry(const std::string& stream);

private:
    std::string _root;
};

}  // namespace tools
