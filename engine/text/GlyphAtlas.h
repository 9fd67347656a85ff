#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Rect2i.h"
#include "engine/render/Image.h"
#include "engine/text/TextTypes.h"

namespace engine {

class Texture;
class GpuPageTexture;

// Where a rasterised glyph lives: a rectangle of an atlas page, and the offset of that rectangle's
// top-left corner from the pen on the baseline (y down). A glyph with no pixels has no page.
struct AtlasGlyph {
    const Texture* page = nullptr;
    Rect2i rect;
    int left = 0;
    int top = 0;  // pixels above the baseline
    bool color = false;  // drawn in its own colours, not the text's
    [[nodiscard]] bool empty() const { return page == nullptr; }
};

// The glyphs of every face and size (fills and outlines of any width), packed into shelves on
// square pages they all share: texts of different sizes and faces then draw from one texture,
// so they batch together. Pages are textures handed in by the owner, so that a bounded pool can
// be kept; when it is spent the page used least recently is emptied and packed again.
// Coverage glyphs go on grey-and-alpha pages (white, two bytes a pixel rather than four); colour
// glyphs (emoji) on pages of their own in full colour. Pages keep their pixels on the GPU once
// drawn (GpuPageTexture.h): a glyph is sent up as a small patch. Every page keeps a white
// spot, so plain quads drawn among texts join their batch.
class GlyphAtlas {
public:
    struct Key {
        std::uint32_t face;
        int size;
        std::uint32_t glyph;
        int outline;
        bool operator==(const Key&) const = default;
    };
    // Gives a blank page for colour or for coverage glyphs, or null when none can be had.
    using PageSource = std::function<std::shared_ptr<GpuPageTexture>(bool color)>;

    explicit GlyphAtlas(int page_size) : _page_size(page_size) {}

    // The glyph, marking its page used now (`tick` grows with every use).
    [[nodiscard]] const AtlasGlyph* find(const Key& key, std::uint64_t tick);
    // Packs the bitmap (white, its coverage as alpha) and remembers it under `key`. Returns null when
    // no page has room and `new_page` gives none. An empty bitmap is remembered without pixels.
    const AtlasGlyph* insert(const Key& key, const GlyphBitmap& bitmap, const PageSource& new_page,
                             std::uint64_t tick);
    // Forgets the glyphs of the page used least recently (of the kind asked for, when there is
    // one) and empties its shelves; gives its texture for the owner to blank for that kind (null
    // when there is no page). The page stays in the atlas, so quads already made keep pointing at
    // a live texture.
    GpuPageTexture* reuse_oldest_page(bool color = false);
    // The pixel format of a page for colour or for coverage glyphs.
    [[nodiscard]] static Image::Format page_format(bool color);

    [[nodiscard]] std::size_t page_count() const { return _pages.size(); }
    [[nodiscard]] std::size_t glyph_count() const { return _glyphs.size(); }
    [[nodiscard]] int page_size() const { return _page_size; }

private:
    struct Shelf {
        int y, height, x;
    };
    struct Page {
        std::shared_ptr<GpuPageTexture> texture;
        std::vector<Shelf> shelves;
        int next_y = 0;
        std::uint64_t last_used = 0;
        bool color = false;
    };
    struct Placed {
        AtlasGlyph glyph;
        std::size_t page = 0;  // index into _pages (blank glyphs: none)
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept {
            std::size_t h = k.face;
            h = h * 131 + static_cast<std::size_t>(k.size);
            h = h * 8191 + k.glyph;
            return h * 31 + static_cast<std::size_t>(k.outline);
        }
    };
    // Finds room for a w x h cell on a page; fills `at`.
    bool place(Page& page, int w, int h, Vector2i& at);
    void reserve_white_spot(Page& page);

    int _page_size;
    std::vector<Page> _pages;
    std::unordered_map<Key, Placed, KeyHash> _glyphs;
};

}  // namespace engine
