// The design-manifest capture run by the client off-screen on the generated main world: a
// three-view design passes with a proof manifest whose digests match the map and the design,
// a design changed during the run is caught, and runs that prove nothing are refused.

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/core/Value.h"
#include "engine/io/Json.h"
#include "engine/io/Sha256.h"
#include "tests/tools/dev/review_tool_run.h"
#include "tools/dev/map_fingerprint.h"
#include "tools/dev/map_server_data.h"

namespace {

namespace fs = std::filesystem;
using engine::Value;
using reviewrun::read_text;
using reviewrun::run_tool;
using reviewrun::ScratchDir;

// The capital's panorama, a house culled from inside and the magma cave under the hills.
const fs::path SHIPPED_DESIGN = fs::path(SOURCE_ROOT) / "tools" / "dev" / "designs" / "quelmark-world.json";



// Writes the text byte for byte in binary mode, so the file's digest is the digest of that text.
// The stream is a temporary that closes at the end of its statement, so the design is complete on
// disk before its path is returned. An existing design.json in the folder is replaced.
fs::path write_design(const fs::path& folder, const std::string& text) {
    fs::create_directories(folder);
    const fs::path design = folder / "design.json";
    std::ofstream(design, std::ios::binary) << text;
    return design;
}

TEST(QuelmarkWorldCaptureRunTest, AThreeViewDesignPassesWithAManifestWhoseDigestsMatch) {
    const ScratchDir dir("quelmark-capture");
    const fs::path design = write_design(dir.path(), read_text(SHIPPED_DESIGN));
    const fs::path out = dir.path() / "out";
    const auto result = run_tool("quelmark_world_capture", {out.string(), design.string()}, dir.path() / "user");
    // Stops the test here on failure, since everything below reads what the run left behind; the
    // tool's error output explains why.
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("QUELMARK_WORLD_CAPTURE PASS 3 actual map views"), std::string::npos) << result.out;

    const std::string text = read_text(out / "quelmark-world-review.json");
    // Searching backwards from position 0 makes this a prefix test. "captures" sorts before the
    // other keys read below, so finding it first fits a sorted object.
    ASSERT_EQ(text.rfind("{\n\t\"captures\": [", 0), 0u) << "tab indent, keys sorted";
    const auto manifest = engine::Json::parse(text);
    ASSERT_TRUE(manifest.has_value());
    EXPECT_EQ((*manifest)["ok"], true);
    EXPECT_EQ((*manifest)["map_unchanged"], true);
    EXPECT_EQ((*manifest)["map"], "quelmark-world");
    EXPECT_EQ((*manifest)["map_id"], 8);
    // Hashed again here from the very copy the run was given, so the manifest has to name those
    // exact bytes.
    EXPECT_EQ((*manifest)["manifest_sha256"], engine::Sha256::hex_of_file(design));
    const tools::MapServerData server(std::string(SOURCE_ROOT) + "/server/data/maps");
    EXPECT_EQ((*manifest)["map_sha256"], tools::MapFingerprint::for_map(server, SOURCE_ROOT, "quelmark-world"));
    EXPECT_FALSE((*manifest)["renderer"].get<std::string>().empty());

    const Value& captures = (*manifest)["captures"];
    // Fixed indices 0 to 2 follow, so a shorter list has to stop the test.
    ASSERT_EQ(captures.size(), 3u);
    EXPECT_EQ(captures[0]["label"], "quelmark-panorama");
    EXPECT_EQ(captures[0]["mode"], "roofed panorama");
    EXPECT_EQ(captures[0]["top_visible_floor"], 4);
    // The panorama has no player in it, so the key is absent altogether and the loop below skips
    // its collision checks.
    EXPECT_FALSE(captures[0].contains("standing"));
    EXPECT_EQ(captures[1]["label"], "dom-przy-rynku");
    EXPECT_EQ(captures[1]["mode"], "production player floor culling");
    EXPECT_EQ(captures[1]["top_visible_floor"], 0) << "the roof is culled from inside the house";
    EXPECT_EQ(captures[1]["hour"], 12.0);
    EXPECT_EQ(captures[2]["label"], "jaskinia-zaru");
    EXPECT_EQ(captures[2]["top_visible_floor"], -1);
    EXPECT_EQ(captures[2]["hour"], 23.0) << "a ceiling view below ground is taken at night";
    // The third coordinate of a cell is its floor: the player stands on floor -1, the same floor
    // the culling leaves on top.
    EXPECT_EQ(captures[2]["standing"][2], -1);
    for (const Value& capture : captures) {
        SCOPED_TRACE(capture["label"].get<std::string>());
        EXPECT_TRUE(fs::exists(out / capture["file"].get<std::string>()));
        EXPECT_GT(capture["loaded_scenes"].get<int>(), 0);
        // The count and the list of keys are separate entries in the manifest and must agree.
        EXPECT_EQ(capture["loaded_scenes"].get<std::size_t>(), capture["loaded_scene_keys"].size());
        if (capture.contains("standing")) {
            EXPECT_EQ(capture["scene_collision_free"], true);
            EXPECT_EQ(capture["server_collision_free"], true);
        }
    }
}

// The design is altered while the tool runs: when the tool prints its first view line, a newline
// is appended to the file. That leaves the JSON's meaning as it was and changes only its bytes, so
// the change shows in the digest and not in the parsed design.
TEST(QuelmarkWorldCaptureRunTest, ADesignChangedDuringTheRunGetsAManifestThatIsNotOk) {
    const ScratchDir dir("quelmark-changed");
    const fs::path design = write_design(dir.path(), read_text(SHIPPED_DESIGN));
    // Has to be taken before the run, because afterwards the file is one byte longer and hashes
    // differently.
    const std::string before = engine::Sha256::hex_of_file(design);
    const fs::path out = dir.path() / "out";
    reviewrun::RunOptions options;
    options.when_printed = "QUELMARK_WORLD_VIEW ";
    // Captures the path by reference, which holds because the options are used only by the run
    // below, within this scope. Append mode keeps the design's text in place.
    options.then = [&design] { std::ofstream(design, std::ios::app) << "\n"; };
    const auto result = run_tool("quelmark_world_capture", {out.string(), design.string()}, dir.path() / "user", options);
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_NE(result.err.find("QUELMARK_WORLD_CAPTURE FAIL: The authored map or design changed during capture"),
              std::string::npos)
        << result.err;
    // This failure still leaves a manifest, unlike the refused runs in the next test, so its flags
    // have to say that it proves nothing.
    const auto manifest = engine::Json::read_file(out / "quelmark-world-review.json");
    ASSERT_TRUE(manifest.has_value());
    EXPECT_EQ((*manifest)["ok"], false);
    EXPECT_EQ((*manifest)["map_unchanged"], false);
    EXPECT_EQ((*manifest)["manifest_sha256"], before) << "the digest taken before the first view";
    EXPECT_EQ(result.out.find("PASS"), std::string::npos);
}

TEST(QuelmarkWorldCaptureRunTest, RunsThatCannotProveAnythingAreRefused) {
    const ScratchDir dir("quelmark-refused");
    const fs::path design = write_design(dir.path(), read_text(SHIPPED_DESIGN));
    // Shared by all the runs in this test. The manifest check after each run therefore points at
    // the first case that wrote one.
    const std::string out = (dir.path() / "out").string();
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool draw;
        const char* message;
    };
    // The messages are matched as fragments, so one may end where a varying part begins, as with
    // the path after "Cannot open required JSON: ".
    const Case cases[] = {
        {"no renderer at all", {out, design.string()}, false, "A real GPU renderer is required"},
        {"a relative design", {out, "design.json"}, true, "Expected absolute output, absolute design manifest"},
        {"a missing design", {out, (dir.path() / "none.json").string()}, true, "Cannot open required JSON: "},
        {"a filter that matches nothing", {out, design.string(), "no-such-view"}, true,
         "No capture name matches the requested filter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reviewrun::RunOptions options;
        options.draw = c.draw;
        const auto result = run_tool("quelmark_world_capture", c.args, dir.path() / "user", options);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(std::string("QUELMARK_WORLD_CAPTURE FAIL: ") + c.message), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(fs::path(out) / "quelmark-world-review.json"));
    }
    // Three designs that parse as JSON but are refused: a name that steps out of the maps folder,
    // the right name with id 9 where the passing run reports 8, and an array in place of an
    // object. Only the failure prefix is checked for them, not the reason.
    for (const char* text : {R"({"name": "../maps", "map_id": 8})", R"({"name": "quelmark-world", "map_id": 9})", "[1, 2]"}) {
        SCOPED_TRACE(text);
        // Each round overwrites the same other/design.json, so the run sees only the current text.
        const fs::path other = write_design(dir.path() / "other", text);
        const auto result = run_tool("quelmark_world_capture", {out, other.string()}, dir.path() / "user");
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_NE(result.err.find("QUELMARK_WORLD_CAPTURE FAIL: "), std::string::npos);
    }
}

// A data root beside the project's: links to all of it except the main world's packaged map,
// copied, with the record of chunk (7, 6, 0) blanked so that it no longer decodes.
void damaged_root(const fs::path& root) {
    const fs::path source(SOURCE_ROOT);
    reviewrun::link_project_root(root, "quelmark-world");
    const fs::path map = root / "data" / "maps" / "quelmark-world";
    // The map is a real copy because the write below would otherwise go through a link into the
    // project's own file.
    fs::copy(source / "data" / "maps" / "quelmark-world", map, fs::copy_options::recursive);
    // The region's table: a count at 16, then (x, y, z, offset, length) records of 32-bit words.
    std::fstream region(map / "region_f0_x7.qmap", std::ios::in | std::ios::out | std::ios::binary);
    // Seeks before each read, so the table can be read in any order and a read may follow the
    // write in the loop below.
    const auto word = [&region](std::streamoff at) {
        std::uint32_t value = 0;
        region.seekg(at);
        region.read(reinterpret_cast<char*>(&value), sizeof value);
        return value;
    };
    const std::uint32_t count = word(16);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Twenty bytes come before the first record and each record is five 4-byte words: record 2
        // starts at 20 + 20 * 2 = 60.
        const std::streamoff at = 20 + 20 * static_cast<std::streamoff>(i);
        if (word(at) != 7 || word(at + 4) != 6 || word(at + 8) != 0) continue;
        // As many zero bytes as the record is long, so the file keeps its size and the table's
        // offsets stay true for the other chunks.
        const std::string blank(word(at + 16), '\0');
        // Moves to the chunk's data and also provides the repositioning that a file stream needs
        // between reading and writing.
        region.seekp(word(at + 12));
        region.write(blank.data(), static_cast<std::streamsize>(blank.size()));
    }
}

TEST(QuelmarkWorldCaptureRunTest, ARecordedChunkThatDoesNotDecodeFailsTheRunWithItsCoordinates) {
    const ScratchDir dir("quelmark-damaged");
    damaged_root(dir.path() / "root");
    reviewrun::RunOptions options;
    options.data_root = dir.path() / "root";
    // The shipped design is passed directly because nothing here changes it. The last argument
    // narrows the run to the capture whose name holds that text.
    const auto result = run_tool("quelmark_world_capture",
                                 {(dir.path() / "out").string(), SHIPPED_DESIGN.string(), "dom przy"},
                                 dir.path() / "user", options);
    EXPECT_EQ(result.status, 1) << result.out;
    // These are the coordinates blanked in damaged_root; the two must be changed together.
    EXPECT_NE(result.err.find("QUELMARK_WORLD_CAPTURE FAIL: A saved chunk file failed to load: 7,6,0"), std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(dir.path() / "out" / "quelmark-world-review.json"));
}

}  // namespace
