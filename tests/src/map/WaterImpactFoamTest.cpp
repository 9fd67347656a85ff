// Foam and droplets where falls land: foot spans, landing lines, joined lines, the
// droplet count, and the per-chunk rebuilds (across chunk borders, on unloading, once
// per frame, legacy keys).

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/SceneTree.h"
#include "engine/render/Node2D.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Sprite2D.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "src/map/water_impact_droplets.h"
#include "src/map/water_impact_foam.h"
#include "src/map/water_impact_patch.h"
#include "tests/src/map/water_fixture.h"

namespace {

using engine::Vector2;
using engine::Vector2i;
using game::LandingSegment;
using game::WaterImpactFoam;
using waterfix::T;

// Only the last row's alpha varies: it is opaque from `from` up to but not including `to`, and
// equal bounds make the whole row transparent. The rows above stay opaque, so a span that differs
// must come from the bottom row.
engine::TextureRef picture_with_bottom_row(int from, int to) {
    engine::Image image(32, 32);
    image.fill({0.3f, 0.5f, 0.7f, 1.0f});
    for (int x = 0; x < 32; ++x) image.set_pixel(x, 31, {0, 0, 0, x >= from && x < to ? 1.0f : 0.0f});
    return engine::TextureRef(engine::Texture::create(std::move(image)));
}

TEST(WaterImpactGeometryTest, FootSpansLandingLinesAndTheirJoins) {
    // A span is measured from the middle of the 32-pixel tile. With no opaque pixel in the row it
    // falls back to the full width, −16 to 16; opaque columns 10 to 20 give 10 − 16 = −6 and 20 −
    // 16 = 4.
    EXPECT_EQ(WaterImpactFoam::foot_span(picture_with_bottom_row(0, 0), {0, 0}, false),
              (WaterImpactFoam::FootSpan{-16, 16}));
    EXPECT_EQ(WaterImpactFoam::foot_span(picture_with_bottom_row(10, 20), {0, 0}, false),
              (WaterImpactFoam::FootSpan{-6, 4}));
    EXPECT_EQ(WaterImpactFoam::foot_span(nullptr, {0, 0}, true), (WaterImpactFoam::FootSpan{-16, 16}));

    engine::Sprite2D corner;
    corner.set_position({64, 32});
    // Effect 5 lands on two sides of the tile whose top left corner is the prop's position: along
    // the bottom at y = 64 and along the right at x = 96. The third value of each line points
    // outward.
    const auto segments = WaterImpactFoam::prop_landing_segments(&corner, 5);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0], (LandingSegment{{64, 64}, {96, 64}, {0, 1}}));
    EXPECT_EQ(segments[1], (LandingSegment{{96, 32}, {96, 64}, {1, 0}}));
    EXPECT_TRUE(WaterImpactFoam::prop_landing_segments(&corner, 0).empty());
    // The bounds reach 9 pixels past both ends and above the line, but 37 below it: x from 55 to
    // 105, y from 55 to 101.
    EXPECT_EQ(WaterImpactFoam::segment_bounds(segments[0]), (engine::Rect2{55, 55, 50, 46}));

    // Two lines at the same depth join across a gap of 0.1 pixel but not across 0.2.
    const struct {
        float gap;
        std::size_t lines;
    } joins[] = {{0.1f, 1}, {0.2f, 2}};
    for (const auto& c : joins) {
        const auto merged = WaterImpactFoam::merged_segments(
            {{{0, 40}, {10, 40}, {0, 1}}, {{10 + c.gap, 40}, {20, 40}, {0, 1}}, {{0, 41}, {5, 41}, {0, 1}}});
        EXPECT_EQ(merged.size(), c.lines + 1) << c.gap;  // the line one pixel deeper stays apart
        EXPECT_EQ(merged[0].a, (Vector2{0, 40})) << c.gap;
    }
    // One point still gives two droplets and forty give ten. The launch goes against the landing's
    // outward direction, at 40.
    EXPECT_EQ(game::WaterImpactDroplets::amount_for(1), 2);
    EXPECT_EQ(game::WaterImpactDroplets::amount_for(40), 10);
    EXPECT_EQ(game::WaterImpactDroplets::launch({0, 1}), (Vector2{0, -40}));
}

TEST(WaterImpactGeometryTest, TheFootSpanCacheDropsItsOldestEntries) {
    std::vector<engine::TextureRef> kept;
    for (std::size_t i = 0; i < WaterImpactFoam::FOOT_SPAN_CAP + 5; ++i) {
        // Keeping every picture alive means that no later one can take a freed one's address, so
        // all of them are distinct to the cache.
        kept.push_back(picture_with_bottom_row(0, 32));
        (void)WaterImpactFoam::foot_span(kept.back(), {0, 0}, false);
    }
    EXPECT_EQ(WaterImpactFoam::foot_span_cache_size(), WaterImpactFoam::FOOT_SPAN_CAP);
}

// Each test gets a fresh tree with one primed water tile and one foam node. Tests register chunks
// with the foam and then step the tree, since patches and splashes are checked only after a step.
class WaterImpactFoamTest : public ::testing::Test {
protected:
    void SetUp() override {
        tiles = waterfix::make_tileset();
        waterfix::add_source(*tiles, 0, waterfix::row_picture(1, {0.1f, 0.3f, 0.5f, 1.0f}), {1});
        game::WaterEffects::prime_source(*tiles, 0);
        foam = tree.get_root()->add_new<WaterImpactFoam>();
    }
    // A chunk node at chunk (x, 0) whose layer holds water on the given cells (chunk-local).
    engine::Node2D* chunk(int x, const std::vector<Vector2i>& cells, game::ChunkWater* water) {
        auto* node = tree.get_root()->add_new<engine::Node2D>("Chunk" + std::to_string(x));
        // A chunk is 32 tiles of 32 pixels, so chunk 1 starts at x = 1024, which matches the cell
        // origin (32, 0) it is registered with.
        node->set_position({static_cast<float>(x * 1024), 0});
        auto* layer = node->add_new<engine::TileMapLayer>("GroundOverlay");
        layer->set_tile_set(tiles);
        for (const Vector2i cell : cells) layer->set_cell(cell, 0, {0, 0});
        // A chunk without cells still has its layer as a child but does not list it, so a test can
        // fill and list that layer itself.
        if (!cells.empty()) water->layers.emplace_back(layer);
        return node;
    }
    // The prop hangs under the root, so its position is in world pixels. Its opaque bottom row
    // makes the landing as wide as the tile.
    engine::Node* fall_at(Vector2 position) {
        auto* prop = tree.get_root()->add_new<engine::Sprite2D>();
        prop->set_position(position);
        prop->set_texture(picture_with_bottom_row(0, 32));
        return prop;
    }
    // Gives 0 both for a key without an entry and for an entry with an empty list.
    std::size_t patches(const std::string& key) {
        const auto it = foam->_patches.find(key);
        return it == foam->_patches.end() ? 0 : it->second.size();
    }

    engine::SceneTree tree;
    std::shared_ptr<engine::TileSet> tiles;
    // Points to a node held by the tree, so it is not deleted here.
    WaterImpactFoam* foam = nullptr;
};

TEST_F(WaterImpactFoamTest, AFallNearABorderFoamsTheNeighboursWaterUntilItsChunkUnloads) {
    game::ChunkWater west;
    engine::Node2D* a = chunk(0, {{31, 1}, {31, 2}}, &west);
    game::ChunkWater east;  // falls, no water of its own
    engine::Node2D* b = chunk(1, {}, &east);
    // The fall lands along y = 32 from x = 1024, just past the west chunk's last column. Its
    // bounds start at x = 1015 and reach down to y = 69, so they overlap both water cells, which
    // span x 992 to 1024 and y 32 to 96.
    east.falls.push_back({fall_at({1024, 0}), 2});
    foam->set_chunk("0,0,0", a, {0, 0}, 0, west);
    foam->set_chunk("1,0,0", b, {32, 0}, 0, east);
    tree.step(1.0 / 60.0);
    EXPECT_EQ(patches("0,0,0"), 1u);
    EXPECT_EQ(patches("1,0,0"), 0u);
    const auto& draws = foam->_patches.at("0,0,0")[0]->draws();
    EXPECT_EQ(draws.size(), 2u);  // both water cells lie within the landing's reach

    // The foam belongs to the west chunk, which is not touched here; losing the neighbour's fall
    // must be enough to have it rebuilt without foam on the next step.
    foam->remove_chunk("1,0,0");
    tree.step(1.0 / 60.0);
    EXPECT_EQ(patches("0,0,0"), 0u);
}

TEST_F(WaterImpactFoamTest, WaterWithoutAFallBuildsNothingAndRegisteringTwiceRebuildsOnce) {
    game::ChunkWater water;
    engine::Node2D* a = chunk(0, {{5, 5}}, &water);
    foam->set_chunk("0,0,0", a, {0, 0}, 0, water);
    foam->set_chunk("0,0,0", a, {0, 0}, 0, water);
    tree.step(1.0 / 60.0);
    // Both registrations come before the same step, so they are served by one rebuild.
    EXPECT_EQ(foam->rebuilds(), 1);
    EXPECT_EQ(patches("0,0,0"), 0u);
    EXPECT_TRUE(foam->_splashes.empty());
}

TEST_F(WaterImpactFoamTest, AFallOverItsOwnWaterThrowsDropletsFromPointsOverWater) {
    game::ChunkWater water;
    engine::Node2D* a = chunk(0, {{2, 1}, {2, 2}}, &water);
    water.falls.push_back({fall_at({64, 0}), 2});
    foam->set_chunk("0,0,0", a, {0, 0}, 0, water);
    tree.step(1.0 / 60.0);
    ASSERT_EQ(foam->_splashes.at("0,0,0").size(), 1u);
    const game::WaterImpactDroplets* drops = foam->_splashes.at("0,0,0")[0].get();
    EXPECT_EQ(drops->get_amount(), 3);  // eight points along 32 pixels
    // The first of the points: 2 pixels in from the line's left end at x = 64 and 4 below its
    // depth of y = 32.
    EXPECT_EQ(drops->get_position(), (Vector2{66, 36}));
    EXPECT_EQ(drops->get_name(), "WaterImpactDroplets");
}

// Water tiles whose materials differ only where the foam reads nothing (each tile's own
// region) foam through one patch and one material, so one draw; a water of another foam
// colour gets a patch of its own.
TEST_F(WaterImpactFoamTest, WaterTilesOfOneFoamLookShareOnePatchAndAnotherFoamColourGetsItsOwn) {
    waterfix::add_source(*tiles, 1, waterfix::row_picture(3, {0.1f, 0.3f, 0.5f, 1.0f}), {1, 1, 1});
    game::WaterEffects::prime_source(*tiles, 1);
    auto* third = dynamic_cast<engine::ShaderMaterial*>(waterfix::tile(*tiles, 1, 2)->get_material().get());
    ASSERT_NE(third, nullptr);
    // The order matters: the changed colour stays on the tile's material and is not set back, so
    // the round with equal looks has to run first.
    for (const bool other_colour : {false, true}) {
        if (other_colour) third->set_shader_parameter("foam_color", engine::Color(1, 0.2f, 0.2f, 1));
        game::ChunkWater water;
        engine::Node2D* a = chunk(0, {}, &water);
        // The chunk was made without cells, so its layer is taken from the node, filled from
        // source 1 and listed by hand.
        auto* layer = dynamic_cast<engine::TileMapLayer*>(a->get_child(0));
        ASSERT_NE(layer, nullptr);
        for (int i = 0; i < 3; ++i) layer->set_cell({1 + i, 1}, 1, {i, 0});
        water.layers.emplace_back(layer);
        water.falls.push_back({fall_at({64, 0}), 2});
        foam->set_chunk("0,0,0", a, {0, 0}, 0, water);
        tree.step(1.0 / 60.0);
        ASSERT_EQ(patches("0,0,0"), other_colour ? 2u : 1u) << other_colour;
        std::size_t cells = 0;
        std::vector<float> regions;  // each cell's foam from its own tile's picture
        for (const auto& patch : foam->_patches.at("0,0,0")) {
            cells += patch->draws().size();
            for (const engine::Rect2& region : patch->regions()) regions.push_back(region.position.x);
        }
        EXPECT_EQ(cells, 3u) << other_colour;
        // Sorted because the order of patches and of cells within them is not what is tested, only
        // that each tile's own region appears once.
        std::sort(regions.begin(), regions.end());
        const auto* source = dynamic_cast<engine::TileSetAtlasSource*>(tiles->get_source(1));
        ASSERT_NE(source, nullptr);
        std::vector<float> expected;
        for (int i = 0; i < 3; ++i)
            expected.push_back(static_cast<float>(source->get_runtime_tile_texture_region({i, 0}, 0).position.x));
        EXPECT_EQ(regions, expected) << other_colour;
        // The same key is used again in the next round, which must start without this round's
        // record.
        foam->remove_chunk("0,0,0");
    }
}

TEST_F(WaterImpactFoamTest, ClearLegacyLeavesStreamedChunksAndALegacyRecordKeepsItsFloor) {
    game::ChunkWater streamed;
    engine::Node2D* a = chunk(0, {{1, 1}}, &streamed);
    foam->set_chunk("0,0,0", a, {0, 0}, 0, streamed);
    game::ChunkWater legacy;
    engine::Node2D* stat = chunk(2, {{1, 1}}, &legacy);
    auto* upper = stat->add_new<engine::TileMapLayer>("GroundOverlay_Z1");
    upper->set_tile_set(tiles);
    upper->set_cell({1, 1}, 0, {0, 0});
    legacy.layers.emplace_back(upper);
    foam->set_chunk("legacy:0", stat, {0, 0}, 0, legacy);
    // The record is for floor 0, so of the two layers handed over only the one without the floor
    // suffix is kept.
    ASSERT_EQ(foam->chunks().at("legacy:0").layers.size(), 1u);  // the _Z1 layer is another floor's
    foam->clear_legacy();
    EXPECT_FALSE(foam->chunks().contains("legacy:0"));
    EXPECT_TRUE(foam->chunks().contains("0,0,0"));
}

}  // namespace
