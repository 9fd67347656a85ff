#include "engine/text/GlyphCache.h"

#include <algorithm>

#include "engine/render/Texture.h"
#include "engine/text/FontFace.h"

namespace engine {
namespace {
Image blank_page(int size) {
    Image image(size, size, Image::Format::RGBA8);
    image.fill(Color(1, 1, 1, 0));  // white: filtering at glyph edges never darkens the text
    return image;
}
}  // namespace

GlyphCache::GlyphCache(int page_size, std::size_t max_pages)
    : _page_size(std::clamp(page_size, 64, 4096)), _max_pages(std::max<std::size_t>(max_pages, 1)) {}

GlyphCache::~GlyphCache() = default;

std::size_t GlyphCache::atlas_count() const {
    return static_cast<std::size_t>(std::count_if(_atlases.begin(), _atlases.end(),
                                                  [](const auto& a) { return a.second->page_count() > 0; }));
}

std::size_t GlyphCache::byte_size() const {
    std::size_t bytes = 0;
    for (const auto& page : _pages) bytes += page->byte_size();
    return bytes;
}

GlyphAtlas& GlyphCache::atlas(const FontFace& face, int size) {
    auto& slot = _atlases[{face.id(), clamp_font_size(size)}];
    if (!slot) slot = std::make_unique<GlyphAtlas>(_page_size);
    slot->last_used = ++_tick;
    return *slot;
}

AtlasGlyph GlyphCache::glyph(const FontFace& face, int size, std::uint32_t glyph, int outline) {
    return glyph_in(atlas(face, size), face, size, glyph, outline);
}

AtlasGlyph GlyphCache::glyph_in(GlyphAtlas& atlas, const FontFace& face, int size, std::uint32_t glyph,
                                int outline) {
    size = clamp_font_size(size);
    outline = clamp_outline_size(outline);
    const GlyphAtlas::Key key{glyph, outline};
    if (const AtlasGlyph* found = atlas.find(key)) return *found;
    atlas.last_used = ++_tick;

    const GlyphBitmap bitmap = face.rasterise(glyph, size, outline);
    ++_rasterisations;
    auto source = [this, &atlas] { return take_page(&atlas); };
    if (const AtlasGlyph* placed = atlas.insert(key, bitmap, source)) return *placed;
    if (bitmap.width + 2 > _page_size || bitmap.height + 2 > _page_size) {
        // Larger than any page: remembered as blank rather than rasterised every frame.
        return *atlas.insert(key, GlyphBitmap{}, nullptr);
    }
    // Nothing left to evict but this atlas: start it over.
    for (auto& page : atlas.release_pages()) _free.push_back(std::move(page));
    ++_evictions;
    if (const AtlasGlyph* placed = atlas.insert(key, bitmap, source)) return *placed;
    return {};
}

std::shared_ptr<Texture> GlyphCache::take_page(const GlyphAtlas* requester) {
    if (_free.empty() && _pages.size() >= _max_pages && !evict_one(requester)) return nullptr;
    if (!_free.empty()) {
        auto page = std::move(_free.back());
        _free.pop_back();
        page->update(blank_page(_page_size));
        return page;
    }
    auto page = Texture::create(blank_page(_page_size));
    _pages.push_back(page);
    return page;
}

bool GlyphCache::evict_one(const GlyphAtlas* keep) {
    auto victim = _atlases.end();
    for (auto it = _atlases.begin(); it != _atlases.end(); ++it) {
        if (it->second.get() == keep || it->second->page_count() == 0) continue;
        if (victim == _atlases.end() || it->second->last_used < victim->second->last_used) victim = it;
    }
    if (victim == _atlases.end()) return false;
    // Emptied, not destroyed: callers may hold the atlas (sizes x faces bound how many there are).
    for (auto& page : victim->second->release_pages()) _free.push_back(std::move(page));
    ++_evictions;
    return true;
}

}  // namespace engine

