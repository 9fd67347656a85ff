#include "src/world/texture_atlas.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace game {

namespace {

using engine::Image;
using engine::Vector2i;

// Pages stay registered for the life of the process; held strongly so their pixels do too.
std::unordered_map<const engine::Texture*, std::shared_ptr<engine::Texture>>& page_registry() {
    static std::unordered_map<const engine::Texture*, std::shared_ptr<engine::Texture>> pages;
    return pages;
}

}  // namespace

AtlasPackResult TextureAtlas::pack(const std::vector<Vector2i>& sizes, int gutter) {
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&sizes](std::size_t a, std::size_t b) {
        if (sizes[a].y != sizes[b].y) return sizes[a].y > sizes[b].y;
        if (sizes[a].x != sizes[b].x) return sizes[a].x > sizes[b].x;
        return a < b;
    });
    AtlasPackResult result;
    result.places.assign(sizes.size(), AtlasPlace{-1, 0, 0});
    result.page_sizes.push_back({PAGE_WIDTH, 0});
    int x = gutter;
    int y = gutter;
    int shelf = 0;
    for (const std::size_t i : order) {
        const int w = sizes[i].x;
        const int h = sizes[i].y;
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

Vector2i TextureAtlas::grid_cells(Vector2i picture_size, const AtlasGrid& grid) {
    auto axis = [](int picture, int tile, int margin, int separation) {
        const int stride = tile + separation;
        if (stride <= 0) return 0;
        return std::max(0, (picture - margin + separation) / stride);
    };
    return {axis(picture_size.x, grid.tile_size.x, grid.margin.x, grid.separation.x),
            axis(picture_size.y, grid.tile_size.y, grid.margin.y, grid.separation.y)};
}

Vector2i TextureAtlas::block_size(Vector2i cells, Vector2i tile_size) {
    return {cells.x * (tile_size.x + 2), cells.y * (tile_size.y + 2)};
}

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
            page.blit_rect(source, {from.x, from.y, 1, 1}, {to.x - 1, to.y - 1});
            page.blit_rect(source, {from.x + tile.x - 1, from.y, 1, 1}, {to.x + tile.x, to.y - 1});
            page.blit_rect(source, {from.x, from.y + tile.y - 1, 1, 1}, {to.x - 1, to.y + tile.y});
            page.blit_rect(source, {from.x + tile.x - 1, from.y + tile.y - 1, 1, 1}, {to.x + tile.x, to.y + tile.y});
        }
    }
}

std::shared_ptr<engine::Texture> TextureAtlas::page_texture(Image page) {
    auto texture = engine::Texture::create(std::move(page));
    register_page(texture);
    return texture;
}

void TextureAtlas::register_page(const std::shared_ptr<engine::Texture>& texture) {
    if (texture) page_registry()[texture.get()] = texture;
}

bool TextureAtlas::is_page(const engine::Texture2D* texture) {
    const auto* own = dynamic_cast<const engine::Texture*>(texture);
    return own && page_registry().contains(own);
}

std::optional<Image> TextureAtlas::image(const engine::Texture2D* texture) {
    if (!texture) return std::nullopt;
    if (is_page(texture)) return static_cast<const engine::Texture*>(texture)->image();
    return image_of(texture);
}

std::optional<Image> TextureAtlas::picture(const engine::Texture2D* texture) {
    if (!texture) return std::nullopt;
    const engine::Texture* source = texture->get_source();
    if (source && source != texture && is_page(source)) {
        const engine::Rect2 region = texture->get_source_region();
        return source->image().get_region({static_cast<int>(region.position.x), static_cast<int>(region.position.y),
                                           static_cast<int>(region.size.x), static_cast<int>(region.size.y)});
    }
    return image_of(texture);
}

std::optional<Image> TextureAtlas::image_of(const engine::Texture2D* texture) {
    if (!texture) return std::nullopt;
    Image picture = texture->get_image();
    if (picture.is_empty()) return std::nullopt;
    if (picture.get_format() != Image::Format::RGBA8) picture.convert(Image::Format::RGBA8);
    return picture;
}

}  // namespace game
