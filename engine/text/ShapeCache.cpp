/*
 * Keeps shaped runs in a list ordered by last use, with a hash map from key to list node. A lookup
 * moves its hit to the front; a miss shapes the text, inserts it at the front and then trims from
 * the back.
 */
#include "engine/text/ShapeCache.h"

namespace engine {

ShapeCache::ShapeCache(std::size_t max_entries, std::size_t max_bytes)
    : _max_entries(max_entries == 0 ? 1 : max_entries), _max_bytes(max_bytes) {}

std::size_t ShapeCache::KeyHash::operator()(const KeyView& k) const noexcept {
    std::size_t h = std::hash<std::string_view>()(k.text);
    h ^= (static_cast<std::size_t>(k.font_id) * 0x9E3779B97F4A7C15ull) + static_cast<std::size_t>(k.size) +
         (h << 6) + (h >> 2);
    return h;
}

std::shared_ptr<const ShapedRun> ShapeCache::get(std::uint32_t font_id, int size, std::string_view text,
                                                 const Shaper& shape) {
    if (auto it = _entries.find(KeyView{font_id, size, text}); it != _entries.end()) {
        ++_hits;
        // Splicing relinks the node without invalidating the iterator the map holds.
        _lru.splice(_lru.begin(), _lru, it->second);
        return it->second->run;
    }
    ++_misses;
    auto run = std::make_shared<const ShapedRun>(shape());
    Key key{font_id, size, std::string(text)};
    // The text counts twice because both the list entry and the map key hold a copy.
    const std::size_t bytes = run->byte_size() + key.text.size() * 2 + sizeof(Entry);
    _lru.push_front(Entry{key, run, bytes});
    _entries.emplace(std::move(key), _lru.begin());
    _bytes += bytes;
    evict_to_fit();
    return run;
}

void ShapeCache::evict_to_fit() {
    // The newest entry stays even when it alone is over budget: its caller holds it anyway.
    while (_lru.size() > 1 && (_lru.size() > _max_entries || _bytes > _max_bytes)) {
        Entry& last = _lru.back();
        _bytes -= last.bytes;
        // The key is read from the list entry, so the map entry goes before the node does.
        _entries.erase(last.key);
        _lru.pop_back();
    }
}

void ShapeCache::clear() {
    _entries.clear();
    _lru.clear();
    _bytes = 0;
}

}  // namespace engine
