// The pure parts of the effect and item probes: the telegraph's pixel figures and verdict on
// fixture pictures, the melee sheet's points and words, and the loot sheet's geometry and words.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "src/dev/review/loot_sheet.h"
#include "src/dev/review/melee_sheet.h"
#include "src/dev/review/region_stats.h"

namespace {

using engine::Color;
using engine::Image;
using engine::Rect2i;
using engine::Vector2;
using game::LootSheet;
using game::MeleeSheet;
using game::RegionStats;

// The two regions must not overlap, or the control's pixels would count for the telegraph. This
// one ends at x 216 and the control starts at x 320, both inside the 384 × 256 picture.
constexpr Rect2i TELEGRAPH{40, 40, 176, 176};
constexpr Rect2i CONTROL{320, 112, 32, 32};

// Draws a picture for the verdict test. A side of 0 leaves the telegraph out. Its square starts at
// 43, three pixels inside the region, and at the full side of 170 it ends at 213, three pixels
// before the region's edge at 216.
Image probe_picture(float telegraph_alpha, int telegraph_side, bool control) {
    Image picture(384, 256);
    picture.fill(Color{0, 0, 0, 0});
    if (telegraph_side > 0) picture.fill_rect({43, 43, telegraph_side, telegraph_side}, Color{1, 0.3f, 0.2f, telegraph_alpha});
    if (control) picture.fill_rect(CONTROL, Color{1, 1, 1, 1});
    return picture;
}

TEST(RegionStatsTest, CountsOnlyPixelsAboveTheThresholdInsideTheRectangle) {
    Image picture(8, 8);
    picture.fill(Color{0, 0, 0, 0});
    picture.set_pixel(1, 1, Color{1, 1, 1, 0.5f});
    picture.set_pixel(2, 1, Color{1, 1, 1, 1.0f});
    picture.set_pixel(3, 1, Color{1, 1, 1, 0.0005f});  // counts as nothing
    picture.set_pixel(7, 7, Color{1, 1, 1, 1.0f});     // outside the rectangle
    // The region holds x and y from 0 to 3. Its alpha sum is 0.5 + 1.0 = 1.5. The tolerance of
    // 0.01 is wider than the faint pixel's 0.0005, so it is the count of 2 that proves this pixel
    // was left out.
    const RegionStats stats = RegionStats::of(picture, {0, 0, 4, 4});
    EXPECT_EQ(stats.nontransparent, 2);
    EXPECT_FLOAT_EQ(stats.max_alpha, 1.0f);
    EXPECT_NEAR(stats.alpha_sum, 1.5, 0.01);
    // This rectangle runs to 16 while the picture ends at 8, so only x and y 6 and 7 are read, and
    // the pixel at (7, 7) is found.
    const RegionStats clipped = RegionStats::of(picture, {6, 6, 10, 10});
    EXPECT_EQ(clipped.nontransparent, 1) << "the part outside the picture counts as nothing";
    EXPECT_EQ(RegionStats{}.to_json(), R"({"alpha_sum":0.0,"max_alpha":0.0,"nontransparent":0})");
}

// The verdict needs three things at once: enough visible pixels in the telegraph's region, a high
// enough peak alpha there, and a drawn control square. When one of them fails the status is
// NOT_DRAWN.
TEST(RegionStatsTest, TheProbePassesOnlyWhenTheTelegraphCoversItsRegionOpaqueEnoughBesideTheControl) {
    struct Case {
        const char* what;
        float alpha;
        int side;
        bool control;
        int status;
    };
    // The cases stand close to both limits. Alpha 0.2 fails and 0.25 passes, so the alpha limit
    // itself is accepted. A side of 31 gives 961 pixels and fails, while 32 gives 1024 and passes.
    // The last case has a good telegraph but still fails, because without the control the picture
    // proves nothing.
    const Case cases[] = {
        {"a telegraph beside the control", 0.6f, 170, true, RegionStats::PASSED},
        {"nothing drawn at all", 0.0f, 0, false, RegionStats::NOT_DRAWN},
        {"the telegraph missing", 0.0f, 0, true, RegionStats::NOT_DRAWN},
        {"covered, but at alpha 0.2", 0.2f, 170, true, RegionStats::NOT_DRAWN},
        {"just at alpha 0.25", 0.25f, 170, true, RegionStats::PASSED},
        {"too small: 31 x 31 pixels", 0.9f, 31, true, RegionStats::NOT_DRAWN},
        {"just enough: 32 x 32 pixels", 0.9f, 32, true, RegionStats::PASSED},
        {"a telegraph with no control square", 0.6f, 170, false, RegionStats::NOT_DRAWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Image picture = probe_picture(c.alpha, c.side, c.control);
        // Both regions are measured on the same picture, and the verdict sees only the two sets of
        // figures, not the pixels.
        EXPECT_EQ(RegionStats::probe_status(RegionStats::of(picture, TELEGRAPH), RegionStats::of(picture, CONTROL)),
                  c.status);
    }
}

// Columns are 120 pixels apart and rows 104, so cell (3, 5) centres on (224 + 5 × 120, 138 + 3 ×
// 104) = (824, 450). The column picks the direction, turning clockwise from north by 45 degrees
// each time.
TEST(MeleeSheetTest, PointsStandOnWholePixelsBehindAndAheadOfTheCellCentre) {
    struct Case {
        int row, column;
        Vector2 centre, source, target, tip;
    };
    // Cell (0, 0) centres on (224, 138); the diagonal's 17 × 0.7071 = 12.02 rounds to 12 and
    // 32 × 0.7071 = 22.63 from the rounded source lands on a rounded 23.
    const Case cases[] = {
        {0, 0, {224, 138}, {224, 155}, {224, 123}, {224, 130}},   // north
        {0, 2, {464, 138}, {447, 138}, {479, 138}, {472, 138}},   // east
        {0, 1, {344, 138}, {332, 150}, {355, 127}, {350, 132}},   // north-east
        {3, 5, {824, 450}, {836, 438}, {813, 461}, {818, 456}},   // south-west
        {11, 7, {1064, 1282}, {1076, 1294}, {1053, 1271}, {1058, 1276}},  // the whirl, north-west
        {10, 1, {344, 1178}, {344, 1178}, {367, 1155}, {362, 1160}},  // the cleave starts at the centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        // The source lies 17 pixels behind the centre, except in the cleave's row, and the target
        // 32 and the tip 25 pixels ahead of the source. Facing north, y goes from 138 to 155, then
        // to 123 and 130. On a diagonal 25 × 0.7071 = 17.68 rounds to 18, so the north-east tip is
        // (332 + 18, 150 - 18) = (350, 132).
        const MeleeSheet::CellPoints p = MeleeSheet::points(c.row, c.column);
        EXPECT_EQ(p.centre, c.centre);
        EXPECT_EQ(p.source, c.source);
        EXPECT_EQ(p.target, c.target);
        EXPECT_EQ(p.tip, c.tip);
    }
}

TEST(MeleeSheetTest, TakesAnAbsolutePathAPhaseFromZeroToOneAndAHand) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // empty: accepted
        double phase;
        bool chosen;
        const char* hand;
    };
    // A missing phase gives 0.55 with phase_chosen false, while a written 0 gives 0 with
    // phase_chosen true, so a caller can tell the two apart. Both ends, 0 and 1, are allowed. The
    // whole word must be a number, which refuses 0.5x. The nan case matters because every ordered
    // comparison with NaN is false, so a test for "below 0 or above 1" would let it through.
    const Case cases[] = {
        {{"/out/sheet.png"}, "", 0.55, false, "right"},
        {{"/out/sheet.png", "0"}, "", 0.0, true, "right"},
        {{"/out/sheet.png", "1", "left"}, "", 1.0, true, "left"},
        {{}, MeleeSheet::USAGE.data(), 0, false, ""},
        {{"sheet.png"}, MeleeSheet::USAGE.data(), 0, false, ""},
        {{"/out/sheet.png", "0.5", "left", "x"}, MeleeSheet::USAGE.data(), 0, false, ""},
        {{"/out/sheet.png", "1.5"}, MeleeSheet::BAD_PHASE.data(), 0, false, ""},
        {{"/out/sheet.png", "x"}, MeleeSheet::BAD_PHASE.data(), 0, false, ""},
        {{"/out/sheet.png", "0.5x"}, MeleeSheet::BAD_PHASE.data(), 0, false, ""},
        {{"/out/sheet.png", "nan"}, MeleeSheet::BAD_PHASE.data(), 0, false, ""},
        {{"/out/sheet.png", "0.5", "both"}, MeleeSheet::BAD_HAND.data(), 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("none") : c.args.back());
        std::string error;
        const auto request = MeleeSheet::parse(c.args, &error);
        EXPECT_EQ(error, c.error);
        // The error text and the result must agree: a request comes back exactly when the error is
        // empty.
        ASSERT_EQ(request.has_value(), std::string(c.error).empty());
        if (!request) continue;
        EXPECT_DOUBLE_EQ(request->phase, c.phase);
        EXPECT_EQ(request->phase_chosen, c.chosen);
        EXPECT_EQ(request->hand, c.hand);
    }
}

TEST(LootSheetTest, OneRowIs286PixelsHighAndEachFurtherRowAdds166) {
    EXPECT_EQ(LootSheet::sheet_height(1), 286);
    EXPECT_EQ(LootSheet::sheet_height(2), 452);
    EXPECT_EQ(LootSheet::sheet_height(3), 618);
    // Seven columns two cells apart around the focus, rows two apart centred on it.
    EXPECT_EQ(LootSheet::item_cell({100, 50}, 0, 0, 1), (engine::Vector2i{94, 50}));
    // The last argument is the number of rows. Column 3 stands on the focus, so column 6 is (6 -
    // 3) × 2 = 6 cells to its right, at x 106.
    EXPECT_EQ(LootSheet::item_cell({100, 50}, 0, 6, 1), (engine::Vector2i{106, 50}));
    // Three rows span four cells, so the first one starts two above the focus, at 50 - 2 = 48, and
    // the last ends two below it, at 52.
    EXPECT_EQ(LootSheet::item_cell({100, 50}, 0, 3, 3), (engine::Vector2i{100, 48}));
    EXPECT_EQ(LootSheet::item_cell({100, 50}, 2, 3, 3), (engine::Vector2i{100, 52}));
    EXPECT_EQ(LootSheet::ground_id(2, 5), 1025);
    EXPECT_EQ(LootSheet::strip_name("mythic", true), "loot_bubble_mythic_front.png");
}

TEST(LootSheetTest, TakesFiveOrSixWordsWithAWholeFocusAndUpTo600Frames) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        int frames;
    };
    // The second word is a comma-separated list in which each entry is game or an absolute folder,
    // so strips and the empty entry after "game," are refused. The focus may be negative but must
    // be written as whole numbers, which refuses 40.5 and 2e1. Frames run from 0 to 600, and a
    // missing sixth word means 0.
    const Case cases[] = {
        {{"/out", "game", "radezedore", "40", "20"}, true, 0},
        {{"/out", "game,/strips,/strips@hd", "radezedore", "-4", "20", "600"}, true, 600},
        {{"/out", "game", "radezedore", "40", "20", "0"}, true, 0},
        {{"/out", "game", "radezedore", "40"}, false, 0},
        {{"/out", "game", "radezedore", "40", "20", "5", "x"}, false, 0},
        {{"/out", "game", "radezedore", "40.5", "20"}, false, 0},
        {{"/out", "game", "radezedore", "40", "2e1"}, false, 0},
        {{"/out", "game", "radezedore", "40", "20", "601"}, false, 0},
        {{"/out", "game", "radezedore", "40", "20", "-1"}, false, 0},
        {{"out", "game", "radezedore", "40", "20"}, false, 0},
        {{"/out", "strips", "radezedore", "40", "20"}, false, 0},
        {{"/out", "game,", "radezedore", "40", "20"}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] + " " + c.args.back() : "short");
        const auto request = LootSheet::parse(c.args);
        // ASSERT leaves the whole test at the first mismatch, so later cases are not run after one
        // fails here.
        ASSERT_EQ(request.has_value(), c.ok);
        if (request) {
            EXPECT_EQ(request->frames, c.frames);
        }
    }
    // Each list entry becomes one row, in the order given. The ending @hd is cut off the folder
    // and kept as a flag, so the last two rows name the same folder and differ only in hd.
    const auto rows = LootSheet::parse({"/out", "game,/strips,/strips@hd", "radezedore", "-4", "20"});
    ASSERT_TRUE(rows.has_value());
    // The rows are read by index below, so a wrong count has to stop the test here.
    ASSERT_EQ(rows->rows.size(), 3u);
    EXPECT_TRUE(rows->rows[0].game);
    EXPECT_EQ(rows->rows[1].folder, "/strips");
    EXPECT_FALSE(rows->rows[1].hd);
    EXPECT_EQ(rows->rows[2].folder, "/strips");
    EXPECT_TRUE(rows->rows[2].hd);
    EXPECT_EQ(rows->focus, (engine::Vector2i{-4, 20}));
}

}  // namespace
