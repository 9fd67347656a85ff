// The organic map review and the dwarf city floor review run by the client off-screen on the
// generated saved map: the floor review's proof of reciprocal stairs and covered halls, a
// dungeon view under the game's culling, the waterfall's frames, an export changed during the
// run, and the runs that must fail before or at their first picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Value.h"
#include "engine/io/Json.h"
#include "engine/io/Sha256.h"
#include "engine/render/Image.h"
#include "tests/tools/dev/review_tool_run.h"

namespace {

namespace fs = std::filesystem;
using engine::Value;
using reviewrun::run_tool;
using reviewrun::ScratchDir;

// The project's own export, only read in these tests. Tests that alter an export work on the one
// fixture_root writes.
const fs::path SAVED_EXPORT = fs::path(SOURCE_ROOT) / "exported_maps" / "gpt-atra.json";

// Binary mode keeps line ends as they are, which the exact prefix checks rely on. A file that
// cannot be opened gives an empty string, and the checks on the text then fail.
std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Adds b to a, or subtracts it with sign -1, coordinate by coordinate. For a = (10, 5, 0) and b =
// (0, -1, 1), sign 1 gives (10, 4, 1) and sign -1 gives (10, 6, -1). With a zero cell as a and
// sign -1 it reverses a move.
Value cell(const Value& a, const Value& b, int sign) {
    return Value::array({a[0].get<int>() + sign * b[0].get<int>(), a[1].get<int>() + sign * b[1].get<int>(),
                         a[2].get<int>() + sign * b[2].get<int>()});
}

// A data root made of hard links to the project's packaged files (a symbolic link leading out
// of the root is refused), with its own export file holding the given text, and the packaged
// map: "link" the project's, "empty" a gpt-atra folder without chunks, "none" no such folder.
fs::path fixture_root(const fs::path& root, const std::string& export_text, const std::string& map = "link") {
    const fs::path source(SOURCE_ROOT);
    fs::create_directories(root);
    for (const auto& entry : fs::directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        // Leaves out the build folder, hidden entries and the source trees; whatever else lies at
        // the top of the project is linked.
        if (name == "build" || name.starts_with(".") || name == "src" || name == "tests" || name == "engine" ||
            name == "bench" || name == "fuzz")
            continue;
        // Hard links make the root cheap to build but share their contents with the project, so a
        // fixture file must be replaced and not edited in place. They also need the scratch folder
        // to be on the same file system as the project.
        fs::copy(entry.path(), root / name, fs::copy_options::recursive | fs::copy_options::create_hard_links);
    }
    // Removing the links takes away only the names under this root; the project's files keep
    // theirs. Any value other than "link" removes the map, and "empty" then puts back a bare
    // folder.
    if (map != "link") fs::remove_all(root / "data" / "maps" / "gpt-atra");
    if (map == "empty") fs::create_directories(root / "data" / "maps" / "gpt-atra");
    // A file of its own, never the project's through a shared link.
    const fs::path saved = root / "exported_maps" / "gpt-atra.json";
    // Opening the linked file for writing would truncate the contents it shares with the project.
    // Removing the name first makes the next line create a separate file.
    fs::remove(saved);
    std::ofstream(saved, std::ios::binary) << export_text;
    return root;
}

// Checks the geometry in the manifest by recomputing it: each flight's landing and way back are
// derived from its triggers and moves, and the walks must join one flight to the next. The eight
// pictures are then compared with the player position recorded for each.
TEST(SavedMapReviewRunsTest, TheFloorReviewProvesThreeReciprocalFlightsAndEightStandingCells) {
    const ScratchDir dir("dwarf-floor-review");
    const fs::path out = dir.path() / "out";
    const auto result = run_tool("dwarf_floor_capture", {out.string()}, dir.path() / "user");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("DWARF_FLOOR_REVIEW PASS: 3 reciprocal flights; 8 standing cells; reachable covered "
                              "interiors; real runtime floor culling"),
              std::string::npos)
        << result.out;

    const std::string text = read_text(out / "floor-review.json");
    ASSERT_EQ(text.rfind("{\n\t\"captures\": [", 0), 0u) << "tab indent, keys sorted";
    const auto manifest = engine::Json::parse(text);
    ASSERT_TRUE(manifest.has_value());
    EXPECT_EQ((*manifest)["map"], "gpt-atra");
    EXPECT_EQ((*manifest)["map_id"], 7);
    EXPECT_EQ((*manifest)["saved_export_sha256"], engine::Sha256::hex_of_file(SAVED_EXPORT));

    const Value& flights = (*manifest)["flights"];
    ASSERT_EQ(flights.size(), 3u);
    // Flight i climbs from floor i to floor i + 1, so three flights link floors 0 to 3.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("flight " + std::to_string(i));
        const Value& f = flights[i];
        EXPECT_EQ(f["up_trigger"][2], i);
        EXPECT_EQ(f["up_move"][2], 1);
        // Stepping on the trigger adds the move to the trigger's cell; with a floor move of 1,
        // flight 1 lands on floor 2.
        EXPECT_EQ(f["landing"], cell(f["up_trigger"], f["up_move"], 1));
        // Subtracting from the zero cell negates all three coordinates, so the way down must undo
        // the sideways step as well as the floor.
        EXPECT_EQ(f["down_move"], cell(Value::array({0, 0, 0}), f["up_move"], -1)) << "exactly reversed";
        EXPECT_EQ(f["approach"], cell(f["down_trigger"], f["down_move"], 1)) << "the way down ends at the approach";
        const Value& walk = f["walk_from_previous_landing"];
        // The walk's first and last cells are read next, which needs at least one cell.
        ASSERT_FALSE(walk.empty());
        EXPECT_EQ(walk.back(), f["approach"]);
        if (i > 0) {
            // Together with the end at the approach, this chains the flights: the walk to flight i
            // starts where flight i - 1 set the player down.
            EXPECT_EQ(walk.front(), flights[i - 1]["landing"]);
        } else {
            // The first flight has no landing before it, so its walk is the approach cell alone.
            EXPECT_EQ(walk.size(), 1u);
        }
    }
    EXPECT_EQ((*manifest)["great_hall_path"].back(), Value::array({215, 18, 2}));
    // Flight 1 lands on floor 2, the floor of the great hall; flight 2 lands on floor 3, where the
    // citadel path begins.
    EXPECT_EQ((*manifest)["great_hall_path"].front(), flights[1]["landing"]);
    EXPECT_EQ((*manifest)["citadel_interior_path"].front(), flights[2]["landing"]);

    const Value& captures = (*manifest)["captures"];
    ASSERT_EQ(captures.size(), 8u);
    // In manifest order: an approach and a landing for each of the three flights, then the two
    // interiors. The number in a name is the floor the player stands on, so flight 1 gives
    // floor-1-approach and floor-2-landing. The checks after the loop depend on indices 6 and 7.
    const char* files[] = {"floor-0-approach.png", "floor-1-landing.png", "floor-1-approach.png", "floor-2-landing.png",
                           "floor-2-approach.png", "floor-3-landing.png", "floor-2-great-hall.png",
                           "floor-3-citadel-interior.png"};
    for (std::size_t i = 0; i < captures.size(); ++i) {
        const Value& c = captures[i];
        SCOPED_TRACE(files[i]);
        EXPECT_EQ(c["file"], files[i]);
        const int floor = c["player"][2].get<int>();
        // Drawing order leaves 100 steps per floor, so a player on floor 3 has 300.
        EXPECT_EQ(c["actor_z_index"], floor * 100);
        // A lower bound only, since floors above the player may stay visible where nothing covers
        // the player. The two covered interiors get exact values after the loop.
        EXPECT_GE(c["top_visible_floor"].get<int>(), floor) << "the player's own floor is drawn";
        EXPECT_EQ(c["ground_visible"], true);
        EXPECT_EQ(c["client_blocked"], false);
        EXPECT_EQ(c["server_blocked"], false);
        // The player stands at the centre of a 32-pixel cell: cell (215, 18) gives (215 * 32 + 16,
        // 18 * 32 + 16) = (6896, 592).
        EXPECT_EQ(c["pixel_position"], Value::array({c["player"][0].get<int>() * 32 + 16.0, c["player"][1].get<int>() * 32 + 16.0}));
        const Value& shown = c["visible_chunk_floors"];
        EXPECT_NE(std::find(shown.begin(), shown.end(), Value(floor)), shown.end());
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
        // A picture that fails to load becomes an empty image, so the size checks report it
        // instead of an empty optional being read.
        const engine::Image picture = engine::Image::load((out / files[i]).string()).value_or(engine::Image());
        EXPECT_EQ(picture.get_width(), 1280);
        EXPECT_EQ(picture.get_height(), 960);
    }
    // The player is on floor 3 here and on floor 2 in the great hall, so in both the culling stops
    // exactly at the player's own floor.
    EXPECT_EQ(captures[7]["top_visible_floor"], 3) << "the citadel hall lies under a floor that the culling removes";
    EXPECT_EQ(captures[6]["top_visible_floor"], 2);
}

TEST(SavedMapReviewRunsTest, ADungeonViewStandsAPlayerUnderTheGamesOwnCulling) {
    const ScratchDir dir("organic-dungeon");
    const fs::path out = dir.path() / "out";
    // The second argument filters views by label; this one leaves a single view, hence "PASS 1"
    // and the one entry read below.
    const auto result = run_tool("organic_map_capture", {out.string(), "dungeon-mines"}, dir.path() / "user");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("ORGANIC_MAP_CAPTURE PASS 1 actual saved map views"), std::string::npos) << result.out;
    const std::string text = read_text(out / "organic-review.json");
    ASSERT_EQ(text.rfind("{\n\t\"captures\": [", 0), 0u) << "tab indent, keys sorted";
    const auto manifest = engine::Json::parse(text);
    ASSERT_TRUE(manifest.has_value());
    EXPECT_EQ((*manifest)["map"], "gpt-atra");
    EXPECT_EQ((*manifest)["saved_export_sha256"], engine::Sha256::hex_of_file(SAVED_EXPORT));
    const Value& entry = (*manifest)["captures"][0];
    EXPECT_EQ(entry["label"], "dungeon-mines");
    EXPECT_EQ(entry["mode"], "production player floor culling");
    // The focus holds only x and y; the floor is found in the standing cell.
    EXPECT_EQ(entry["focus"], Value::array({307, 44}));
    EXPECT_EQ(entry["standing"][2], -1);
    EXPECT_EQ(entry["top_visible_floor"], -1);
    EXPECT_EQ(entry["files"], Value::array({"dungeon-mines.png"}));
    const engine::Image picture = engine::Image::load((out / "dungeon-mines.png").string()).value_or(engine::Image());
    EXPECT_EQ(picture.get_width(), 1280);
    // The height picture is written beside the view but is not listed in the entry's files.
    EXPECT_TRUE(fs::exists(out / "dungeon-mines-height.png"));
}

TEST(SavedMapReviewRunsTest, TheWaterfallHasNoonAndNightPicturesAndThirtyMovingFrames) {
    const ScratchDir dir("organic-waterfall");
    const fs::path out = dir.path() / "out";
    // Part of a label is enough for the filter: "waterfall" selects the view whose pictures are
    // named waterfall-corner.
    const auto result = run_tool("organic_map_capture", {out.string(), "waterfall"}, dir.path() / "user");
    ASSERT_EQ(result.status, 0) << result.err;
    const auto manifest = engine::Json::read_file(out / "organic-review.json");
    ASSERT_TRUE(manifest.has_value());
    ASSERT_EQ((*manifest)["captures"].size(), 1u);
    const Value& entry = (*manifest)["captures"][0];
    EXPECT_EQ(entry["mode"], "roofed panorama");
    EXPECT_EQ(entry["files"], Value::array({"waterfall-corner-noon.png", "waterfall-corner-night.png"}));
    EXPECT_EQ(entry["animation_frames"], 30);
    const fs::path frames = out / "waterfall-animation";
    EXPECT_TRUE(fs::exists(frames / "frame-00.png"));
    EXPECT_TRUE(fs::exists(frames / "frame-29.png"));
    // Thirty frames counted from 00 end at 29, so a frame 30 would mean one too many.
    EXPECT_FALSE(fs::exists(frames / "frame-30.png"));
    const engine::Image first = engine::Image::load((frames / "frame-00.png").string()).value_or(engine::Image());
    const engine::Image last = engine::Image::load((frames / "frame-29.png").string()).value_or(engine::Image());
    // Guards the comparison below: a first frame that failed to load would be an empty image, and
    // that differs from a real frame too.
    ASSERT_EQ(first.get_width(), 1280);
    EXPECT_NE(first.get_data(), last.get_data()) << "the water runs between the frames";
    const engine::Image noon = engine::Image::load((out / "waterfall-corner-noon.png").string()).value_or(engine::Image());
    const engine::Image night = engine::Image::load((out / "waterfall-corner-night.png").string()).value_or(engine::Image());
    EXPECT_NE(noon.get_data(), night.get_data());
}

// The export is changed once the first view has been announced, so the tool can notice it only by
// looking at the file again after drawing. Here the failure leaves no manifest at all, though the
// pictures remain.
TEST(SavedMapReviewRunsTest, AnExportChangedDuringTheRunFailsWithoutAManifest) {
    const ScratchDir dir("organic-changed");
    // The run needs a root with an export of its own, because the newline appended below would
    // otherwise end up in the project's saved map.
    const fs::path root = fixture_root(dir.path() / "root", read_text(SAVED_EXPORT));
    reviewrun::RunOptions options;
    options.data_root = root;
    options.when_printed = "ACTUAL_MAP ";
    options.then = [&root] { std::ofstream(root / "exported_maps" / "gpt-atra.json", std::ios::app) << "\n"; };
    const fs::path out = dir.path() / "out";
    const auto result = run_tool("organic_map_capture", {out.string(), "dungeon-forge"}, dir.path() / "user", options);
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_NE(result.err.find("ORGANIC_MAP_CAPTURE FAIL: Map export changed during capture; repeat against the final "
                              "saved version"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(out / "organic-review.json"));
    EXPECT_TRUE(fs::exists(out / "dungeon-forge.png")) << "pictures taken before stay";
}

// One table drives both tools through bad arguments, a missing renderer, exports that do not fit
// and packaged maps that are absent or empty. Each fixture spoils one thing, so the message shows
// which check stopped the run.
TEST(SavedMapReviewRunsTest, RunsThatCannotProveTheSavedMapFail) {
    const ScratchDir dir("saved-map-refused");
    const std::string out = (dir.path() / "out").string();
    const std::string saved = read_text(SAVED_EXPORT);
    // Name, id and chunk size are right and the first key has its three parts, so the run gets as
    // far as the key "1_2".
    const fs::path bad_key = fixture_root(dir.path() / "bad-key", R"({"name": "gpt-atra", "map_id": 7, "chunk_size": 32,
        "chunks": {"0_0_0": {}, "1_2": {}}})");
    // The right name with another map's id: the name alone must not be enough.
    const fs::path other_map = fixture_root(dir.path() / "other-map", R"({"name": "gpt-atra", "map_id": 8, "chunk_size": 32})");
    const fs::path no_size = fixture_root(dir.path() / "no-size", R"({"name": "gpt-atra", "map_id": 7, "chunks": {}})");
    // Uses the real export text so that the export passes its checks and only the packaged map can
    // be at fault.
    const fs::path no_map = fixture_root(dir.path() / "no-map", saved, "none");
    const fs::path empty_map = fixture_root(dir.path() / "empty-map", saved, "empty");
    struct Case {
        const char* what;
        const char* tool;
        std::vector<std::string> args;
        fs::path root;
        bool draw;
        const char* message;
    };
    const fs::path source(SOURCE_ROOT);
    // Argument and renderer cases run on the project's own root, so nothing else is wrong with
    // them. The wrong-case filter shows that labels are matched with case, since "dungeon-mines"
    // is accepted elsewhere.
    const Case cases[] = {
        {"organic without a renderer", "organic_map_capture", {out}, source, false,
         "ORGANIC_MAP_CAPTURE FAIL: A real GPU renderer is required"},
        {"floors without a renderer", "dwarf_floor_capture", {out}, source, false,
         "DWARF_FLOOR_REVIEW FAIL: A real GPU renderer is required"},
        {"organic with a relative folder", "organic_map_capture", {"out"}, source, true,
         "ORGANIC_MAP_CAPTURE FAIL: Expected an absolute output directory"},
        {"floors with a filter", "dwarf_floor_capture", {out, "dungeon"}, source, true,
         "DWARF_FLOOR_REVIEW FAIL: Expected one absolute output directory"},
        {"floors without a folder", "dwarf_floor_capture", {}, source, true,
         "DWARF_FLOOR_REVIEW FAIL: Expected one absolute output directory"},
        {"a filter in the wrong case", "organic_map_capture", {out, "Dungeon"}, source, true,
         "ORGANIC_MAP_CAPTURE FAIL: No view label matches the filter: Dungeon"},
        {"a key of two parts", "dwarf_floor_capture", {out}, bad_key, true,
         "DWARF_FLOOR_REVIEW FAIL: Invalid exported chunk key: 1_2"},
        {"another map's export", "organic_map_capture", {out}, other_map, true,
         "ORGANIC_MAP_CAPTURE FAIL: Expected the actual saved gpt-atra export"},
        {"an export without its chunk size", "dwarf_floor_capture", {out}, no_size, true,
         "DWARF_FLOOR_REVIEW FAIL: Expected the actual saved gpt-atra map 7 export with 32-cell chunks"},
        {"no packaged map", "dwarf_floor_capture", {out}, no_map, true,
         "DWARF_FLOOR_REVIEW FAIL: Saved map folder is missing: data/maps/gpt-atra"},
        {"a packaged map without chunks", "organic_map_capture", {out, "dungeon-mines"}, empty_map, true,
         "ORGANIC_MAP_CAPTURE FAIL: No saved chunk was built for the view: dungeon-mines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reviewrun::RunOptions options;
        options.draw = c.draw;
        options.data_root = c.root;
        const auto result = run_tool(c.tool, c.args, dir.path() / "user", options);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // The output folder is shared by all cases, so both manifest names are looked for
        // whichever tool ran; a leftover is reported at the case that made it.
        EXPECT_FALSE(fs::exists(fs::path(out) / "organic-review.json"));
        EXPECT_FALSE(fs::exists(fs::path(out) / "floor-review.json"));
        EXPECT_FALSE(fs::exists(fs::path(out) / "floor-0-approach.png")) << "nothing drawn before the checks";
    }
}

TEST(SavedMapReviewRunsTest, APictureThatCannotBeWrittenFailsTheRun) {
    const ScratchDir dir("organic-unwritable");
    const fs::path out = dir.path() / "out";
    // A folder at that path cannot be opened as a file, whatever the user's permissions, so the
    // write fails reliably.
    fs::create_directories(out / "dungeon-crypt.png");  // a folder where the picture goes
    const auto result = run_tool("organic_map_capture", {out.string(), "dungeon-crypt"}, dir.path() / "user");
    EXPECT_EQ(result.status, 1) << result.out;
    // The message must give the full path of the picture, so a failed run shows which file was in
    // the way.
    EXPECT_NE(result.err.find("ORGANIC_MAP_CAPTURE FAIL: cannot write " + (out / "dungeon-crypt.png").string()),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(out / "organic-review.json"));
    EXPECT_EQ(result.out.find("PASS"), std::string::npos);
}

}  // namespace
