// Named cells of one chunk: which entry a cell keeps when many entries name it.

#include "src/world/zone_cells.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Value;

// Every entry names one cell again with a new place: the place list must not fill with
// places no cell keeps, or later entries would stop counting.
TEST(ZoneCells, EntriesWrittenOverOneCellPastTheChunksSizeStillLetTheLastCount) {
    Value entries = Value::array();
    for (int i = 0; i < 3000; ++i)
        entries.push_back(Value{{"name", "Place " + std::to_string(i)}, {"x", i % 2}, {"y", 0}});
    entries.push_back(Value{{"name", "Corner"}, {"x", 31}, {"y", 31}});
    const auto cells = game::ZoneCells::of_entries(entries);
    ASSERT_NE(cells->at(0, 0), nullptr);
    EXPECT_EQ(cells->at(0, 0)->name, "Place 2998");
    EXPECT_EQ(cells->at(1, 0)->name, "Place 2999");
    ASSERT_NE(cells->at(31, 31), nullptr);
    EXPECT_EQ(cells->at(31, 31)->name, "Corner");
    EXPECT_EQ(cells->at(2, 0), nullptr);
}

// All cells named with distinct places, then all named again: every cell shows its newer one.
TEST(ZoneCells, AWholeChunkNamedTwiceShowsTheSecondNames) {
    Value entries = Value::array();
    for (int round = 0; round < 2; ++round)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                entries.push_back(Value{{"name", std::to_string(round) + ":" + std::to_string(x) + "," + std::to_string(y)},
                                        {"x", x}, {"y", y}});
    const auto cells = game::ZoneCells::of_entries(entries);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{31, 0}, std::pair{17, 9}, std::pair{31, 31}}) {
        ASSERT_NE(cells->at(x, y), nullptr);
        EXPECT_EQ(cells->at(x, y)->name, "1:" + std::to_string(x) + "," + std::to_string(y));
    }
}

}  // namespace
