// The views of a design file: labels, the review range of each twin, the authored bounds and
// duplicate labels; the standing search and the server's standing rules.

#include "src/dev/review/design_views.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

using engine::Value;
using engine::Vector2i;
using game::DesignViews;

// The bounds start at 0 and span 512 cells, so 0 to 511 are inside on both axes. Tests add further
// fields, such as cities, to the returned value.
Value design_with(Value captures) {
    return Value{{"name", "quelmark-world"}, {"map_id", 8}, {"min_x", 0}, {"min_y", 0},
                 {"width", 512},            {"height", 512}, {"captures", std::move(captures)}};
}

// Holds just the three required fields, so zoom, size, floor and culling fall to their defaults.
Value view(const char* name, int x, int y) { return Value{{"name", name}, {"x", x}, {"y", y}}; }

TEST(DesignViewsTest, LabelsAreLowerCasePlainLettersAndDashes) {
    struct Case {
        const char* text;
        const char* label;
    };
    // Polish letters fold to plain ones, and each run of other characters becomes one dash,
    // trimmed at the ends. In "Straße €" the ß is not folded but turns into a dash, and the
    // trailing space and sign vanish, leaving "stra-e". Text with nothing left to keep falls back
    // to "capture", so a label is never empty.
    for (const Case& c : {Case{"Quelmark panorama", "quelmark-panorama"}, Case{"Jaskinia Żaru", "jaskinia-zaru"},
                          Case{"ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż", "acelnoszz-acelnoszz"}, Case{"  --Dom -- przy  rynku!-- ", "dom-przy-rynku"},
                          Case{"snake_case-kept", "snake_case-kept"}, Case{"!!! ???", "capture"}, Case{"", "capture"},
                          Case{"Straße €", "stra-e"}, Case{"x/../y", "x-y"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DesignViews::slug(c.text), c.label);
    }
}

TEST(DesignViewsTest, ChecksEachViewAgainstItsTwinsRangeAndTheAuthoredBounds) {
    struct Case {
        const char* what;
        Value design;
        // The same view can pass under one set of limits and fail under the other: zoom 0.1 and
        // floor 5 are refused by QUELMARK_WORLD and accepted by PROLOG.
        DesignViews::Limits limits;
        const char* error;  // empty: the views are accepted
    };
    // One message covers zoom, image size and floor, so the case's name has to tell which of them
    // was exceeded.
    const char* RANGE = "Capture zoom, viewport or floor exceeds the bounded review range";
    // The size cases fix both ends as inclusive: 256 and 4096 pass, 255 and 4097 do not. The far
    // edge of the bounds is exclusive, so x = 512 is outside a width of 512. Duplicates are found
    // by label and not by name, which is why "Dom" and "DOM" collide.
    const Case cases[] = {
        {"defaults", design_with(Value::array({view("a", 10, 10)})), DesignViews::QUELMARK_WORLD, ""},
        {"zoom 0.1 in the main world's tool",
         design_with(Value::array({Value{{"name", "a"}, {"x", 1}, {"y", 1}, {"zoom", 0.1}}})), DesignViews::QUELMARK_WORLD,
         RANGE},
        {"zoom 0.1 in the prologue's tool",
         design_with(Value::array({Value{{"name", "a"}, {"x", 1}, {"y", 1}, {"zoom", 0.1}}})), DesignViews::PROLOG, ""},
        {"zoom 6.5", design_with(Value::array({Value{{"name", "a"}, {"x", 1}, {"y", 1}, {"zoom", 6.5}}})),
         DesignViews::PROLOG, RANGE},
        {"floor 5 in the main world's tool", design_with(Value::array({Value{{"name", "a"}, {"x", 1}, {"y", 1}, {"z", 5}}})),
         DesignViews::QUELMARK_WORLD, RANGE},
        {"floor 5 in the prologue's tool", design_with(Value::array({Value{{"name", "a"}, {"x", 1}, {"y", 1}, {"z", 5}}})),
         DesignViews::PROLOG, ""},
        {"255 pixels wide",
         design_with(Value::array({Value{{"name", "a"}, {"x", 1}, {"y", 1}, {"size", Value::array({255, 300})}}})),
         DesignViews::QUELMARK_WORLD, RANGE},
        {"4097 pixels high",
         design_with(Value::array({Value{{"name", "a"}, {"x", 1}, {"y", 1}, {"size", Value::array({300, 4097})}}})),
         DesignViews::QUELMARK_WORLD, RANGE},
        {"256 and 4096 pixels",
         design_with(Value::array({Value{{"name", "a"}, {"x", 1}, {"y", 1}, {"size", Value::array({256, 4096})}}})),
         DesignViews::QUELMARK_WORLD, ""},
        {"a size of three numbers",
         design_with(Value::array({Value{{"name", "a"}, {"x", 1}, {"y", 1}, {"size", Value::array({300, 300, 1})}}})),
         DesignViews::QUELMARK_WORLD, "Capture size must be [width,height]"},
        {"a focus outside the bounds", design_with(Value::array({view("a", 512, 10)})), DesignViews::QUELMARK_WORLD,
         "Capture focus lies outside authored world bounds"},
        {"a focus before the bounds", design_with(Value::array({view("a", 3, -1)})), DesignViews::QUELMARK_WORLD,
         "Capture focus lies outside authored world bounds"},
        {"a design without width admits no view",
         Value{{"name", "m"}, {"height", 512}, {"captures", Value::array({view("a", 0, 0)})}}, DesignViews::QUELMARK_WORLD,
         "Capture focus lies outside authored world bounds"},
        {"a view without y", design_with(Value::array({Value{{"name", "a"}, {"x", 1}}})), DesignViews::QUELMARK_WORLD,
         "Every capture needs name, x and y"},
        {"a view without a name", design_with(Value::array({Value{{"x", 1}, {"y", 1}}})), DesignViews::QUELMARK_WORLD,
         "Every capture needs name, x and y"},
        {"ż against z", design_with(Value::array({view("Jaskinia Żaru", 1, 1), view("jaskinia zaru", 2, 2)})),
         DesignViews::QUELMARK_WORLD, "Duplicate capture output name: jaskinia-zaru"},
        {"names that differ by case", design_with(Value::array({view("Dom", 1, 1), view("DOM", 2, 2)})),
         DesignViews::QUELMARK_WORLD, "Duplicate capture output name: dom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DesignViews::Result result = DesignViews::views(c.design, c.limits);
        EXPECT_EQ(result.error, c.error);
        // Ties the two results together: an error comes with no views at all, even when an earlier
        // view in the list was valid, and success here comes with at least one.
        EXPECT_EQ(result.views.empty(), !std::string(c.error).empty());
    }
}

TEST(DesignViewsTest, CapitalsComeFirstAsPanoramasAndFloorsBelowGroundAreCulled) {
    Value design = design_with(Value::array({Value{{"name", "Cave"}, {"x", 401}, {"y", 141}, {"z", -1}},
                                             Value{{"name", "House"}, {"x", 249}, {"y", 216}, {"cull", true}},
                                             view("Field", 100, 100)}));
    // The capital adds a view and the village does not, so three captures give four views. The
    // panorama is put in front, which moves Cave, House and Field to places 1, 2 and 3.
    design["cities"] = Value::array({Value{{"name", "Quelmark"}, {"role", "capital"}, {"x", 300}, {"y", 250}},
                                     Value{{"name", "Hamlet"}, {"role", "village"}, {"x", 50}, {"y", 50}}});
    const DesignViews::Result result = DesignViews::views(design, DesignViews::QUELMARK_WORLD);
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.views.size(), 4u);
    const DesignViews::View& panorama = result.views[0];
    EXPECT_EQ(panorama.name, "Quelmark panorama");
    EXPECT_EQ(panorama.label, "quelmark-panorama");
    // Panoramas have defaults of their own, 0.35 and 1536 by 1280, against 1.5 and 1280 by 960 for
    // the plain capture checked below.
    EXPECT_DOUBLE_EQ(panorama.zoom, 0.35);
    EXPECT_EQ(panorama.size, (Vector2i{1536, 1280}));
    EXPECT_FALSE(panorama.culled);
    EXPECT_TRUE(result.views[1].culled) << "below floor 0 without cull";
    EXPECT_TRUE(result.views[2].culled);
    EXPECT_FALSE(result.views[3].culled);
    EXPECT_DOUBLE_EQ(result.views[3].zoom, 1.5);
    EXPECT_EQ(result.views[3].size, (Vector2i{1280, 960}));
    // The filter ignores case and accepts a part of the text. "-pano" occurs only in the label,
    // since the name has a space there, so labels are searched as well.
    EXPECT_TRUE(DesignViews::matches_filter(result.views[1], "CAV"));
    EXPECT_TRUE(DesignViews::matches_filter(panorama, "-pano"));
    EXPECT_FALSE(DesignViews::matches_filter(panorama, "house"));
}

TEST(DesignViewsTest, TheStandingSearchKeepsTheNearestAndTheFirstInScanOrderOnATie) {
    DesignViews::View v;
    v.focus = {100, 100};
    struct Case {
        const char* what;
        std::set<std::pair<int, int>> accepted;
        std::optional<Vector2i> found;
    };
    // Candidates run row by row from the top, left to right within a row, and a later cell wins
    // only if it is strictly nearer. Cell (88, 88) comes first in the scan, but its squared
    // distance of 288 loses to the 32 of (104, 104). The area is a square: (112, 112) counts
    // although it is about 17 cells away in a straight line, while (113, 100) is one column too
    // far.
    const Case cases[] = {
        {"none", {}, std::nullopt},
        {"the focus itself", {{100, 100}, {101, 100}}, Vector2i{100, 100}},
        {"a tie across rows: the upper row", {{100, 103}, {100, 97}}, Vector2i{100, 97}},
        {"a tie in a row: the left cell", {{103, 100}, {97, 100}}, Vector2i{97, 100}},
        {"nearer beats earlier", {{88, 88}, {104, 104}}, Vector2i{104, 104}},
        {"the corner of the square is searched", {{112, 112}}, Vector2i{112, 112}},
        {"outside radius 12 is not", {{113, 100}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto accept = [&](Vector2i cell) { return c.accepted.contains({cell.x, cell.y}); };
        EXPECT_EQ(DesignViews::nearest(v.focus, DesignViews::standing_candidates(v), accept), c.found);
    }
    // A named standing cell is the only one searched, and only on the view's own floor.
    v.floor = -1;
    // The third number must equal the view's floor. With floor 0, or with no floor given, the list
    // is empty; the search does not fall back to the square around the focus.
    v.standing = Value::array({90, 95, -1});
    EXPECT_EQ(DesignViews::standing_candidates(v), (std::vector<Vector2i>{{90, 95}}));
    v.standing = Value::array({90, 95, 0});
    EXPECT_TRUE(DesignViews::standing_candidates(v).empty());
    v.standing = Value::array({90, 95});
    EXPECT_TRUE(DesignViews::standing_candidates(v).empty());
}

TEST(DesignViewsTest, TheServerForbidsBlockedCellsAndTransitionsOfTheFloor) {
    // A blocked item needs at least three numbers, x, y and floor. The pair (5, 5) is therefore
    // ignored, while the fourth number of (6, 6, 1, 9) changes nothing.
    const Value entry{{"blocked", Value::array({Value::array({3, 4, 0}), Value::array({5, 5}), Value::array({6, 6, 1, 9})})},
                      {"transitions", Value::array({Value{{"x", 7}, {"y", 8}}, Value{{"x", 9}, {"y", 9}, {"z", 1}}})}};
    struct Case {
        Vector2i local;
        int z;
        bool allowed;
    };
    for (const Case& c : {Case{{3, 4}, 0, false}, Case{{3, 4}, 1, true}, Case{{5, 5}, 0, true} /* two items: not a cell */,
                          Case{{6, 6}, 1, false}, Case{{7, 8}, 0, false} /* the entry's floor */, Case{{7, 8}, 1, true},
                          Case{{9, 9}, 1, false}, Case{{9, 9}, 0, true}, Case{{0, 0}, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.local.x) + "," + std::to_string(c.local.y) + "," + std::to_string(c.z));
        // The last argument is the entry's own floor, used for a transition without z. With 0
        // here, (7, 8) is forbidden on floor 0 and free on floor 1.
        EXPECT_EQ(DesignViews::standing_allowed(entry, c.local, c.z, 0), c.allowed);
    }
    EXPECT_TRUE(DesignViews::standing_allowed(Value::object(), {3, 4}, 0, 0)) << "no entry allows everything";
}

TEST(DesignViewsTest, MapNamesAreOneSafeFolderName) {
    // Underscores may stand at either end, dashes only inside. The last name has 32 characters,
    // the longest length accepted.
    for (const char* good : {"quelmark-world", "a", "map_2", "_x_", "abcdefghijklmnopqrstuvwxyz012345"}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(DesignViews::is_map_name(good));
    }
    // The long name here has 33 characters, one more than the longest good one. Capitals, slashes,
    // dots, spaces and letters outside ASCII are refused too, so a name cannot lead out of its
    // folder.
    for (const char* bad : {"", "-map", "map-", "Map", "../maps", "a/b", "abcdefghijklmnopqrstuvwxyz0123456", "mapa ż"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(DesignViews::is_map_name(bad));
    }
}

}  // namespace
