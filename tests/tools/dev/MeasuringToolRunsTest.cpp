// The two measuring tools run by the client off-screen, briefly: the walking benchmark on one
// place of the main world in its short mode, the atmosphere benchmark on one place; their
// reports, pictures and refusals. Under a software rasteriser the reports name it and mark
// what it cannot measure.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/io/Json.h"
#include "engine/io/Sha256.h"
#include "tests/tools/dev/review_tool_run.h"
#include "tools/dev/measuring_setup.h"

namespace {

namespace fs = std::filesystem;
using engine::Value;
using reviewrun::read_text;
using reviewrun::run_tool;
using reviewrun::ScratchDir;

// Built from SOURCE_ROOT because the tool refuses a manifest given by a relative path.
const fs::path SHIPPED_DESIGN = fs::path(SOURCE_ROOT) / "tools" / "dev" / "designs" / "quelmark-world.json";


// Returns the keys in the order the record holds them, so comparing with a list checks the order
// of the fields as well as their names.
std::vector<std::string> keys_of(const Value& record) {
    std::vector<std::string> keys;
    for (auto it = record.begin(); it != record.end(); ++it) keys.push_back(it.key());
    return keys;
}

// Counts matches that do not overlap, as the search resumes behind each one: "aa" is found twice
// in "aaaa". The word must not be empty, or the search would never move on.
std::size_t count_of(const std::string& text, const std::string& word) {
    std::size_t count = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++count;
    return count;
}

// One run feeds all the checks. The filter leaves a single scene, and three profiles times two
// modes give the six cases.
TEST(MeasuringToolRunsTest, TheWalkFilteredToSelMeasuresSelvenStandingAndWalkingInEveryProfile) {
    const ScratchDir dir("walk-bench");
    const fs::path out = dir.path() / "out";
    // The words go by position: output folder, manifest, resolution, location filter, and short
    // last. The resolution 1080p is what makes the viewport 1920 by 1080 below.
    const auto result = run_tool("quelmark_world_performance",
                                 {out.string(), SHIPPED_DESIGN.string(), "1080p", "SEL", "short"}, dir.path() / "user");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("QUELMARK_WORLD_PERFORMANCE PASS 6 measured cases"), std::string::npos) << result.out;
    // The opening brace limits the count to the lines that carry a case as JSON.
    EXPECT_EQ(count_of(result.out, "QUELMARK_WORLD_BENCH {"), 6u);

    const auto report = engine::Json::read_file(out / "metrics.json");
    ASSERT_TRUE(report.has_value());
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(read_text(out / "metrics.json").rfind("{\n\t\"map\": ", 0), 0u) << "tab indent, the map first";
    // The whole list is compared, so a field added, dropped or moved in the report has to be
    // changed here too.
    EXPECT_EQ(keys_of(*report),
              (std::vector<std::string>{"map", "map_id", "map_sha256", "manifest_sha256", "engine", "revision", "adapter",
                                        "renderer", "viewport", "zoom", "vsync", "screen_hz", "fps_cap",
                                        "sample_seconds_min", "sample_frames_min", "sample_seconds_max", "loading_policy",
                                        "movement", "scope", "cases", "map_unchanged", "ok"}));
    EXPECT_EQ((*report)["ok"], true);
    EXPECT_EQ((*report)["map_id"], 8);
    // Hashed again here and not written as a constant, so an edit to the design does not break the
    // test.
    EXPECT_EQ((*report)["manifest_sha256"], engine::Sha256::hex_of_file(SHIPPED_DESIGN));
    EXPECT_EQ((*report)["viewport"], Value::array({1920, 1080}));
    const std::string renderer = (*report)["renderer"].get<std::string>();
    EXPECT_FALSE(renderer.empty());
    EXPECT_NE(renderer, "recording") << "the GL renderer string";
    EXPECT_EQ((*report)["vsync"], "not measured") << "no window, no vertical sync to switch";
    // Taken from the renderer name in the report, so that the same test passes with a GPU and with
    // a software rasteriser; the GPU timing checks below branch on it.
    const bool software = tools::RendererFacts::is_software(renderer);

    const Value& cases = (*report)["cases"];
    ASSERT_EQ(cases.size(), 6u);
    const char* profiles[] = {"day-clear", "night-clear", "day-wet"};
    // Cases come in pairs, standing before walking, profile by profile: case 3 has 3 / 2 = 1 and 3
    // % 2 = 1, which is night-clear walking.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Value& c = cases[i];
        SCOPED_TRACE(c["image"].get<std::string>());
        EXPECT_EQ(c["scene"], "selven");
        EXPECT_EQ(c["profile"], profiles[i / 2]);
        EXPECT_EQ(c["mode"], i % 2 == 0 ? "standing" : "walking");
        EXPECT_EQ(keys_of(c).front(), "scene");
        EXPECT_EQ(keys_of(c).back(), "image");
        EXPECT_TRUE(fs::exists(out / c["image"].get<std::string>()));
        EXPECT_EQ(c["image"], "selven-" + std::string(profiles[i / 2]) + (i % 2 == 0 ? "-standing.png" : "-walking.png"));
        // Two cells are the least that make one step, and without a step the loop below would
        // check nothing.
        EXPECT_GE(c["walk_route"].size(), 2u);
        for (std::size_t step = 1; step < c["walk_route"].size(); ++step) {
            const Value& a = c["walk_route"][step - 1];
            const Value& b = c["walk_route"][step];
            // The sum of both distances must be 1: from (4, 7) to (5, 7) it is, while a diagonal
            // step gives 2 and a repeated cell 0.
            EXPECT_EQ(std::abs(a[0].get<int>() - b[0].get<int>()) + std::abs(a[1].get<int>() - b[1].get<int>()), 1)
                << "the route goes cell by neighbouring cell";
        }
        EXPECT_GT(c["loaded_scenes"].get<int>(), 0);
        EXPECT_GT(c["samples"].get<int>(), 0);
        if (software) {
            // The field changes its type here: a word under a software renderer, an object of
            // figures otherwise. A reader of the report has to look at the type or at the
            // availability flag first.
            EXPECT_EQ(c["render_gpu_ms"], "software") << "a rasteriser's time is not a GPU's";
            EXPECT_EQ(c["render_gpu_timing_available"], false);
        } else {
            EXPECT_TRUE(c["render_gpu_ms"].is_object());
        }
        EXPECT_TRUE(c["frame_interval_ms"].contains("p95"));
        if (c["mode"] == "standing") {
            EXPECT_EQ(c["movement_hook_calls"], 0) << "no hooks after the warm-up while standing";
            // With no calls to time the record is an empty object, not a set of zeros.
            EXPECT_EQ(c["movement_hook_cpu_ms"], Value::object());
        } else {
            EXPECT_GT(c["movement_hook_calls"].get<int>(), 0);
            EXPECT_TRUE(c["movement_hook_cpu_ms"].contains("median"));
        }
    }
    // Case 4 is day-wet standing (4 / 2 = 2) and case 0 is day-clear standing, so the two differ
    // in the profile only.
    EXPECT_EQ(cases[4]["weather"]["rain"], 1.0) << "the wet profile's server time brings rain";
    EXPECT_EQ(cases[0]["weather"]["rain"], 0.0);
    // Case 2 is night-clear standing. Any hour from 22.5 to 23.5 passes.
    EXPECT_NEAR(cases[2]["sampled_hour"].get<double>(), 23.0, 0.5);
}

// All the refusals here end with status 1 and a FAIL line, and leave neither a case line nor a
// report behind.
TEST(MeasuringToolRunsTest, TheWalkRefusesWhatItCannotMeasureBeforeBuildingAnything) {
    const ScratchDir dir("walk-refused");
    const std::string out = (dir.path() / "out").string();
    const fs::path other = dir.path() / "other.json";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // tool opens it. This one has the right name and the wrong map_id.
    std::ofstream(other) << R"({"name": "quelmark-world", "map_id": 9})";
    const fs::path elsewhere = dir.path() / "elsewhere.json";
    // The other way round, the right map_id under another name: together the two show that both
    // have to match.
    std::ofstream(elsewhere) << R"({"name": "radezedore", "map_id": 8})";
    const std::string design = SHIPPED_DESIGN.string();
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool draw;
        // Only the start of the message is compared, so a row can stop before a part that varies,
        // such as the path after "Cannot open required JSON: ".
        const char* message;
    };
    // Each row spoils one thing and keeps the rest valid, so that the message can be traced to a
    // single check.
    const Case cases[] = {
        {"no renderer at all", {out, design}, false, "Performance measurement requires a real GPU; headless is syntax checking only"},
        {"one word", {out}, true, "Expected absolute output, absolute manifest, optional 1080p/1440p and location filter"},
        {"a relative manifest", {out, "design.json"}, true, "Expected absolute output"},
        {"five words not ending in short", {out, design, "1080p", "sel", "long"}, true, "Expected absolute output"},
        {"another resolution", {out, design, "720p"}, true, "Resolution must be 1080p or 1440p"},
        {"another map_id", {out, other.string()}, true, "This bounded benchmark requires Quelmark-world, map_id 8"},
        {"another map", {out, elsewhere.string()}, true, "This bounded benchmark requires Quelmark-world, map_id 8"},
        {"a missing manifest", {out, (dir.path() / "none.json").string()}, true, "Cannot open required JSON: "},
        {"a filter that matches nothing", {out, design, "1440p", "nowhere"}, true, "No location matches the requested filter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reviewrun::RunOptions options;
        options.draw = c.draw;
        const auto result = run_tool("quelmark_world_performance", c.args, dir.path() / "user", options);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(std::string("QUELMARK_WORLD_CAPTURE FAIL: ") + c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out.find("QUELMARK_WORLD_BENCH"), std::string::npos);
        // All rows share one output folder, so a report written by one row would fail the rows
        // after it as well.
        EXPECT_FALSE(fs::exists(fs::path(out) / "metrics.json"));
    }
}

TEST(MeasuringToolRunsTest, TheAtmosphereRunOnOnePlaceMeasuresSixModesAtTwoHoursAndPicturesModeAll) {
    const ScratchDir dir("atmosphere-bench");
    const fs::path out = dir.path() / "out";
    // The place is given in capitals and still finds the scene spawn.
    const auto result = run_tool("atmosphere_performance", {out.string(), "--place=SPAWN", "--brief"}, dir.path() / "user");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("ATMOSPHERE_PERFORMANCE_COMPLETE"), std::string::npos);
    // Six modes at each of two hours.
    EXPECT_EQ(count_of(result.out, "ATMOSPHERE_BENCH {"), 12u);
    const auto report = engine::Json::read_file(out / "metrics.json");
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(read_text(out / "metrics.json").rfind("{\n  \"cases\": [", 0), 0u) << "two-blank indent, the cases first";
    EXPECT_EQ((*report)["viewport"], Value::array({1440, 960}));
    EXPECT_NE((*report)["renderer"], "recording");
    const Value& cases = (*report)["cases"];
    ASSERT_EQ(cases.size(), 12u);
    const char* modes[] = {"all", "no_shadows", "no_atmosphere", "no_lights", "base", "all_repeat"};
    // All modes run at noon before the first one runs at 23: case 8 is past the first six and has
    // 8 % 6 = 2, so it is no_atmosphere at 23.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i]["scene"], "spawn");
        EXPECT_EQ(cases[i]["hour"], i < 6 ? 12.0 : 23.0);
        EXPECT_EQ(cases[i]["mode"], modes[i % 6]);
        EXPECT_GT(cases[i]["median_ms"].get<double>(), 0.0);
        // A 95th percentile cannot lie below the median of the same samples.
        EXPECT_GE(cases[i]["p95_ms"].get<double>(), cases[i]["median_ms"].get<double>());
        EXPECT_GT(cases[i]["chunks"].get<int>(), 0);
    }
    // Cases 4 and 0 are base and all, both at noon, so only the layers differ between them.
    EXPECT_LT(cases[4]["draw_calls"].get<double>(), cases[0]["draw_calls"].get<double>())
        << "with every layer off fewer draws are made";
    std::vector<std::string> pictures;
    for (const auto& item : fs::directory_iterator(out))
        if (item.path().extension() == ".png") pictures.push_back(item.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(pictures.begin(), pictures.end());
    // One picture for each hour. The mode all_repeat draws the same layers but adds no picture.
    EXPECT_EQ(pictures, (std::vector<std::string>{"spawn-12.png", "spawn-23.png"})) << "only mode all is pictured";
}

TEST(MeasuringToolRunsTest, TheAtmosphereRunRefusesWrongWordsWithStatusTwoAndNoRendererWithOne) {
    const ScratchDir dir("atmosphere-refused");
    const std::string out = (dir.path() / "out").string();
    // The element type is spelled out because a braced list in a range-for needs one type to
    // deduce. The rows are no output folder, an unknown word, a relative folder, a word given
    // twice and a misspelt option.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{out, "quick"},
                                                 std::vector<std::string>{"relative/out"},
                                                 std::vector<std::string>{out, "stress", "stress"},
                                                 std::vector<std::string>{out, "--places=spawn"}}) {
        SCOPED_TRACE(args.size());
        const auto result = run_tool("atmosphere_performance", args, dir.path() / "user");
        // Status 2 means the words themselves were wrong; a run that understood its words but
        // cannot measure ends with 1, as below.
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_EQ(result.err.find("FAIL"), std::string::npos) << "no message";
        EXPECT_FALSE(fs::exists(fs::path(out) / "metrics.json"));
    }
    reviewrun::RunOptions headless;
    headless.draw = false;
    // The words are valid here, so the run gets past the check of the words and fails for want of
    // a renderer.
    const auto result = run_tool("atmosphere_performance", {out}, dir.path() / "user", headless);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("ATMOSPHERE_PERFORMANCE FAIL: Performance measurement requires a real GPU"), std::string::npos)
        << result.err;
    // The option is well formed and only its value matches no place, which counts as a failed run
    // and not as wrong usage.
    const auto nowhere = run_tool("atmosphere_performance", {out, "--place=nowhere"}, dir.path() / "user");
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_NE(nowhere.err.find("ATMOSPHERE_PERFORMANCE FAIL: No place matches the requested filter"), std::string::npos);
}

}  // namespace
