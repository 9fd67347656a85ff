#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/text/GlyphAtlas.h"

namespace engine {

class FontFace;
class Texture;

// Every glyph atlas, one per face and size, over a bounded pool of page textures. A glyph is
// rasterised once per face, size and outline width, then found by lookup. When the pool is spent
// the least recently used atlas gives its pages up (its glyphs are rasterised again on next use).
// Page textures are never freed while the cache lives, so quads pointing at them stay valid; at
// worst an evicted glyph shows another glyph's pixels until the next frame lays it out again.
class GlyphCache {
public:
    static constexpr int DEFAULT_PAGE_SIZE = 512;
    static constexpr std::size_t DEFAULT_MAX_PAGES = 48;

    explicit GlyphCache(int page_size = DEFAULT_PAGE_SIZE, std::size_t max_pages = DEFAULT_MAX_PAGES);
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // The glyph's place in its atlas (empty for blank glyphs and for ones too big for a page).
    [[nodiscard]] AtlasGlyph glyph(const FontFace& face, int size, std::uint32_t glyph, int outline);
    // The same through an atlas found once by atlas(), saving that lookup for every glyph of a run.
    // Atlases live as long as the cache (eviction empties them).
    [[nodiscard]] GlyphAtlas& atlas(const FontFace& face, int size);
    [[nodiscard]] AtlasGlyph glyph_in(GlyphAtlas& atlas, const FontFace& face, int size, std::uint32_t glyph,
                                      int outline);

    [[nodiscard]] std::uint64_t rasterisations() const { return _rasterisations; }
    [[nodiscard]] std::uint64_t evictions() const { return _evictions; }
    // Atlases holding pages.
    [[nodiscard]] std::size_t atlas_count() const;
    [[nodiscard]] std::size_t page_count() const { return _pages.size(); }
    [[nodiscard]] const std::vector<std::shared_ptr<Texture>>& pages() const { return _pages; }
    [[nodiscard]] std::size_t byte_size() const;

private:
    using AtlasKey = std::pair<std::uint32_t, int>;  // face id, size
    std::shared_ptr<Texture> take_page(const GlyphAtlas* requester);
    bool evict_one(const GlyphAtlas* keep);

    int _page_size;
    std::size_t _max_pages;
    std::map<AtlasKey, std::unique_ptr<GlyphAtlas>> _atlases;
    std::vector<std::shared_ptr<Texture>> _pages;  // every page made
    std::vector<std::shared_ptr<Texture>> _free;   // pages no atlas holds
    std::uint64_t _tick = 0;
    std::uint64_t _rasterisations = 0;
    std::uint64_t _evictions = 0;
};

}  // namespace engine
