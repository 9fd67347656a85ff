#pragma once
// Tilesets and pictures built in code for the water tests: one source per picture,
// 32-pixel tiles in a row, the marks and light energies the tests set.

#include <memory>
#include <utility>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/tile/TileMapLayer.h"
#include "engine/tile/TileSet.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "src/map/water_effects.h"

namespace waterfix {

using engine::Color;
using engine::Image;
using engine::Vector2i;

constexpr int T = 32;

// A picture of `tiles` tiles side by side, each filled with `fill`.
inline Image row_picture(int tiles, const Color& fill) {
    Image picture(T * tiles, T);
    picture.fill(fill);
    return picture;
}

// Cuts a transparent corner (rows 0..2 of the tile's left half) into tile `index`.
inline void open_corner(Image& picture, int index) {
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < T / 2; ++x) picture.set_pixel(index * T + x, y, {0, 0, 0, 0});
}

inline std::shared_ptr<engine::TileSet> make_tileset(bool water_layer = true, bool light_layer = true) {
    auto tiles = engine::TileSet::create();
    tiles->set_tile_size({T, T});
    int index = 0;
    if (water_layer) {
        tiles->add_custom_data_layer();
        tiles->set_custom_data_layer_name(index, std::string(game::WaterEffects::CUSTOM_DATA));
        tiles->set_custom_data_layer_type(index++, engine::CustomDataType::INT);
    }
    if (light_layer) {
        tiles->add_custom_data_layer();
        tiles->set_custom_data_layer_name(index, "light_energy");
        tiles->set_custom_data_layer_type(index, engine::CustomDataType::FLOAT);
    }
    return tiles;
}

// Adds a source of the picture with one tile per 32 pixels; marks[i] on tile i (0: none).
inline engine::TileSetAtlasSource* add_source(engine::TileSet& tiles, int id, const Image& picture,
                                              const std::vector<int>& marks = {}) {
    auto source = std::make_unique<engine::TileSetAtlasSource>();
    source->set_texture(engine::Texture::create(picture));
    source->set_texture_region_size({T, T});
    engine::TileSetAtlasSource* held = source.get();
    tiles.add_source(std::move(source), id);
    for (int i = 0; i < picture.get_width() / T; ++i) {
        held->create_tile({i, 0});
        if (i < static_cast<int>(marks.size()) && marks[static_cast<std::size_t>(i)] != 0 &&
            tiles.has_custom_data_layer_by_name(game::WaterEffects::CUSTOM_DATA))
            held->get_tile_data({i, 0}, 0)->set_custom_data(game::WaterEffects::CUSTOM_DATA,
                                                            marks[static_cast<std::size_t>(i)]);
    }
    return held;
}

inline engine::TileData* tile(engine::TileSet& tiles, int source, int index, int alternative = 0) {
    return tiles.get_atlas_source(source)->get_tile_data({index, 0}, alternative);
}

}  // namespace waterfix
