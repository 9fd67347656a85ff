// Shorelines: which partly transparent water tiles lie over a bank (ground cells) or
// over more water (water cells), how layers pair, and how the shore layer keeps its
// variants and asks for redraws.

#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/render/Node2D.h"
#include "src/map/shore_tile_layer.h"
#include "src/map/water_effects.h"
#include "src/map/water_shoreline.h"
#include "tests/src/map/water_fixture.h"

namespace {

using engine::Color;
using engine::Vector2i;
using game::ShoreTileLayer;
using game::WaterShoreline;
using waterfix::T;

// Paints a small ground and water tileset, lays tiles on a Ground layer and the GroundOverlay
// above it, then runs WaterShoreline::apply on their common parent and asks the resulting
// ShoreTileLayer how it classed a cell. Apply may replace the overlay node with a ShoreTileLayer
// of the same name, so tests find the layer by name after a pass. One test calls the layer's own
// setter to count redraws, and another checks the alpha scan that works on bare textures.
const Color SAND{0.8f, 0.7f, 0.4f, 1.0f};
const Color WATER{0.1f, 0.3f, 0.5f, 1.0f};

// Ground source 0: 0 sand, 1 sand with a hole, 2 offset, 3 tinted, 4 blending, 5 two frames.
// Water source 1: 0 opaque, 1 open top-left corner, 2 like 1 with one pixel of its right
// strip short of opaque, 3 the plain sand again (not water); alternative 1 of tile 1 is flipped.
enum Ground { SAND_TILE, HOLED, OFFSET, TINTED, BLENDING, ANIMATED };
// The values double as atlas columns and, multiplied by T, as the pixel offset of a tile in its
// picture, so their order must match the order in which SetUp paints the row.
enum WaterTile { OPAQUE, EDGE, EDGE_SHORT, NOT_WATER };

class WaterShorelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        tiles = waterfix::make_tileset();
        // Seven columns for six named tiles: the last one is spare room for the second frame of
        // ANIMATED.
        engine::Image ground = waterfix::row_picture(7, SAND);
        ground.set_pixel(HOLED * T + 5, 5, {0, 0, 0, 0});
        auto* g = waterfix::add_source(*tiles, 0, ground);
        // Column 6 gives up its own tile before the frame count rises to 2, since the animated
        // tile in column 5 extends into it.
        g->remove_tile({ANIMATED + 1, 0});
        g->set_tile_animation_frames_count({ANIMATED, 0}, 2);
        waterfix::tile(*tiles, 0, OFFSET)->set_texture_origin({0, 4});
        waterfix::tile(*tiles, 0, TINTED)->set_modulate({1, 1, 1, 0.5f});
        waterfix::tile(*tiles, 0, BLENDING)->set_material(std::make_shared<engine::Material>(engine::BlendMode::ADD));
        engine::Image water = waterfix::row_picture(4, WATER);
        waterfix::open_corner(water, EDGE);
        waterfix::open_corner(water, EDGE_SHORT);
        // Only alpha differs from the water around it. The pixel sits in the tile's last column,
        // the side that faces a cell to its right.
        water.set_pixel(EDGE_SHORT * T + 31, 20, {WATER.r, WATER.g, WATER.b, 0.97f});
        water.fill_rect({NOT_WATER * T, 0, T, T}, SAND);
        source = waterfix::add_source(*tiles, 1, water, {1, 1, 1, 0});
        game::WaterEffects::prime_source(*tiles, 1);
        // Duplicated after priming, so the alternative is taken from the tile as primed. The flip
        // then moves the open corner from top left to top right.
        flipped = source->duplicate_alternative_tile({EDGE, 0});
        source->get_tile_data({EDGE, 0}, flipped)->set_flip_h(true);

        chunk = tree.get_root()->add_new<engine::Node2D>("Chunk");
        ground_layer = chunk->add_new<engine::TileMapLayer>("Ground");
        ground_layer->set_tile_set(tiles);
        overlay = chunk->add_new<engine::TileMapLayer>("GroundOverlay");
        overlay->set_tile_set(tiles);
    }
    // Null while the node of that name is still a plain TileMapLayer, which is how a test sees
    // that no swap took place.
    ShoreTileLayer* shore(const char* name = "GroundOverlay") { return chunk->get_node_as<ShoreTileLayer>(name); }
    void water_at(Vector2i cell, int tile, int alternative = 0) { layer()->set_cell(cell, 1, {tile, 0}, alternative); }
    // Looked up on every call because a pass can swap the node; the overlay pointer is used only
    // before the first pass.
    engine::TileMapLayer* layer() { return chunk->get_node_as<engine::TileMapLayer>("GroundOverlay"); }
    // Opaque water under the cell and its four neighbours.
    void water_below(Vector2i cell) {
        for (const Vector2i d : {Vector2i{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}})
            ground_layer->set_cell({cell.x + d.x, cell.y + d.y}, 1, {OPAQUE, 0});
    }
    // "ground", "water" or "neither" for a cell after a pass.
    std::string kind_of(Vector2i cell) {
        WaterShoreline::apply(chunk);
        const ShoreTileLayer* s = shore();
        // A pass that found no shore may leave the plain layer in place, and that counts as
        // neither.
        if (!s) return "neither";
        if (s->is_shore_ground_cell(cell)) return "ground";
        return s->is_shore_water_cell(cell) ? "water" : "neither";
    }

    engine::SceneTree tree;
    std::shared_ptr<engine::TileSet> tiles;
    engine::TileSetAtlasSource* source = nullptr;
    int flipped = 0;
    engine::Node2D* chunk = nullptr;
    engine::TileMapLayer* ground_layer = nullptr;
    engine::TileMapLayer* overlay = nullptr;
};

TEST_F(WaterShorelineTest, AnEdgeTileIsABankOnlyOverAPlainOpaqueStillUntintedGround) {
    const struct {
        const char* name;
        int water;
        int ground;
        const char* kind;
    } cases[] = {
        {"opaque water", OPAQUE, SAND_TILE, "neither"}, {"over sand", EDGE, SAND_TILE, "ground"},
        {"over a holed ground", EDGE, HOLED, "neither"}, {"over an offset ground", EDGE, OFFSET, "neither"},
        {"over a tinted ground", EDGE, TINTED, "neither"}, {"over a blending ground", EDGE, BLENDING, "neither"},
        {"over a two-frame ground", EDGE, ANIMATED, "neither"},
    };
    // One cell is overwritten for each row, so the rows after "over sand" also require a pass to
    // withdraw the bank that the earlier row produced.
    for (const auto& c : cases) {
        ground_layer->set_cell({2, 2}, 0, {c.ground, 0});
        water_at({2, 2}, c.water);
        EXPECT_EQ(kind_of({2, 2}), c.kind) << c.name;
    }
}

// A neighbour passes when it has no overlay tile and water lies below it, or when its own tile is
// water with an opaque strip facing the cell. Only the left neighbour varies; the other three stay
// bare over water.
TEST_F(WaterShorelineTest, OverWaterAnEdgeTileIsInteriorOnlyWhenAllFourNeighboursPass) {
    const Vector2i cell{5, 5};
    const Vector2i left{4, 5};
    const struct {
        const char* name;
        int left_water;  // -1: no tile on the water layer
        // A flag rather than an id: 1 picks the flipped alternative, whose id is known only after
        // SetUp.
        int alternative;
        bool sand_under_left;
        const char* kind;
    } cases[] = {
        {"four neighbours over water", -1, 0, false, "water"},
        {"a plain tile beside it", NOT_WATER, 0, false, "neither"},
        {"a neighbour whose facing strip is opaque", EDGE, 0, true, "water"},
        {"a neighbour one pixel short", EDGE_SHORT, 0, true, "neither"},
        {"a flipped neighbour", EDGE, 1, true, "neither"},
    };
    for (const auto& c : cases) {
        // Both layers are emptied, or the left tile and the sand of the previous row would leak
        // into the next.
        layer()->clear();
        ground_layer->clear();
        water_below(cell);
        water_at(cell, EDGE);
        // Replaces the opaque water just laid under the left cell, so that neighbour can pass only
        // through its own facing strip.
        if (c.sand_under_left) ground_layer->set_cell(left, 0, {SAND_TILE, 0});
        if (c.left_water >= 0) water_at(left, c.left_water, c.alternative ? flipped : 0);
        EXPECT_EQ(kind_of(cell), c.kind) << c.name;
    }
}

TEST_F(WaterShorelineTest, LayersPairByTheirFloorSuffixAndLoseTheirSetsWhenMoved) {
    auto* floor_ground = chunk->add_new<engine::TileMapLayer>("Ground_Z2");
    auto* floor_overlay = chunk->add_new<engine::TileMapLayer>("GroundOverlay_Z2");
    for (auto* l : {floor_ground, floor_overlay}) l->set_tile_set(tiles);
    floor_ground->set_cell({1, 1}, 0, {SAND_TILE, 0});
    floor_overlay->set_cell({1, 1}, 1, {EDGE, 0});
    ground_layer->set_cell({1, 1}, 0, {SAND_TILE, 0});
    water_at({1, 1}, EDGE);
    // This partly transparent water tile has no overlay tile above it, so Ground must stay a plain
    // layer.
    ground_layer->set_cell({3, 3}, 1, {EDGE, 0});  // water on Ground itself
    WaterShoreline::apply(chunk);
    ASSERT_NE(shore("GroundOverlay_Z2"), nullptr);
    EXPECT_TRUE(shore("GroundOverlay_Z2")->is_shore_ground_cell({1, 1}));
    ASSERT_NE(shore(), nullptr);
    EXPECT_TRUE(shore()->is_shore_ground_cell({1, 1}));
    EXPECT_EQ(shore("Ground"), nullptr);  // never paired with itself
    // Same name, cells and place in the child order after the swap.
    EXPECT_EQ(shore()->get_index(), 1);
    EXPECT_EQ(shore()->get_cell_atlas_coords({1, 1}), (Vector2i{EDGE, 0}));

    // A shift of 4 pixels means the cells no longer line up with Ground. The shore layer itself
    // stays, but the next pass must empty its sets and variants.
    shore()->set_position({4, 0});
    WaterShoreline::apply(chunk);
    EXPECT_TRUE(shore()->_shore_ground_cells.empty());
    EXPECT_TRUE(shore()->_shore_materials.empty());
}

TEST_F(WaterShorelineTest, TheShoreLayerKeepsOneVariantPerMaterialAndKindAndRedrawsOnlyOnChange) {
    ground_layer->set_cell({1, 1}, 0, {SAND_TILE, 0});
    water_at({1, 1}, EDGE);
    WaterShoreline::apply(chunk);
    ShoreTileLayer* s = shore();
    ASSERT_NE(s, nullptr);
    // The pass has already asked for redraws, so later counts are measured from here.
    const int redraws = s->redraw_requests();
    s->set_shore_ground_cells({{1, 1}, {2, 2}}, {{2, 2}});
    EXPECT_TRUE(s->is_shore_ground_cell({1, 1}));
    EXPECT_TRUE(s->is_shore_water_cell({2, 2}));
    EXPECT_FALSE(s->is_shore_ground_cell({2, 2}));  // in both lists: water
    EXPECT_EQ(s->redraw_requests(), redraws + 1);
    // The same lists again change nothing, so the count must stand still.
    s->set_shore_ground_cells({{1, 1}, {2, 2}}, {{2, 2}});
    EXPECT_EQ(s->redraw_requests(), redraws + 1);
    ASSERT_EQ(s->_shore_materials.size(), 1u);  // (2, 2) holds no tile
    const auto& entry = s->_shore_materials.begin()->second;
    EXPECT_EQ(entry.source, source->get_tile_data({EDGE, 0}, 0)->get_material());
    EXPECT_EQ(std::get<bool>(entry.material->get_shader_parameter("shore_reveal_ground")), true);
    EXPECT_EQ(std::get<bool>(entry.material->get_shader_parameter("shore_has_bank")), true);
    // The drawn copy of a bank cell carries the variant; a changed shared value makes a new one.
    s->update_internals();
    ASSERT_NE(s->get_runtime_tile_data({1, 1}), nullptr);
    EXPECT_EQ(s->get_runtime_tile_data({1, 1})->get_material(), entry.material);
    entry.source->set_shader_parameter("animation_time", 3.0f);
    // The second list is left out, so (2, 2) stops being a water cell. That and the changed
    // animation_time together cost a single redraw.
    s->set_shore_ground_cells({{1, 1}});
    EXPECT_EQ(s->redraw_requests(), redraws + 2);
    // The variant is read from the map again, because the new value produced a new entry.
    EXPECT_FLOAT_EQ(std::get<float>(s->_shore_materials.begin()->second.material->get_shader_parameter("animation_time")),
                    3.0f);
}

TEST_F(WaterShorelineTest, AlphaRangesAreCachedUntilTheirPictureChanges) {
    engine::Image picture(32, 32);
    picture.fill(WATER);
    const auto texture = engine::Texture::create(picture);
    const engine::TextureRef ref = texture;
    // The counter is shared by all callers, so only the difference counts: one scan for the first
    // two calls, a second after the picture changes.
    const std::uint64_t before = WaterShoreline::region_scans();
    EXPECT_EQ(WaterShoreline::alpha_range(ref, {0, 0, 32, 32}), (std::pair{1.0f, 1.0f}));
    EXPECT_EQ(WaterShoreline::alpha_range(ref, {0, 0, 32, 32}), (std::pair{1.0f, 1.0f}));
    EXPECT_EQ(WaterShoreline::region_scans(), before + 1);
    // 16 + 32 = 48 runs past the 32-pixel picture. The answer is zero for both ends, and the final
    // count shows that no scan was spent on it.
    EXPECT_EQ(WaterShoreline::alpha_range(ref, {16, 16, 32, 32}), (std::pair{0.0f, 0.0f}));  // not inside
    picture.set_pixel(3, 3, {0, 0, 0, 0});
    texture->update(picture);
    // The pair is lowest and highest alpha: one cleared pixel drops the first to 0 while the rest
    // keep the second at 1.
    EXPECT_EQ(WaterShoreline::alpha_range(ref, {0, 0, 32, 32}), (std::pair{0.0f, 1.0f}));
    EXPECT_EQ(WaterShoreline::region_scans(), before + 2);
}

TEST_F(WaterShorelineTest, ACellWhoseSourceVanishedCountsAsEmpty) {
    ground_layer->set_cell({1, 1}, 0, {SAND_TILE, 0});
    water_at({1, 1}, EDGE);
    // Placed right beside the bank cell, so the test also shows that an unresolvable neighbour
    // does not disturb it.
    overlay->set_cell({2, 1}, 7, {0, 0});  // a source the tileset never had
    EXPECT_EQ(kind_of({1, 1}), "ground");
    EXPECT_EQ(kind_of({2, 1}), "neither");
}

}  // namespace
