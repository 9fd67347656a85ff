/*
 * Packs pictures into atlas pages and reads pixels back from pages and other textures. Tileset
 * packing is a job moved on by separate steps in a fixed order: begin_pack, read_pack_sources,
 * layout_pack, compose_pack_source for each source, upload_pack_page, finish_pack. Reading,
 * uploading and finishing are repeated until they return true, so the work can be spread over
 * time. pack_all runs the whole chain, while bake_pages stops before the upload and
 * install_baked_pages takes finished pages instead of composing them. The readers at the end use
 * the page registry to tell a shared page from an ordinary texture.
 */
#include "src/world/texture_atlas.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "engine/core/Clock.h"
#include "engine/render/GpuPageTexture.h"
#include "engine/render/Texture2D.h"

namespace game {

namespace {

using engine::Image;
using engine::Vector2i;

// Pages stay registered for the life of the process; held strongly so their pixels do too.
std::unordered_map<const engine::Texture*, std::shared_ptr<engine::Texture>>& page_registry() {
    // The raw pointer is a sound key only because the value keeps the texture alive: its address
    // cannot be reused by another texture while the entry exists.
    static std::unordered_map<const engine::Texture*, std::shared_ptr<engine::Texture>> pages;
    return pages;
}

}  // namespace

// Shelf packing with the tallest first, so that the pictures of a row differ little in height.
// With a gutter of 2, sizes 10x20 and 10x30 put the second at (2, 2) and the first at (14, 2), on
// a page 34 high. Equal sizes keep their input order, so the same input gives the same layout, on
// which install_baked_pages depends.
AtlasPackResult TextureAtlas::pack(const std::vector<Vector2i>& sizes, int gutter) {
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&sizes](std::size_t a, std::size_t b) {
        if (sizes[a].y != sizes[b].y) return sizes[a].y > sizes[b].y;
        if (sizes[a].x != sizes[b].x) return sizes[a].x > sizes[b].x;
        return a < b;
    });
    AtlasPackResult result;
    // Places are stored by input index, not in sorted order; page -1 marks a picture that was not
    // placed. There is at least one page size, even for no input.
    result.places.assign(sizes.size(), AtlasPlace{-1, 0, 0});
    result.page_sizes.push_back({PAGE_WIDTH, 0});
    int x = gutter;
    int y = gutter;
    int shelf = 0;
    for (const std::size_t i : order) {
        const int w = sizes[i].x;
        const int h = sizes[i].y;
        // A picture too large for an empty page, or with a negative side, is skipped and keeps
        // page -1 without disturbing the others.
        if (w < 0 || h < 0 || w + 2 * gutter > PAGE_WIDTH || h + 2 * gutter > PAGE_MAX_HEIGHT) continue;
        if (x + w + gutter > PAGE_WIDTH) {
            x = gutter;
            y += shelf + gutter;
            shelf = 0;
        }
        if (y + h + gutter > PAGE_MAX_HEIGHT) {
            result.page_sizes.push_back({PAGE_WIDTH, 0});
            x = gutter;
            y = gutter;
            shelf = 0;
        }
        const int page = static_cast<int>(result.page_sizes.size()) - 1;
        result.places[i] = {page, x, y};
        shelf = std::max(shelf, h);
        // Pages are only as high as their lowest picture plus the gutter, not the full maximum.
        result.page_sizes.back().y = std::max(result.page_sizes.back().y, y + h + gutter);
        x += w + gutter;
    }
    return result;
}

std::vector<Image> TextureAtlas::blank_pages(const std::vector<Vector2i>& sizes) {
    std::vector<Image> pages;
    pages.reserve(sizes.size());
    for (const Vector2i size : sizes) pages.emplace_back(size.x, size.y, Image::Format::RGBA8);
    return pages;
}

// Counts the whole tiles along each axis. The separation is added once because the last tile needs
// none after it: a width of 100 with tile 16, margin 2 and separation 1 gives 99 / 17 = 5. A
// stride of zero or less, or a margin beyond the picture, gives 0.
Vector2i TextureAtlas::grid_cells(Vector2i picture_size, const AtlasGrid& grid) {
    auto axis = [](int picture, int tile, int margin, int separation) {
        const int stride = tile + separation;
        if (stride <= 0) return 0;
        return std::max(0, (picture - margin + separation) / stride);
    };
    return {axis(picture_size.x, grid.tile_size.x, grid.margin.x, grid.separation.x),
            axis(picture_size.y, grid.tile_size.y, grid.margin.y, grid.separation.y)};
}

// Each tile gets a border of one pixel on every side, hence the 2: 3 by 2 cells of 16 make a block
// of 54 by 36.
Vector2i TextureAtlas::block_size(Vector2i cells, Vector2i tile_size) {
    return {cells.x * (tile_size.x + 2), cells.y * (tile_size.y + 2)};
}

// Copies each tile with its border into the block at `at`, dropping the source's margin and
// separation. For tiles of 16, column 0 starts at at.x + 1 and column 1 at at.x + 19, with the two
// borders between them. The offsets must agree with block_size and with the margin that
// finish_pack reports.
void TextureAtlas::compose_block(const Image& source, const AtlasGrid& grid, Vector2i cells, Image& page,
                                 Vector2i at) {
    const Vector2i tile = grid.tile_size;
    for (int row = 0; row < cells.y; ++row) {
        for (int col = 0; col < cells.x; ++col) {
            const Vector2i from{grid.margin.x + col * (tile.x + grid.separation.x),
                                grid.margin.y + row * (tile.y + grid.separation.y)};
            const Vector2i to{at.x + 1 + col * (tile.x + 2), at.y + 1 + row * (tile.y + 2)};
            page.blit_rect(source, {from, tile}, to);
            // Repeat the edges into the border so sampling at a tile's edge sees the tile itself.
            page.blit_rect(source, {from.x, from.y, 1, tile.y}, {to.x - 1, to.y});
            page.blit_rect(source, {from.x + tile.x - 1, from.y, 1, tile.y}, {to.x + tile.x, to.y});
            page.blit_rect(source, {from.x, from.y, tile.x, 1}, {to.x, to.y - 1});
            page.blit_rect(source, {from.x, from.y + tile.y - 1, tile.x, 1}, {to.x, to.y + tile.y});
            // The four corner pixels of the border, which the edge strips above do not cover; a
            // filtered sample at a tile's corner reaches them.
            page.blit_rect(source, {from.x, from.y, 1, 1}, {to.x - 1, to.y - 1});
            page.blit_rect(source, {from.x + tile.x - 1, from.y, 1, 1}, {to.x + tile.x, to.y - 1});
            page.blit_rect(source, {from.x, from.y + tile.y - 1, 1, 1}, {to.x - 1, to.y + tile.y});
            page.blit_rect(source, {from.x + tile.x - 1, from.y + tile.y - 1, 1, 1}, {to.x + tile.x, to.y + tile.y});
        }
    }
}

// Candidates without a texture are dropped here, so later indices into job.candidates count only
// those that remain.
TilesetPackJob TextureAtlas::begin_pack(std::vector<PackSource> candidates) {
    TilesetPackJob job;
    for (auto& c : candidates)
        if (c.texture) job.candidates.push_back(std::move(c));
    return job;
}

// Reads candidates until the deadline and returns true once all are done. The clock is checked
// after each one, so every call makes progress even when the deadline has passed; a negative
// deadline means no limit.
bool TextureAtlas::read_pack_sources(TilesetPackJob& job, std::int64_t deadline_usec) {
    while (job.next < job.candidates.size()) {
        // Advanced before the candidate is judged, so one that is passed over is not looked at
        // again.
        const std::size_t index = job.next++;
        const PackSource& c = job.candidates[index];
        if (auto picture = image_of(c.texture.get()); picture && !c.has_multi_cell_tile) {
            const Vector2i cells = grid_cells(picture->get_size(), c.grid);
            const Vector2i block = block_size(cells, c.grid.tile_size);
            // The same limits as pack applies with a gutter of 0, so every source accepted here
            // gets a place.
            if (block.x > 0 && block.y > 0 && block.x <= PAGE_WIDTH && block.y <= PAGE_MAX_HEIGHT) {
                // These lists grow together: entry i of each belongs to the same source, and
                // `sources` leads back to its candidate.
                job.sources.push_back(index);
                job.images.push_back(std::move(*picture));
                job.grids.push_back(cells);
                job.sizes.push_back(block);
                job.tiles.push_back(c.grid.tile_size);
                job.margins.push_back(c.grid.margin);
                job.separations.push_back(c.grid.separation);
            }
        }
        if (deadline_usec >= 0 && static_cast<std::int64_t>(engine::Clock::ticks_usec()) >= deadline_usec) break;
    }
    return job.next >= job.candidates.size();
}

void TextureAtlas::layout_pack(TilesetPackJob& job) {
    // No gutter is needed, as every tile already carries its own border.
    const AtlasPackResult result = pack(job.sizes, 0);
    job.pages = blank_pages(result.page_sizes);
    job.at = result.places;
}

// Does nothing for an index out of range or a source already composed, whose image is empty by
// then. Needs the layout to be done.
void TextureAtlas::compose_pack_source(TilesetPackJob& job, std::size_t index) {
    if (index >= job.sources.size() || index >= job.at.size() || job.images[index].is_empty()) return;
    const AtlasPlace place = job.at[index];
    const AtlasGrid grid{job.tiles[index], job.margins[index], job.separations[index]};
    compose_block(job.images[index], grid, job.grids[index], job.pages[static_cast<std::size_t>(place.page)],
                  {place.x, place.y});
    job.images[index] = Image();  // composed: the source's copy is no longer needed
}

// Uploads at most one page per call; the number of textures made so far is the index of the next
// page. Composing must be over by then, since the page's pixels are moved away.
bool TextureAtlas::upload_pack_page(TilesetPackJob& job) {
    // The page's pixels move into its texture: the job keeps only how many pages there are.
    if (job.textures.size() < job.pages.size())
        job.textures.push_back(page_texture(std::move(job.pages[job.textures.size()])));
    return job.textures.size() >= job.pages.size();
}

// Hands each source's new location to `repoint`, under the same deadline rule as reading. The
// counter moves on first, so no source is reported twice.
bool TextureAtlas::finish_pack(TilesetPackJob& job, const std::function<void(const PackedSource&)>& repoint,
                               std::int64_t deadline_usec) {
    while (job.installed < job.sources.size()) {
        const std::size_t i = job.installed++;
        const AtlasPlace place = job.at[i];
        if (place.page < 0 || static_cast<std::size_t>(place.page) >= job.textures.size()) continue;
        PackedSource packed;
        packed.source = job.sources[i];
        packed.page = job.textures[static_cast<std::size_t>(place.page)];
        packed.block = {place.x, place.y, job.sizes[i].x, job.sizes[i].y};
        packed.name = job.candidates[job.sources[i]].picture_name;
        // The first tile lies one pixel inside its block, past the border: a block at (0, 54)
        // gives a margin of (1, 55).
        packed.margin = {place.x + 1, place.y + 1};
        if (repoint) repoint(packed);
        if (deadline_usec >= 0 && static_cast<std::int64_t>(engine::Clock::ticks_usec()) >= deadline_usec) break;
    }
    return job.installed >= job.sources.size();
}

// An empty job counts as fully read, which also avoids dividing by zero.
double TextureAtlas::pack_read_fraction(const TilesetPackJob& job) {
    return job.candidates.empty() ? 1.0 : static_cast<double>(job.next) / static_cast<double>(job.candidates.size());
}

double TextureAtlas::pack_upload_fraction(const TilesetPackJob& job) {
    return job.pages.empty() ? 1.0 : static_cast<double>(job.textures.size()) / static_cast<double>(job.pages.size());
}

void TextureAtlas::pack_all(TilesetPackJob& job, const std::function<void(const PackedSource&)>& repoint) {
    while (!read_pack_sources(job)) {
    }
    layout_pack(job);
    for (std::size_t i = 0; i < pack_source_count(job); ++i) compose_pack_source(job, i);
    while (!upload_pack_page(job)) {
    }
    while (!finish_pack(job, repoint)) {
    }
}

// Runs the same reading and layout as a live pack but returns the pages as plain images, without
// making or registering textures.
std::vector<Image> TextureAtlas::bake_pages(std::vector<PackSource> candidates) {
    TilesetPackJob job = begin_pack(std::move(candidates));
    while (!read_pack_sources(job)) {
    }
    layout_pack(job);
    for (std::size_t i = 0; i < pack_source_count(job); ++i) compose_pack_source(job, i);
    return std::move(job.pages);
}

// Works out the layout again from the candidates and points them at pages made earlier. It
// succeeds only if the number of pages and each page's size match that layout; otherwise it
// returns false before anything was registered or repointed.
bool TextureAtlas::install_baked_pages(std::vector<PackSource> candidates,
                                       const std::vector<std::shared_ptr<engine::Texture>>& pages,
                                       const std::function<void(const PackedSource&)>& repoint) {
    TilesetPackJob job = begin_pack(std::move(candidates));
    while (!read_pack_sources(job)) {
    }
    const AtlasPackResult layout = pack(job.sizes, 0);
    if (pages.size() != layout.page_sizes.size()) return false;
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (!pages[i] || pages[i]->get_sizei() != layout.page_sizes[i]) return false;
    job.at = layout.places;
    for (const auto& page : pages) register_page(page);
    job.textures = pages;
    // The pixels are already in the given pages, so the copies read for measuring can go;
    // finish_pack uses only sizes and places.
    job.images.clear();
    while (!finish_pack(job, repoint)) {
    }
    return true;
}

std::shared_ptr<engine::Texture> TextureAtlas::page_texture(Image page) {
    // Every reader of tile pixels has read by the time the first chunk is drawn: from then on
    // the page's pixels live on the GPU only (and are read back for a reader that comes later).
    std::shared_ptr<engine::Texture> texture = engine::GpuPageTexture::create(std::move(page));
    register_page(texture);
    return texture;
}

void TextureAtlas::register_page(const std::shared_ptr<engine::Texture>& texture) {
    if (texture) page_registry()[texture.get()] = texture;
}

// True for a registered page itself, not for a sub-picture cut from one. Null gives false, as the
// cast then yields null.
bool TextureAtlas::is_page(const engine::Texture2D* texture) {
    const auto* own = dynamic_cast<const engine::Texture*>(texture);
    return own && page_registry().contains(own);
}

// Lends a pointer to pixels already in memory and returns null where they would have to be read
// back from the GPU. The image belongs to the texture, so the caller must not keep the pointer
// beyond it.
const Image* TextureAtlas::kept_pixels(const engine::Texture2D* texture) {
    const auto* own = dynamic_cast<const engine::Texture*>(texture);
    if (!own || own->get_source() != own) return nullptr;
    if (!own->keeps_pixels_on_gpu()) return own->image().is_empty() ? nullptr : &own->image();
    // This cast relies on keeps_pixels_on_gpu being true for GpuPageTexture alone.
    const auto* page = static_cast<const engine::GpuPageTexture*>(own);
    const bool kept = page->in_memory() && !page->blank_in_memory() && !page->picture_in_memory().is_empty();
    return kept ? &page->picture_in_memory() : nullptr;
}

// A page is returned as it is, without the conversion and the empty check that image_of applies to
// other textures.
std::optional<Image> TextureAtlas::image(const engine::Texture2D* texture) {
    if (!texture) return std::nullopt;
    if (is_page(texture)) return static_cast<const engine::Texture*>(texture)->get_image();
    return image_of(texture);
}

// For a sub-picture of a page, returns only its own region; a page passed directly is its own
// source and comes back whole through image_of.
std::optional<Image> TextureAtlas::picture(const engine::Texture2D* texture) {
    if (!texture) return std::nullopt;
    const engine::Texture* source = texture->get_source();
    if (source && source != texture && is_page(source)) {
        const engine::Rect2 region = texture->get_source_region();
        const engine::Rect2i cut{static_cast<int>(region.position.x), static_cast<int>(region.position.y),
                                 static_cast<int>(region.size.x), static_cast<int>(region.size.y)};
        // Cuts from the pixels in memory when there are some, which spares fetching the entire
        // page for one small region.
        if (const Image* kept = kept_pixels(source)) return kept->get_region(cut);
        return source->get_image().get_region(cut);
    }
    return image_of(texture);
}

// Gives the pixels as RGBA8, or nothing for a null texture or an empty image, so callers need not
// check the format.
std::optional<Image> TextureAtlas::image_of(const engine::Texture2D* texture) {
    if (!texture) return std::nullopt;
    Image picture = texture->get_image();
    if (picture.is_empty()) return std::nullopt;
    if (picture.get_format() != Image::Format::RGBA8) picture.convert(Image::Format::RGBA8);
    return picture;
}

}  // namespace game
