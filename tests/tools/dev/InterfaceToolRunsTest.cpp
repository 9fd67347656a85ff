// The interface tools run by the client off-screen: the capture's argument rules and a saved HUD
// chat picture, and the window frame check against the stand-in window.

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

// Status 2 goes with the usage text for a wrong set of words, and status 3 with a scene that
// cannot be loaded.
TEST(InterfaceToolRunsTest, TheCaptureRefusesWrongWordsAndUnknownScenes) {
    const ScratchDir dir("visual-capture-words");
    const std::string png = (dir.path() / "hud-chat.png").string();
    struct Row {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // Width and height come as a pair, so three words are refused, and so are five. The third row
    // has the right count but names its output without a folder. The last two rows are well formed
    // and fail only at the scene.
    const Row rows[] = {
        {{"scenes/ui/HUD", png, "1100"}, 2, "Usage: visual_capture -- <scene> <output.png> [width height]"},
        {{"scenes/ui/HUD", png, "1100", "620", "9"}, 2, "Usage: visual_capture"},
        {{"scenes/ui/HUD", "hud-chat.png"}, 2, "Usage: visual_capture"},
        {{"scenes/ui/NoSuchScene", png}, 3, "Cannot load scene: scenes/ui/NoSuchScene"},
        {{"../../etc/passwd", png}, 3, "Cannot load scene: ../../etc/passwd"},
    };
    for (const Row& row : rows) {
        // Word count and scene together are different for each row, so the trace names the failing
        // one.
        SCOPED_TRACE(std::to_string(row.args.size()) + " " + row.args[0]);
        const auto result = run_tool("visual_capture", row.args, dir.path() / "user");
        EXPECT_EQ(result.status, row.status) << result.err;
        EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    }
    // One check after the loop covers all the rows, because those with a full output path share
    // this one.
    EXPECT_FALSE(fs::exists(png));
}

TEST(InterfaceToolRunsTest, AHudChatCaptureIsSavedInItsSizeAndTheSettingsFileStaysUnwritten) {
    const ScratchDir dir("visual-capture-chat");
    const fs::path png = dir.path() / "hud-chat.png";
    const auto result = run_tool("visual_capture", {"scenes/ui/HUD", png.string(), "1100", "620"}, dir.path() / "user");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Saved visual capture: " + png.string()), std::string::npos) << result.out;
    const auto picture = engine::Image::load(png.string());
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->get_width(), 1100);
    EXPECT_EQ(picture->get_height(), 620);
    // The centre of the 1100 by 620 picture.
    EXPECT_EQ(picture->get_pixel(550, 310).a, 1.0f) << "the picture is opaque";
    // Walks the whole user folder, as the file could appear at any depth. The iterator throws if
    // that folder does not exist, so the run must have made it.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path() / "user"))
        EXPECT_NE(entry.path().filename(), "settings.cfg") << entry.path();
}

TEST(InterfaceToolRunsTest, TheWindowFrameCheckPassesAgainstTheStandInWindowAndSaysSo) {
    const ScratchDir dir("window-chrome");
    const auto result = run_tool("window_chrome_test", {}, dir.path() / "user");
    EXPECT_EQ(result.status, 0) << result.err;
    // Matches the text wherever it stands in the output, so other lines around it do no harm.
    EXPECT_NE(result.out.find("window_chrome_test minimized=true maximized=true restored=true borderless=true fake=true"),
              std::string::npos)
        << result.out;
}

}  // namespace
