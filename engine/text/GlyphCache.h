#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/text/GlyphAtlas.h"

namespace engine {

class FontFace;
class Texture;

// The one glyph atlas of a program, over a bounded pool of page textures: every face and size
// packs into the same pages, so texts of any size batch together. A glyph is rasterised once per
// face, size and outline width, then found by lookup. When the pool is spent the page used least
// recently is emptied and packed again (its glyphs are rasterised again on next use). Page
// textures are never freed while the cache lives, so quads pointing at them stay valid; at worst
// an evicted glyph shows another glyph's pixels until the next frame lays it out again.
class GlyphCache {
public:
    static constexpr int DEFAULT_PAGE_SIZE = 1024;
    static constexpr std::size_t DEFAULT_MAX_PAGES = 12;
    // Colour pages (emoji and painted runs, four bytes a pixel) are a few of the pool at most.
    static constexpr std::size_t MAX_COLOUR_PAGES = 3;

    explicit GlyphCache(int page_size = DEFAULT_PAGE_SIZE, std::size_t max_pages = DEFAULT_MAX_PAGES);
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // The glyph's place in the atlas (empty for blank glyphs and for ones too big for a page).
    [[nodiscard]] AtlasGlyph glyph(const FontFace& face, int size, std::uint32_t glyph, int outline);
    // A picture the caller paints (a whole styled run), known by `id` among pictures only: `make`
    // runs when it is not on a page. An empty picture is remembered as empty.
    [[nodiscard]] AtlasGlyph picture(std::uint32_t id, const std::function<GlyphBitmap()>& make);

    [[nodiscard]] std::uint64_t rasterisations() const { return _rasterisations; }
    [[nodiscard]] std::uint64_t evictions() const { return _evictions; }
    [[nodiscard]] std::size_t page_count() const { return _pages.size(); }
    [[nodiscard]] const std::vector<std::shared_ptr<Texture>>& pages() const { return _pages; }
    [[nodiscard]] std::size_t byte_size() const;

private:
    std::shared_ptr<GpuPageTexture> take_page(bool color);
    AtlasGlyph place(const GlyphAtlas::Key& key, const GlyphBitmap& bitmap);

    std::size_t _max_pages;
    GlyphAtlas _atlas;
    std::vector<std::shared_ptr<Texture>> _pages;  // every page made
    std::size_t _colour_pages = 0;
    std::uint64_t _tick = 0;
    std::uint64_t _rasterisations = 0;
    std::uint64_t _evictions = 0;
};

}  // namespace engine
