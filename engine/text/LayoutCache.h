#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/render/Font.h"

namespace engine {

// The glyph quads of laid-out runs by (font, run), least recently used dropped first: a text
// drawn again unchanged (a name plate every frame) is neither laid out nor looked up glyph by
// glyph again. Bounded by entries and by bytes, since the texts come from outside. Quads point
// into the glyph atlas, so the owner empties it whenever the atlas reuses a page.
class LayoutCache {
public:
    static constexpr std::size_t DEFAULT_MAX_ENTRIES = 4096;
    static constexpr std::size_t DEFAULT_MAX_BYTES = 8u * 1024u * 1024u;

    explicit LayoutCache(std::size_t max_entries = DEFAULT_MAX_ENTRIES, std::size_t max_bytes = DEFAULT_MAX_BYTES);

    // The quads kept for the run, or null.
    [[nodiscard]] const std::vector<GlyphQuad>* find(std::uint32_t font_id, const TextRun& run);
    void put(std::uint32_t font_id, const TextRun& run, std::span<const GlyphQuad> quads);
    void clear();

    [[nodiscard]] std::size_t size() const { return _entries.size(); }
    [[nodiscard]] std::size_t bytes() const { return _bytes; }
    [[nodiscard]] std::uint64_t hits() const { return _hits; }
    [[nodiscard]] std::uint64_t misses() const { return _misses; }

private:
    struct Key {
        std::uint32_t font_id;
        TextRun run;
        bool operator==(const Key&) const = default;
    };
    // Lookups by a view of the run: no copy of its text unless it is new.
    struct KeyView {
        std::uint32_t font_id;
        const TextRun* run;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& k) const noexcept;
        std::size_t operator()(const Key& k) const noexcept { return (*this)(KeyView{k.font_id, &k.run}); }
    };
    struct KeyEqual {
        using is_transparent = void;
        static KeyView view(const Key& k) { return {k.font_id, &k.run}; }
        static KeyView view(const KeyView& k) { return k; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const noexcept {
            const KeyView x = view(a), y = view(b);
            return x.font_id == y.font_id && *x.run == *y.run;
        }
    };
    struct Entry {
        Key key;
        std::vector<GlyphQuad> quads;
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
