/*
 * Checks the tile helpers that need little or no tileset: opacity of picture regions, alpha lookup
 * at a point of a texture, cache key text, schema order and the shared highlight material. Most
 * tests build a small picture with a few known texels and ask about points on and just beyond its
 * edges. The last one reads the packaged tileset as JSON and compares it with WORLD_SCHEMA, so the
 * file and the code have to change together.
 */
#include "src/world/tileset_utils.h"

#include <gtest/gtest.h>

#include "engine/io/Files.h"
#include "engine/core/Value.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/Texture.h"

namespace {

using engine::Color;
using engine::Image;
using engine::Rect2i;
using game::TilesetUtils;

TEST(TilesetUtils, OpaqueOnlyWhenEveryFrameIsFullyOpaque) {
    Image picture(64, 32);
    picture.fill(Color(0.3f, 0.6f, 0.2f, 1.0f));
    // Frame 1 covers columns 0 to 31 and frame 2 columns 32 to 63, so the texel changed at column
    // 40 spoils only frame 2.
    const std::vector<Rect2i> two_frames{{0, 0, 32, 32}, {32, 0, 32, 32}};
    EXPECT_TRUE(TilesetUtils::frames_opaque(picture, two_frames));
    picture.set_pixel(40, 7, Color(0.3f, 0.6f, 0.2f, 0.5f));  // one half-transparent texel in frame 2
    EXPECT_FALSE(TilesetUtils::frames_opaque(picture, two_frames));
    EXPECT_TRUE(TilesetUtils::frames_opaque(picture, {{0, 0, 32, 32}}));
    // Columns 48 to 79 miss the changed texel at column 40, so the false comes from the bounds
    // alone.
    EXPECT_FALSE(TilesetUtils::frames_opaque(picture, {{48, 0, 32, 32}}));  // runs off the picture
    // L8 has no alpha channel, so a picture in that format counts as opaque whatever it holds.
    EXPECT_TRUE(TilesetUtils::frames_opaque(Image(32, 32, Image::Format::L8), {{0, 0, 32, 32}}));
}

TEST(TilesetUtils, AlphaAtTexelsOfTexturesAndSubPictures) {
    Image picture(8, 8);
    picture.set_pixel(3, 3, Color(1, 1, 1, 1));
    picture.set_pixel(5, 6, Color(1, 1, 1, 0.5f));
    const auto texture = engine::Texture::create(picture);
    // Points are rounded down to a texel: (3.9, 3.1) reads texel (3, 3).
    EXPECT_FLOAT_EQ(TilesetUtils::texture_alpha_at(texture.get(), {3.9f, 3.1f}), 1.0f);
    EXPECT_FLOAT_EQ(TilesetUtils::texture_alpha_at(texture.get(), {-0.5f, 3.0f}), 0.0f);
    // Columns run from 0 to 7, so 8.0 is the first point past the right edge.
    EXPECT_FLOAT_EQ(TilesetUtils::texture_alpha_at(texture.get(), {8.0f, 3.0f}), 0.0f);
    // An 8-bit channel cannot hold 0.5 exactly (128 / 255 is about 0.502), hence the tolerance.
    EXPECT_NEAR(TilesetUtils::texture_alpha_at(texture.get(), {5.5f, 6.5f}), 0.5f, 0.01f);
    // The region starts at (2, 2), so point 1.5 becomes 3.5 in the source, which is texel 3.
    const auto sub = engine::AtlasTexture::create(texture, engine::Rect2(2, 2, 4, 4));
    EXPECT_FLOAT_EQ(TilesetUtils::texture_alpha_at(sub.get(), {1.5f, 1.5f}), 1.0f);  // texel (3, 3) of the source
    EXPECT_FLOAT_EQ(TilesetUtils::texture_alpha_at(sub.get(), {4.5f, 1.5f}), 0.0f);  // outside the sub-picture
    EXPECT_FLOAT_EQ(TilesetUtils::texture_alpha_at(nullptr, {1, 1}), 0.0f);
    // A texture without pixels to read counts as solid, whereas no texture at all gives 0.
    const auto unreadable = engine::Texture::create(Image());
    EXPECT_FLOAT_EQ(TilesetUtils::texture_alpha_at(unreadable.get(), {1, 1}), 1.0f);
}

TEST(TilesetUtils, SchemaKeysAndHighlight) {
    EXPECT_EQ(TilesetUtils::ysort_cache_key(7, 0, 3, 4, 16), "7:0:3:4:16");
    EXPECT_EQ(TilesetUtils::WORLD_SCHEMA.front().name, "layer");
    EXPECT_EQ(TilesetUtils::WORLD_SCHEMA.back().name, "move_speed_percent");
    EXPECT_EQ(TilesetUtils::picture_name("tilesets/global/terrain.png"), "terrain");
    const auto material = TilesetUtils::highlight_tile_material();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(TilesetUtils::highlight_tile_material(), material);  // one shared material
    EXPECT_TRUE(material->get_shader()->has_uniform("highlight_color"));
}

TEST(TilesetUtils, MasterTilesetDeclaresTheWorldSchemaAndFillsEveryTile) {
    const auto text = engine::Files::read_text(std::string(SOURCE_ROOT) + "/tilesets/global.json");
    ASSERT_TRUE(text);
    const engine::Value tileset = engine::val::parse(*text);
    const auto& layers = tileset["custom_data_layers"];
    // Layers are compared by index, so their order in the file matters as well as their names and
    // types.
    for (std::size_t i = 0; i < TilesetUtils::WORLD_SCHEMA.size(); ++i) {
        EXPECT_EQ(layers[i]["name"], std::string(TilesetUtils::WORLD_SCHEMA[i].name));
        EXPECT_EQ(layers[i]["type"], std::string(TilesetUtils::WORLD_SCHEMA[i].type));
    }
    int tiles = 0, lit = 0, fast = 0, water = 0;
    for (const auto& source : tileset["sources"]) {
        for (const auto& tile : source["tiles"]) {
            ++tiles;
            EXPECT_EQ(tile["custom_data"].size(), layers.size());
            lit += tile["custom_data"]["light_energy"].get<double>() > 0;
            fast += tile["custom_data"]["move_speed_percent"].get<int>() != 0;
            water += tile["custom_data"]["water_effect"].get<int>() != 0;
        }
    }
    // Loose lower bounds let tiles be added freely, yet fail if a whole kind of tile loses its
    // data.
    EXPECT_GT(tiles, 30);
    EXPECT_GT(lit, 0);
    EXPECT_GT(fast, 0);
    EXPECT_GT(water, 0);
}

}  // namespace
