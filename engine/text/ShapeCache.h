#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/text/ShapedRun.h"

namespace engine {

// Shaped runs by (text, font, size), least recently used dropped first. Bounded both by entries and
// by bytes, since the texts (chat, names) come from outside. Runs are shared: a caller may keep one
// past its eviction.
class ShapeCache {
public:
    static constexpr std::size_t DEFAULT_MAX_ENTRIES = 8192;
    static constexpr std::size_t DEFAULT_MAX_BYTES = 16u * 1024u * 1024u;

    explicit ShapeCache(std::size_t max_entries = DEFAULT_MAX_ENTRIES, std::size_t max_bytes = DEFAULT_MAX_BYTES);

    using Shaper = std::function<ShapedRun()>;
    // The cached run, or the one `shape` makes (then cached).
    [[nodiscard]] std::shared_ptr<const ShapedRun> get(std::uint32_t font_id, int size, std::string_view text,
                                                       const Shaper& shape);

    [[nodiscard]] std::size_t size() const { return _entries.size(); }
    [[nodiscard]] std::size_t bytes() const { return _bytes; }
    [[nodiscard]] std::uint64_t hits() const { return _hits; }
    [[nodiscard]] std::uint64_t misses() const { return _misses; }
    void clear();

private:
    struct Key {
        std::uint32_t font_id;
        int size;
        std::string text;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept;
    };
    struct Entry {
        Key key;
        std::shared_ptr<const ShapedRun> run;
        std::size_t bytes;
    };
    void evict_to_fit();

    std::size_t _max_entries;
    std::size_t _max_bytes;
    std::size_t _bytes = 0;
    std::uint64_t _hits = 0;
    std::uint64_t _misses = 0;
    std::list<Entry> _lru;  // most recent first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> _entries;
};

}  // namespace engine
