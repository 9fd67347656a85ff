#pragma once
// Shared pages for tinted sheets, so characters wearing different sheets draw
// in one batch. A page keeps the colour-mask rule of a sheet: the picture half
// holds each frame's visible pixels (trimmed, the trim kept as the frame's
// margins) and the mask half holds the same pixels of the sheet's mask, half the
// page's width to the right, so the tint shader reads them as it does on a sheet.
// Every piece sits in a transparent border so nearest sampling never reaches a
// neighbour. Pages grow in height as sheets arrive (doubling from FIRST_HEIGHT
// rows) up to MAX_SIDE; a sheet that does not fit starts a new page. A sheet that
// fits uploads only its own rows. A page lives while frames cut from it do.
// Cells can also be placed later, by whoever owns the sheet (SheetFrame), and a page made taller
// off the main thread first (growth_for, grown, take_grown).

#include <cstdint>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Rect2i.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/SpriteFrames.h"
#include "engine/render/Texture.h"

namespace game {

class SheetPages {
public:
    static constexpr int MAX_SIDE = 4096;
    static constexpr int PAD = 1;
    static constexpr int FIRST_HEIGHT = 256;

    // The same animations with every frame cut from a shared page. Frames stay as they are
    // (the same object is returned) unless every one is a whole-pixel, margin-free region of
    // the picture half of one sheet picture; a sheet seen before reuses its place.
    [[nodiscard]] std::shared_ptr<engine::SpriteFrames> pack(const std::shared_ptr<engine::SpriteFrames>& frames);

    // Each cell of a sheet's picture half as a region of a page (trimmed, its trim as margins);
    // none when the page cannot take them.
    using Regions = std::map<std::tuple<int, int, int, int>, std::shared_ptr<const engine::AtlasTexture>>;
    [[nodiscard]] Regions place_cells(const std::shared_ptr<const engine::Texture2D>& sheet,
                                      const std::vector<engine::Rect2i>& cells);

    // Placing these cells would grow the last page: the page and the height it would need. The
    // taller picture can be made off the main thread (grown(), which only reads the page) and
    // taken between frames (take_grown()), so the placing itself then only copies its pieces.
    struct Growth {
        std::shared_ptr<engine::Texture> page;
        int height = 0;
        std::uint64_t version = 0;  // the page's when asked: a page changed since is not replaced
    };
    [[nodiscard]] std::optional<Growth> growth_for(const std::shared_ptr<const engine::Texture2D>& sheet,
                                                   const std::vector<engine::Rect2i>& cells);
    [[nodiscard]] static engine::Image grown(const engine::Image& page, int height);
    // False (nothing changed) when the page changed since the growth was asked for.
    static bool take_grown(const Growth& growth, engine::Image grown);

    // Pages some frames still draw from.
    [[nodiscard]] std::size_t live_pages() const;

private:
    struct Piece {
        engine::Rect2i cell;  // in the sheet
        engine::Rect2i used;  // the visible part of the cell, in the sheet (at least one pixel)
        engine::Vector2i at;  // where `used` sits in the page's picture half
    };
    struct Placed {
        std::weak_ptr<const engine::Texture2D> sheet;
        const engine::Texture* source = nullptr;
        std::vector<Piece> pieces;
    };
    struct Page {
        std::weak_ptr<engine::Texture> texture;
        int x = 0, y = 0, shelf = 0;  // the shelf packer's cursor in the picture half
        std::vector<Placed> sheets;
    };
    struct Found {
        std::shared_ptr<engine::Texture> page;
        const std::vector<Piece>* pieces = nullptr;
    };

    Found place(const std::shared_ptr<const engine::Texture2D>& sheet, const std::vector<engine::Rect2i>& cells);
    // A sheet placed before with all these cells, or null.
    const Placed* placed_before(const std::shared_ptr<const engine::Texture2D>& sheet,
                                const std::vector<engine::Rect2i>& cells, Page** on);
    [[nodiscard]] static std::vector<Piece> measure(const engine::Image& pixels, const std::vector<engine::Rect2i>& cells);
    [[nodiscard]] static engine::Image rgba_of(const engine::Texture& sheet);
    [[nodiscard]] static bool fits(Page& page, std::vector<Piece>& pieces);

    std::vector<Page> _pages;
};

}  // namespace game
