#pragma once
#include <memory>

#include "engine/text/GlyphCache.h"
#include "engine/text/ShapeCache.h"

namespace engine {

// The caches every font of a program shares: shaped runs by (text, font, size) and the glyph atlases.
struct TextCache {
    ShapeCache shapes;
    GlyphCache glyphs;

    TextCache() = default;
    TextCache(std::size_t max_shaped_runs, std::size_t max_shaped_bytes, int page_size, std::size_t max_pages)
        : shapes(max_shaped_runs, max_shaped_bytes), glyphs(page_size, max_pages) {}

    [[nodiscard]] static std::shared_ptr<TextCache> create() { return std::make_shared<TextCache>(); }
};

}  // namespace engine
