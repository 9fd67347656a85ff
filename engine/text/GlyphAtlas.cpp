/*
 * Packs glyph bitmaps into shelves on square pages and remembers where each one went. A caller
 * tries find first and insert on a miss; when insert returns null for want of room,
 * reuse_oldest_page empties one page and the insert can be repeated. The tick given to find and
 * insert is stored on the page, and the smallest one decides which page is emptied. Glyph records
 * name their page by index, so pages are emptied in place and never removed.
 */
#include "engine/text/GlyphAtlas.h"

#include "engine/render/GpuPageTexture.h"

namespace engine {
namespace {
// Empty pixels around every glyph, so that filtering never picks up a neighbour.
constexpr int PADDING = 1;
}

const AtlasGlyph* GlyphAtlas::find(const Key& key, std::uint64_t tick) {
    auto it = _glyphs.find(key);
    if (it == _glyphs.end()) return nullptr;
    if (!it->second.glyph.empty()) _pages[it->second.page].last_used = tick;
    return &it->second.glyph;
}

// A shelf takes heights from about three quarters of its own up to its full height. With a shelf
// 20 high the test is h * 4 >= 56, so 14 to 20 fit, while 13 needs another shelf.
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

void GlyphAtlas::reserve_white_spot(Page& page) {
    // Plain rectangles under and around texts (panels, bars, cursors) draw from the page too.
    const int side = GpuPageTexture::WHITE_SPOT + 2 * PADDING;
    Vector2i at;
    if (place(page, side, side, at)) page.texture->set_white_spot({at.x + PADDING, at.y + PADDING});
}

const AtlasGlyph* GlyphAtlas::insert(const Key& key, const GlyphBitmap& bitmap, const PageSource& new_page,
                                     std::uint64_t tick) {
    if (bitmap.empty()) return &(_glyphs[key] = Placed{}).glyph;
    const int w = bitmap.width + 2 * PADDING;
    const int h = bitmap.height + 2 * PADDING;
    if (w > _page_size || h > _page_size) return nullptr;

    const bool color = bitmap.is_color();
    std::size_t target = _pages.size();
    Vector2i at;
    for (std::size_t i = 0; i < _pages.size(); ++i) {
        if (_pages[i].color == color && place(_pages[i], w, h, at)) {
            target = i;
            break;
        }
    }
    if (target == _pages.size()) {
        auto texture = new_page ? new_page(color) : nullptr;
        if (!texture) return nullptr;
        _pages.push_back(Page{std::move(texture), {}, 0, 0, color});
        // Done while the page is still empty, so glyphs cannot crowd the spot out.
        reserve_white_spot(_pages.back());
        if (!place(_pages.back(), w, h, at)) return nullptr;
    }
    // Taken only now, since push_back above may move the pages and leave an earlier reference
    // dangling.
    Page& page = _pages[target];
    page.last_used = tick;

    Image pixels(bitmap.width, bitmap.height, page_format(color));
    std::uint8_t* out = pixels.data().data();
    if (color) {
        std::copy(bitmap.rgba.begin(), bitmap.rgba.end(), out);
    } else {
        for (std::uint8_t coverage : bitmap.coverage) {
            out[0] = 255;
            out[1] = coverage;
            out += 2;
        }
    }
    // Only the inner pixels are written, the border keeps the page's blank colour. A 10 x 12 glyph
    // gets a 12 x 14 cell; with the cell at (0, 30) its pixels start at (1, 31).
    const Vector2i origin{at.x + PADDING, at.y + PADDING};
    page.texture->put(pixels, origin);

    Placed placed;
    placed.glyph.page = page.texture.get();
    placed.glyph.rect = Rect2i(origin, Vector2i{bitmap.width, bitmap.height});
    placed.glyph.left = bitmap.left;
    placed.glyph.top = bitmap.top;
    placed.glyph.color = bitmap.is_color();
    placed.page = target;
    // Map nodes stay put on a rehash, so this pointer holds until reuse_oldest_page erases the
    // glyph.
    return &(_glyphs[key] = placed).glyph;
}

Image::Format GlyphAtlas::page_format(bool color) { return color ? Image::Format::RGBA8 : Image::Format::LA8; }

GpuPageTexture* GlyphAtlas::reuse_oldest_page(bool color) {
    if (_pages.empty()) return nullptr;
    // The oldest page of the kind wanted; the oldest of any kind when there is none of it.
    std::size_t oldest = _pages.size();
    for (std::size_t i = 0; i < _pages.size(); ++i) {
        if (_pages[i].color != color) continue;
        if (oldest == _pages.size() || _pages[i].last_used < _pages[oldest].last_used) oldest = i;
    }
    if (oldest == _pages.size()) {
        oldest = 0;
        for (std::size_t i = 1; i < _pages.size(); ++i)
            if (_pages[i].last_used < _pages[oldest].last_used) oldest = i;
    }
    // Blank glyphs carry page index 0 without being on that page, so the test for empty keeps them
    // when page 0 is reused.
    std::erase_if(_glyphs, [oldest](const auto& entry) {
        return !entry.second.glyph.empty() && entry.second.page == oldest;
    });
    Page& page = _pages[oldest];
    page.shelves.clear();
    page.next_y = 0;
    // The page may change kind here, so its texture has to be cleared to page_format(color) before
    // the next insert.
    page.color = color;
    reserve_white_spot(page);  // the owner's clear writes it again
    return page.texture.get();
}

}  // namespace engine
