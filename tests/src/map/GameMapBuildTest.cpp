// The per-frame build pipeline on a manual microsecond clock: budgets, strict order,
// the stages of one chunk, the atmosphere hold and the holes on screen.

#include "engine/tile/TileMapLayer.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "src/map/tile_light.h"
#include "src/map/water_effects.h"
#include "tests/src/map/map_fixture.h"

namespace {

using game::GameMap;
using maptest::MapFixture;

class BuildTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        content::MapBuilder b;
        // Four chunks around the centre of chunk 0,0 on floor 0, one on floor 1, with overlays
        // on chunk 0,0 so that it has three tile layers.
        maptest::fill(b, 0, -32, -32, 64, 64, maptest::grass());
        maptest::fill(b, 1, 0, 0, 32, 32, maptest::stone());
        b.tile(content::MapBuilder::OVERLAY, 0, 3, 3, content::TerrainTiles::overlay(content::Overlay::PEBBLES));
        b.tile(content::MapBuilder::OVERLAY2, 0, 4, 3, content::TerrainTiles::overlay(content::Overlay::MOSS));
        write_map(b);
    }
    static constexpr int CX = 16;
    static constexpr int CY = 16;
};

TEST_F(BuildTest, BudgetIsComparedBetweenStepsAndNeverCutsAStep) {
    constexpr int ENTRY_STEPS = static_cast<int>(GameMap::STREAM_ENTRY_BUDGET_US / 1000);
    const engine::Rect2 on_head{{0, 0}, {1152, 648}};  // over chunk 0,0
    const struct {
        const char* name;
        std::uint64_t step_us;
        bool entry;
        bool hole;
        bool head_below_player;
        int steps;
    } cases[] = {
        {"ordinary", 400, false, false, false, 4},
        {"ordinary", 1000, false, false, false, 2},
        {"one long step", 5000, false, false, false, 1},
        {"hole on screen", 1000, false, true, false, 6},
        {"hole under the character's floor", 1000, false, true, true, 2},
        // Under the entry's cover the budget is the entry's: as many 1 ms steps as it holds.
        {"entry", 1000, true, false, false, ENTRY_STEPS},
        {"entry with a hole", 1000, true, true, false, ENTRY_STEPS},
    };
    for (const auto& c : cases) {
        if (map) map->free();
        make_map();
        map->load_visible_chunks(CX, CY, 0);
        ASSERT_GE(map->streaming_backlog(), 5) << c.name;
        if (c.head_below_player) map->check_chunk_occlusion({CX, CY}, 1);  // the head (floor 0) lies below
        map->step_us = c.step_us;
        map->entry_streaming = c.entry;
        map->screen = c.hole ? on_head : engine::Rect2{};
        EXPECT_EQ(map->frame(), c.steps) << c.name << " " << c.step_us;
    }
}

TEST_F(BuildTest, ChunkStagesRunInOrderOneLayerOfWaterPerStep) {
    make_map();
    map->load_visible_chunks(CX, CY, 0);
    ASSERT_EQ(map->_pending_order.front(), "0,0,0");
    std::vector<int> stages;
    std::vector<std::string> layers;  // the layer each water step takes, from the end of the list
    while (!map->_pending_order.empty() && map->_pending_order.front() == "0,0,0") {
        const auto& task = map->_pending_chunks.at("0,0,0");
        stages.push_back(task.stage);
        if (task.stage == 1 && !task.layers.empty()) layers.push_back(task.layers.back()->get_name());
        ASSERT_TRUE(map->_advance_chunk_step());
    }
    // The read (no worker threads), the node, three layers of water plus the move on,
    // then one step each for the shoreline, lights, atmosphere, objects and attaching.
    const std::vector<int> expected = {0, 0, 1, 1, 1, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(stages, expected);
    EXPECT_EQ(layers, (std::vector<std::string>{"GroundOverlay2", "GroundOverlay", "Ground"}));
    EXPECT_EQ(map->loaded_chunk_scenes.at("0,0,0").node->get_parent(), map->chunks_container());
}

TEST_F(BuildTest, AtmosphereIsHeldWhileStreamingAndRebuiltOnceAfter) {
    make_map();
    map->load_visible_chunks(CX, CY, 0);
    map->frame();
    while (map->streaming_backlog() > 0) {
        map->frame();
        if (map->atmosphere()) {
            EXPECT_TRUE(map->atmosphere()->is_rebuild_paused());
        }
    }
    ASSERT_NE(map->atmosphere(), nullptr);
    EXPECT_FALSE(map->atmosphere()->is_rebuild_paused());
    tree.step(1.0 / 60.0);  // the rebuild runs at the end of the frame
    EXPECT_EQ(map->atmosphere()->rebuilds(), 1);
    const auto& inputs = map->atmosphere()->chunks().at("0,0,0");
    EXPECT_EQ(inputs.ground.size(), 1024u);
    EXPECT_EQ(inputs.origin, (engine::Vector2i{0, 0}));
}

TEST_F(BuildTest, HeadStillBeingReadHoldsBackCachedChunksBehindIt) {
    maptest::ReadGate gate;
    make_map(true);
    map->chunk_reader = gate.reader();
    map->load_visible_chunks(CX, CY, 0);
    // The second chunk's record is cached, the head's read blocked.
    const std::string second = map->_pending_order[1];
    const game::ChunkCoord chunk = map->_pending_chunks.at(second).chunk;
    auto record = game::MapChunk::read(map->_chunk_at(chunk));
    ASSERT_TRUE(record);
    map->_chunk_cache.put(chunk, std::make_shared<const game::DecodedChunk>(std::move(*record)));
    EXPECT_EQ(map->frame(), 0);
    EXPECT_TRUE(map->_pending_chunks.at(map->_pending_order.front()).waiting);
    EXPECT_FALSE(map->loaded_chunk_scenes.contains(second));
    gate.release();
    gate.wait_finished(static_cast<int>(map->reads_started()));
    settle();
    EXPECT_NE(map->loaded_chunk_scenes.at(second).node.get(), nullptr);
    map->frame();  // the second chunk's own read, no longer needed, is collected now
    EXPECT_EQ(map->reads_collected(), map->reads_started());
    EXPECT_TRUE(map->_stray_reads.empty());
}

TEST_F(BuildTest, HolesOnScreenAreBuildableChunksNotYetAttached) {
    make_map();
    map->load_visible_chunks(CX, CY, 0);
    const engine::Rect2 screen{{-100, -100}, {1300, 1300}};  // chunks -1..1 in x and y
    std::vector<std::string> holes = map->unbuilt_chunks_in(screen, 0);
    // Every chunk with a record on floors 0..4; void chunks (floor 2 and up, and 0..1 below y -1) never.
    EXPECT_EQ(holes.size(), 9u + 1u);
    while (map->_pending_chunks.at("0,0,0").stage == GameMap::STAGE_BUILD) map->_advance_chunk_step();
    holes = map->unbuilt_chunks_in(screen, 0);
    EXPECT_NE(std::find(holes.begin(), holes.end(), "0,0,0"), holes.end());  // built, not yet attached
    settle();
    EXPECT_TRUE(map->unbuilt_chunks_in(screen, 0).empty());
}

TEST_F(BuildTest, SortLinesAndLightTilesOfAChunk) {
    content::MapBuilder b;
    const content::TileRef brick = content::TerrainTiles::tile(content::Terrain::BRICK);
    const content::TileRef crystal = content::TerrainTiles::tile(content::Terrain::CRYSTAL);
    b.tile(content::MapBuilder::GROUND, 1, 3, 3, brick);
    b.sort_line(content::MapBuilder::GROUND, 1, 3, 3, 16);
    b.tile(content::MapBuilder::GROUND, 1, 5, 3, crystal);
    write_map(b, "lit");
    auto tile_set = engine::TileSet::create();
    tile_set->add_custom_data_layer();
    tile_set->set_custom_data_layer_name(0, "light_energy");
    tile_set->set_custom_data_layer_type(0, engine::CustomDataType::FLOAT);
    auto* source = tile_set->add_atlas_source(brick.source);
    ASSERT_TRUE(source->create_tile({brick.col, brick.row}));
    ASSERT_TRUE(source->create_tile({crystal.col, crystal.row}));
    source->get_tile_data({crystal.col, crystal.row}, 0)->set_custom_data("light_energy", 1.5);

    make_map(false, "lit");
    map->set_tile_set(tile_set);
    map->load_visible_chunks(16, 16, 1, 1, true);
    game::ChunkNode* node = map->loaded_chunk_scenes.at("0,0,1").node.get();
    ASSERT_NE(node, nullptr);
    auto* ground = dynamic_cast<engine::TileMapLayer*>(node->get_node("Ground"));
    ASSERT_NE(ground, nullptr);
    const int alternative = ground->get_cell_alternative_tile({3, 3});
    EXPECT_NE(alternative, 0);  // the wall draws with its own sort line
    EXPECT_EQ(source->get_tile_data({brick.col, brick.row}, alternative)->get_y_sort_origin(), 16);
    EXPECT_EQ(ground->get_cell_alternative_tile({5, 3}), 0);

    const auto* light = dynamic_cast<const game::TileLight*>(node->get_node("TileLight_5_3"));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->floor(), 1);
    EXPECT_FLOAT_EQ(static_cast<float>(light->energy()), 1.5f);
    EXPECT_EQ(light->get_position(), (engine::Vector2{5 * 32 + 16, 3 * 32 + 16}));
    EXPECT_EQ(node->get_node("TileLight_3_3"), nullptr);
}

}  // namespace
