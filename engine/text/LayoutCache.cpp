/*
 * Keeps laid-out quads in a list ordered by last use, with a hash map from font and run to the
 * list node. A hit moves its entry to the front; put adds there and then trims from the back.
 * _bytes has to change with each entry added or removed, since it drives the trimming.
 */
#include "engine/text/LayoutCache.h"

#include <bit>
#include <functional>
#include <string_view>

namespace engine {

LayoutCache::LayoutCache(std::size_t max_entries, std::size_t max_bytes)
    : _max_entries(max_entries == 0 ? 1 : max_entries), _max_bytes(max_bytes) {}

std::size_t LayoutCache::KeyHash::operator()(const KeyView& k) const noexcept {
    const TextRun& r = *k.run;
    std::size_t h = std::hash<std::string_view>()(r.text);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(k.font_id);
    mix(static_cast<std::size_t>(r.font_size));
    mix(static_cast<std::size_t>(r.alignment));
    mix(std::bit_cast<std::uint32_t>(r.width));
    mix(static_cast<std::size_t>(r.max_lines));
    mix(static_cast<std::size_t>(r.outline_size));
    mix((r.multiline ? 1u : 0u) | (r.ellipsis ? 2u : 0u));
    return h;
}

const std::vector<GlyphQuad>* LayoutCache::find(std::uint32_t font_id, const TextRun& run) {
    auto it = _entries.find(KeyView{font_id, &run});
    if (it == _entries.end()) {
        ++_misses;
        return nullptr;
    }
    ++_hits;
    // Relinks the node without moving it, so the iterator held in the map stays valid.
    _lru.splice(_lru.begin(), _lru, it->second);
    return &it->second->quads;
}

void LayoutCache::put(std::uint32_t font_id, const TextRun& run, std::span<const GlyphQuad> quads) {
    if (auto it = _entries.find(KeyView{font_id, &run}); it != _entries.end()) {
        _bytes -= it->second->bytes;
        _lru.erase(it->second);
        _entries.erase(it);
    }
    // The text counts twice because the key is stored both in the list entry and in the map.
    const std::size_t bytes = quads.size() * sizeof(GlyphQuad) + run.text.size() * 2 + sizeof(Entry);
    _lru.push_front(Entry{Key{font_id, run}, {quads.begin(), quads.end()}, bytes});
    _entries.emplace(_lru.front().key, _lru.begin());
    _bytes += bytes;
    evict_to_fit();
}

void LayoutCache::evict_to_fit() {
    // An entry larger than _max_bytes by itself is dropped too, after the older ones.
    while (!_lru.empty() && (_lru.size() > _max_entries || _bytes > _max_bytes)) {
        Entry& last = _lru.back();
        _bytes -= last.bytes;
        // The key lives in the list node, so the map entry goes before the node does.
        _entries.erase(last.key);
        _lru.pop_back();
    }
}

void LayoutCache::clear() {
    _entries.clear();
    _lru.clear();
    _bytes = 0;
}

}  // namespace engine
