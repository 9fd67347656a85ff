// Shoved map objects on a small hand-made field: the collision of the cells they leave
// and reach, the shoves the world refuses, and the viewers who hear of the new piles.

#include <gtest/gtest.h>

#include "server/world/map_objects.h"
#include "server/world/world_sim.h"

namespace {

using engine::Value;
using lw::Cell;
namespace val = engine::val;

constexpr std::int32_t CRATE = 23, BENCH = 40, RUG = 41, TREE = 1;

// A 40 x 20 field on floor 0 (two chunks wide) with a wall at x = 10 from y = 0 to 8, and
// the objects: a crate and a tree on one cell each, a bench and a rug on two; all but the tree movable.
lw::WorldMap field() {
    lw::WorldMap map;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) map.set_walkable({x, y, 0}, !(x == 10 && y <= 8));
    map.set_object_kind(CRATE, {{{0, 0, true}}, 1});
    map.set_object_kind(BENCH, {{{0, 0, true}, {1, 0, true}}, 1});
    map.set_object_kind(RUG, {{{0, 0, false}, {1, 0, false}}, 1});
    map.set_object_kind(TREE, {{{0, 0, true}}, 0});
    return map;
}

lw::WorldSim::PlayerInfo player(std::int64_t id, Cell cell) {
    lw::WorldSim::PlayerInfo p;
    p.id = id;
    p.name = "P" + std::to_string(id);
    p.cell = cell;
    return p;
}

// After each shove, the cells it touched are judged as the map's reader judges them.
TEST(MapObjects, AShoveOpensTheCellsLeftAndClosesTheCellsReached) {
    struct Move {
        std::int32_t id;
        Cell from, to;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<std::int32_t, Cell>> placed;
        Move move;
        std::vector<std::pair<Cell, bool>> walkable_after;
    };
    const Case cases[] = {
        {"a crate moves one cell", {{CRATE, {5, 5, 0}}}, {CRATE, {5, 5, 0}, {6, 5, 0}},
         {{{5, 5, 0}, true}, {{6, 5, 0}, false}}},
        {"a bench closes both its cells", {{BENCH, {5, 7, 0}}}, {BENCH, {5, 7, 0}, {5, 8, 0}},
         {{{5, 7, 0}, true}, {{6, 7, 0}, true}, {{5, 8, 0}, false}, {{6, 8, 0}, false}}},
        {"a cell still blocked by another object stays closed", {{BENCH, {5, 7, 0}}, {RUG, {6, 7, 0}}},
         {RUG, {6, 7, 0}, {6, 6, 0}}, {{{6, 7, 0}, false}, {{7, 7, 0}, true}, {{6, 6, 0}, true}}},
        {"a rug left alone decides its cell once the bench is gone", {{BENCH, {5, 7, 0}}, {RUG, {6, 7, 0}}},
         {BENCH, {5, 7, 0}, {5, 8, 0}}, {{{5, 7, 0}, true}, {{6, 7, 0}, true}, {{5, 8, 0}, false}}},
        // As the map is read, an object covers cells of its own chunk only.
        {"a footprint ends at its chunk's edge", {{BENCH, {30, 3, 0}}}, {BENCH, {30, 3, 0}, {31, 3, 0}},
         {{{30, 3, 0}, true}, {{31, 3, 0}, false}, {{32, 3, 0}, true}}},
    };
    for (const Case& c : cases) {
        lw::WorldMap map = field();
        for (const auto& [id, cell] : c.placed) map.add_object(cell, id);
        lw::MapObjects objects(map);
        ASSERT_TRUE(objects.move(c.move.id, c.move.from, c.move.to)) << c.what;
        for (const auto& [cell, walkable] : c.walkable_after)
            EXPECT_EQ(objects.walkable(cell), walkable) << c.what << " at " << cell.x << "," << cell.y;
        EXPECT_EQ(objects.objects_at(c.move.to).back(), c.move.id) << c.what;
        EXPECT_FALSE(objects.move(c.move.id, c.move.from, c.move.to)) << c.what << ": it is gone from there";
    }
}

TEST(WorldSimObjects, ShovesAreJudgedByReachRangeAndWhatStandsThere) {
    struct Case {
        const char* what;
        Cell shover;
        std::int32_t id;
        Cell from, to;
        std::string refusal;
        Cell other = {-1, -1, 0};  // a second player standing there
    };
    const Case cases[] = {
        {"onto a free cell", {4, 5, 0}, CRATE, {5, 5, 0}, {6, 5, 0}, ""},
        {"diagonally", {4, 5, 0}, CRATE, {5, 5, 0}, {6, 6, 0}, ""},
        {"a tree is fixed", {4, 7, 0}, TREE, {5, 7, 0}, {6, 7, 0}, "fixed"},
        {"no crate on that cell", {4, 5, 0}, CRATE, {6, 6, 0}, {7, 6, 0}, "not_found"},
        {"beyond the crate's range", {4, 5, 0}, CRATE, {5, 5, 0}, {7, 5, 0}, "too_far"},
        {"not beside the crate", {2, 5, 0}, CRATE, {5, 5, 0}, {6, 5, 0}, "too_far"},
        {"onto its own cell", {4, 5, 0}, CRATE, {5, 5, 0}, {5, 5, 0}, "too_far"},
        {"onto the shover", {4, 5, 0}, CRATE, {5, 5, 0}, {4, 5, 0}, "blocked"},
        {"onto another player", {4, 5, 0}, CRATE, {5, 5, 0}, {6, 5, 0}, "blocked", {6, 5, 0}},
        {"into the wall", {8, 4, 0}, CRATE, {9, 4, 0}, {10, 4, 0}, "blocked"},
        {"onto the tree", {4, 6, 0}, CRATE, {5, 6, 0}, {5, 7, 0}, "blocked"},
        {"a bench's far cell beside is reach enough", {7, 3, 0}, BENCH, {5, 3, 0}, {5, 2, 0}, ""},
        {"a bench's second cell in the wall", {8, 2, 0}, BENCH, {8, 3, 0}, {9, 3, 0}, "blocked"},
    };
    for (const Case& c : cases) {
        lw::WorldMap map = field();
        map.add_object({5, 5, 0}, CRATE);
        map.add_object({5, 6, 0}, CRATE);
        map.add_object({9, 4, 0}, CRATE);
        map.add_object({5, 7, 0}, TREE);
        map.add_object({5, 3, 0}, BENCH);
        map.add_object({8, 3, 0}, BENCH);
        lw::WorldSim sim(map);
        sim.add_player(player(1, c.shover));
        if (c.other.x >= 0) sim.add_player(player(2, c.other));
        EXPECT_EQ(sim.move_object(1, c.id, c.from, c.to), c.refusal) << c.what;
        const std::vector<std::int32_t> there = sim.objects_at(c.to);
        const bool moved = std::find(there.begin(), there.end(), c.id) != there.end() && c.to != c.from;
        EXPECT_EQ(moved, c.refusal.empty()) << c.what;
    }
}

// Walkers and viewers see the shoved crate: a step into its new cell is refused, its old
// cell is free; a viewer near hears both piles at once, one far away when it comes near.
TEST(WorldSimObjects, TheShovedCrateBlocksStepsAndItsPilesReachTheViewers) {
    lw::WorldMap map = field();
    map.add_object({5, 5, 0}, CRATE);
    lw::WorldSim sim(map);
    sim.add_player(player(1, {4, 5, 0}));
    sim.add_player(player(2, {30, 12, 0}));
    (void)sim.view_update(1);
    (void)sim.view_update(2);
    std::int64_t now = 1000, seq = 0;
    EXPECT_FALSE(sim.step(1, "E", ++seq, now).applied) << "the crate blocks";
    ASSERT_EQ(sim.move_object(1, CRATE, {5, 5, 0}, {6, 5, 0}), "");
    const auto near = sim.view_update(1);
    ASSERT_TRUE(near);
    EXPECT_EQ(val::get(*near, "tiles"), (Value::array({{{"x", 5}, {"y", 5}, {"z", 0}, {"stack", Value::array()}},
                                                        {{"x", 6}, {"y", 5}, {"z", 0}, {"stack", Value::array({{{"o", CRATE}}})}}})));
    const auto quiet = sim.view_update(1);
    EXPECT_FALSE(quiet && val::has(*quiet, "tiles")) << "told once";
    const auto far = sim.view_update(2);
    EXPECT_FALSE(far && val::has(*far, "tiles")) << "out of view";
    now += 1000;
    EXPECT_TRUE(sim.step(1, "E", ++seq, now).applied) << "its old cell is free";
    now += 1000;
    EXPECT_FALSE(sim.step(1, "E", ++seq, now).applied) << "its new cell is not";
    // The far player walks west until both of the crate's cells are in view, each heard once.
    std::vector<Value> heard;
    for (int i = 0; i < 12; ++i) {
        now += 1000;
        sim.step(2, "W", ++seq, now);
        if (auto u = sim.view_update(2))
            for (const Value& tile : val::get_array(*u, "tiles")) heard.push_back(tile);
    }
    ASSERT_EQ(heard.size(), 2u) << "the piles come with the view";
    EXPECT_EQ(val::get_int(heard[0], "x"), 6);
    EXPECT_EQ(val::get_array(heard[0], "stack"), Value::array({{{"o", CRATE}}}));
    EXPECT_EQ(val::get_int(heard[1], "x"), 5);
}

}  // namespace
