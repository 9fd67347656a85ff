// The benchmark comparison on small fixture results written here: the counter table, the shot
// verdicts, the difference map and the exit status.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/SceneTree.h"
#include "engine/render/Image.h"
#include "tests/tools/dev/review_tool_run.h"
#include "tools/dev/map_render_compare.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Image;
using tools::MapRenderCompare;

// What one run of the tool left behind: its exit status and the lines it gave to each output. The
// status starts at -1, which none of the tests expect, so an unset one cannot pass.
struct Compared {
    int status = -1;
    std::vector<std::string> out;
    std::vector<std::string> err;
    // Compares whole lines, so the column widths and padding in the expected texts count as well.
    [[nodiscard]] bool printed(const std::string& text) const {
        for (const auto& line : out)
            if (line == text) return true;
        return false;
    }
};

// Runs the tool in this process with a scene tree of its own. Both callbacks write into the local
// result by reference and copy each line into a string, as a view need not outlive the call.
Compared compare(std::vector<std::string> args) {
    engine::SceneTree tree;
    Compared result;
    tools::ToolRun run{tree, std::move(args), [&](std::string_view l) { result.out.emplace_back(l); },
                       [&](std::string_view l) { result.err.emplace_back(l); }};
    MapRenderCompare tool;
    result.status = tool.run(run);
    return result;
}

// Writes the least a variant folder needs: a few counters with only their medians. Leaving out
// objects gives a counter that one side lacks. The stream is a temporary, so the file is closed
// before the function returns.
void write_metrics(const fs::path& folder, double frames_p50, double draw_calls_p50, bool with_objects = true) {
    fs::create_directories(folder);
    std::ofstream(folder / "metrics.json")
        << "{\"frames\": {\"p50\": " << frames_p50 << "}, \"draw_calls\": {\"p50\": " << draw_calls_p50 << "}"
        << (with_objects ? ", \"objects\": {\"p50\": 10}" : "") << "}";
}

Image picture(Color colour, int width = 8, int height = 6) {
    Image image(width, height);
    image.fill_rect({0, 0, width, height}, colour);
    return image;
}

// A failed ASSERT leaves only this helper, not the test that called it; the test is marked failed
// but runs on.
void save(const Image& image, const fs::path& file) {
    ASSERT_TRUE(image.save_png(file.string())) << file;
}

TEST(MapRenderCompare, NeedsExactlyTwoFolders) {
    for (const auto& args :
         {std::vector<std::string>{}, std::vector<std::string>{"/a"}, std::vector<std::string>{"/a", "/b", "/c"}}) {
        const auto result = compare(args);
        EXPECT_EQ(result.status, 2);
        // Stops here if the count is wrong, since the next line reads the first entry.
        ASSERT_EQ(result.err.size(), 1u);
        EXPECT_EQ(result.err[0], "Expected: <before dir> <after dir>");
    }
}

TEST(MapRenderCompare, CountersShotsAndTheDifferenceMap) {
    const reviewrun::ScratchDir dir("map-render-compare");
    const fs::path before = dir.path() / "before", after = dir.path() / "after";
    // Traced through the change column: (12.5 - 0) / 0.001 = 12500, printed as 1250000.0%, and
    // (990 - 900) / 900 = 10.0%.
    write_metrics(before / "stand-day", 0.0, 900);
    write_metrics(after / "stand-day", 12.5, 990, false);
    const Image base = picture({0.5f, 0.5f, 0.5f, 1.0f});
    save(base, before / "stand-day" / "shot_0.png");
    Image changed = base;
    changed.set_pixel(1, 1, {1, 0, 0, 1});
    changed.set_pixel(2, 3, {0, 0, 1, 1});
    save(changed, after / "stand-day" / "shot_0.png");
    save(base, before / "stand-day" / "shot_1.png");  // only before: MISSING
    save(base, after / "stand-day" / "shot_2.png");   // only after: never looked at
    save(base, before / "stand-day" / "start.png");   // not a stand shot

    const auto result = compare({before.string(), after.string()});
    // The differing shot and the missing one make the status 1; the counters have no part in it.
    EXPECT_EQ(result.status, 1);
    ASSERT_FALSE(result.out.empty());
    EXPECT_EQ(result.out[0], "variant                  counter p50       before        after   change");
    EXPECT_TRUE(result.printed("stand-day                frames               0.0         12.5 1250000.0%"))
        << "a before median of 0 is divided as 0.001";
    EXPECT_TRUE(result.printed("stand-day                draw_calls         900.0        990.0    10.0%"));
    EXPECT_TRUE(result.printed("stand-day                shot_0.png  2 pixels differ"));
    EXPECT_TRUE(result.printed("stand-day                shot_1.png  MISSING"));
    // The five lines are the heading, two counters and two shots.
    EXPECT_EQ(result.out.size(), 5u) << "objects held by one result only, shot_2 and start.png are skipped";

    // The difference map is written next to the after shot. Changed pixels turn magenta whatever
    // their new colour was, so the red and the blue one look alike in it.
    const auto map = Image::load((after / "stand-day" / "diff_shot_0.png").string());
    ASSERT_TRUE(map);
    EXPECT_EQ(map->get_pixel(1, 1), (Color{1, 0, 1, 1}));
    EXPECT_EQ(map->get_pixel(2, 3), (Color{1, 0, 1, 1}));
    const Color dark = map->get_pixel(0, 0);
    // 0.5 * 0.4 = 0.2; the tolerance of one step in 255 allows for rounding when the channels are
    // stored as bytes, once in the shot and once in the map.
    EXPECT_NEAR(dark.r, 0.5f * 0.4f, 1.0f / 255.0f) << "unchanged pixels are darkened to 0.4";
    EXPECT_EQ(dark.a, 1.0f);
    EXPECT_FALSE(fs::exists(after / "stand-day" / "diff_shot_2.png"));
}

TEST(MapRenderCompare, VerdictsOfSingleShots) {
    const reviewrun::ScratchDir dir("map-render-shots");
    const fs::path a = dir.path() / "a.png";
    save(picture({0.2f, 0.4f, 0.6f, 1.0f}), a);
    struct Case {
        const char* name;
        std::optional<Image> after;  // nothing: no file
        // The number of differing pixels, or nothing when the two files cannot be compared. Zero
        // and nothing must stay apart: the first means a match, the second a failure.
        std::optional<long> verdict;
        bool map_written;
    };
    // The count looks at colour without alpha, but the map is written for an alpha change too, so
    // a map on disk does not prove a count above zero. When every pixel differs the count is 8 * 6
    // = 48.
    const Case cases[] = {
        {"same", picture({0.2f, 0.4f, 0.6f, 1.0f}), 0L, false},
        {"alpha-only", picture({0.2f, 0.4f, 0.6f, 0.5f}), 0L, true},
        {"other-size", picture({0.2f, 0.4f, 0.6f, 1.0f}, 8, 7), std::nullopt, false},
        {"absent", std::nullopt, std::nullopt, false},
        {"all-changed", picture({0.9f, 0.4f, 0.6f, 1.0f}), 48L, true},
    };
    for (const Case& c : cases) {
        const fs::path b = dir.path() / (std::string(c.name) + ".png");
        const fs::path map = dir.path() / (std::string("diff_") + c.name + ".png");
        if (c.after) save(*c.after, b);
        EXPECT_EQ(MapRenderCompare::compare_shots(a.string(), b.string(), map.string()), c.verdict) << c.name;
        EXPECT_EQ(fs::exists(map), c.map_written) << c.name;
    }
    // Not a picture at all.
    const fs::path text = dir.path() / "text.png";
    // A file that exists but cannot be decoded gets the same verdict as an absent one.
    std::ofstream(text) << "not a png";
    EXPECT_EQ(MapRenderCompare::compare_shots(a.string(), text.string(), (dir.path() / "d.png").string()),
              std::nullopt);
}

TEST(MapRenderCompare, AVariantWithoutAfterMetricsIsMissingAndFails) {
    const reviewrun::ScratchDir dir("map-render-missing");
    const fs::path before = dir.path() / "before", after = dir.path() / "after";
    write_metrics(before / "fly", 20, 100);
    write_metrics(before / "walk", 18, 100);
    write_metrics(after / "walk", 18, 100);
    // The after folder of this variant exists but is empty, so it is the absent metrics file that
    // is reported, not an absent folder.
    fs::create_directories(after / "fly");
    const auto missing = compare({before.string(), after.string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.printed("fly                      metrics.json MISSING"));
    EXPECT_TRUE(missing.printed("walk                     frames              18.0         18.0     0.0%"));

    write_metrics(after / "fly", 20, 100);
    // Only the fly metrics were added since the first comparison, so the change from 1 to 0 shows
    // that their absence alone caused the failure.
    const auto same = compare({before.string(), after.string()});
    EXPECT_EQ(same.status, 0) << "counters alone never fail a comparison";
}

}  // namespace
