// The standing search of a dungeon view: nearest by squared distance, the first in row order
// on a tie, nothing beyond 12 cells.

#include "src/dev/review/dungeon_standing.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using engine::Vector2i;
using game::DungeonStanding;

TEST(DungeonStandingTest, NearestWinsTheRowOrderBreaksTiesAndTheSquareIsTwelveCells) {
    // The focus is far from zero and differs in x and y, so swapped axes or a missing offset would
    // show.
    const Vector2i focus{307, 44};
    struct Case {
        const char* what;
        std::set<std::pair<int, int>> accepted;
        std::optional<Vector2i> found;
    };
    // In the second case the squared distances are 9, 8 and 5, so (306, 42) wins. In the first tie
    // both cells are at 2 and the smaller y decides. The corner is 12 cells off on both axes and
    // still counts; (320, 44) and (307, 31) are 13 off on one axis and do not.
    const Case cases[] = {
        {"the focus itself", {{307, 44}, {308, 44}}, Vector2i{307, 44}},
        {"nearer by squared distance", {{310, 44}, {309, 46}, {306, 42}}, Vector2i{306, 42}},
        {"a tie: the upper row first", {{308, 45}, {306, 43}}, Vector2i{306, 43}},
        {"a tie in one row: the left first", {{309, 44}, {305, 44}}, Vector2i{305, 44}},
        {"the corner of the square", {{319, 56}}, Vector2i{319, 56}},
        {"beyond twelve cells", {{320, 44}, {307, 31}}, std::nullopt},
        {"nothing accepted", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto found = DungeonStanding::find(focus, [&](Vector2i cell) { return c.accepted.contains({cell.x, cell.y}); });
        EXPECT_EQ(found, c.found);
    }
}

}  // namespace
