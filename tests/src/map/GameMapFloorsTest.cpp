// Floors: draw bands, the top visible floor under roofs and in the open, and chunks
// hidden under opaque floors.

#include "tests/src/map/map_fixture.h"

namespace {

using game::GameMap;
using maptest::MapFixture;

TEST(FloorBands, LayerOffsetsWithinTheFloorBand) {
    EXPECT_EQ(GameMap::floor_z_index("Ground", 2), 195);
    EXPECT_EQ(GameMap::floor_z_index("GroundOverlay4", -1), -101);
    EXPECT_EQ(GameMap::floor_z_index("ManualFog", 3), 300);
}

TEST(FloorBands, CoverMasksCloseCellsTogether) {
    GameMap::CoverWords full;
    full.fill(~0ull);
    GameMap::CoverWords even{};
    GameMap::CoverWords odd{};
    for (auto& w : even) w = 0x5555555555555555ull;
    for (auto& w : odd) w = 0xaaaaaaaaaaaaaaaaull;
    GameMap::CoverWords holed = full;
    holed[15] &= ~(1ull << 63);
    const auto covers = [](std::initializer_list<const GameMap::CoverWords*> masks) {
        return GameMap::covers_whole(std::vector<const GameMap::CoverWords*>(masks));
    };
    EXPECT_FALSE(covers({}));
    EXPECT_TRUE(covers({&full}));
    EXPECT_FALSE(covers({&holed}));
    EXPECT_FALSE(covers({&even}));
    EXPECT_TRUE(covers({&even, &odd}));
    EXPECT_TRUE(covers({&holed, &odd}));
}

class FloorsTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        content::MapBuilder b;
        maptest::fill(b, 0, 0, 0, 64, 32, maptest::grass());
        b.erase(content::MapBuilder::GROUND, 0, 60, 30);  // one open cell over chunk 1,0,-1
        maptest::fill(b, 1, 10, 10, 21, 21, maptest::stone());  // a roof
        b.tile(content::MapBuilder::GROUND, 1, 60, 30, maptest::grass());  // closes that cell a floor higher
        b.manual_collision(0, 10, 15, 1);  // a wall under the roof's west edge
        b.tile(content::MapBuilder::GROUND, 3, 41, 5, maptest::stone());
        maptest::fill(b, -1, 0, 0, 64, 32, maptest::grass());
        write_map(b);
        opaque = {maptest::key_of(maptest::grass())};
        make_map();
    }
    bool visible(const char* key) const { return map->loaded_chunk_scenes.at(key).node->is_visible(); }
};

TEST_F(FloorsTest, TopVisibleFloorUnderARoofAndInTheOpen) {
    map->load_visible_chunks(32, 16, 0, 1, true);
    const struct {
        engine::Vector2i cell;
        int top;
        const char* why;
    } cases[] = {
        {{15, 15}, 0, "under the roof"},
        {{5, 5}, 4, "in the open"},
        {{9, 15}, 4, "a roof only over the wall beside"},
        {{40, 5}, 2, "the east neighbour under floor 3"},
    };
    for (const auto& c : cases) EXPECT_EQ(map->_compute_top_visible_floor(c.cell, 0), c.top) << c.why;
}

TEST_F(FloorsTest, EveryFloorDrawsBeforeTheFirstOcclusionPass) {
    map->load_visible_chunks(32, 16, 0, 1, true);
    for (int z = -4; z <= 8; ++z) EXPECT_TRUE(map->is_floor_visible_to_player(z));
    EXPECT_TRUE(visible("0,0,-1"));  // nothing is covered yet
}

TEST_F(FloorsTest, OpaqueFloorsHideTheChunksUnderThem) {
    map->load_visible_chunks(32, 16, 0, 1, true);
    map->check_chunk_occlusion({5, 5}, 0);
    EXPECT_EQ(map->_top_visible_floor, 4);
    EXPECT_FALSE(visible("0,0,-1"));  // all 1024 cells of floor 0 opaque
    EXPECT_FALSE(visible("1,0,-1"));  // floor 0 leaves one cell open, floor 1 closes it
    EXPECT_TRUE(visible("0,0,1"));
    EXPECT_TRUE(visible("1,0,3"));

    map->check_chunk_occlusion({15, 15}, 0);  // under the roof: floors above go
    EXPECT_EQ(map->_top_visible_floor, 0);
    EXPECT_FALSE(map->is_floor_visible_to_player(1));
    EXPECT_FALSE(visible("0,0,1"));
    EXPECT_FALSE(visible("0,0,-1"));
    EXPECT_TRUE(visible("1,0,-1"));  // floor 1 no longer counts: its open cell shows
    EXPECT_EQ(map->atmosphere()->top_visible_floor(), 0);
}

TEST_F(FloorsTest, ArrivingCoverHidesTheColumnBelow) {
    map->check_chunk_occlusion({5, 5}, 0);
    map->load_visible_chunks(5, 5, 0);
    // Build only what lies under floor 0 first: with nothing over it, it draws.
    map->_pending_order.erase(std::find(map->_pending_order.begin(), map->_pending_order.end(), "0,0,-1"));
    map->_pending_order.insert(map->_pending_order.begin(), "0,0,-1");
    while (map->loaded_chunk_scenes.find("0,0,-1") == map->loaded_chunk_scenes.end()) map->_advance_chunk_step();
    EXPECT_TRUE(visible("0,0,-1"));
    settle();
    EXPECT_FALSE(visible("0,0,-1"));
}

}  // namespace
