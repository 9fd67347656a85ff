#include "engine/text/GlyphCache.h"

#include <algorithm>

#include "engine/render/GpuPageTexture.h"
#include "engine/text/FontFace.h"

namespace engine {
namespace {
// White: filtering at glyph edges never darkens the text.
const Color BLANK_GLYPH_PIXEL(1, 1, 1, 0);
// Face ids start at 1, so pictures keyed under face 0 never meet a glyph.
constexpr std::uint32_t PICTURE_FACE = 0;
}  // namespace

GlyphCache::GlyphCache(int page_size, std::size_t max_pages)
    : _max_pages(std::max<std::size_t>(max_pages, 1)), _atlas(std::clamp(page_size, 64, 4096)) {}

GlyphCache::~GlyphCache() = default;

std::size_t GlyphCache::byte_size() const {
    std::size_t bytes = 0;
    for (const auto& page : _pages) {  // every page is made by take_page, in memory or on the GPU
        const auto& kept = static_cast<const GpuPageTexture&>(*page);
        bytes += static_cast<std::size_t>(kept.get_sizei().x) * kept.get_sizei().y *
                 static_cast<std::size_t>(Image::bytes_per_pixel(kept.format()));
    }
    return bytes;
}

AtlasGlyph GlyphCache::glyph(const FontFace& face, int size, std::uint32_t glyph, int outline) {
    const GlyphAtlas::Key key{face.id(), clamp_font_size(size), glyph, clamp_outline_size(outline)};
    if (const AtlasGlyph* found = _atlas.find(key, ++_tick)) return *found;

    const GlyphBitmap bitmap = face.rasterise(glyph, key.size, key.outline);
    ++_rasterisations;
    return place(key, bitmap);
}

AtlasGlyph GlyphCache::picture(std::uint32_t id, const std::function<GlyphBitmap()>& make) {
    const GlyphAtlas::Key key{PICTURE_FACE, 0, id, 0};
    if (const AtlasGlyph* found = _atlas.find(key, ++_tick)) return *found;
    return place(key, make());
}

AtlasGlyph GlyphCache::place(const GlyphAtlas::Key& key, const GlyphBitmap& bitmap) {
    auto source = [this](bool color) { return take_page(color); };
    if (const AtlasGlyph* placed = _atlas.insert(key, bitmap, source, _tick)) return *placed;
    const int page_size = _atlas.page_size();
    if (bitmap.width + 2 > page_size || bitmap.height + 2 > page_size) {
        // Larger than any page: remembered as blank rather than rasterised every frame.
        return *_atlas.insert(key, GlyphBitmap{}, nullptr, _tick);
    }
    // The pool is spent: the page used least recently starts over.
    if (GpuPageTexture* page = _atlas.reuse_oldest_page(bitmap.is_color())) {
        page->clear(GlyphAtlas::page_format(bitmap.is_color()));
        ++_evictions;
    }
    if (const AtlasGlyph* placed = _atlas.insert(key, bitmap, nullptr, _tick)) return *placed;
    return {};
}

std::shared_ptr<GpuPageTexture> GlyphCache::take_page(bool color) {
    if (_pages.size() >= _max_pages || (color && _colour_pages >= MAX_COLOUR_PAGES)) return nullptr;
    if (color) ++_colour_pages;
    const int side = _atlas.page_size();
    auto page = GpuPageTexture::create_blank({side, side}, GlyphAtlas::page_format(color), BLANK_GLYPH_PIXEL);
    _pages.push_back(page);
    return page;
}

}  // namespace engine
