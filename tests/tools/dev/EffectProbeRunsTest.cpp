// The effect probes run by the client off-screen: the telegraph probe passes and writes its
// picture, the melee sheet is saved at its size, and wrong words end with status 2.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "tests/tools/dev/review_tool_run.h"

namespace {

namespace fs = std::filesystem;
using reviewrun::run_tool;
using reviewrun::ScratchDir;

// Runs the probe with an explicit output path and checks both its printed figures and the saved
// picture.
TEST(EffectProbeRunsTest, TheTelegraphProbePassesAndPrintsBothRegions) {
    const ScratchDir dir("aoe-probe");
    const fs::path png = dir.path() / "probe.png";
    const auto result = run_tool("aoe_render_probe", {png.string()}, dir.path() / "user");
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("indicator={\"alpha_sum\":"), std::string::npos) << result.out;
    // The control region is checked to the digit: 1024 nontransparent pixels with an alpha sum of
    // 1024.0 and a maximum of 1.0 mean that each of them is fully opaque. For the indicator only
    // the presence of its figures is required.
    EXPECT_NE(result.out.find("control={\"alpha_sum\":1024.0,\"max_alpha\":1.0,\"nontransparent\":1024}"),
              std::string::npos)
        << result.out;
    const auto picture = engine::Image::load(png.string());
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->get_width(), 384);
    EXPECT_EQ(picture->get_pixel(5, 5).a, 0.0f) << "the background stays transparent";
}

TEST(EffectProbeRunsTest, TheProbeWritesToTheUserFolderByDefaultAndAnUnwritablePathIsStatusThree) {
    const ScratchDir dir("aoe-probe-default");
    const auto by_default = run_tool("aoe_render_probe", {}, dir.path());
    EXPECT_EQ(by_default.status, 0) << by_default.err;
    bool found = false;
    // Searched recursively, so the test fixes the file's name but not the subfolder it lands in.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        found = found || entry.path().filename() == "aoe-render-probe.png";
    EXPECT_TRUE(found);
    // The parent folders do not exist, and the probe is expected to report that rather than create
    // them.
    const std::string nowhere = (dir.path() / "missing" / "folder" / "probe.png").string();
    const auto unwritable = run_tool("aoe_render_probe", {nowhere}, dir.path());
    EXPECT_EQ(unwritable.status, 3);
    EXPECT_NE(unwritable.out.find("indicator="), std::string::npos) << "the figures come before the save";
    EXPECT_NE(unwritable.err.find("Unable to save " + nowhere), std::string::npos) << unwritable.err;
}

TEST(EffectProbeRunsTest, TheMeleeSheetIsSavedAndWrongWordsAreRefused) {
    const ScratchDir dir("melee-sheet");
    const fs::path png = dir.path() / "melee.png";
    // Must succeed before the refusals below, which reuse the same output path and are judged by
    // exit status alone.
    const auto saved = run_tool("melee_direction_capture", {png.string()}, dir.path() / "user");
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_NE(saved.out.find("Saved 96 melee direction samples: " + png.string()), std::string::npos) << saved.out;
    const auto picture = engine::Image::load(png.string());
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->get_width(), 1140);
    EXPECT_EQ(picture->get_height(), 1366);
    // The refused calls are a second word of 1.5, a second word that is no number, a third word
    // "both", and an output given as a bare file name.
    for (const std::vector<std::string>& args : {std::vector<std::string>{png.string(), "1.5"},
                                                 std::vector<std::string>{png.string(), "x"},
                                                 std::vector<std::string>{png.string(), "0.5", "both"},
                                                 std::vector<std::string>{"melee.png"}}) {
        // The last word differs in all four calls, so it is enough to tell which one failed.
        SCOPED_TRACE(args.back());
        EXPECT_EQ(run_tool("melee_direction_capture", args, dir.path() / "user").status, 2);
    }
}

// The same tool is run in two modes. Five words give a single sheet, while a sixth word asks for
// that many recorded frames instead.
TEST(EffectProbeRunsTest, TheLootSheetIsOneRowHighPerKindAndRecordsFramesIntoItsFolder) {
    const ScratchDir dir("loot-sheet");
    const fs::path out = dir.path() / "sheet";
    // The first word is a folder here, not a picture path; the tool chooses the file names inside
    // it.
    const auto sheet = run_tool("loot_bubble_compare", {out.string(), "game", "radezedore", "40", "20"}, dir.path() / "user");
    ASSERT_EQ(sheet.status, 0) << sheet.err;
    const auto picture = engine::Image::load((out / "loot-bubbles.png").string());
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->get_width(), 1120);
    EXPECT_EQ(picture->get_height(), 286);

    const fs::path recorded = dir.path() / "recorded";
    const auto frames =
        run_tool("loot_bubble_compare", {recorded.string(), "game,game", "radezedore", "40", "20", "2"}, dir.path() / "user");
    ASSERT_EQ(frames.status, 0) << frames.err;
    const auto first = engine::Image::load((recorded / "frames" / "frame-000.png").string());
    ASSERT_TRUE(first.has_value());
    // Two kinds are listed this time, "game,game", and the picture grows from 286 to 452 pixels,
    // so the second row adds 166.
    EXPECT_EQ(first->get_height(), 452);
    EXPECT_TRUE(fs::exists(recorded / "frames" / "frame-001.png"));
    // A count of 2 gives frames 000 and 001, so 002 must be missing.
    EXPECT_FALSE(fs::exists(recorded / "frames" / "frame-002.png"));
    // Recording replaces the sheet; the two outputs are not written together.
    EXPECT_FALSE(fs::exists(recorded / "loot-bubbles.png"));
}

// Status 2 stands for words the tool refuses, and status 1 for well-formed words whose map cannot
// be used.
TEST(EffectProbeRunsTest, TheLootSheetRefusesWrongWordsAndFailsOnAMissingMap) {
    const ScratchDir dir("loot-words");
    const std::string out = (dir.path() / "sheet").string();
    struct Row {
        std::vector<std::string> args;
        int status;
    };
    // In order: the fifth word missing, a frame count of 601, a number with a stray letter, an
    // unknown map, and a map name that climbs out of its folder.
    const Row rows[] = {
        {{out, "game", "radezedore", "40"}, 2},
        {{out, "game", "radezedore", "40", "20", "601"}, 2},
        {{out, "game", "radezedore", "40", "x20"}, 2},
        {{out, "game", "no-such-map", "40", "20"}, 1},
        {{out, "game", "../maps", "40", "20"}, 1},
    };
    for (const Row& row : rows) {
        // Each row has at least four words, so index 2 exists; a new row must keep to that.
        SCOPED_TRACE(row.args[2] + " " + row.args.back());
        const auto result = run_tool("loot_bubble_compare", row.args, dir.path() / "user");
        EXPECT_EQ(result.status, row.status) << result.err;
        // The failure prefix is expected only for map errors; refused words are checked by status
        // alone.
        if (row.status == 1) {
            EXPECT_NE(result.err.find("LOOT_BUBBLES FAIL: "), std::string::npos) << result.err;
        }
    }
}

}  // namespace
