#include "engine/text/GlyphAtlas.h"

#include "engine/render/Texture.h"

namespace engine {
namespace {
// Empty pixels around every glyph, so that filtering never picks up a neighbour.
constexpr int PADDING = 1;
}

const AtlasGlyph* GlyphAtlas::find(Key key) const {
    auto it = _glyphs.find(key);
    return it == _glyphs.end() ? nullptr : &it->second;
}

bool GlyphAtlas::place(Page& page, int w, int h, Vector2i& at) {
    // The first shelf tall enough, but not so tall that small glyphs waste a big shelf.
    for (Shelf& shelf : page.shelves) {
        if (h <= shelf.height && h * 4 >= shelf.height * 3 - 4 && shelf.x + w <= _page_size) {
            at = {shelf.x, shelf.y};
            shelf.x += w;
            return true;
        }
    }
    if (page.next_y + h > _page_size || w > _page_size) return false;
    page.shelves.push_back({page.next_y, h, w});
    at = {0, page.next_y};
    page.next_y += h;
    return true;
}

const AtlasGlyph* GlyphAtlas::insert(Key key, const GlyphBitmap& bitmap, const PageSource& new_page) {
    if (bitmap.empty()) return &(_glyphs[key] = AtlasGlyph{});
    const int w = bitmap.width + 2 * PADDING;
    const int h = bitmap.height + 2 * PADDING;
    if (w > _page_size || h > _page_size) return nullptr;

    Page* target = nullptr;
    Vector2i at;
    for (Page& page : _pages) {
        if (place(page, w, h, at)) {
            target = &page;
            break;
        }
    }
    if (!target) {
        auto texture = new_page ? new_page() : nullptr;
        if (!texture) return nullptr;
        _pages.push_back(Page{std::move(texture), {}, 0});
        target = &_pages.back();
        if (!place(*target, w, h, at)) return nullptr;
    }

    Image pixels(bitmap.width, bitmap.height, Image::Format::RGBA8);
    std::uint8_t* out = pixels.data().data();
    if (bitmap.is_color()) {
        std::copy(bitmap.rgba.begin(), bitmap.rgba.end(), out);
    } else {
        for (std::uint8_t coverage : bitmap.coverage) {
            out[0] = out[1] = out[2] = 255;
            out[3] = coverage;
            out += 4;
        }
    }
    const Vector2i origin{at.x + PADDING, at.y + PADDING};
    target->texture->update_region(pixels, origin);

    AtlasGlyph glyph;
    glyph.page = target->texture.get();
    glyph.rect = Rect2i(origin, Vector2i{bitmap.width, bitmap.height});
    glyph.left = bitmap.left;
    glyph.top = bitmap.top;
    glyph.color = bitmap.is_color();
    return &(_glyphs[key] = glyph);
}

std::vector<std::shared_ptr<Texture>> GlyphAtlas::release_pages() {
    std::vector<std::shared_ptr<Texture>> pages;
    pages.reserve(_pages.size());
    for (Page& page : _pages) pages.push_back(std::move(page.texture));
    _pages.clear();
    _glyphs.clear();
    return pages;
}

}  // namespace engine
