// Tile-map layers drawn in quadrants: few commands per quadrant, tile attributes,
// the per-cell run-time hook, rebuilds on tileset changes, animation and queries.
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/render/RecordingCanvas.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/tile/TileMapLayer.h"
#include "engine/tile/TileQuadrant.h"
#include "engine/tile/TileSetAtlasSource.h"

using namespace engine;

namespace {

// The pixels are left blank because the tests here read draw commands and statistics, not
// pictures. At 128 x 64 with 32-pixel regions, one tile step is 0.25 in u and 0.5 in v, which the
// uv checks below count on.
std::shared_ptr<Texture> sheet() { return Texture::create(Image(128, 64)); }

// A tileset with one atlas source, id 0, holding eight plain tiles in four columns and two rows.
// The member order matters: source is initialised from set, so set has to be declared first.
struct Tiles {
    std::shared_ptr<TileSet> set = TileSet::create();
    TileSetAtlasSource* source = set->add_atlas_source(0);
    Tiles() {
        source->set_texture(sheet());
        source->set_texture_region_size({32, 32});
        source->set_use_texture_padding(false);  // regions read straight from the sheet
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) source->create_tile({x, y});
    }
};

// Brings the layer's quadrants up to date and records their commands without a renderer, then
// returns them in child order. The pointers don't own the quadrants, so the tests ask for a new
// list after changing a layer.
std::vector<TileQuadrant*> pieces(TileMapLayer& layer) {
    layer.update_internals();
    std::vector<TileQuadrant*> out;
    for (const auto& child : layer.children())
        if (auto* q = dynamic_cast<TileQuadrant*>(child.get())) {
            q->update_draw();
            out.push_back(q);
        }
    return out;
}

// A missing command or one of another kind throws here, which fails the test instead of reading
// something unrelated.
const CmdTriangles& triangles(const TileQuadrant& q, std::size_t i = 0) {
    return std::get<CmdTriangles>(q.get_draw_commands().at(i));
}

// The colour a piece gives the tile drawn at `index` (four corners per tile).
Color tile_colour(const TileQuadrant& q, std::size_t index) { return triangles(q).colors.at(index * 4); }

// Tints one column through the run-time hook and counts how often a cell's data is handed over.
// Assigning tinted_column tells the layer nothing by itself; notify_runtime_tile_data_update() has
// to follow.
class Tinted : public TileMapLayer {
public:
    int tinted_column = 2;
    int calls = 0;
    // Answers per cell whether it needs changed data; only cells of the tinted column go on to the
    // update below.
    bool _use_tile_data_runtime_update(Vector2i coords) override { return coords.x == tinted_column; }
    void _tile_data_runtime_update(Vector2i, TileData& data) override {
        ++calls;
        data.set_modulate({1, 0, 0, 1});
    }
};

}  // namespace

// Painting cycles through all eight tiles, so the single command and single batch come from the
// shared sheet and not from repeating one tile.
TEST(TileMapLayer, QuadrantsHoldTheirCellsInOneCommandAndBatchIntoOneDraw) {
    Tiles t;
    SceneTree tree;
    // 64 cells of 32 pixels make 2048, so the whole map is in view and all 64 quadrants count as
    // drawn objects.
    Viewport::of_tree(&tree)->set_size({2048, 2048});
    auto* layer = tree.get_root()->add_new<TileMapLayer>("Ground");
    layer->set_tile_set(t.set);
    layer->set_rendering_quadrant_size(8);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) layer->set_cell({x, y}, 0, {(x + y) % 4, y % 2});

    const auto items = pieces(*layer);
    ASSERT_EQ(items.size(), 64u);  // 8 x 8 quadrants of 8 x 8 cells
    for (const TileQuadrant* q : items) {
        ASSERT_EQ(q->get_draw_commands().size(), 1u);
        EXPECT_EQ(triangles(*q).points.size(), 64u * 4);
    }
    // A quadrant is 8 x 32 = 256 pixels wide, so a 300-pixel square reaches into columns 0 and 1
    // and rows 0 and 1.
    EXPECT_EQ(layer->count_quadrants_in_rect({0, 0, 300, 300}), 4u);

    auto renderer = Renderer::create_recording();
    renderer->draw_frame(tree);
    EXPECT_EQ(renderer->get_stats().draw_calls, 1u);  // one sheet: one batch for 4,096 cells
    EXPECT_EQ(renderer->get_stats().objects, 64u);

    // A smaller view, moved: only the quadrants it reaches are drawn.
    Viewport::of_tree(&tree)->set_size({600, 300});
    Viewport::of_tree(&tree)->set_canvas_transform(Transform2D({1, 0}, {0, 1}, {-300, -100}));
    renderer->draw_frame(tree);
    // The canvas shift of (-300, -100) shows x 300 to 900 and y 100 to 400. Divided by 256, that
    // spans columns 1 to 3 and rows 0 to 1.
    EXPECT_EQ(renderer->get_stats().objects, 6u);  // quadrant columns 1..3, rows 0..1
    EXPECT_EQ(layer->count_quadrants_in_rect({300, 100, 600, 300}), 6u);
}

// Three neighbouring cells would share one piece if they were plain; a z index and a material
// belong to the whole canvas item, so each of these tiles needs its own.
TEST(TileMapLayer, DrawsTileAttributesAndSplitsZAndMaterialIntoTheirOwnPieces) {
    Tiles t;
    TileData* raised = t.source->get_tile_data({1, 0}, 0);
    raised->set_z_index(3);
    raised->set_texture_origin({0, 8});
    auto glow = std::make_shared<Material>(BlendMode::ADD);
    t.source->get_tile_data({2, 0}, 0)->set_material(glow);
    // The flip goes on an alternative, so the base tile at (0, 1) keeps its normal orientation.
    const int flipped = t.source->create_alternative_tile({0, 1});
    t.source->get_tile_data({0, 1}, flipped)->set_flip_h(true);

    TileMapLayer layer;
    layer.set_tile_set(t.set);
    layer.set_cell({0, 0}, 0, {0, 1}, flipped);
    layer.set_cell({1, 0}, 0, {1, 0});
    layer.set_cell({2, 0}, 0, {2, 0});
    const auto items = pieces(layer);
    ASSERT_EQ(items.size(), 3u);

    const CmdTriangles& plain = triangles(*items[0]);
    // Flipped: the left corners read the right edge of region (0, 32)-(32, 64) of the 128 x 64 sheet.
    EXPECT_FLOAT_EQ(plain.uvs[0].x, 0.25f);
    EXPECT_FLOAT_EQ(plain.uvs[1].x, 0.0f);
    // A horizontal flip leaves v alone: the region still starts at 32 / 64 = 0.5. The corner
    // positions don't move either, only what they read.
    EXPECT_FLOAT_EQ(plain.uvs[0].y, 0.5f);
    EXPECT_EQ(plain.points[0], (Vector2{0, 0}));

    EXPECT_EQ(items[1]->get_z_index(), 3);
    // The cell's corner is at (32, 0); the texture origin (0, 8) is subtracted from it, giving y
    // -8.
    EXPECT_EQ(triangles(*items[1]).points[0], (Vector2{32, -8}));  // moved up by its texture origin
    EXPECT_EQ(items[2]->get_material(), glow);
    EXPECT_EQ(items[0]->get_material(), nullptr);
    EXPECT_TRUE(items[0]->get_use_parent_material());  // the layer's material reaches plain tiles
}

TEST(TileMapLayer, WithoutTileMaterialsEveryTileTakesTheLayersMaterial) {
    Tiles t;
    auto glow = std::make_shared<Material>(BlendMode::ADD);
    t.source->get_tile_data({2, 0}, 0)->set_material(glow);
    TileMapLayer layer;
    layer.set_tile_set(t.set);
    layer.set_cell({1, 0}, 0, {1, 0});
    layer.set_cell({2, 0}, 0, {2, 0});
    ASSERT_EQ(pieces(layer).size(), 2u);

    // A height twin of the layer: the glowing tile joins the plain one under the layer's material.
    layer.set_tile_materials_enabled(false);
    auto items = pieces(layer);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->get_material(), nullptr);
    EXPECT_TRUE(items[0]->get_use_parent_material());
    EXPECT_EQ(triangles(*items[0]).colors.size(), 8u);  // both tiles, four corners each

    // The tile's own material was only ignored, not removed, so turning the switch back on splits
    // the pieces again.
    layer.set_tile_materials_enabled(true);
    items = pieces(layer);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->get_material(), glow);
}

TEST(TileMapLayer, PerCellHookDrawsAChangedCopyAndCanBeRedone) {
    Tiles t;
    Tinted layer;
    layer.set_tile_set(t.set);
    for (int x = 0; x < 4; ++x) layer.set_cell({x, 0}, 0, {x, 0});
    auto items = pieces(layer);
    // The four cells share one piece in painting order, so the index given to tile_colour equals
    // the cell's x.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(tile_colour(*items[0], 2), (Color{1, 0, 0, 1}));
    EXPECT_EQ(tile_colour(*items[0], 1), (Color{1, 1, 1, 1}));
    EXPECT_EQ(t.source->get_tile_data({2, 0}, 0)->get_modulate(), (Color{1, 1, 1, 1}));  // shared tile untouched
    ASSERT_NE(layer.get_runtime_tile_data({2, 0}), nullptr);
    EXPECT_EQ(layer.get_runtime_tile_data({1, 0}), nullptr);
    EXPECT_EQ(layer.calls, 1);

    pieces(layer);  // nothing changed: no new copies
    EXPECT_EQ(layer.calls, 1);

    layer.tinted_column = 3;
    layer.notify_runtime_tile_data_update();
    items = pieces(layer);
    // One more call, for column 3 alone. Column 2 must lose its old copy and show the shared
    // tile's white again.
    EXPECT_EQ(layer.calls, 2);
    EXPECT_EQ(tile_colour(*items[0], 2), (Color{1, 1, 1, 1}));
    EXPECT_EQ(tile_colour(*items[0], 3), (Color{1, 0, 0, 1}));
}

TEST(TileMapLayer, ChangingASharedTileRebuildsEveryLayerOnTheSet) {
    Tiles t;
    TileMapLayer a, b;
    a.set_tile_set(t.set);
    b.set_tile_set(t.set);
    a.set_cell({0, 0}, 0, {3, 1});
    b.set_cell({5, 5}, 0, {3, 1});
    pieces(a);
    pieces(b);
    // Both layers are already built at this point, so the new colour can only show if the change
    // in the set makes them build again.
    t.source->get_tile_data({3, 1}, 0)->set_modulate({0, 1, 0, 1});
    EXPECT_EQ(tile_colour(*pieces(a)[0], 0), (Color{0, 1, 0, 1}));
    EXPECT_EQ(tile_colour(*pieces(b)[0], 0), (Color{0, 1, 0, 1}));
    // A cell whose source is gone draws nothing, and asks nothing.
    t.set->remove_source(0);
    EXPECT_TRUE(pieces(a).empty());
    EXPECT_EQ(a.get_cell_tile_data({0, 0}), nullptr);
    // The painted cell outlives its source: the layer still reports id 0, though there is no tile
    // data to draw.
    EXPECT_EQ(a.get_cell_source_id({0, 0}), 0);
}

TEST(TileMapLayer, AnimatedTilesAdvanceOnTheSharedClock) {
    Tiles t;
    t.source->set_tile_animation_frames_count({0, 0}, 4);
    // Four columns lay the frames side by side in one row, so frame f starts at u = f x 0.25.
    t.source->set_tile_animation_columns({0, 0}, 4);
    for (int f = 0; f < 4; ++f) t.source->set_tile_animation_frame_duration({0, 0}, f, 0.25f);
    SceneTree tree;
    auto* first = tree.get_root()->add_new<TileMapLayer>("A");
    auto* second = tree.get_root()->add_new<TileMapLayer>("B");
    for (TileMapLayer* layer : {first, second}) {
        layer->set_tile_set(t.set);
        layer->set_cell({0, 0}, 0, {0, 0});
        layer->set_cell({1, 0}, 0, {1, 1});  // still: stays put
    }
    auto u_of = [](TileMapLayer& layer) { return triangles(*pieces(layer)[0]).uvs[0].x; };
    EXPECT_FLOAT_EQ(u_of(*first), 0.0f);
    // Frames last 0.25 s each, so 0.3 s falls in frame 1 (0.25 to 0.5).
    tree.step(0.3);  // frame 1
    EXPECT_FLOAT_EQ(u_of(*first), 0.25f);
    // If each layer advanced the clock itself, the second would be at 0.6 s, in frame 2, and read
    // 0.5.
    EXPECT_FLOAT_EQ(u_of(*second), 0.25f);  // both layers count the frame's time once
    tree.step(0.5);  // 0.8 s: frame 3
    EXPECT_FLOAT_EQ(u_of(*first), 0.75f);
    // Index 4 is the first corner of the second tile, the still one at atlas (1, 1), whose u
    // remains 32 / 128.
    EXPECT_FLOAT_EQ(triangles(*pieces(*first)[0]).uvs[4].x, 0.25f);
}

TEST(TileMapLayer, YSortedLayerCutsQuadrantsIntoRowsAtTheirSortOrigin) {
    Tiles t;
    const int tall = t.source->create_alternative_tile({1, 0});
    t.source->get_tile_data({1, 0}, tall)->set_y_sort_origin(10);
    TileMapLayer layer;
    layer.set_tile_set(t.set);
    layer.set_y_sort_enabled(true);
    layer.set_cell({0, 0}, 0, {0, 0});
    layer.set_cell({1, 0}, 0, {0, 0});
    layer.set_cell({0, 1}, 0, {0, 0});
    layer.set_cell({1, 1}, 0, {1, 0}, tall);
    const auto items = pieces(layer);
    std::vector<float> rows;
    for (const TileQuadrant* q : items) rows.push_back(q->get_position().y);
    // Sorted first, so the check doesn't depend on the order in which the layer makes its pieces.
    std::sort(rows.begin(), rows.end());
    // Rows sort at their cells' centres, 16 and 48; the tall tile adds its origin of 10 to 48. The
    // two cells of the top row share a piece, while the second row is cut in two.
    EXPECT_EQ(rows, (std::vector<float>{16, 48, 58}));
    // Moving a piece to its sort line must be undone in its points: the piece at 58 holds its
    // tile's top at -26, which lands on 32 again.
    for (const TileQuadrant* q : items)  // tiles stay where their cells are
        EXPECT_FLOAT_EQ(triangles(*q).points[0].y + q->get_position().y,
                        q->get_position().y == 16 ? 0.0f : 32.0f);
}

TEST(TileMapLayer, AnswersCellQueries) {
    Tiles t;
    TileMapLayer layer;
    layer.set_tile_set(t.set);
    layer.set_cell({-3, 2}, 0, {1, 1});
    layer.set_cell({4, -1}, 0, {2, 0}, 0);
    layer.set_cell({0, 0}, 0, {1, 1});
    // Both end cells count: x from -3 to 4 is 8 wide, y from -1 to 2 is 4 high.
    EXPECT_EQ(layer.get_used_rect(), (Rect2i{-3, -1, 8, 4}));
    EXPECT_EQ(layer.get_used_cells_by_id(0, {1, 1}), (std::vector<Vector2i>{{-3, 2}, {0, 0}}));
    EXPECT_EQ(layer.get_cell_tile_data({-3, 2}), t.source->get_tile_data({1, 1}, 0));
    // Coordinates round down, not towards zero: -0.5 belongs to cell -1. An exact edge such as
    // -32.0 belongs to the cell that starts there, while -32.1 is already in cell -2.
    EXPECT_EQ(layer.local_to_map({-0.5f, 31.9f}), (Vector2i{-1, 0}));
    EXPECT_EQ(layer.local_to_map({-32.0f, -32.1f}), (Vector2i{-1, -2}));
    // The answer is the cell's centre: -1 x 32 + 16 = -16 and 2 x 32 + 16 = 80.
    EXPECT_EQ(layer.map_to_local({-1, 2}), (Vector2{-16, 80}));
    EXPECT_EQ(layer.get_quadrant_coords({-1, 16}), (Vector2i{-1, 1}));
    layer.clear();
    EXPECT_EQ(layer.get_used_rect(), Rect2i{});
    EXPECT_TRUE(pieces(layer).empty());
}

// Both the parent and the layer are y-sorted, so the layer's rows are ordered among the parent's
// other children instead of as one block.
TEST(TileMapLayer, YSortedRowsInterleaveWithSiblingsOfTheLayer) {
    Tiles t;
    SceneTree tree;
    Viewport::of_tree(&tree)->set_size({512, 512});
    auto* world = tree.get_root()->add_new<Node2D>("World");
    world->set_y_sort_enabled(true);
    auto* layer = world->add_new<TileMapLayer>("Walls");
    layer->set_tile_set(t.set);
    layer->set_y_sort_enabled(true);
    for (int y = 0; y < 3; ++y) layer->set_cell({0, y}, 0, {0, 0});  // rows sort at y 16, 48, 80
    struct Marker : Node2D {
        using Node2D::Node2D;
        // The marker needs something to draw, because items without commands are skipped when the
        // order is collected below.
        void _draw() override { draw_rect({0, 0, 4, 4}, Color{1, 1, 1, 1}); }
    };
    // At y 60 the hero belongs after the row at 48 and before the one at 80.
    world->add_new<Marker>("Hero")->set_position({10, 60});
    CanvasDrawList list;
    list.build(*Viewport::of_tree(&tree));
    std::vector<std::string> order;
    for (const DrawItem& d : list.items())
        if (!d.item->get_draw_commands().empty())
            order.push_back(d.item->get_name() == "Hero" ? "Hero"
                                                         : std::to_string(static_cast<int>(d.transform.origin.y)));
    EXPECT_EQ(order, (std::vector<std::string>{"16", "48", "Hero", "80"}));
}
