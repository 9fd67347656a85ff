// Fetching an update from a stand-in downloads server on 127.0.0.1: only a
// manifest signed by the pinned key counts, and an archive arrives whole or not
// at all.

#include "src/services/update_fetch.h"

#include <gtest/gtest.h>

#include "tests/src/services/update_test_kit.h"
#include "tests/support/net/NetPump.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using testnet::HttpReply;
using CheckResult = UpdateFetch::CheckResult;

// Members are initialised in the order they are declared: base needs the server, and manifest
// needs base. Moving them would read a member before it exists. GoogleTest builds a new fixture
// for each test, so request counts start afresh.
struct FetchFixture : ::testing::Test {
    update_kit::SigningKey key;
    testnet::LoopbackServer server;
    std::string base = server.http_url("/downloads");
    update_kit::ScratchDir scratch;
    UpdateFetch fetch;

    std::string manifest = R"({"version":"v2.0.0","files":[{"name":"data/VERSION","sha256":")" +
                           update_kit::sha("v2.0.0\n") + R"(","size":7,"url":")" + base + R"(/files/VERSION.zip"}]})";

    // The handlers keep their own copies of the replies, because they run later, when the
    // arguments of this call are gone. Calling it again sets the replies for the next case.
    void serve(HttpReply manifest_reply, HttpReply signature_reply) {
        server.route("GET", "/downloads/latest.json", [manifest_reply](const auto&) { return manifest_reply; });
        server.route("GET", "/downloads/latest.json.sig", [signature_reply](const auto&) { return signature_reply; });
    }

    // The defaults mean "no answer yet". Status -1 differs from 0, which a reply cut off midway
    // reports.
    struct Checked {
        bool done = false;
        CheckResult result = CheckResult::REFUSED;
        int status = -1;
        std::optional<UpdateManifest> manifest;
    };
    // Starts a check and pumps events until its signal arrives. If the check is refused at the
    // start, the result comes back with done still false, so callers have to look at done or the
    // manifest first.
    Checked run_check(const std::string& pinned) {
        Checked out;
        // The slot writes into a local variable of this call. It has to be disconnected before
        // another check emits the signal.
        fetch.checked.connect([&out](CheckResult r, int s, const std::optional<UpdateManifest>& m) {
            out = {true, r, s, m};
        });
        if (!fetch.check(base, pinned)) return out;
        EXPECT_TRUE(testnet::pump_until([&] { return out.done; }));
        return out;
    }
};

// The status belongs to the request that settled the outcome: 404 from the manifest in one row,
// 404 from the signature in another. The row with "[1]" is signed correctly and still INVALID, so
// a good signature does not replace the check of the content.
TEST_F(FetchFixture, ManifestCountsOnlyWithAValidSignature) {
    const update_kit::SigningKey other;
    struct Case {
        const char* what;
        HttpReply manifest;
        HttpReply signature;
        CheckResult result;
        int status;
    };
    const std::vector<Case> cases{
        {"signed", HttpReply::json(200, manifest), HttpReply::text(200, key.sign_hex(manifest)), CheckResult::OK, 200},
        {"manifest missing", HttpReply::text(404, "no"), HttpReply::text(200, key.sign_hex(manifest)),
         CheckResult::HTTP_FAILED, 404},
        {"signature missing", HttpReply::json(200, manifest), HttpReply::text(404, "no"), CheckResult::BAD_SIGNATURE,
         404},
        {"signature of other bytes", HttpReply::json(200, manifest), HttpReply::text(200, key.sign_hex(manifest + " ")),
         CheckResult::BAD_SIGNATURE, 200},
        {"other key", HttpReply::json(200, manifest), HttpReply::text(200, other.sign_hex(manifest)),
         CheckResult::BAD_SIGNATURE, 200},
        {"signed non-object", HttpReply::json(200, "[1]"), HttpReply::text(200, key.sign_hex("[1]")),
         CheckResult::INVALID, 200},
        {"manifest redirected", HttpReply::redirect(302, server.http_url("/elsewhere")),
         HttpReply::text(200, key.sign_hex(manifest)), CheckResult::HTTP_FAILED, 302},
        {"manifest cut short", HttpReply::cut_off(200, manifest, 20), HttpReply::text(200, key.sign_hex(manifest)),
         CheckResult::HTTP_FAILED, 0},
    };
    for (const Case& c : cases) {
        serve(c.manifest, c.signature);
        // Drops the slot of the previous round, which refers to a variable that no longer exists.
        fetch.checked.disconnect_all();
        const Checked out = run_check(key.public_hex());
        ASSERT_TRUE(out.done) << c.what;
        EXPECT_EQ(out.result, c.result) << c.what;
        EXPECT_EQ(out.status, c.status) << c.what;
        EXPECT_EQ(out.manifest.has_value(), c.result == CheckResult::OK) << c.what;
    }
    // Five rows fetch both files and three stop after the manifest, so 5 * 2 + 3 = 13. Following
    // the redirect to /elsewhere would raise the count too.
    EXPECT_EQ(server.request_count(), 13u);  // a failed manifest asks for no signature
}

// The refusal is immediate and leaves the fetcher idle, so no signal has to be awaited afterwards.
TEST_F(FetchFixture, ABaseOutsideHttpsOrLoopbackIsNeverAsked) {
    EXPECT_FALSE(fetch.check("http://downloads.example/u", key.public_hex()));
    EXPECT_FALSE(fetch.check("file:///etc", key.public_hex()));
    EXPECT_FALSE(fetch.is_busy());
}

// The 5000-byte archive is accepted although the entry states 7 bytes: that size describes the
// unpacked file, and the download only has an upper limit. With 1 MiB of allowance, as tested for
// archive_cap, the limit is 1048583 bytes, and the oversized reply of 1048676 bytes is just above
// it.
TEST_F(FetchFixture, ArchivesArriveWholeOrLeaveNothing) {
    serve(HttpReply::json(200, manifest), HttpReply::text(200, key.sign_hex(manifest)));
    const Checked checked = run_check(key.public_hex());
    ASSERT_TRUE(checked.manifest);
    UpdateManifest::File file = checked.manifest->files.at(0);
    const std::string archive(5000, 'z');
    struct Case {
        const char* what;
        HttpReply reply;
        bool ok;
    };
    const std::vector<Case> cases{
        {"whole", HttpReply::text(200, archive), true},
        {"not found", HttpReply::text(404, "missing"), false},
        {"truncated", HttpReply::cut_off(200, archive, 1000), false},
        {"far larger than the file", HttpReply::text(200, std::string((1 << 20) + 100, 'z')), false},
        {"redirected", HttpReply::redirect(302, server.http_url("/downloads/files/other.zip")), false},
    };
    for (const Case& c : cases) {
        // Replaces the route for each row. The redirect row points below the same base, so it is
        // the redirect itself that is refused and not a foreign address.
        server.route("GET", "/downloads/files/VERSION.zip", [reply = c.reply](const auto&) { return reply; });
        const fs::path target = scratch.path / "update_temp.zip";
        bool done = false;
        bool ok = false;
        // The old slot refers to done and ok of the previous round, so it must go before a new
        // download can emit.
        fetch.downloaded.disconnect_all();
        fetch.downloaded.connect([&](bool complete, int, const std::string&) {
            done = true;
            ok = complete;
        });
        ASSERT_TRUE(fetch.download(file, target)) << c.what;
        ASSERT_TRUE(testnet::pump_until([&] { return done; })) << c.what;
        EXPECT_EQ(ok, c.ok) << c.what;
        EXPECT_EQ(fs::exists(target), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(update_kit::read_text(target), archive);
            // The complete archive is removed by the test itself, so the check for an empty folder
            // holds for the successful row as well.
            fs::remove(target);
        }
        // Nothing half-written stays in the folder: the next attempt starts clean.
        EXPECT_TRUE(fs::is_empty(scratch.path)) << c.what;
    }
}

// The three addresses differ from the base in port, in path, and by being empty. An empty address
// is what the manifest parser leaves behind for a foreign one.
TEST_F(FetchFixture, ArchiveAddressesOutsideTheBaseAreNotFetched) {
    serve(HttpReply::json(200, manifest), HttpReply::text(200, key.sign_hex(manifest)));
    // download takes no base argument, so a check against this base runs first.
    ASSERT_TRUE(run_check(key.public_hex()).manifest);
    // Taken after the check, so any later increase could only come from a refused download.
    const std::size_t asked = server.request_count();
    // Every element is a std::string, since the list type cannot be deduced from mixed types.
    for (const std::string& url : {std::string("http://127.0.0.1:1/downloads/x.zip"), server.http_url("/other/x.zip"),
                                  std::string("")}) {
        const UpdateManifest::File file{"data/VERSION", update_kit::sha("x"), 1, url};
        EXPECT_FALSE(fetch.download(file, scratch.path / "a.zip")) << url;
    }
    EXPECT_EQ(server.request_count(), asked);
}

}  // namespace
}  // namespace game
