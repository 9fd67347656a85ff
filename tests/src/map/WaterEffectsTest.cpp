// Water and magma materials on marked tiles: which marks count, what a tile gets and
// gets back, light-emitting tiles, run-time variants, priming, the waterfall material,
// the palette and the shore mask.

#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture.h"
#include "src/map/water_effects.h"
#include "src/map/water_material.h"
#include "src/map/water_palette.h"
#include "src/world/tileset_utils.h"
#include "tests/src/map/water_fixture.h"

namespace {

using engine::Color;
using game::WaterEffects;
using game::WaterMaterial;
using waterfix::T;

const Color WATER{0.1f, 0.3f, 0.5f, 1.0f};

// Gives 0 for a tile without a material and also for one whose material is of another class, so a
// 0 alone does not show that the tile has no material.
int effect_of(const engine::TileData* data) {
    const auto* water = dynamic_cast<const WaterMaterial*>(data->get_material().get());
    return water ? water->water_effect : 0;
}

// The bare pointer is only compared for identity. The tile's material keeps the shader alive, so
// it must not be held after that material is replaced.
const engine::Shader* shader_of(const engine::TileData* data) {
    const auto* shaded = dynamic_cast<const engine::ShaderMaterial*>(data->get_material().get());
    return shaded ? shaded->get_shader().get() : nullptr;
}

TEST(WaterEffectsTest, OnlyMarksOneAndFourGetAMaterialAndAMarkSetBackToZeroRestoresTheEarlierOne) {
    auto tiles = waterfix::make_tileset();
    // A mark's place in this list is also its tile's column in the one-row picture, so the cases
    // below look up both by the same index.
    const std::vector<int> marks = {1, 4, 2, 3, 5, 7};
    waterfix::add_source(*tiles, 0, waterfix::row_picture(6, WATER), marks);
    const auto earlier = std::make_shared<engine::Material>(engine::BlendMode::ADD);
    // This has to come before priming: the water material remembers the material it replaces, and
    // that is what the tile gets back at the end.
    waterfix::tile(*tiles, 0, 1)->set_material(earlier);  // the magma tile had a material before
    EXPECT_EQ(WaterEffects::prime_source(*tiles, 0), 2);

    const struct {
        int index;
        int effect;
        const engine::Shader* shader;
    } cases[] = {{0, 1, WaterEffects::surface_shader().get()}, {1, 4, WaterEffects::magma_shader().get()},
                 {2, 0, nullptr}, {3, 0, nullptr}, {4, 0, nullptr}, {5, 0, nullptr}};
    for (const auto& c : cases) {
        const engine::TileData* data = waterfix::tile(*tiles, 0, c.index);
        EXPECT_EQ(WaterEffects::kind(tiles.get(), data), c.effect) << "mark " << marks[c.index];
        EXPECT_EQ(effect_of(data), c.effect) << "mark " << marks[c.index];
        // A null shader in the table means that no shader is expected, and the effect of 0 has
        // already been checked for those tiles.
        if (c.shader) {
            EXPECT_EQ(shader_of(data), c.shader) << "mark " << marks[c.index];
        }
    }
    // A null surface shader would have made the loop skip its comparison for mark 1, so this shows
    // that the comparison did take place.
    ASSERT_NE(WaterEffects::surface_shader(), nullptr);
    EXPECT_EQ(dynamic_cast<const WaterMaterial*>(waterfix::tile(*tiles, 0, 1)->get_material().get())
                  ->water_original_material,
              earlier);

    // Back to 0: the water tile regains none, the magma tile its own material.
    for (int index : {0, 1}) {
        engine::TileData* data = waterfix::tile(*tiles, 0, index);
        // Changing the mark comes first, then apply is run on that single tile. The rest of the
        // source is not primed again.
        data->set_custom_data(WaterEffects::CUSTOM_DATA, 0);
        WaterEffects::apply(*tiles, 0, {index, 0}, data);
    }
    EXPECT_EQ(waterfix::tile(*tiles, 0, 0)->get_material(), nullptr);
    EXPECT_EQ(waterfix::tile(*tiles, 0, 1)->get_material(), earlier);
}

TEST(WaterEffectsTest, SurfaceUniformsFollowTheTileAndTheWaterTilesOfItsSource) {
    auto tiles = waterfix::make_tileset();
    engine::Image picture = waterfix::row_picture(2, WATER);
    // The ground must be dark, since bright pixels are dropped from the mean anyway and would
    // prove nothing. If this tile were averaged in, blue would be (0.1 + 0.5) / 2 = 0.3 and the
    // deep blue 0.234 instead of 0.39, far outside the tolerance.
    picture.fill_rect({0, 0, T, T}, {0.1f, 0.4f, 0.1f, 1.0f});  // a dark ground beside the water: left out
    waterfix::add_source(*tiles, 0, picture, {0, 1});
    WaterEffects::prime_source(*tiles, 0);
    const auto* material = dynamic_cast<const engine::ShaderMaterial*>(waterfix::tile(*tiles, 0, 1)->get_material().get());
    ASSERT_NE(material, nullptr);
    // std::get throws when the parameter holds another type, so each lookup checks the uniform's
    // type as well as its value.
    const auto colour = [&](const char* name) { return std::get<Color>(material->get_shader_parameter(name)); };
    EXPECT_NEAR(colour("deep_color").r, WATER.r * 0.62f, 0.01f);
    EXPECT_NEAR(colour("deep_color").b, WATER.b * 0.78f, 0.01f);
    EXPECT_NEAR(colour("shallow_color").g, WATER.g + (0.7f - WATER.g) * 0.36f, 0.01f);
    EXPECT_EQ(colour("foam_color"), (Color{0.69f, 0.86f, 0.85f, 1.0f}));
    // Both values are in pixels: the water tile is the second column, so its region starts at x =
    // 32, while the size is that of the whole two-tile picture.
    EXPECT_EQ(std::get<engine::Vector2>(material->get_shader_parameter("source_region")), (engine::Vector2{32, 0}));
    EXPECT_EQ(std::get<engine::Vector2>(material->get_shader_parameter("source_size")), (engine::Vector2{64, 32}));
    EXPECT_EQ(std::get<engine::TextureRef>(material->get_shader_parameter("flow_noise")), WaterEffects::noise_texture());
    // Every animation time starts running.
    EXPECT_FLOAT_EQ(std::get<float>(material->get_shader_parameter("animation_time")), -1.0f);
}

TEST(WaterEffectsTest, ALitWaterTileNeverGetsWaterAndRegainsItsEarlierMaterial) {
    auto tiles = waterfix::make_tileset();
    waterfix::add_source(*tiles, 0, waterfix::row_picture(1, WATER), {1});
    engine::TileData* data = waterfix::tile(*tiles, 0, 0);
    WaterEffects::prime_source(*tiles, 0);
    // Without this the null check below could pass on a tile that had never been given water at
    // all.
    ASSERT_EQ(effect_of(data), 1);
    data->set_custom_data("light_energy", 0.8f);
    WaterEffects::apply(*tiles, 0, {0, 0}, data);
    EXPECT_EQ(data->get_material(), nullptr);
    // Lit from the start: counted, never given water; an emitter material stays.
    auto lit = waterfix::make_tileset();
    waterfix::add_source(*lit, 0, waterfix::row_picture(2, WATER), {1, 4});
    waterfix::tile(*lit, 0, 0)->set_custom_data("light_energy", 1.0f);
    auto unshaded = std::make_shared<engine::Material>();
    // This tile has no light energy of its own; its unshaded material alone is what keeps the
    // magma material off it.
    unshaded->set_light_mode(engine::LightMode::UNSHADED);
    waterfix::tile(*lit, 0, 1)->set_material(unshaded);
    // The count is of marked tiles, not of materials handed out: both tiles count here although
    // neither one changes.
    EXPECT_EQ(WaterEffects::prime_source(*lit, 0), 2);
    EXPECT_EQ(waterfix::tile(*lit, 0, 0)->get_material(), nullptr);
    EXPECT_EQ(waterfix::tile(*lit, 0, 1)->get_material(), unshaded);
}

TEST(WaterEffectsTest, PrimingTwiceCountsTheSameAndWritesNothingTheSecondTime) {
    auto tiles = waterfix::make_tileset();
    waterfix::add_source(*tiles, 0, waterfix::row_picture(3, WATER), {1, 0, 4});
    EXPECT_EQ(WaterEffects::prime_source(*tiles, 0), 2);
    // Taken after the first priming, which does write to the tiles. From here on the number must
    // stand still.
    const std::uint64_t version = tiles->get_version();
    const auto first = waterfix::tile(*tiles, 0, 0)->get_material();
    EXPECT_EQ(WaterEffects::prime_source(*tiles, 0), 2);
    EXPECT_EQ(tiles->get_version(), version);
    // Compared as pointers, so a new material with equal parameters in its place would fail too.
    EXPECT_EQ(waterfix::tile(*tiles, 0, 0)->get_material(), first);
    // Nothing to do without the mark's layer or for a source that is not there.
    auto unmarked = waterfix::make_tileset(false);
    waterfix::add_source(*unmarked, 0, waterfix::row_picture(1, WATER));
    EXPECT_EQ(WaterEffects::prime_source(*unmarked, 0), 0);
    EXPECT_EQ(WaterEffects::prime_source(*tiles, 9), 0);
}

TEST(WaterEffectsTest, LayersAreListedOnceWhenTheyHoldWaterAndARuntimeVariantSharesItsAuthoredMaterial) {
    engine::SceneTree tree;
    auto tiles = waterfix::make_tileset();
    waterfix::add_source(*tiles, 0, waterfix::row_picture(3, WATER), {1, 4, 0});
    auto* chunk = tree.get_root()->add_new<engine::Node2D>("Chunk");
    auto* magma = chunk->add_new<engine::TileMapLayer>("Ground");
    auto* mixed = chunk->add_new<engine::TileMapLayer>("GroundOverlay");
    for (auto* layer : {magma, mixed}) layer->set_tile_set(tiles);
    magma->set_cell({0, 0}, 0, {1, 0});
    // The unmarked tile fills the row first; cells 2 and 3 are then overwritten with the water
    // variant, so the layer has to be found by a few cells among plain ones.
    for (int x = 0; x < 5; ++x) mixed->set_cell({x, 0}, 0, {2, 0});
    // A sort variant of the water tile made at run time, placed among plain cells.
    const int variant = game::TilesetUtils::alternative_for_y_sort(tiles.get(), 0, {0, 0}, 12);
    // Alternative 0 is the authored tile itself, so only a larger number shows that a separate
    // variant was made.
    ASSERT_GT(variant, 0);
    mixed->set_cell({2, 0}, 0, {0, 0}, variant);
    mixed->set_cell({3, 0}, 0, {0, 0}, variant);
    // No priming is called in this test: the materials checked below come from this call. The
    // magma layer's tile gets its material as well, but a layer with mark 4 alone is not listed.
    const game::ChunkWater water = WaterEffects::apply_instance(chunk);
    ASSERT_EQ(water.layers.size(), 1u);
    EXPECT_EQ(water.layers[0].get(), mixed);
    EXPECT_EQ(waterfix::tile(*tiles, 0, 0, variant)->get_material(), waterfix::tile(*tiles, 0, 0)->get_material());
    // Two missing materials would also compare equal above, so this shows that the shared one
    // really is water.
    EXPECT_EQ(effect_of(waterfix::tile(*tiles, 0, 0)), 1);
    EXPECT_EQ(effect_of(waterfix::tile(*tiles, 0, 1)), 4);
}

TEST(WaterEffectsTest, PropMaterialFacesItsFallAndTakesTheFamilyColoursOnlyFromATileset) {
    auto tiles = waterfix::make_tileset();
    // Bright and without a mark, so the blue checked further down can only come from the second
    // source.
    waterfix::add_source(*tiles, 0, waterfix::row_picture(1, {0.9f, 0.9f, 0.9f, 1.0f}));  // no water here
    waterfix::add_source(*tiles, 1, waterfix::row_picture(1, WATER), {1});
    const engine::TextureRef picture(engine::Texture::create(engine::Image(64, 96)));
    // No material is made for effect 0, nor, as the next check shows, for a valid effect without a
    // picture.
    EXPECT_EQ(WaterEffects::prop_material(tiles.get(), 0, picture, {0, 2}), nullptr);
    EXPECT_EQ(WaterEffects::prop_material(tiles.get(), 2, nullptr, {0, 2}), nullptr);
    const struct {
        int effect, face;
    } faces[] = {{2, 0}, {3, 1}, {5, 2}};
    // The face is looked up for each effect and is not a fixed offset from it: effect 5 gives face
    // 2.
    for (const auto& c : faces) {
        const auto material = WaterEffects::prop_material(tiles.get(), c.effect, picture, {0, 2});
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(std::get<int>(material->get_shader_parameter("face")), c.face) << c.effect;
        EXPECT_EQ(dynamic_cast<const WaterMaterial*>(material.get())->water_effect, c.effect);
    }
    const auto coloured = WaterEffects::prop_material(tiles.get(), 2, picture, {0, 2});
    // Anchor (0, 2) of a 64 × 96 picture: (16, 80) − (32, 48).
    EXPECT_EQ(std::get<engine::Vector2>(coloured->get_shader_parameter("texture_origin")), (engine::Vector2{-16, 32}));
    // The prop's picture is a texture of its own, not part of a page, so the region starts at (0,
    // 0) and spans all 64 × 96 pixels.
    EXPECT_EQ(std::get<engine::Vector4f>(coloured->get_shader_parameter("atlas_region")),
              (engine::Vector4f{0, 0, 64, 96}));
    EXPECT_NEAR(std::get<Color>(coloured->get_shader_parameter("deep_color")).b, WATER.b * 0.78f, 0.01f);
    const auto plain = WaterEffects::prop_material(nullptr, 2, picture, {0, 2});
    EXPECT_FALSE(plain->get_parameters().contains("deep_color"));  // the shader's default stays
}

TEST(WaterEffectsTest, ThePaletteKeepsDarkOpaquePixelsAndFallsBackWhenEveryPixelIsBright) {
    engine::Image picture(64, 32);
    picture.fill({0.2f, 0.4f, 0.6f, 1.0f});
    picture.fill_rect({32, 0, 32, 32}, {0.95f, 0.95f, 0.95f, 1.0f});  // bright: left out
    // These are 128 of the tile's 1024 pixels. Counted in full they would pull the mean blue from
    // 0.6 down to 0.525, which the tolerance of 0.01 would catch.
    picture.fill_rect({0, 0, 32, 4}, {0.0f, 0.0f, 0.0f, 0.5f});       // half transparent: left out
    const game::WaterGrid grid{{0, 0}, {0, 0}, {T, T}, {0, 0, 64, 32}};
    const Color mean = game::WaterPalette::palette(picture, grid);
    EXPECT_NEAR(mean.r, 0.2f, 0.01f);
    EXPECT_NEAR(mean.b, 0.6f, 0.01f);
    EXPECT_EQ(mean.a, 1.0f);
    engine::Image bright(32, 32);
    bright.fill({0.8f, 0.8f, 0.8f, 1.0f});
    EXPECT_EQ(game::WaterPalette::palette(bright, {{0, 0}, {0, 0}, {T, T}, {0, 0, 32, 32}}),
              game::WaterPalette::DEFAULT_COLOR);
}

TEST(WaterEffectsTest, TheShoreMaskIsOneOnTransparentPixelsFiveSixthsBesideThemAndZeroSixStepsAway) {
    engine::Image picture(64, 32);
    picture.fill({0.2f, 0.4f, 0.6f, 1.0f});
    picture.set_pixel(0, 0, {0, 0, 0, 0});  // one transparent pixel in the first tile
    engine::Image mask(64, 32, engine::Image::Format::L8);
    // Each call handles one tile's rectangle, and both write into the same mask, which has one
    // byte per pixel.
    game::WaterPalette::shore_mask(picture, {0, 0, 32, 32}, {0, 0}, mask);
    game::WaterPalette::shore_mask(picture, {32, 0, 32, 32}, {0, 0}, mask);
    EXPECT_EQ(mask.pixel_ptr(0, 0)[0], 255);
    // 255 × 5/6 is 212.5, which is stored rounded up.
    EXPECT_EQ(mask.pixel_ptr(1, 0)[0], 213);  // 5/6
    // Steps run along rows and columns only: three across and three down make six. If diagonal
    // steps counted, this pixel would be three steps away and not yet zero.
    EXPECT_EQ(mask.pixel_ptr(3, 3)[0], 0);    // six steps
    EXPECT_EQ(mask.pixel_ptr(32, 0)[0], 0);   // the next tile has no transparent pixel of its own
}

}  // namespace
