#pragma once
// The decoded-record cache of the streamed map: the most recently used records,
// so that walking back and forth does not read the same files again.

#include <cstddef>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "src/world/chunk_coord.h"
#include "src/world/map_chunk.h"

namespace game {

// Shared between the cache and the nodes built from it; never changed once read.
using ChunkRecord = std::shared_ptr<const DecodedChunk>;

class ChunkRecordCache {
public:
    explicit ChunkRecordCache(std::size_t limit) : _limit(limit) {}

    // A hit becomes the most recently used; null on a miss.
    [[nodiscard]] ChunkRecord get(const ChunkCoord& chunk);
    [[nodiscard]] bool has(const ChunkCoord& chunk) const { return _entries.contains(chunk); }
    // Ignores an empty record; replaces and refreshes a cached one; evicts the least
    // recently used while over the limit.
    void put(const ChunkCoord& chunk, ChunkRecord record);
    void clear();
    [[nodiscard]] std::size_t size() const { return _entries.size(); }
    // Least recently used first.
    [[nodiscard]] std::vector<ChunkCoord> order() const { return {_order.begin(), _order.end()}; }

private:
    struct Entry {
        ChunkRecord record;
        std::list<ChunkCoord>::iterator place;
    };
    std::size_t _limit;
    std::list<ChunkCoord> _order;
    std::unordered_map<ChunkCoord, Entry> _entries;
};

}  // namespace game
