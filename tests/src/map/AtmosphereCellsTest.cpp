// The atmosphere's cell bookkeeping: which cells of a chunk count, how floors are
// dirtied as chunks come, go and move, which cells the sky reaches, the fades beside
// roofs, and the coverage pictures, painted from blocks or made cell by cell.

#include <gtest/gtest.h>

#include <random>

#include "src/map/atmosphere_cells.h"

namespace {

using game::AtmosphereCells;
using Cell = AtmosphereCells::Cell;
using Part = AtmosphereCells::Part;

// Both corners are included, so square(0, 0, 3, 3) gives 16 cells, row by row from the first
// corner.
std::vector<Cell> square(int x0, int y0, int x1, int y1) {
    std::vector<Cell> cells;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) cells.push_back({x, y});
    return cells;
}

// The lists are flat triples of x, y and value in the chunk's own cells. Each chunk sits at origin
// {32, 0}, so local {3, 3} must come back as {35, 3}. Densities become fractions with 1 as the
// top, so 150 gives 1.0 and 70 gives 0.7.
TEST(AtmosphereCellsTest, OnlyWholeTriplesInsideTheChunkWithADensityOrAKnownKindCount) {
    const struct {
        const char* what;
        std::vector<int> fog, weather;
        AtmosphereCells::CellMap<float> fog_cells;
        AtmosphereCells::CellMap<int> weather_cells;
    } cases[] = {
        {"densities 0, -3 and 150", {1, 1, 0, 2, 2, -3, 3, 3, 150}, {}, {{{35, 3}, 1.0f}}, {}},
        {"kinds 0, 4 and 2", {}, {1, 1, 0, 2, 2, 4, 3, 3, 2}, {}, {{{35, 3}, 2}}},
        {"3n + 1 integers", {4, 5, 50, 9}, {}, {{{36, 5}, 0.5f}}, {}},
        {"a cell named twice keeps the greater", {4, 5, 20, 4, 5, 70, 4, 5, 40}, {}, {{{36, 5}, 0.7f}}, {}},
        {"cells outside 0..31 dropped", {-1, 0, 50, 32, 0, 50, 0, 99999, 50}, {5, 40, 1, -7, 2, 1}, {}, {}},
    };
    for (const auto& c : cases) {
        AtmosphereCells cells;
        EXPECT_TRUE(cells.register_chunk("k", 0, {32, 0}, c.fog, {}, {}, c.weather)) << c.what;
        const auto& sets = cells._collect_floor_cells();
        // Floor 0 may be missing from the sets when nothing counted, and at() would throw then, so
        // an empty set stands in for it.
        const AtmosphereCells::FloorSets none;
        const auto& floor = sets.contains(0) ? sets.at(0) : none;
        EXPECT_EQ(floor.fog, c.fog_cells) << c.what;
        EXPECT_EQ(floor.weather, c.weather_cells) << c.what;
    }
}

TEST(AtmosphereCellsTest, RegistrationsDirtyTheirFloorsAndRoofsDirtyTheFloorsBelow) {
    AtmosphereCells cells;
    cells.register_chunk("cellar", -1, {0, 0}, {1, 1, 40}, {}, {});
    cells.register_chunk("ground", 0, {0, 0}, {}, square(0, 0, 3, 3), square(0, 0, 3, 3));
    cells.register_chunk("upper", 2, {0, 0}, {}, square(0, 0, 1, 1), square(0, 0, 1, 1));
    cells.register_chunk("moving", 1, {0, 0}, {}, square(2, 2, 3, 3), square(2, 2, 3, 3));
    EXPECT_EQ(cells.dirty_floors(), (std::set<int>{-1, 0, 1, 2}));

    cells.dirty_floors().clear();
    EXPECT_FALSE(cells.register_chunk("moving", 1, {0, 0}, {}, square(2, 2, 3, 3), square(2, 2, 3, 3)))
        << "the same record again changes nothing";
    EXPECT_TRUE(cells.dirty_floors().empty());

    // Moved up with its roof: both floors, and every floor from 0 below the higher one.
    EXPECT_TRUE(cells.register_chunk("moving", 3, {0, 0}, {}, square(2, 2, 3, 3), square(2, 2, 3, 3)));
    // Floor 1 is the one left and floor 3 the one reached; 0 and 2 lie below the new roof. Floor
    // -1 lies below it too but stays unmarked, as roofs matter from floor 0 up.
    EXPECT_EQ(cells.dirty_floors(), (std::set<int>{0, 1, 2, 3}));

    // Fog alone changes no roof: only its own floor.
    cells.dirty_floors().clear();
    cells.register_chunk("upper", 2, {0, 0}, {0, 0, 30}, square(0, 0, 1, 1), square(0, 0, 1, 1));
    EXPECT_EQ(cells.dirty_floors(), (std::set<int>{2}));

    // Called for its effect, not its result: were floor 1 still kept here, removing the roof on
    // floor 3 could mark it too, and the set expected below would differ.
    cells._collect_floor_cells();  // floor 1, emptied by the move, is dropped
    cells.dirty_floors().clear();
    EXPECT_TRUE(cells.unregister_chunk("moving"));
    EXPECT_FALSE(cells.unregister_chunk("moving"));
    EXPECT_EQ(cells.dirty_floors(), (std::set<int>{0, 2, 3}));
    EXPECT_FALSE(cells._collect_floor_cells().contains(3)) << "an emptied floor is dropped";
}

TEST(AtmosphereCellsTest, TheSkyReachesCellsOfFloorsFromZeroWithNoRoofAbove) {
    AtmosphereCells cells;
    cells.register_chunk("ground", 0, {0, 0}, {}, square(0, 0, 5, 5), square(0, 0, 5, 5));
    cells.register_chunk("cellar", -1, {0, 0}, {}, square(0, 0, 5, 5), square(0, 0, 5, 5));
    EXPECT_TRUE(cells.is_outdoor_cell({2, 2}, 0));
    EXPECT_FALSE(cells.is_outdoor_cell({2, 2}, -1)) << "under ground";
    EXPECT_FALSE(cells.is_outdoor_cell({9, 9}, -1)) << "floors below 0 never";

    const AtmosphereCells::Mask open = cells._paint_mask(0, Part::GROUND, true);
    cells.register_chunk("roof", 1, {0, 0}, {}, {{2, 2}}, {{2, 2}});
    EXPECT_FALSE(cells.is_outdoor_cell({2, 2}, 0));
    const AtmosphereCells::Mask roofed = cells._paint_mask(0, Part::GROUND, true);
    ASSERT_EQ(open.bounds, roofed.bounds);
    // Turns a world cell into a pixel by taking off the corner of the bounds: with the corner at
    // {-2, -2}, cell {2, 2} is pixel {4, 4}. There is no range check, so the cell must lie within
    // the bounds.
    const auto byte_at = [](const AtmosphereCells::Mask& m, Cell c) {
        return *m.image.pixel_ptr(c.x - m.bounds.position.x, c.y - m.bounds.position.y);
    };
    EXPECT_EQ(byte_at(open, {2, 2}), 255);
    EXPECT_EQ(byte_at(roofed, {2, 2}), 0);
    EXPECT_EQ(byte_at(roofed, {3, 2}), 255);
    EXPECT_EQ(byte_at(cells._paint_mask(0, Part::GROUND, false), {2, 2}), 255) << "uncut";

    cells.register_chunk("all", 2, {0, 0}, {}, square(0, 0, 5, 5), square(0, 0, 5, 5));
    EXPECT_TRUE(cells._paint_mask(0, Part::GROUND, true).empty()) << "every cell roofed";
}

TEST(AtmosphereCellsTest, WeatherBesideARoofIsThinnedByTheClosestRoofedNeighbour) {
    AtmosphereCells cells;
    cells.register_chunk("roofs", 1, {0, 0}, {}, {{6, 5}, {11, 11}, {16, 15}, {17, 17}},
                         {{6, 5}, {11, 11}, {16, 15}, {17, 17}});
    const AtmosphereCells::CellMap<int> weather{{{5, 5}, 1}, {{10, 10}, 1}, {{16, 16}, 1}, {{30, 30}, 1}};
    const auto fades = cells._weather_exterior_fade(0, weather);
    // {5, 5} has a roof straight beside it and gets 0.45; {10, 10} has one at a corner and gets
    // 0.72. {16, 16} has both, and the stronger thinning, 0.45, wins. {30, 30} has none and is
    // left out of the map.
    EXPECT_EQ(fades, (AtmosphereCells::CellMap<float>{{{5, 5}, 0.45f}, {{10, 10}, 0.72f}, {{16, 16}, 0.45f}}))
        << "right-hand roof, diagonal roof, both kinds; none for the open cell";
    EXPECT_TRUE(cells._weather_exterior_fade(1, weather).empty()) << "a roof does not shelter its own floor";
}

TEST(AtmosphereCellsTest, ACoverageMaskHasTwoCellsOfMarginAndTheCellBytesOnly) {
    const auto mask = AtmosphereCells::make_coverage_mask({{{10, 4}, 0.5f}});
    EXPECT_EQ(mask.bounds, (engine::Rect2i{8, 2, 5, 5}));
    std::vector<std::uint8_t> expected(25, 0);
    // One cell with two cells of margin on each side makes 5 x 5 bytes starting at {10 - 2, 4 -
    // 2}; the cell itself is in the middle, at 2 * 5 + 2 = 12.
    expected[12] = AtmosphereCells::_intensity_byte(0.5f);
    EXPECT_EQ(mask.image.get_data(), expected);
    EXPECT_TRUE(AtmosphereCells::make_coverage_mask({}).empty());

    EXPECT_EQ(AtmosphereCells::_intensity_byte(0.0f), 0);
    EXPECT_EQ(AtmosphereCells::_intensity_byte(1.0f), 255);
    EXPECT_EQ(AtmosphereCells::_intensity_byte(0.5f), AtmosphereCells::_intensity_byte(0.5f));

    EXPECT_TRUE(AtmosphereCells::_same_mask({}, {}));
    EXPECT_FALSE(AtmosphereCells::_same_mask({}, mask));
    // The picture is unchanged and the bounds differ, so a comparison of the bytes alone would
    // call the two masks the same.
    auto shifted = mask;
    shifted.bounds.position.x += 1;
    EXPECT_FALSE(AtmosphereCells::_same_mask(mask, shifted));
}

TEST(AtmosphereCellsTest, ShelterIsFullUnderEveryHigherRoofAndEmptyElsewhere) {
    AtmosphereCells cells;
    cells.register_chunk("roof", 1, {32, 0}, {}, {{0, 0}}, {{0, 0}});
    cells.register_chunk("same", 0, {0, 0}, {}, {{31, 0}}, {{31, 0}});
    const engine::Image shelter = cells._paint_shelter({{30, -1}, {4, 2}}, 0);
    // The rectangle spans x 30 to 33 and y -1 to 0. Byte 6 is row 1, column 2, which is {32, 0}:
    // the roof on floor 1. Byte 5 is {31, 0}, roofed on floor 0 itself, so it stays 0.
    EXPECT_EQ(shelter.get_data(), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 255, 0}));
}

// Painting from blocks must give what writing the remaining cells one by one gives.
TEST(AtmosphereCellsTest, PaintedMasksEqualCoverageMasksOfTheRemainingCells) {
    // A fixed seed gives the same rounds on each run, so the round number in a failure is enough
    // to find it again.
    std::mt19937 random(1234);
    for (int round = 0; round < 40; ++round) {
        AtmosphereCells cells;
        AtmosphereCells::CellMap<float> ground, fog;
        AtmosphereCells::CellSet roofs;
        const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        for (int chunk = 0; chunk < 1 + pick(4); ++chunk) {
            const int floor = pick(3);
            const Cell origin{32 * pick(3), 32 * pick(2)};
            const std::string key = std::to_string(origin.x) + "," + std::to_string(origin.y) + "," +
                                    std::to_string(floor);
            // Registering a key again would replace its chunk, while the expected maps would still
            // hold the first chunk's cells.
            if (cells.chunks().contains(key)) continue;
            std::vector<Cell> local;
            std::vector<int> fog_triples;
            for (int i = 0; i < pick(60); ++i) local.push_back({pick(32), pick(32)});
            // Densities run from -10 to 109, so some triples may be dropped and some cut to 1.
            for (int i = 0; i < pick(30); ++i) fog_triples.insert(fog_triples.end(), {pick(32), pick(32), pick(120) - 10});
            cells.register_chunk(key, floor, origin, fog_triples, local, local);
            for (const Cell c : local) {
                if (floor == 0) ground[origin + c] = 1.0f;
                else roofs.insert(origin + c);
            }
            if (floor == 0)
                for (const auto& [cell, density] : AtmosphereCells::_fog_cells(cells.chunks().at(key))) fog[cell] = density;
        }
        // Done after all chunks are in, because a roof can be registered later than the ground it
        // covers. Fog keeps its roofed cells, as it is painted uncut.
        std::erase_if(ground, [&](const auto& entry) { return roofs.contains(entry.first); });
        const auto expect_same = [&](const AtmosphereCells::Mask& painted, const AtmosphereCells::CellMap<float>& want) {
            const auto made = AtmosphereCells::make_coverage_mask(want);
            EXPECT_TRUE(AtmosphereCells::_same_mask(painted, made)) << "round " << round;
        };
        expect_same(cells._paint_mask(0, Part::GROUND, true), ground);
        expect_same(cells._paint_mask(0, Part::FOG, false), fog);
    }
}

}  // namespace
