/*
 * Writes region files of compressed JSON into a scratch map folder, reads them back through
 * tools::MapServerData and checks what comes out for good, broken and missing input. The fixture
 * gives each test a folder named after it with an empty isle folder inside, which write_region
 * fills. The last test reads the maps of the source tree instead; it changes the shared data root
 * for that and clears it at the end.
 */
#include "tools/dev/map_server_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/Paths.h"
#include "tools/content/world/chunk_record_writer.h"
#include "tools/dev/map_fingerprint.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> deflated(const std::string& text) {
    // The cast views the characters as bytes without copying them, so the text only has to live
    // until the call returns and a temporary will do.
    return content::zlib_compress(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

class MapServerDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(::testing::TempDir()) /
               ("server-data-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that ended before TearDown may have left, since the folder name is the
        // same on every run.
        fs::remove_all(root);
        fs::create_directories(root / "isle");
    }
    void TearDown() override { fs::remove_all(root); }
    void write_region(const std::string& name, const content::RegionFileWriter& region) const {
        // ASSERT ends only this helper, not the calling test, and needs a function returning void.
        ASSERT_TRUE(content::write_file((root / "isle" / name).string(), region.build()));
    }

    fs::path root;
};

TEST_F(MapServerDataTest, DirectoryIsTheMapsFolderUnderTheRootAndRefusesNonIds) {
    const tools::MapServerData data(root.string());
    EXPECT_EQ(data.directory("isle"), (root / "isle").lexically_normal().string());
    // A refused id gives an empty string, not an error: nothing that could climb out of the root
    // or name a deeper folder, no capital, no hyphen at either end and no blank.
    for (const char* bad : {"", "..", "../isle", "a/b", "Isle", "-isle", "isle-", "a b"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(data.directory(bad), "");
    }
}

TEST_F(MapServerDataTest, EveryRecordBecomesAnObjectOrAnEmptyOne) {
    std::string bomb_text = "{\"blocked\":\"";
    // 17 × 1048576 letters, which compress to very little. The text is a valid JSON object, so
    // only its inflated size can make the entry come back empty.
    bomb_text.append(17u << 20, 'a');
    bomb_text += "\"}";
    std::vector<std::uint8_t> damaged = deflated(R"({"blocked":[[1,2,0]]})");
    // Flips every bit of one byte in the middle and leaves the length as it was.
    damaged[damaged.size() / 2] ^= 0xff;
    std::vector<std::uint8_t> cut = deflated(R"({"blocked":[[1,2,0]]})");
    // A zlib stream ends in a four-byte checksum, so dropping six bytes removes that and the last
    // two bytes of compressed data.
    cut.resize(cut.size() - 6);

    content::RegionFileWriter region;
    region.add({0, 0, 0}, deflated(R"({"blocked":[[1,2,0]],"transitions":[{"x":3,"y":4,"stair":true,"move":[0,1,1]}]})"))
        .add({1, 0, 0}, {})
        .add({2, 0, 0}, deflated("[1,2,3]"))
        .add({3, 0, 0}, damaged)
        .add({4, 0, 0}, cut)
        .add({5, 0, 0}, deflated(bomb_text))
        .add({-1, -1, 1}, deflated("{}"));
    write_region("region_0_0.qsrv", region);
    // Other names are not entry files, even with the extension.
    content::RegionFileWriter other;
    other.add({9, 9, 0}, deflated(R"({"blocked":[[0,0,0]]})"));
    write_region("extra.qsrv", other);

    const tools::ServerChunkEntries entries = tools::MapServerData(root.string()).entries("isle");
    // Seven records went in and seven entries come out: an unreadable record is kept as an empty
    // object, not dropped.
    ASSERT_EQ(entries.size(), 7u);
    const engine::Value& first = entries.at({0, 0, 0});
    EXPECT_EQ(first["blocked"], engine::Value::parse("[[1,2,0]]"));
    EXPECT_EQ(first["transitions"][0]["move"], engine::Value::parse("[0,1,1]"));
    struct Case {
        const char* what;
        game::ChunkCoord chunk;
    };
    for (const Case& c : {Case{"length 0", {1, 0, 0}}, Case{"a JSON array", {2, 0, 0}}, Case{"a damaged stream", {3, 0, 0}},
                          Case{"a stream cut short", {4, 0, 0}}, Case{"17 MiB inflated", {5, 0, 0}},
                          Case{"an empty object", {-1, -1, 1}}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(entries.contains(c.chunk));
        EXPECT_TRUE(entries.at(c.chunk).is_object());
        EXPECT_TRUE(entries.at(c.chunk).empty());
    }
    // This record is well formed, so only the name of its file can keep it out.
    EXPECT_FALSE(entries.contains({9, 9, 0}));
}

TEST_F(MapServerDataTest, NoFolderOrNoRegionFileGivesNothing) {
    const tools::MapServerData data(root.string());
    EXPECT_TRUE(data.entries("nowhere").empty());
    EXPECT_TRUE(data.entries("isle").empty());
    // The name fits and the bytes inflate, but they hold no region: the result is the same as for
    // no file.
    content::write_file((root / "isle" / "region_0_0.qsrv").string(), deflated("not a region file"));
    EXPECT_TRUE(data.entries("isle").empty());
}

}  // namespace

namespace {

// The shipped maps: the generator writes the local world's data of each, and the tools can
// fingerprint every one and read where its stairs are.
TEST(ShippedServerDataTest, EveryShippedMapHasServerDataAFingerprintAndItsStairs) {
    engine::Paths::set_data_root(SOURCE_ROOT);
    const tools::MapServerData data = tools::MapServerData::standard();
    for (const char* map : {"radezedore", "olimp", "bigdungeon", "quelmark-world"}) {
        SCOPED_TRACE(map);
        EXPECT_EQ(data.directory(map), (fs::path(SOURCE_ROOT) / "server" / "data" / "maps" / map).lexically_normal().string());
        EXPECT_EQ(tools::MapFingerprint::for_map(data, SOURCE_ROOT, map).size(), 64u);
        const tools::ServerChunkEntries entries = data.entries(map);
        ASSERT_FALSE(entries.empty());
        std::size_t blocked = 0;
        // A chunk without the key counts as an empty array and adds 0.
        for (const auto& [chunk, entry] : entries) blocked += entry.value("blocked", engine::Value::array()).size();
        EXPECT_GT(blocked, 0u);
    }
    // The cave's way down on floor 0 of the main map is a stair to floor -1.
    bool down = false;
    for (const auto& [chunk, entry] : data.entries("quelmark-world"))
        for (const engine::Value& step : entry.value("transitions", engine::Value::array()))
            down = down || (chunk.z == 0 && step["move"] == engine::Value::parse("[0,0,-1]") && step["stair"] == true);
    EXPECT_TRUE(down);
    // The data root outlives the test, so it is cleared for the tests that run after it in the
    // same process.
    engine::Paths::set_data_root({});
}

}  // namespace
