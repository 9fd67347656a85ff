/*
 * Pairs a hash map from chunk to record with a list of chunks in order of use; lookups and stores
 * move a chunk to the back, and eviction takes from the front.
 */
#include "src/map/game_map_cache.h"

namespace game {

ChunkRecord ChunkRecordCache::get(const ChunkCoord& chunk) {
    const auto it = _entries.find(chunk);
    if (it == _entries.end()) return nullptr;
    // Splicing relinks the list node in place, so the iterator kept in the entry stays valid.
    _order.splice(_order.end(), _order, it->second.place);
    return it->second.record;
}

void ChunkRecordCache::put(const ChunkCoord& chunk, ChunkRecord record) {
    if (!record) return;
    const auto it = _entries.find(chunk);
    if (it != _entries.end()) {
        it->second.record = std::move(record);
        _order.splice(_order.end(), _order, it->second.place);
    } else {
        _order.push_back(chunk);
        _entries.emplace(chunk, Entry{std::move(record), std::prev(_order.end())});
    }
    while (_entries.size() > _limit) {
        // Erased before the pop, because the key is a reference into the list's front node.
        _entries.erase(_order.front());
        _order.pop_front();
    }
}

void ChunkRecordCache::clear() {
    _entries.clear();
    _order.clear();
}

}  // namespace game
