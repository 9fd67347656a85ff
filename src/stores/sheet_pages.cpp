/*
 * Cuts the frames of a sheet down to their visible pixels and packs them, with their mask, onto
 * large shared textures. pack() and place_cells() both go through place(), which looks for an
 * earlier placing, else measures the cells, lets fits() find room and copies the pixels. _pages
 * holds textures and sheets only by weak pointer, and dead entries are dropped when
 * placed_before() runs. growth_for(), grown() and take_grown(), called in that order before a
 * placing, make the last page taller ahead of time.
 */
#include "src/stores/sheet_pages.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

#include "engine/core/Rect2.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/Image.h"

namespace game {

namespace {

constexpr int HALF = SheetPages::MAX_SIDE / 2;

// The whole-pixel cell an unmargined region of a plain sheet covers; nullopt otherwise.
std::optional<engine::Rect2i> cell_of(const engine::TextureRef& frame, const engine::Texture2D** sheet) {
    const auto* atlas = dynamic_cast<const engine::AtlasTexture*>(frame.get());
    if (!atlas || !atlas->get_atlas() || !dynamic_cast<const engine::Texture*>(atlas->get_atlas().get())) return std::nullopt;
    const engine::Rect2 margin = atlas->get_margin();
    if (margin.position != engine::Vector2{} || margin.size != engine::Vector2{}) return std::nullopt;
    const engine::Rect2 r = atlas->get_region();
    const engine::Rect2i cell{static_cast<int>(r.position.x), static_cast<int>(r.position.y), static_cast<int>(r.size.x),
                              static_cast<int>(r.size.y)};
    if (static_cast<float>(cell.position.x) != r.position.x || static_cast<float>(cell.position.y) != r.position.y ||
        static_cast<float>(cell.size.x) != r.size.x || static_cast<float>(cell.size.y) != r.size.y)
        return std::nullopt;
    const engine::Vector2i size = static_cast<const engine::Texture*>(atlas->get_atlas().get())->get_sizei();
    // The mask half must exist beside the cell, as the tint shader reads it.
    if (!cell.has_area() || cell.position.x < 0 || cell.position.y < 0 || cell.end().x > size.x / 2 ||
        cell.end().y > size.y)
        return std::nullopt;
    *sheet = atlas->get_atlas().get();
    return cell;
}

auto key_of(const engine::Rect2i& r) { return std::make_tuple(r.position.x, r.position.y, r.size.x, r.size.y); }

}  // namespace

// Works in two passes: the first checks every frame and gathers the distinct cells, the second
// swaps the textures. One frame that does not qualify, or comes from a second sheet, returns the
// input before a page is touched.
std::shared_ptr<engine::SpriteFrames> SheetPages::pack(const std::shared_ptr<engine::SpriteFrames>& frames) {
    if (!frames) return frames;
    const engine::Texture2D* sheet = nullptr;
    std::shared_ptr<const engine::Texture2D> sheet_ref;
    std::vector<engine::Rect2i> cells;
    std::set<std::tuple<int, int, int, int>> seen;
    const std::vector<std::string> names = frames->get_animation_names();
    for (const std::string& name : names)
        for (int i = 0; i < frames->get_frame_count(name); ++i) {
            const engine::TextureRef frame = frames->get_frame_texture(name, i);
            const engine::Texture2D* source = nullptr;
            const auto cell = cell_of(frame, &source);
            if (!cell || (sheet && source != sheet)) return frames;
            if (!sheet) sheet_ref = static_cast<const engine::AtlasTexture*>(frame.get())->get_atlas();
            sheet = source;
            if (seen.insert(key_of(*cell)).second) cells.push_back(*cell);
        }
    if (!sheet) return frames;
    const Regions placed = place_cells(sheet_ref, cells);
    if (placed.empty()) return frames;
    auto packed = std::make_shared<engine::SpriteFrames>(*frames);
    for (const std::string& name : names)
        for (int i = 0; i < frames->get_frame_count(name); ++i) {
            const engine::Texture2D* source = nullptr;
            const engine::Rect2i cell = *cell_of(frames->get_frame_texture(name, i), &source);
            packed->set_frame(name, i, placed.at(key_of(cell)), frames->get_frame_duration(name, i));
        }
    return packed;
}

SheetPages::Regions SheetPages::place_cells(const std::shared_ptr<const engine::Texture2D>& sheet,
                                            const std::vector<engine::Rect2i>& cells) {
    Regions regions;
    const Found found = place(sheet, cells);
    if (!found.page) return regions;
    for (const Piece& p : *found.pieces) {
        // The margin holds the trimmed left and top as its position and the trimmed right and
        // bottom as its size. A 32x32 cell at (32, 0) with 16x20 visible pixels at (40, 4) gives
        // (8, 4) and (8, 8).
        const engine::Vector2i before = p.used.position - p.cell.position;
        const engine::Vector2i after = p.cell.end() - p.used.end();
        regions.emplace(key_of(p.cell),
                        engine::AtlasTexture::create(found.page, engine::Rect2(p.at.to_float(), p.used.size.to_float()),
                                                     engine::Rect2(before.to_float(), after.to_float())));
    }
    return regions;
}

// Dropping a dead sheet does not move the page's cursor back, so its room stays taken until the
// whole page goes. The erasing can also shift both vectors, so pointers to pages or pieces from an
// earlier call must not be kept.
const SheetPages::Placed* SheetPages::placed_before(const std::shared_ptr<const engine::Texture2D>& sheet,
                                                   const std::vector<engine::Rect2i>& cells, Page** on) {
    std::erase_if(_pages, [](const Page& page) { return page.texture.expired(); });
    const auto* source = static_cast<const engine::Texture*>(sheet.get());
    for (Page& page : _pages) {
        std::erase_if(page.sheets, [](const Placed& placed) { return placed.sheet.expired(); });
        for (const Placed& placed : page.sheets) {
            if (placed.source != source || placed.sheet.lock() != sheet) continue;
            // One earlier placing must hold all the cells. With A and B placed, asking for B and C
            // finds nothing, and both are placed as a new entry.
            const bool all = std::all_of(cells.begin(), cells.end(), [&](const engine::Rect2i& cell) {
                return std::any_of(placed.pieces.begin(), placed.pieces.end(),
                                   [&](const Piece& piece) { return piece.cell == cell; });
            });
            if (all) {
                *on = &page;
                return &placed;
            }
        }
    }
    return nullptr;
}

// An empty image means the sheet is RGBA8 already and its own picture can be read without a copy;
// callers test is_empty() to choose.
engine::Image SheetPages::rgba_of(const engine::Texture& sheet) {
    const engine::Image& kept = sheet.image();
    return kept.get_format() == engine::Image::Format::RGBA8 ? engine::Image{} : kept.converted(engine::Image::Format::RGBA8);
}

std::vector<SheetPages::Piece> SheetPages::measure(const engine::Image& pixels, const std::vector<engine::Rect2i>& cells) {
    std::vector<Piece> pieces;
    pieces.reserve(cells.size());
    for (const engine::Rect2i& cell : cells) {
        // The used rect counts from the cut-out cell, so the cell's position is added back: (8, 4)
        // in a cell at (32, 0) becomes (40, 4) in the sheet.
        const engine::Rect2i used = pixels.get_region(cell).get_used_rect();
        // An empty cell keeps one transparent pixel, so its frame stays a region like any other.
        pieces.push_back({cell, used.has_area() ? engine::Rect2i{cell.position + used.position, used.size}
                                                : engine::Rect2i{cell.position, {1, 1}},
                          {}});
    }
    return pieces;
}

std::optional<SheetPages::Growth> SheetPages::growth_for(const std::shared_ptr<const engine::Texture2D>& sheet,
                                                         const std::vector<engine::Rect2i>& cells) {
    Page* on = nullptr;
    if (!sheet || placed_before(sheet, cells, &on) || _pages.empty()) return std::nullopt;
    const auto* source = static_cast<const engine::Texture*>(sheet.get());
    const engine::Image converted = rgba_of(*source);
    std::vector<Piece> pieces = measure(converted.is_empty() ? source->image() : converted, cells);
    // fits() moves the cursor of the page it gets, so it works on a copy here and the real page
    // stays as it was. The height must be worked out as in place(): y = 200 and a shelf of 100
    // need 300 rows, so 256 becomes 512.
    Page trial = _pages.back();
    const std::shared_ptr<engine::Texture> texture = trial.texture.lock();
    if (!texture || !fits(trial, pieces)) return std::nullopt;  // a new page: nothing to grow
    const int needed = trial.y + trial.shelf;
    if (needed <= texture->get_sizei().y) return std::nullopt;
    int height = std::max(FIRST_HEIGHT, texture->get_sizei().y);
    while (height < needed) height *= 2;
    return Growth{texture, std::min(MAX_SIDE, height), texture->get_version()};
}

engine::Image SheetPages::grown(const engine::Image& page, int height) {
    engine::Image taller(MAX_SIDE, std::min(MAX_SIDE, height));
    // Old pixels keep their coordinates, so regions already cut from the page stay valid.
    taller.blit_rect(page, {{0, 0}, page.get_size()}, {0, 0});
    return taller;
}

bool SheetPages::take_grown(const Growth& growth, engine::Image grown) {
    if (!growth.page || growth.page->get_version() != growth.version || grown.get_height() <= growth.page->get_sizei().y)
        return false;
    // Updating the same texture object lets the frames that hold it follow; a new object would
    // leave them on the old picture.
    growth.page->update(std::move(grown));
    return true;
}

SheetPages::Found SheetPages::place(const std::shared_ptr<const engine::Texture2D>& sheet,
                                    const std::vector<engine::Rect2i>& cells) {
    // A sheet placed before, with every cell these frames need, is reused.
    Page* on = nullptr;
    if (const Placed* placed = placed_before(sheet, cells, &on)) return {on->texture.lock(), &placed->pieces};
    const auto* source = static_cast<const engine::Texture*>(sheet.get());
    const engine::Image converted = rgba_of(*source);
    const engine::Image& pixels = converted.is_empty() ? source->image() : converted;
    // Distance from a pixel to its mask in the sheet, which can differ from the page's HALF. In a
    // sheet 512 wide, a piece at x = 40 has its mask at 296; placed at x = 100, that mask goes to
    // 2148.
    const int mask_shift = pixels.get_width() / 2;
    std::vector<Piece> pieces = measure(pixels, cells);
    Page* page = _pages.empty() ? nullptr : &_pages.back();
    // Only the last page is tried. When fits() succeeds it has already moved the page's cursor and
    // filled in each piece's `at`.
    if (!page || !fits(*page, pieces)) {
        Page fresh;
        if (!fits(fresh, pieces)) return {};
        _pages.push_back(std::move(fresh));
        page = &_pages.back();
    }
    std::shared_ptr<engine::Texture> texture = page->texture.lock();
    const int needed = page->y + page->shelf;
    const int had = texture ? texture->get_sizei().y : 0;
    auto copy_pieces = [&](auto&& put) {
        for (const Piece& piece : pieces) {
            put(pixels.get_region(piece.used), piece.at);
            put(pixels.get_region({piece.used.position + engine::Vector2i{mask_shift, 0}, piece.used.size}),
                piece.at + engine::Vector2i{HALF, 0});
        }
    };
    // A piece takes at least three rows with its border, so a page without a texture comes through
    // here, and the other branch has a texture to update.
    if (needed > had) {
        // Height doubles, so a page is rebuilt and uploaded whole only a few times.
        int height = std::max(FIRST_HEIGHT, had);
        while (height < needed) height *= 2;
        engine::Image taller = texture ? grown(texture->image(), height) : engine::Image(MAX_SIDE, std::min(MAX_SIDE, height));
        copy_pieces([&](const engine::Image& part, engine::Vector2i at) {
            taller.blit_rect(part, {{0, 0}, part.get_size()}, at);
        });
        if (texture) texture->update(std::move(taller));
        else texture = engine::Texture::create(std::move(taller));
    } else {
        // Only the new pieces' rows go up again.
        copy_pieces([&](const engine::Image& part, engine::Vector2i at) { texture->update_region(part, at); });
    }
    // The page keeps only a weak pointer, so the returned Found has to hold a new texture until
    // regions are cut from it.
    page->texture = texture;
    page->sheets.push_back({sheet, source, std::move(pieces)});
    return {texture, &page->sheets.back().pieces};
}

bool SheetPages::fits(Page& page, std::vector<Piece>& pieces) {
    // Tallest first, in shelves across the picture half.
    std::vector<std::size_t> order(pieces.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return pieces[a].used.size.y > pieces[b].used.size.y; });
    // The cursor is worked on in locals and written back only on success, so a refusal leaves the
    // page unchanged. A later sheet goes on with the open shelf, which may still get taller
    // because nothing lies below it.
    int x = page.x, y = page.y, shelf = page.shelf;
    for (std::size_t i : order) {
        const int w = pieces[i].used.size.x + 2 * PAD, h = pieces[i].used.size.y + 2 * PAD;
        if (w > HALF) return false;
        // Pieces 1000 wide take 1002 with their border: two fit in 2048 and the third starts a
        // shelf. With heights of 30, 20 and 10 they land at (1, 1), (1003, 1) and (1, 33) of an
        // empty page.
        if (x + w > HALF) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        if (y + h > MAX_SIDE) return false;
        pieces[i].at = {x + PAD, y + PAD};
        x += w;
        shelf = std::max(shelf, h);
    }
    page.x = x;
    page.y = y;
    page.shelf = shelf;
    return true;
}

// Counts without erasing, since expired pages stay in _pages until the next placed_before().
std::size_t SheetPages::live_pages() const {
    return static_cast<std::size_t>(
        std::count_if(_pages.begin(), _pages.end(), [](const Page& page) { return !page.texture.expired(); }));
}

}  // namespace game
