// The travel map's marker places: world coordinates stretched over the panel when every
// place shares one map, the ellipse otherwise, markers pushed 48 px apart and the search
// bounded for long lists; the pointer's hits, the setters that emit nothing, the current
// place and the names made from ids.

#include <gtest/gtest.h>

#include <cmath>

#include "src/ui/components/travel_map.h"

namespace {

using engine::Value;
using engine::Vector2;
using game::TravelMapPanel;

// Places default to map 1 and the id "p", so two calls with the same coordinates make equal
// records. z is 0 here, which the current-place cases rely on.
Value at(double x, double y, std::int64_t map = 1, const char* id = "p") {
    return {{"id", id}, {"x", x}, {"y", y}, {"z", 0}, {"map_id", map}};
}

// Each axis is compared on its own, with room for a one-pixel rounding difference.
void expect_near(Vector2 got, Vector2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1.01f) << what;
    EXPECT_NEAR(got.y, want.y, 1.01f) << what;
}

TEST(TravelMap, PlacesFollowTheWorldOnOneMapAndAnEllipseOtherwise) {
    const Vector2 size{400, 300};
    struct Case {
        const char* what;
        Value destinations, origin;
        Vector2 origin_at;
        std::vector<Vector2> markers;
    };
    // For 400x300 the ellipse is centred at (200, 156) with radii 136 and 93. Markers start at -90
    // degrees, the top, and stand 360/n degrees apart: three at -90, 30 and 150, two at -90 and
    // 90. The top one lands at (200, 63).
    const float cx = 200, cy = 0.52f * 300, rx = 0.34f * 400, ry = 0.31f * 300;
    const auto ellipse = [&](float degrees) {
        const float a = degrees * 3.14159265f / 180.0f;
        return Vector2{std::round(cx + rx * std::cos(a)), std::round(cy + ry * std::sin(a))};
    };
    // A 34 px margin is kept, so the world range, origin included, is stretched over x 34 to 366
    // and y 34 to 266: with x from 10 to 50, x = 30 lands at 200. An axis without spread sits at
    // the middle of the panel. When neither axis has spread, a place lacks coordinates or the maps
    // differ, the whole list goes to the ellipse and the origin to (200, 171). A single place then
    // stands at (276, 93), not at the top.
    const Case cases[] = {
        {"one map", Value::array({at(10, 30), at(50, 10)}), at(10, 10), {34, 34}, {{34, 266}, {366, 34}}},
        {"one world row", Value::array({at(30, 10), at(50, 10)}), at(10, 10), {34, 150}, {{200, 150}, {366, 150}}},
        {"two maps: the ellipse", Value::array({at(10, 30), at(50, 10, 2), at(5, 5)}), at(10, 10), {200, 171},
         {ellipse(-90), ellipse(30), ellipse(150)}},
        {"a place without coordinates", Value::array({at(10, 30), Value{{"id", "x"}}}), at(10, 10), {200, 171},
         {ellipse(-90), ellipse(90)}},
        {"every place at one point", Value::array({at(10, 10)}), at(10, 10), {200, 171}, {{0.69f * 400, 0.31f * 300}}},
        {"coordinates in a position record", Value::array({Value{{"position", {{"x", 10}, {"y", 30}, {"map_id", 1}}}}}),
         at(10, 10), {200, 34}, {{200, 266}}},
    };
    for (const Case& c : cases) {
        const TravelMapPanel::Placement placed = TravelMapPanel::place(size, c.destinations, c.origin);
        expect_near(placed.origin, c.origin_at, std::string(c.what) + ": origin");
        // A wrong count has to stop the test here, since the loop below indexes both lists.
        ASSERT_EQ(placed.markers.size(), c.markers.size()) << c.what;
        for (std::size_t i = 0; i < c.markers.size(); ++i)
            expect_near(placed.markers[i], c.markers[i], std::string(c.what) + ": marker " + std::to_string(i));
    }
    // 68 px is exactly the two 34 px margins, so no width is left to place markers in.
    EXPECT_TRUE(TravelMapPanel::place({68, 300}, Value::array({at(1, 1)}), at(2, 2)).markers.empty()) << "too narrow";
}

TEST(TravelMap, CoincidentMarkersMove48PxApartAndLongListsStayBounded) {
    // Two at one point: the second goes straight up by 48 px; near the top edge, clockwise on.
    const Value same = Value::array({at(50, 50, 1, "a"), at(50, 50, 1, "b")});
    // Both places map to (366, 266). The first keeps that point and the second lands at (366,
    // 218).
    const auto placed = TravelMapPanel::place({400, 300}, same, at(10, 10));
    ASSERT_EQ(placed.markers.size(), 2u);
    EXPECT_EQ(placed.markers[1], placed.markers[0] + Vector2(0, -48));
    // Both map to (366, 34), and 48 px straight up would be y = -14, past the 24 px limit, so
    // another direction must be found.
    const auto top = TravelMapPanel::place({400, 300}, Value::array({at(50, 10), at(50, 10)}), at(10, 50));
    EXPECT_NEAR((top.markers[1] - top.markers[0]).length(), 48.0f, 0.8f);
    EXPECT_GE(top.markers[1].y, 24.0f) << "inside the bounds";

    for (const std::size_t n : {std::size_t{12}, std::size_t{300}, std::size_t{1000}}) {
        Value many = Value::array();
        for (std::size_t i = 0; i < n; ++i) many.push_back(at(5, 5));
        const auto crowded = TravelMapPanel::place({480, 360}, many, at(1, 1));
        // Places beyond MAX_DESTINATIONS get no marker, which also limits the work for the longest
        // lists.
        const std::size_t kept = std::min(n, TravelMapPanel::MAX_DESTINATIONS);
        ASSERT_EQ(crowded.markers.size(), kept) << n;
        // Integer division gives 11 columns and 8 rows, so 88 grid points and at most 288 + 88 =
        // 376 tests per kept marker on average. The bound grows in step with the markers, not with
        // their square.
        const std::int64_t grid = (480 / 48 + 1) * (360 / 48 + 1);
        EXPECT_LE(crowded.candidates_tested, static_cast<std::int64_t>(kept) * (288 + grid)) << n;
        // While the grid has room every marker keeps 48 px from the others.
        for (std::size_t i = 0; i < std::min<std::size_t>(kept, 20); ++i)
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_GE((crowded.markers[i] - crowded.markers[j]).length(), 48.0f - 0.01f) << n << ": " << i << "," << j;
    }
}

TEST(TravelMap, PointerHitsAndSettersThatEmitNothing) {
    TravelMapPanel map;
    map.set_size({400, 300});
    // Place c is 2 world units from a, about 17 px on the panel, so it needs pushing apart too.
    map.set_destinations(Value::array({at(10, 30, 1, "a"), at(50, 10, 1, "b"), at(12, 30, 1, "c")}), at(10, 10));
    ASSERT_EQ(map.get_marker_count(), 3);
    int hovered = 0, selected = 0;
    [[maybe_unused]] auto h = map.destination_hovered.connect([&](int) { ++hovered; });
    [[maybe_unused]] auto s = map.destination_selected.connect([&](int) { ++selected; });
    map.set_selected_index(1);
    map.set_hovered_index(2);
    EXPECT_EQ(map.get_selected_index(), 1);
    map.set_selected_index(7);
    EXPECT_EQ(map.get_selected_index(), -1) << "outside the list";
    EXPECT_EQ(hovered + selected, 0);
    // The left and top edges belong to a hit square, the right and bottom ones not.
    const engine::Rect2 square = map.get_marker_hit_rect(0);
    EXPECT_EQ(square.size, Vector2(44, 44));
    EXPECT_EQ(map.marker_at(square.position), 0);
    EXPECT_EQ(map.marker_at(square.end()), -1);
    EXPECT_EQ(map.marker_at(map.get_marker_position(1)), 1);
    // 22 is half of the 44 px square, so this point lies exactly on the excluded right edge.
    EXPECT_EQ(map.marker_at(map.get_marker_position(1) + Vector2(22, 0)), -1);
    EXPECT_EQ(map.marker_at({200, 280}), -1);
    // With no places and no origin coordinates the origin still gets its ellipse position.
    map.set_destinations(Value::array(), Value::object());
    EXPECT_EQ(map.get_marker_count(), 0);
    EXPECT_EQ(map.get_origin_position(), Vector2(200, 171));
}

TEST(TravelMap, CurrentPlacesAndNamesFromIds) {
    struct Case {
        Value destination;
        bool current;
    };
    const Value origin = at(10, 10);
    // An explicit flag decides before any coordinates, and is_current outranks current even when
    // it is false. Without flags x, y, z and map must all match the origin: the last two rows
    // differ from it only in z and only in the map.
    const Case cases[] = {
        {Value{{"is_current", true}}, true},
        {Value{{"current", true}}, true},
        {Value{{"is_current", false}, {"current", true}}, false},
        {at(10, 10), true},
        {Value{{"x", 10}, {"y", 10}, {"z", 1}, {"map_id", 1}}, false},
        {at(10, 10, 2), false},
    };
    for (const Case& c : cases) EXPECT_EQ(TravelMapPanel::is_current(c.destination, origin), c.current) << c.destination.dump();
    // Underscores, a capital after a small letter and a digit after a letter each start a new
    // word. A run of capitals stays one word, and an empty id gives an empty name.
    for (const auto& [id, name] : {std::pair{"north_gate", "North Gate"}, std::pair{"oldMill", "Old Mill"},
                                   std::pair{"gate2", "Gate 2"}, std::pair{"OLIMP", "Olimp"}, std::pair{"", ""}})
        EXPECT_EQ(TravelMapPanel::capitalised_words(id), name) << id;
}

}  // namespace
