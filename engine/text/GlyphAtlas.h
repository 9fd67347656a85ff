#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Rect2i.h"
#include "engine/text/TextTypes.h"

namespace engine {

class Texture;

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

// The glyphs of one face at one size (fills and outlines of any width), packed into shelves on
// square pages. Pages are textures handed in by the owner, so that a bounded pool can be shared.
class GlyphAtlas {
public:
    struct Key {
        std::uint32_t glyph;
        int outline;
        bool operator==(const Key&) const = default;
    };
    // Gives a blank page, or null when none can be had.
    using PageSource = std::function<std::shared_ptr<Texture>()>;

    explicit GlyphAtlas(int page_size) : _page_size(page_size) {}

    [[nodiscard]] const AtlasGlyph* find(Key key) const;
    // Packs the bitmap (white, its coverage as alpha) and remembers it under `key`. Returns null when
    // no page has room and `new_page` gives none. An empty bitmap is remembered without pixels.
    const AtlasGlyph* insert(Key key, const GlyphBitmap& bitmap, const PageSource& new_page);
    // Forgets every glyph and gives the pages back.
    [[nodiscard]] std::vector<std::shared_ptr<Texture>> release_pages();

    [[nodiscard]] std::size_t page_count() const { return _pages.size(); }
    [[nodiscard]] std::size_t glyph_count() const { return _glyphs.size(); }
    [[nodiscard]] int page_size() const { return _page_size; }

    std::uint64_t last_used = 0;  // kept by the owner to pick what to evict

private:
    struct Shelf {
        int y, height, x;
    };
    struct Page {
        std::shared_ptr<Texture> texture;
        std::vector<Shelf> shelves;
        int next_y = 0;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept {
            return (static_cast<std::size_t>(k.glyph) << 6) ^ static_cast<std::size_t>(k.outline);
        }
    };
    // Finds room for a w x h cell on a page; fills `at`.
    bool place(Page& page, int w, int h, Vector2i& at);

    int _page_size;
    std::vector<Page> _pages;
    std::unordered_map<Key, AtlasGlyph, KeyHash> _glyphs;
};

}  // namespace engine
