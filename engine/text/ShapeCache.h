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
    // Lookups by a view of the text: no copy of it unless it is new.
    struct KeyView {
        std::uint32_t font_id;
        int size;
        std::string_view text;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& k) const noexcept;
        std::size_t operator()(const Key& k) const noexcept { return (*this)(KeyView{k.font_id, k.size, k.text}); }
    };
    struct KeyEqual {
        using is_transparent = void;
        static KeyView view(const Key& k) { return {k.font_id, k.size, k.text}; }
        static KeyView view(const KeyView& k) { return k; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const noexcept {
            const KeyView x = view(a), y = view(b);
            return x.font_id == y.font_id && x.size == y.size && x.text == y.text;
        }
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
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash, KeyEqual> _entries;
};

}  // namespace engine
