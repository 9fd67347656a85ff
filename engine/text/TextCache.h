#pragma once
#include <cstdint>
#include <memory>

#include "engine/text/BakedRuns.h"
#include "engine/text/GlyphCache.h"
#include "engine/text/LayoutCache.h"
#include "engine/text/ShapeCache.h"

namespace engine {

// The caches every font of a program shares: shaped runs by (text, font, size), the glyph atlas,
// the quads of laid-out runs, and what runs drawn as one picture of their layers need.
struct TextCache {
    ShapeCache shapes;
    GlyphCache glyphs;
    LayoutCache layouts;
    BakedRuns baked;
    std::uint64_t layouts_evictions = 0;  // the atlas's evictions when `layouts` was last valid

    // The kept quads, emptied first when the atlas has reused a page since.
    LayoutCache& valid_layouts() {
        if (glyphs.evictions() != layouts_evictions) {
            layouts.clear();
            layouts_evictions = glyphs.evictions();
        }
        return layouts;
    }

    TextCache() = default;
    TextCache(std::size_t max_shaped_runs, std::size_t max_shaped_bytes, int page_size, std::size_t max_pages)
        : shapes(max_shaped_runs, max_shaped_bytes), glyphs(page_size, max_pages) {}

    [[nodiscard]] static std::shared_ptr<TextCache> create() { return std::make_shared<TextCache>(); }
};

}  // namespace engine
