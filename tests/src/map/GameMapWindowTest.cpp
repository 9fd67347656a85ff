// The chunk window: which chunks are wanted, their build order, the reads and their
// hand-off, the record cache, tear-down and the map change.

#include <algorithm>

#include "engine/core/Messages.h"
#include "tests/src/map/map_fixture.h"

namespace {

using game::ChunkCoord;
using game::GameMap;
using maptest::MapFixture;

TEST(ChunkKeys, CellsMapToChunksByFloorDivision) {
    EXPECT_EQ(ChunkCoord::of_cell(-1, 0, 0).x, -1);
    EXPECT_EQ(ChunkCoord::of_cell(-32, 0, 0).x, -1);
    EXPECT_EQ(ChunkCoord::of_cell(-33, 0, 0).x, -2);
    EXPECT_EQ(ChunkCoord::of_cell(-1, 40, -2).key(), "-1,1,-2");
    EXPECT_EQ(GameMap::_chunk_local_cell(-1, -33), (engine::Vector2i{31, 31}));
    // The collision service's shift agrees with the map's division.
    for (int x : {-65, -33, -32, -1, 0, 31, 32})
        EXPECT_EQ(game::CollisionService::chunk_of(x, 0, 0).x, ChunkCoord::of_cell(x, 0, 0).x) << x;
}

TEST(ChunkPriority, NearerFirstFloorsAboveBeforeFloorsBelow) {
    const engine::Vector2i centre{16, 16};
    const struct {
        ChunkCoord chunk;
        int priority;
    } cases[] = {
        {{0, 0, 0}, 0},     {{0, 0, 1}, 1},     {{1, 0, 0}, 256}, {{-1, 0, 0}, 272},
        {{0, 1, 0}, 512},   {{1, 1, 0}, 512},   {{0, -1, 0}, 544}, {{0, 0, -1}, 517},
        {{0, 0, 4}, 4},     {{0, 0, -4}, 520},
    };
    for (const auto& c : cases) EXPECT_EQ(GameMap::chunk_priority(c.chunk, centre, 0), c.priority) << c.chunk.key();
}

class WindowTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        content::MapBuilder b;
        // Chunks 4..6 by 0 on floor 0 and chunk 5,0 on floor 1; everything else is void.
        maptest::fill(b, 0, 4 * 32, 0, 7 * 32, 32, maptest::grass());
        maptest::fill(b, 1, 5 * 32, 0, 6 * 32, 32, maptest::stone());
        write_map(b);
    }
    std::vector<int> needed_x() const {
        std::vector<int> xs;
        for (int x = -10; x < 20; ++x)
            if (map->_needed_chunks.contains(ChunkCoord{x, 0, 0}.key())) xs.push_back(x);
        return xs;
    }
};

TEST_F(WindowTest, ReachTowardANearEdgeWidensTheWindowKeepBoxStaysPut) {
    make_map();
    const struct {
        int local_x;
        std::vector<int> chunks;
    } cases[] = {{7, {3, 4, 5, 6}}, {8, {4, 5, 6}}, {23, {4, 5, 6}}, {24, {4, 5, 6, 7}}};
    for (const auto& c : cases) {
        map->load_visible_chunks(5 * 32 + c.local_x, 16, 0);
        EXPECT_EQ(needed_x(), c.chunks) << c.local_x;
        // Nine floors: 3 or 4 columns by 3 rows each.
        EXPECT_EQ(map->_needed_chunks.size(), c.chunks.size() * 3 * 9);
    }
}

TEST_F(WindowTest, VoidChunksStandAsNullQueueFollowsPriority) {
    make_map();
    map->load_visible_chunks(5 * 32 + 16, 16, 0);
    // Records: 4,0,0 5,0,0 6,0,0 5,0,1 — the rest of the 81 slots are void and never queued.
    ASSERT_EQ(map->_pending_order.size(), 4u);
    EXPECT_EQ(map->_pending_order.front(), "5,0,0");
    EXPECT_EQ(map->_pending_order[1], "5,0,1");
    int last = -1;
    for (const std::string& key : map->_pending_order) {
        const int p = GameMap::chunk_priority(map->_pending_chunks.at(key).chunk, {5 * 32 + 16, 16}, 0);
        EXPECT_LE(last, p);
        last = p;
    }
    const auto void_entry = map->loaded_chunk_scenes.find("5,1,0");
    ASSERT_NE(void_entry, map->loaded_chunk_scenes.end());
    EXPECT_TRUE(void_entry->second.is_void);
    EXPECT_TRUE(collision->is_chunk_blocked(5, 1, 0));
    EXPECT_EQ(map->loaded_chunk_scenes.size(), 81u - 4u);
}

TEST_F(WindowTest, UnchangedWindowDoesNoStreamingWork) {
    engine::MessageCapture capture;
    log->configure("map");
    make_map();
    map->load_visible_chunks(5 * 32 + 16, 16, 0);
    const auto lines = [&] {
        int n = 0;
        for (const auto& text : capture.prints()) n += text.find("chunk_window") != std::string::npos;
        return n;
    };
    EXPECT_EQ(lines(), 1);
    map->load_visible_chunks(5 * 32 + 16, 16, 0);
    map->load_visible_chunks(5 * 32 + 17, 16, 0);  // one tile, no edge crossed
    EXPECT_EQ(lines(), 1);
    map->load_visible_chunks(5 * 32 + 24, 16, 0);  // the reach changes
    EXPECT_EQ(lines(), 2);
}

TEST_F(WindowTest, ImmediateCallAttachesEveryReadableNeededChunk) {
    make_map();
    map->load_visible_chunks(5 * 32 + 16, 16, 0, 1, true);
    EXPECT_TRUE(map->_pending_order.empty());
    EXPECT_TRUE(map->_unload_queue.empty());
    for (const char* key : {"4,0,0", "5,0,0", "6,0,0", "5,0,1"}) {
        const game::ChunkNode* node = map->loaded_chunk_scenes.at(key).node.get();
        ASSERT_NE(node, nullptr) << key;
        EXPECT_EQ(node->get_parent(), map->chunks_container()) << key;
    }
    EXPECT_EQ(map->loaded_chunk_scenes.at("5,0,0").node->get_name(), "Chunk_5_0");
    const game::ChunkNode* node = map->loaded_chunk_scenes.at("5,0,1").node.get();
    EXPECT_EQ(node->get_position(), (engine::Vector2{5 * 1024.0f, 0.0f}));
    const auto* ground = dynamic_cast<const engine::TileMapLayer*>(node->get_node("Ground"));
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->get_z_index(), 95);
    EXPECT_EQ(ground->get_rendering_quadrant_size(), 8);
    EXPECT_EQ(ground->get_cell_count(), 1024u);
}

TEST_F(WindowTest, TearDownQueueFollowsTheKeepBox) {
    make_map();
    map->load_visible_chunks(5 * 32 + 7, 16, 0, 1, true);  // near the west edge: chunks 3..6
    // One chunk east: chunk 3 leaves the keep box 4..8; 4 stays in it.
    map->load_visible_chunks(6 * 32 + 16, 16, 0);
    const auto queued = [&](const std::string& key) {
        return std::find(map->_unload_queue.begin(), map->_unload_queue.end(), key) != map->_unload_queue.end();
    };
    EXPECT_TRUE(queued("3,0,0"));   // void chunks are torn down too
    EXPECT_FALSE(queued("4,0,0"));
    // Back before the tear-down ran: inside the keep box again, so it stays loaded.
    map->load_visible_chunks(5 * 32 + 16, 16, 0);
    EXPECT_FALSE(queued("3,0,0"));
    EXPECT_TRUE(map->loaded_chunk_scenes.contains("3,0,0"));
    // Far away: everything leaves.
    map->load_visible_chunks(40 * 32, 16, 0);
    settle();
    EXPECT_FALSE(map->loaded_chunk_scenes.contains("5,0,0"));
    EXPECT_EQ(collision->chunk_bits(5, 0, 0), nullptr);
    EXPECT_FALSE(collision->is_chunk_blocked(3, 0, 0));
}

TEST_F(WindowTest, QueuedChunkIsNotTornDownWhileQueued) {
    make_map();
    map->load_visible_chunks(5 * 32 + 16, 16, 0);
    map->load_visible_chunks(40 * 32, 16, 0);
    EXPECT_EQ(std::count(map->_unload_queue.begin(), map->_unload_queue.end(), "5,0,0"), 0);
    // It reaches the head no longer needed and is dropped without building.
    settle();
    EXPECT_FALSE(map->loaded_chunk_scenes.contains("5,0,0"));
}

TEST_F(WindowTest, EveryReadIsCollectedOnceWhenChunksLeaveBeforeTheirReadEnds) {
    maptest::ReadGate gate;
    make_map(true);
    map->chunk_reader = gate.reader();
    map->load_visible_chunks(5 * 32 + 16, 16, 0);
    ASSERT_EQ(map->reads_started(), 4u);
    map->frame();  // the head waits for its read: nothing built
    EXPECT_EQ(map->_pending_order.size(), 4u);
    map->load_visible_chunks(40 * 32, 16, 0);
    map->frame();  // none is needed any more: all dropped, their reads become strays
    EXPECT_TRUE(map->_pending_order.empty());
    EXPECT_EQ(map->_stray_reads.size(), 4u);
    gate.release();
    gate.wait_finished(4);
    frames_until([this] { return map->_stray_reads.empty(); });  // the pool marks a task done just after its reader returns
    EXPECT_TRUE(map->_stray_reads.empty());
    EXPECT_EQ(map->reads_collected(), 4u);
    EXPECT_EQ(map->worker_pool()->pending_count(), 0u);
    for (int x = 4; x <= 6; ++x) EXPECT_TRUE(map->_chunk_cache.has({x, 0, 0}));
    // Back again: the cached records build without a new read.
    map->load_visible_chunks(5 * 32 + 16, 16, 0);
    settle();
    EXPECT_EQ(map->reads_started(), 4u);
    EXPECT_NE(map->loaded_chunk_scenes.at("5,0,0").node.get(), nullptr);
}

TEST_F(WindowTest, LeavingTheSceneWaitsForEveryRead) {
    maptest::ReadGate gate;
    make_map(true);
    map->chunk_reader = gate.reader();
    map->load_visible_chunks(5 * 32 + 16, 16, 0);
    gate.release();
    const std::unique_ptr<engine::Node> gone = tree.get_root()->remove_child(map);  // waits for each worker task once
    EXPECT_EQ(map->reads_collected(), map->reads_started());
    EXPECT_EQ(map->worker_pool()->pending_count(), 0u);
    map = nullptr;
}

TEST_F(WindowTest, MapChangeForgetsTheOldMap) {
    content::MapBuilder other;
    maptest::fill(other, 0, 0, 0, 32, 32, maptest::stone());
    write_map(other, "other");
    make_map();
    map->load_visible_chunks(5 * 32 + 16, 16, 0, 1, true);
    map->unload_all_chunks();
    EXPECT_TRUE(map->loaded_chunk_scenes.empty());
    EXPECT_EQ(map->_chunk_cache.size(), 0u);
    EXPECT_EQ(collision->chunk_count() + collision->blocked_chunk_count(), 0u);
    map->set_map_by_name("other");
    map->load_visible_chunks(16, 16, 0, 1, true);
    EXPECT_NE(map->loaded_chunk_scenes.at("0,0,0").node.get(), nullptr);
    EXPECT_FALSE(map->loaded_chunk_scenes.contains("5,0,0"));
}

TEST_F(WindowTest, MapChoiceByNumberAndUnsafeNames) {
    engine::MessageCapture capture;
    make_map();
    map->set_map(2);
    EXPECT_EQ(map->current_map_dir, "olimp");
    map->set_map(8);
    EXPECT_EQ(map->current_map_dir, "quelmark-world");
    map->set_map(9);
    EXPECT_EQ(map->current_map_dir, "radezedore");
    EXPECT_TRUE(capture.contains(engine::MessageChannel::WARNING, "map_name_unknown"));
    EXPECT_TRUE(capture.contains(engine::MessageChannel::WARNING, "guessed=radezedore"));
    map->set_map_by_name("");
    EXPECT_EQ(map->current_map_dir, "radezedore");
    // A name that tries to leave the maps folder reads nothing: every chunk is void.
    map->set_map_by_name("../test");
    map->load_visible_chunks(5 * 32 + 16, 16, 0, 1, true);
    EXPECT_TRUE(map->loaded_chunk_scenes.at("5,0,0").is_void);
}

TEST(ChunkRecordCache, EvictsTheLeastRecentlyUsed) {
    game::ChunkRecordCache cache(GameMap::CHUNK_CACHE_LIMIT);
    const auto record = std::make_shared<const game::DecodedChunk>();
    for (int x = 0; x < 64; ++x) cache.put({x, 0, 0}, record);
    EXPECT_NE(cache.get({0, 0, 0}), nullptr);  // refreshed: 1 is now the oldest
    cache.put({64, 0, 0}, record);
    EXPECT_EQ(cache.size(), 64u);
    EXPECT_TRUE(cache.has({0, 0, 0}));
    EXPECT_FALSE(cache.has({1, 0, 0}));
    cache.put({2, 0, 0}, record);  // replacing refreshes too
    cache.put({65, 0, 0}, record);
    EXPECT_TRUE(cache.has({2, 0, 0}));
    EXPECT_FALSE(cache.has({3, 0, 0}));
    cache.put({66, 0, 0}, nullptr);  // an empty record is not stored
    EXPECT_FALSE(cache.has({66, 0, 0}));
    EXPECT_EQ(cache.order().front(), (ChunkCoord{4, 0, 0}));
}

}  // namespace
