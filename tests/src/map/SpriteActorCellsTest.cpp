// Actors by cell: every actor whose picture overlaps a span is on a cell of the span's
// area, whatever the pictures' sizes and flips; moves keep each actor on one cell.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "src/map/sprite_actor_cells.h"
#include "src/map/sprite_object_order.h"

namespace {

using engine::Rect2;
using engine::Vector2;
using engine::Vector2i;
using game::SpriteActorCells;
using game::SpriteObjectOrder;
using game::Tile;

std::set<std::uint32_t> asked(const SpriteActorCells& cells, const SpriteActorCells::Area& area, int floor) {
    std::set<std::uint32_t> seen;
    cells.each_in(area, floor, [&seen](std::uint32_t actor) { EXPECT_TRUE(seen.insert(actor).second); });
    return seen;
}

TEST(SpriteActorCells, EveryActorWhosePictureOverlapsTheSpanIsInItsArea) {
    struct Sizes {
        const char* what;
        std::vector<Vector2> sizes;
    };
    const Sizes cases[] = {
        {"one cell", {{32, 32}}},
        {"tall and wide", {{32, 64}, {96, 48}, {32, 32}}},
        {"under a cell and odd", {{7, 5}, {33, 65}, {0, 0}, {31.5f, 0.25f}}},
        {"flipped", {{-32, 64}, {32, -64}, {-96, -40}, {32, 32}}},
    };
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-6, 6);
    for (const Sizes& sizes : cases) {
        SCOPED_TRACE(sizes.what);
        Vector2 back;
        for (const Vector2 s : sizes.sizes) back = {std::max(back.x, s.x), std::max(back.y, s.y)};
        struct Placed {
            Vector2i cell;
            Vector2 size;
        };
        std::vector<Placed> actors;
        SpriteActorCells cells;
        for (std::uint32_t i = 0; i < 160; ++i) {
            const Placed p{{coordinate(random), coordinate(random)}, sizes.sizes[i % sizes.sizes.size()]};
            actors.push_back(p);
            cells.put(Tile{p.cell.x, p.cell.y, 0}, i);
        }
        int overlapping = 0;
        for (int trial = 0; trial < 400; ++trial) {
            // Spans as a placing makes them: a picture between the cell it leaves and its target.
            const Vector2i from{coordinate(random), coordinate(random)};
            const Vector2i to = from + Vector2i{coordinate(random) % 2, coordinate(random) % 2};
            const Rect2 span = SpriteObjectOrder::actor_span(from, to, sizes.sizes[trial % sizes.sizes.size()]);
            SpriteActorCells::Area area;
            ASSERT_TRUE(SpriteActorCells::area_of(span, back, 10000, area));
            const std::set<std::uint32_t> seen = asked(cells, area, 0);
            for (std::uint32_t i = 0; i < actors.size(); ++i) {
                if (!SpriteObjectOrder::actor_rect(actors[i].cell, actors[i].size).intersects(span)) continue;
                ++overlapping;
                EXPECT_TRUE(seen.count(i)) << "actor " << i << " on " << actors[i].cell.x << "," << actors[i].cell.y
                                           << " from " << from.x << "," << from.y << " to " << to.x << "," << to.y;
            }
            EXPECT_TRUE(asked(cells, area, 1).empty());  // another floor
        }
        EXPECT_GT(overlapping, 0);  // the draw met some overlaps at all
    }
}

TEST(SpriteActorCells, AnAreaTooLargeOrNotANumberIsRefused) {
    const Vector2 one{32, 32};
    SpriteActorCells::Area area;
    const Rect2 step = SpriteObjectOrder::actor_span({0, 0}, {1, 0}, one);
    EXPECT_TRUE(SpriteActorCells::area_of(step, one, 200, area));
    EXPECT_LE((area.x1 - area.x0 + 1) * (area.y1 - area.y0 + 1), 16);  // a step asks a few cells, not a crowd
    EXPECT_FALSE(SpriteActorCells::area_of(step, one, 2, area));
    // A jump across the map spans more cells than there are actors to ask.
    EXPECT_FALSE(SpriteActorCells::area_of(SpriteObjectOrder::actor_span({0, 0}, {400, 300}, one), one, 200, area));
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(SpriteActorCells::area_of(step, {inf, 32}, 200, area));
    EXPECT_FALSE(SpriteActorCells::area_of(Rect2{{nan, 0}, {32, 32}}, one, 200, area));
    EXPECT_FALSE(SpriteActorCells::area_of(Rect2{{1e12f, 0}, {32, 32}}, one, 200, area));
}

TEST(SpriteActorCells, MovesKeepEachActorOnTheCellItWentTo) {
    SpriteActorCells cells;
    cells.put(Tile{0, 0, 0}, 0);
    cells.put(Tile{0, 0, 0}, 1);
    cells.put(Tile{3, 1, 0}, 2);
    struct Move {
        Tile from, to;
        std::uint32_t actor;
    };
    const Move moves[] = {
        {{0, 0, 0}, {1, 0, 0}, 0},
        {{1, 0, 0}, {1, 0, 1}, 0},   // up a floor
        {{0, 0, 0}, {3, 1, 0}, 1},   // onto a neighbour's cell
        {{5, 5, 0}, {6, 6, 0}, 2},   // not there: nothing moves
        {{3, 1, 0}, {3, 1, 0}, 2},   // no move
        {{3, 1, 0}, {0, 0, 0}, 9},   // no such actor on the cell
    };
    for (const Move& m : moves) cells.move(m.from, m.to, m.actor);
    const SpriteActorCells::Area all{-10, -10, 10, 10};
    std::vector<std::pair<std::uint32_t, Tile>> where;
    for (int floor = 0; floor <= 1; ++floor)
        for (int y = -10; y <= 10; ++y)
            for (int x = -10; x <= 10; ++x)
                cells.each_in({x, y, x, y}, floor, [&](std::uint32_t a) { where.emplace_back(a, Tile{x, y, floor}); });
    std::sort(where.begin(), where.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::vector<std::pair<std::uint32_t, Tile>> expected = {
        {0, {1, 0, 1}}, {1, {3, 1, 0}}, {2, {3, 1, 0}}};
    EXPECT_EQ(where, expected);
    EXPECT_EQ(asked(cells, all, 0), (std::set<std::uint32_t>{1, 2}));
    // Emptied with the cells' room kept, or without: nobody is left, and filling works again.
    for (const std::size_t keep : {std::size_t{100}, std::size_t{0}}) {
        cells.clear(keep);
        EXPECT_TRUE(asked(cells, all, 0).empty());
        EXPECT_TRUE(asked(cells, all, 1).empty());
        cells.put(Tile{3, 1, 0}, 4);
        cells.move(Tile{3, 1, 0}, Tile{2, 2, 0}, 4);
        EXPECT_EQ(asked(cells, all, 0), (std::set<std::uint32_t>{4}));
    }
}

}  // namespace
