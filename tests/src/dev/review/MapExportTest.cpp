// The server's saved export: chunk keys, the saved-map check, blocked cells and stair triggers
// in world cells.

#include "src/dev/review/map_export.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using engine::Value;
using game::FloorCell;
using game::MapExport;

// A key must have exactly three parts, x, y and floor, split by underscores. A part is digits with
// an optional m in front, which makes it negative.
TEST(MapExportTest, ChunkKeysAreThreePartsWithMForMinus) {
    struct Case {
        const char* key;
        std::optional<FloorCell> chunk;
    };
    // m1_2_m3 is chunk (-1, 2, -3), and m0 reads as a plain 0. The refused keys have too few or
    // too many parts, an empty part in the middle or at the end, an m without digits, a real minus
    // sign, a letter or a trailing space.
    const Case cases[] = {
        {"m1_2_m3", FloorCell{-1, 2, -3}},
        {"m0_0_m0", FloorCell{0, 0, 0}},
        {"12_7_0", FloorCell{12, 7, 0}},
        {"1_2", std::nullopt},
        {"1_2_3_4", std::nullopt},
        {"1__2", std::nullopt},
        {"1_2_", std::nullopt},
        {"m_1_2", std::nullopt},
        {"-1_2_3", std::nullopt},
        {"a_1_2", std::nullopt},
        {"1_2_3 ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(MapExport::decode_key(c.key), c.chunk);
    }
}

TEST(MapExportTest, OnlyTheSavedMapSevenCounts) {
    const Value good{{"name", "gpt-atra"}, {"map_id", 7}, {"chunk_size", 32}, {"chunks", Value::object()}};
    // The second argument says whether the chunk size counts too. With true, 32 passes while 16
    // and a missing field are refused; with false, the same document passes at 16.
    EXPECT_TRUE(MapExport::is_saved(good, true));
    Value other = good;
    other["map_id"] = 8;
    EXPECT_FALSE(MapExport::is_saved(other, false));
    // Each check starts again from the good document so that one field alone is wrong. Without
    // this the map_id of 8 would still be there and would refuse the document by itself, and the
    // name check would prove nothing.
    other = good;
    other["name"] = "GPT-ATRA";
    EXPECT_FALSE(MapExport::is_saved(other, false));
    other = good;
    other["chunk_size"] = 16;
    EXPECT_TRUE(MapExport::is_saved(other, false)) << "the organic review does not ask for the chunk size";
    EXPECT_FALSE(MapExport::is_saved(other, true));
    other.erase("chunk_size");
    EXPECT_FALSE(MapExport::is_saved(other, true));
    // The good document inside an array is refused, so the fields must sit at the top level.
    EXPECT_FALSE(MapExport::is_saved(Value::array({good}), false));
}

TEST(MapExportTest, ABadKeyAnywhereIsTheError) {
    for (const char* key : {"1_2", "1_2_3_4"}) {
        SCOPED_TRACE(key);
        // The bad key stands beside the valid 0_0_0, so one bad key fails the whole read instead
        // of being skipped, and the error names that key.
        const Value json{{"chunks", Value{{"0_0_0", Value::object()}, {key, Value::object()}}}};
        std::string error;
        EXPECT_FALSE(MapExport::read(json, &error).has_value());
        EXPECT_EQ(error, std::string("Invalid exported chunk key: ") + key);
    }
}

TEST(MapExportTest, BlockedCellsAndStairsAreWorldCellsInListedOrder) {
    // A world cell is the chunk's x and y times 32 plus the local x and y. Chunk m1_2_m3 therefore
    // starts at (-32, 64), and its local blocked cell (31, 5) is world cell (-1, 69). The floor is
    // not shifted: a z in the entry is already the world floor.
    const Value json{
        {"chunks",
         Value{{"m1_2_m3",
                Value{{"blocked", Value::array({Value::array({0, 0, -3}), Value::array({31, 5, -3}), Value::array({1, 2}),
                                                "x"})},
                      {"transitions",
                       Value::array({Value{{"x", 4}, {"y", 5}, {"stair", true}, {"move", Value::array({0, -1, 1})}},
                                     Value{{"x", 6}, {"y", 6}, {"z", -2}, {"stair", false}, {"move", Value::array({0, 0, 1})}},
                                     Value{{"x", 6}, {"y", 7}, {"move", Value::array({0, 0, 1})}}})}}},
               {"1_0_0",
                Value{{"transitions",
                       Value::array({Value{{"x", 1}, {"y", 1}, {"z", 0}, {"stair", true}, {"move", Value::array({1, 0, 1})}},
                                     Value{{"x", 2}, {"y", 1}, {"stair", true}, {"move", Value::array({1, 0})}}})}}},
               {"0_0_0", "not an entry"}}}};
    std::string error;
    const auto read = MapExport::read(json, &error);
    ASSERT_TRUE(read.has_value()) << error;
    const MapExport& map = *read;
    // Sorting would put (0, 0, 0) before (1, 0, 0), so this also proves that the listed order is
    // kept. The chunk whose entry is a string still counts as a chunk; it just adds no cells.
    EXPECT_EQ(map.chunks(), (std::vector<FloorCell>{{-1, 2, -3}, {1, 0, 0}, {0, 0, 0}}));
    // Four blocked entries are listed, but the two-part one and the string are dropped without
    // failing the read.
    EXPECT_EQ(map.blocked_count(), 2u);
    EXPECT_TRUE(map.blocked({-32, 64, -3}));
    EXPECT_TRUE(map.blocked({-1, 69, -3}));
    // These are the local numbers of a blocked cell, which must not match before the chunk's start
    // is added.
    EXPECT_FALSE(map.blocked({0, 0, -3}));
    ASSERT_EQ(map.stairs().size(), 2u) << "plain transitions and a two-part move are left out";
    EXPECT_EQ(map.stairs()[0].trigger, (FloorCell{-28, 69, -3})) << "no z: the chunk's own floor";
    EXPECT_EQ(map.stairs()[0].move, (FloorCell{0, -1, 1}));
    // Chunk 1_0_0 starts at x 32, so the local trigger (1, 1) becomes (33, 1).
    EXPECT_EQ(map.stairs()[1].trigger, (FloorCell{33, 1, 0}));
    EXPECT_EQ(map.stair_move({33, 1, 0}), (FloorCell{1, 0, 1}));
    EXPECT_FALSE(map.stair_move({-26, 70, -3}).has_value());
    EXPECT_TRUE(map.is_stair({-28, 69, -3}));
}

}  // namespace
