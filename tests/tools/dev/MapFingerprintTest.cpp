/*
 * Pins down the text that a map's fingerprint is hashed from, and which folder contents yield no
 * fingerprint at all. The fixture builds a small server folder and packaged folder anew for each
 * test. The tests rebuild the expected text by hand with line(), or compare fingerprints before
 * and after a change to the files. An empty string is the failure value throughout.
 */
#include "tools/dev/map_fingerprint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/io/Sha256.h"

namespace {

namespace fs = std::filesystem;

// Replaces an existing file. The temporary stream is closed at the end of the statement, so the
// bytes can be read back by the next line; the parent folder must already exist.
void write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A server folder with an index and one entry file, and a packaged folder with two regions.
class MapFingerprintTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture running side by side do
        // not share files.
        root = fs::path(::testing::TempDir()) /
               ("fingerprint-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        server = root / "server";
        packaged = root / "packaged";
        // Clears what an interrupted earlier run may have left, since a stray file would change
        // the hash.
        fs::remove_all(root);
        fs::create_directories(server);
        fs::create_directories(packaged);
        write(server / "index.json", R"({"name":"isle","map_id":3,"chunk_size":32})");
        write(server / "region_0_0.qsrv", "entries");
        write(packaged / "region_b.qmap", "second region");
        write(packaged / "region_a.qmap", "first region");
    }
    void TearDown() override { fs::remove_all(root); }
    [[nodiscard]] std::string fingerprint() const { return tools::MapFingerprint::from_directories(server, packaged); }

    fs::path root;
    fs::path server;
    fs::path packaged;
};

// One line of the hashed text: a JSON array of the label and the hex SHA-256 of the content, ended
// by a newline. The label is not escaped here, so it must hold no quotes or backslashes.
std::string line(const std::string& label, const std::string& content) {
    return "[\"" + label + "\",\"" + engine::Sha256::hex_of_text(content) + "\"]\n";
}

TEST_F(MapFingerprintTest, HashesOneLabelledLinePerFileInCodePointOrder) {
    // The index line leads, followed by the entries and then the packaged files, although
    // "entries" would sort before "index.json". Within the packaged files region_a precedes
    // region_b.
    const std::string expected = engine::Sha256::hex_of_text(
        line("index.json", R"({"name":"isle","map_id":3,"chunk_size":32})") + line("entries/region_0_0.qsrv", "entries") +
        line("files/region_a.qmap", "first region") + line("files/region_b.qmap", "second region"));
    EXPECT_EQ(fingerprint(), expected);
}

TEST_F(MapFingerprintTest, LabelsThatJsonMustEscapeAreEscaped) {
    fs::remove(packaged / "region_b.qmap");
    // The name on disk is q"u\o.qmap. In the expected line the quote and the backslash each gain a
    // backslash, which is why that line is spelled out instead of built with line().
    fs::rename(packaged / "region_a.qmap", packaged / "q\"u\\o.qmap");
    const std::string expected = engine::Sha256::hex_of_text(
        line("index.json", R"({"name":"isle","map_id":3,"chunk_size":32})") + line("entries/region_0_0.qsrv", "entries") +
        "[\"files/q\\\"u\\\\o.qmap\",\"" + engine::Sha256::hex_of_text("first region") + "\"]\n");
    EXPECT_EQ(fingerprint(), expected);
}

TEST_F(MapFingerprintTest, ListingOrderDoesNotMatter) {
    const std::string first = fingerprint();
    // The same files made again in the other order land in the folder listing differently.
    fs::remove(packaged / "region_a.qmap");
    fs::remove(packaged / "region_b.qmap");
    write(packaged / "region_a.qmap", "first region");
    write(packaged / "region_b.qmap", "second region");
    EXPECT_EQ(fingerprint(), first);
}

struct Change {
    const char* name;
    std::function<void(const fs::path& server, const fs::path& packaged)> apply;
    bool empty;  // else: a different value
};

TEST_F(MapFingerprintTest, EveryChangeOfTheFilesShowsAndEveryGapFails) {
    const std::string untouched = fingerprint();
    // The length of a SHA-256 in hex. It also rules out the empty failure value, which would make
    // the comparisons below meaningless.
    ASSERT_EQ(untouched.size(), 64u);
    // A missing index, packaged folder or region set gives no fingerprint, nor does a region or
    // entry file of zero bytes. Having no entry files at all is allowed and merely changes the
    // value.
    const Change changes[] = {
        {"a byte of a region", [](auto&, auto& p) { write(p / "region_a.qmap", "first regioN"); }, false},
        {"a byte of the index", [](auto& s, auto&) { write(s / "index.json", R"({"name":"isle","map_id":4})"); }, false},
        {"a renamed region", [](auto&, auto& p) { fs::rename(p / "region_b.qmap", p / "region_c.qmap"); }, false},
        {"an added entry file of any name", [](auto& s, auto&) { write(s / "extra.qsrv", "x"); }, false},
        {"no entry files", [](auto& s, auto&) { fs::remove(s / "region_0_0.qsrv"); }, false},
        {"an empty region", [](auto&, auto& p) { write(p / "region_a.qmap", ""); }, true},
        {"an empty entry file", [](auto& s, auto&) { write(s / "region_0_0.qsrv", ""); }, true},
        {"no region files", [](auto&, auto& p) {
             fs::remove(p / "region_a.qmap");
             fs::remove(p / "region_b.qmap");
             // Keeps the folder from being empty, so the missing fingerprint shows that the
             // extension is matched by case.
             write(p / "region_a.QMAP", "upper case is another extension");
         }, true},
        {"no index", [](auto& s, auto&) { fs::remove(s / "index.json"); }, true},
        {"no packaged folder", [](auto&, auto& p) { fs::remove_all(p); }, true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Rebuilds both folders, so each change is applied to the untouched files and not on top
        // of the one before.
        TearDown();
        SetUp();
        change.apply(server, packaged);
        const std::string value = fingerprint();
        if (change.empty) EXPECT_EQ(value, "");
        else {
            EXPECT_EQ(value.size(), 64u);
            EXPECT_NE(value, untouched);
        }
    }
}

TEST_F(MapFingerprintTest, ForMapReadsTheServerFolderAndThePackagedMap) {
    const fs::path maps = root / "maps";
    fs::create_directories(maps);
    // Moves the fixture's folders to where for_map looks: the server part under the maps folder,
    // the packaged part under data/maps of the root. Both stay inside root, so TearDown still
    // removes them.
    fs::rename(server, maps / "isle");
    fs::create_directories(root / "data" / "maps");
    fs::rename(packaged, root / "data" / "maps" / "isle");
    const tools::MapServerData data(maps.string());
    EXPECT_EQ(tools::MapFingerprint::for_map(data, root, "isle"),
              tools::MapFingerprint::from_directories(maps / "isle", root / "data" / "maps" / "isle"));
    // A map name that contains a path is expected to fail like a missing map.
    EXPECT_EQ(tools::MapFingerprint::for_map(data, root, "../isle"), "");
}

}  // namespace
