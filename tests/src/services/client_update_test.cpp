// Background staging against a stand-in downloads server on 127.0.0.1: what is
// staged for an announced version, what is left alone, and that an abort leaves
// no half-written archive behind.

#include "src/services/client_update.h"

#include <gtest/gtest.h>

#include "engine/io/Json.h"
#include "tests/src/services/update_test_kit.h"
#include "tests/support/net/NetPump.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using testnet::HttpReply;

// Member order matters here: base is built from the running server, and user and stage from
// scratch, so each must stand after what it reads. Members are destroyed in reverse, so the
// service goes before the server it talks to and the folder it writes into.
struct StageFixture : ::testing::Test {
    update_kit::SigningKey key;
    testnet::LoopbackServer server;
    std::string base = server.http_url("/downloads");
    update_kit::ScratchDir scratch;
    fs::path user = scratch.path / "user";
    fs::path stage = user / ClientUpdate::STAGE_DIR;
    // 3 MiB, or 3145728 bytes, so that a transfer passes through many percents and can be caught
    // halfway.
    std::string big = std::string(3u << 20, 'z');  // staging never looks inside an archive
    ClientUpdate service;
    std::vector<int> percents;
    std::int64_t last_total = 0;

    StageFixture() {
        service.configure({scratch.path / "client", user, key.public_hex(), base});
        // The division rounds down. With both archives the total is 13 + 3145728 = 3145741, so a
        // finished a.zip still counts as 13 * 100 / 3145741 = 0 percent.
        service.progress_changed.connect([this](std::int64_t done, std::int64_t total) {
            percents.push_back(static_cast<int>(done * 100 / total));
            last_total = total;
        });
        serve_manifest("v2.0.0");
        serve_archive("a.zip", HttpReply::text(200, "small archive"));
        serve_archive("b.zip", HttpReply::text(200, big));
    }

    // The sha256 is the hash of the entry's name and not of the bytes served, which is enough as
    // long as staging leaves the archive unchecked. The size does have to match the reply: 13 is
    // the length of "small archive".
    std::string entry(const std::string& name, std::size_t size, const std::string& url) {
        return R"({"name":")" + name + R"(","sha256":")" + update_kit::sha(name) + R"(","size":)" +
               std::to_string(size) + R"(,"url":")" + url + R"("})";
    }
    // Sets the manifest and its signature together, because a new version changes the body and the
    // old signature would no longer fit it. Tests call it again to replace what the constructor
    // served.
    void serve_manifest(const std::string& version) {
        const std::string body = R"({"version":")" + version + R"(","files":[)" +
                                 entry("data/a.txt", 13, base + "/files/a.zip") + "," +
                                 entry("bin/b.dat", big.size(), base + "/files/b.zip") + "]}";
        // Signs the exact text that is served, so body must not be altered after this line.
        const std::string signature = key.sign_hex(body);
        // The handlers run long after this function has returned, so they hold copies of body and
        // signature, not references.
        server.route("GET", "/downloads/latest.json", [body](const auto&) { return HttpReply::json(200, body); });
        server.route("GET", "/downloads/latest.json.sig",
                     [signature](const auto&) { return HttpReply::text(200, signature); });
    }
    void serve_archive(const std::string& file, HttpReply reply) {
        server.route("GET", "/downloads/files/" + file, [reply](const auto&) { return reply; });
    }
    // The service moves on only when _process is called, so each round of the pump calls it once.
    // False means the download was still running when the pump gave up.
    bool run_until_idle() {
        return testnet::pump_until([&] {
            service._process(0.016);
            return !service.is_downloading();
        });
    }
    // Writes past the service, to set up a stage left by an earlier run.
    void stage_file(const std::string& relative, const std::string& content) {
        update_kit::write_text(stage / relative, content);
    }
    std::vector<std::string> stage_listing() {
        std::vector<std::string> names;
        // The directory iterator throws on a folder that does not exist; a missing stage counts as
        // an empty one.
        if (!fs::exists(stage)) return names;
        for (const auto& e : fs::recursive_directory_iterator(stage))
            if (e.is_regular_file()) names.push_back(fs::relative(e.path(), stage).generic_string());
        // Directory order is unspecified. After sorting, "_stage.json" comes first, since '_' is
        // below the lowercase letters.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Counts archive requests since the server started, leaving out the manifest and its
    // signature. The count never goes back, so a test with several runs has to compare before and
    // after.
    int archive_requests() {
        int n = 0;
        for (const auto& r : server.received()) n += r.path.starts_with("/downloads/files/");
        return n;
    }
};

TEST_F(StageFixture, StagesEveryArchiveUnderItsNameWithTheMarkerAndOneReportPerPercent) {
    service.start_background_download("v2.0.0");
    EXPECT_TRUE(service.is_downloading());
    ASSERT_TRUE(run_until_idle());
    EXPECT_EQ(stage_listing(), (std::vector<std::string>{"_stage.json", "bin/b.dat.zip", "data/a.txt.zip"}));
    EXPECT_EQ(service.staged_version(), "v2.0.0");
    EXPECT_EQ(update_kit::read_text(service.staged_zip("bin/b.dat")), big);
    EXPECT_EQ(service.staged_zip("missing"), "");
    EXPECT_EQ(service.staged_zip("../user/update_stage/data/a.txt"), "");
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.front(), 0);  // the first report of a run always comes
    EXPECT_EQ(percents.back(), 100);
    // Looks for a neighbour pair where the first is not smaller than the second. A run of 0, 1, 1
    // would be caught at the second 1; finding no pair means the percents strictly rise.
    EXPECT_TRUE(std::adjacent_find(percents.begin(), percents.end(), std::greater_equal<>()) == percents.end())
        << "a percent reported twice or going back";
    // The total spans both archives, not just the one in transfer.
    EXPECT_EQ(last_total, static_cast<std::int64_t>(13 + big.size()));
}

TEST_F(StageFixture, AFullyStagedVersionReportsOnceAndDownloadsNothing) {
    service.start_background_download("v2.0.0");
    ASSERT_TRUE(run_until_idle());
    // Drops the first run's reports, so the single 100 below can only come from the second start.
    percents.clear();
    const int before = archive_requests();
    service.start_background_download("v2.0.0");
    ASSERT_TRUE(run_until_idle());
    EXPECT_EQ(percents, std::vector<int>{100});
    EXPECT_EQ(archive_requests(), before);
}

TEST_F(StageFixture, AnotherVersionsStageGoesButAMismatchedManifestLeavesTheStageAlone) {
    stage_file("_stage.json", R"({"version":"v1.9.0"})");
    stage_file("old.bin.zip", "old");
    // The manifest says "2.0.0" for an announced "v2.0.0": one character off, nothing staged.
    serve_manifest("2.0.0");
    service.start_background_download("v2.0.0");
    ASSERT_TRUE(run_until_idle());
    EXPECT_EQ(stage_listing(), (std::vector<std::string>{"_stage.json", "old.bin.zip"}));
    EXPECT_EQ(service.staged_version(), "v1.9.0");
    EXPECT_EQ(archive_requests(), 0);

    // The same announcement with a matching manifest now replaces the old stage: old.bin.zip is
    // gone and the marker no longer belongs to v1.9.0.
    serve_manifest("v2.0.0");
    service.start_background_download("v2.0.0");
    ASSERT_TRUE(run_until_idle());
    EXPECT_EQ(stage_listing(), (std::vector<std::string>{"_stage.json", "bin/b.dat.zip", "data/a.txt.zip"}));
}

TEST_F(StageFixture, AFailedArchiveStopsQuietlyAndKeepsWhatWasStaged) {
    // Only b.zip fails, so a.txt.zip and the marker must survive for a later run to build on.
    serve_archive("b.zip", HttpReply::text(404, "gone"));
    service.start_background_download("v2.0.0");
    ASSERT_TRUE(run_until_idle());
    EXPECT_EQ(stage_listing(), (std::vector<std::string>{"_stage.json", "data/a.txt.zip"}));
    // A cut-off transfer leaves nothing under the archive's name either.
    serve_archive("b.zip", HttpReply::cut_off(200, big, 1000));
    service.start_background_download("v2.0.0");
    ASSERT_TRUE(run_until_idle());
    EXPECT_EQ(stage_listing(), (std::vector<std::string>{"_stage.json", "data/a.txt.zip"}));
}

TEST_F(StageFixture, AbortDuringADownloadDeletesThePartlyWrittenArchive) {
    serve_archive("b.zip", HttpReply::cut_off(200, big, big.size() / 2, true));
    service.start_background_download("v2.0.0");
    ASSERT_TRUE(testnet::pump_until([&] {
        service._process(0.016);
        // Waiting for more than 0 percent proves that bytes of b.zip have arrived, because the
        // whole of a.zip still rounds down to 0.
        return !percents.empty() && percents.back() > 0;
    }));
    // Bytes are on disk beside the target now.
    bool part_seen = false;
    for (const std::string& name : stage_listing()) part_seen |= name.ends_with(".part");
    EXPECT_TRUE(part_seen);
    // The abort has to take effect at once: the state and the folder are checked before anything
    // is pumped again.
    service.abort();
    EXPECT_FALSE(service.is_downloading());
    EXPECT_EQ(stage_listing(), (std::vector<std::string>{"_stage.json", "data/a.txt.zip"}));
    // Lets late network events run, which must not bring the deleted file back.
    testnet::pump_for(50);
    EXPECT_EQ(stage_listing(), (std::vector<std::string>{"_stage.json", "data/a.txt.zip"}));
}

TEST_F(StageFixture, StartsOnlyForAVersionAndNotTwice) {
    service.start_background_download("");
    EXPECT_FALSE(service.is_downloading());
    EXPECT_TRUE(server.received().empty());
    service.start_background_download("v2.0.0");
    // Comes while the first download is running and must be ignored, so the stage ends up as
    // v2.0.0.
    service.start_background_download("v3.0.0");
    ASSERT_TRUE(run_until_idle());
    EXPECT_EQ(service.staged_version(), "v2.0.0");
}

TEST_F(StageFixture, StageQueriesReadTheFolder) {
    EXPECT_EQ(service.staged_version(), "");
    // Valid JSON that is not an object gives no version, just like a missing marker.
    stage_file("_stage.json", "[1,2]");
    EXPECT_EQ(service.staged_version(), "");
    stage_file("_stage.json", R"({"version":"v7"})");
    stage_file("data/x.zip", "x");
    EXPECT_EQ(service.staged_version(), "v7");
    // The name is looked up as a file with ".zip" added, so "data/x" finds data/x.zip although no
    // manifest was ever loaded.
    EXPECT_EQ(service.staged_zip("data/x"), (stage / "data/x.zip").string());
    service.discard_staged("data/x");
    EXPECT_EQ(service.staged_zip("data/x"), "");
    service.clear_stage();
    EXPECT_FALSE(fs::exists(stage));
}

}  // namespace
}  // namespace game
