// The organic map's fixed views: the case-sensitive filter, the views with extra pictures,
// and which chunks a view's square of cells takes in.

#include "src/dev/review/organic_views.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using game::OrganicViews;

// The labels keep the order of the views, so comparing the list checks both which views match and
// how they are ordered.
std::vector<std::string> labels(const std::vector<OrganicViews::View>& views) {
    std::vector<std::string> out;
    for (const auto& view : views) out.push_back(view.label);
    return out;
}

TEST(OrganicViewsTest, TheFilterIsACaseSensitivePartOfTheLabel) {
    EXPECT_EQ(OrganicViews::matching("").size(), 13u);
    EXPECT_EQ(labels(OrganicViews::matching("dungeon")),
              (std::vector<std::string>{"dungeon-mines", "dungeon-cistern", "dungeon-crypt", "dungeon-forge"}));
    EXPECT_TRUE(OrganicViews::matching("Dungeon").empty());
    EXPECT_EQ(labels(OrganicViews::matching("dwarf")), (std::vector<std::string>{"dwarf-city", "dwarf-halls"}));
    // The part may stand anywhere in the label, so central-city is found by its second word and
    // wilderness-between-cities by its third.
    EXPECT_EQ(labels(OrganicViews::matching("-c")),
              (std::vector<std::string>{"central-city", "wilderness-between-cities", "waterfall-corner", "dwarf-city",
                                        "dungeon-cistern", "dungeon-crypt"}));
}

TEST(OrganicViewsTest, DungeonViewsStandOnTheirFloorAndOnlySurfaceViewsHaveNightPictures) {
    for (const auto& view : OrganicViews::all()) {
        SCOPED_TRACE(view.label);
        const bool dungeon = view.label.starts_with("dungeon-");
        // This holds in both directions: a dungeon view must have a floor, and a view of another
        // kind must have none.
        EXPECT_EQ(view.floor.has_value(), dungeon);
        if (dungeon) {
            EXPECT_FALSE(view.night);
        }
        EXPECT_EQ(view.animation, view.label == "waterfall-corner");
    }
    std::vector<std::string> night;
    for (const auto& view : OrganicViews::all())
        if (view.night) night.push_back(view.label);
    // Comparing the full list catches a view that gains a night picture as well as one that loses
    // it.
    EXPECT_EQ(night, (std::vector<std::string>{"central-housing-west", "waterfall-corner", "dwarf-city"}));
    EXPECT_EQ(*OrganicViews::matching("dungeon-crypt").front().floor, -2);
}

TEST(OrganicViewsTest, AChunkCountsWhenItsSquareOverlapsTheViewWithAnArea) {
    // 1536 / (1.0 × 64) + 8 = 32 cells each way: the rectangle's edges fall on chunk edges.
    const OrganicViews::View view{"edge", {0, 0}, 1.0, {1536, 1536}, std::nullopt, false, false};
    struct Case {
        int x, y;
        bool covered;
    };
    // The view reaches 32 cells to each side of (0, 0), so from -32 to 32. Chunk 1 covers 32 to 64
    // and chunk -2 covers -64 to -32; both only touch the edge, share no area with the view and do
    // not count.
    for (const Case c : {Case{0, 0, true}, Case{-1, -1, true}, Case{1, 0, false}, Case{0, 1, false}, Case{-2, 0, false},
                         Case{0, -2, false}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(OrganicViews::covers(view, c.x, c.y), c.covered);
    }
    // At a zoom of 0.16 a cell is 0.16 × 64 = 10.24 pixels wide, so the view takes in far more
    // cells than the one above.
    const OrganicViews::View wide{"wide", {192, 160}, 0.16, {2048, 1760}, std::nullopt, false, false};
    // 2048 / 10.24 + 8 = 208 cells each way: x from -16 to 400; y from -19.9 to 339.9.
    EXPECT_TRUE(OrganicViews::covers(wide, -1, -1));
    // Chunk (12, 10) starts at cell (384, 320), inside the view's far corner at about (400,
    // 339.9), so a partial overlap is enough.
    EXPECT_TRUE(OrganicViews::covers(wide, 12, 10));
    // Chunk 13 starts at x 416, past the view's right edge at 400.
    EXPECT_FALSE(OrganicViews::covers(wide, 13, 0));
    // Chunk -2 ends at x -32, before the view's left edge at -16.
    EXPECT_FALSE(OrganicViews::covers(wide, -2, 0));
}

}  // namespace
