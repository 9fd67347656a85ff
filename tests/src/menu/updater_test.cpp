// The updater screen against a stand-in downloads server on 127.0.0.1 that signs
// its manifest with a key made for the test: what it finds, installs and starts,
// and that every failure leaves the installed client as it was.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "tests/src/menu/menu_test_kit.h"
#include "src/services/client_update.h"
#include "src/services/update_fetch.h"
#include "src/services/update_installer.h"
#include "tests/support/net/NetPump.h"
#include "tests/src/services/update_test_kit.h"

namespace menutest {
namespace {

namespace fs = std::filesystem;
using game::Updater;
using testnet::HttpReply;

// Takes the updater through whole runs: a loopback server offers a signed manifest and a zip, a
// scratch folder holds the installed client, and a callback records the restart instead of
// starting a program. A test changes what is served or staged, opens the updater, waits for a
// status text and then compares the installed data/VERSION with these two contents. Network work
// is pumped while the clock stands still, and countdowns and delays are moved on with step.
const std::string OLD = "v1.2.3\n";
// The contents include the line break, and the manifest's hash and size are taken from them. The
// version in the manifest is passed separately and has no line break.
const std::string NEW = "v2.0.0\n";

class UpdaterTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        update_kit::write_text(install / "data/VERSION", OLD);
        // Plain text is enough here, because the launch callback receives the path and does not
        // run the file.
        update_kit::write_text(install / "Quelmark", "exe");
        config->downloads_base = server.http_url("/downloads");
        stage = tree->add_autoload_new<game::ClientUpdate>(std::string(game::ClientUpdate::NODE_NAME));
        // Uses the same install and user folders, key and address as the updater below, so an
        // update staged by one is found by the other.
        stage->configure({install, user, key.public_hex(), server.http_url("/downloads")});
        // The scene is built by this factory, so the updater already has the test's folders, key
        // and launcher when it opens.
        tree->register_scene(std::string(Updater::SCENE), [this] {
            auto updater = std::make_unique<Updater>();
            updater->configure({install, user, install / "Quelmark", key.public_hex(),
                                [this](const fs::path& exe) {
                                    launched.push_back(exe);
                                    // Read at the moment of the launch, so a test may change the
                                    // flag after the set-up.
                                    return launch_works;
                                }});
            return updater;
        });
        // By default a valid update from OLD to NEW is on offer; tests that need something else
        // serve it over this.
        serve_manifest(manifest_for("v2.0.0", NEW));
        serve_archive(HttpReply::text(200, zip_of({{"data/VERSION", NEW}})));
    }

    // The hash and size describe the unpacked file, although the address leads to a zip. For NEW
    // the size is 7: six characters and the line break.
    std::string manifest_for(const std::string& version, const std::string& content) {
        return R"({"version":")" + version + R"(","files":[{"name":"data/VERSION","sha256":")" +
               update_kit::sha(content) + R"(","size":)" + std::to_string(content.size()) + R"(,"url":")" +
               server.http_url("/downloads/files/VERSION.zip") + R"("}]})";
    }
    // An empty signature means that the body is signed with the key the updater expects. Any other
    // text is served as it is, which lets a test offer one that does not match.
    void serve_manifest(const std::string& body, std::string signature = {}) {
        if (signature.empty()) signature = key.sign_hex(body);
        // The handlers hold copies of the texts, because they are called after this method has
        // returned. Serving again replaces what was offered before.
        server.route("GET", "/downloads/latest.json", [body](const auto&) { return HttpReply::json(200, body); });
        server.route("GET", "/downloads/latest.json.sig",
                     [signature](const auto&) { return HttpReply::text(200, signature); });
    }
    void serve_archive(HttpReply reply) {
        server.route("GET", "/downloads/files/VERSION.zip", [reply](const auto&) { return reply; });
    }
    // The zip is built on disk and read back as bytes. Each call overwrites the same file, so the
    // returned string is what to keep.
    std::string zip_of(const std::vector<update_kit::ZipEntry>& entries) {
        const fs::path file = scratch.path / "built.zip";
        update_kit::write_zip(file, entries);
        return update_kit::read_text(file);
    }
    // The login screen chooses a set again, which brings its own downloads base: the stand-in's is set anew.
    Updater* open_updater() {
        config->downloads_base = server.http_url("/downloads");
        return open<Updater>(Updater::SCENE);
    }
    // Null once another scene is current. status_text then gives an empty string, so wait_status
    // keeps waiting instead of failing on a missing screen.
    Updater* updater() { return dynamic_cast<Updater*>(tree->get_current_scene()); }
    std::string status_text() {
        Updater* u = updater();
        return u ? u->footer()->status_label()->get_text() : std::string();
    }
    // Frames on a standing clock until the status reads `text`.
    bool wait_status(const std::string& text) {
        return pump_until([&] { return status_text() == text; });
    }

    update_kit::SigningKey key;
    testnet::LoopbackServer server;
    update_kit::ScratchDir scratch;
    // Has to stay below scratch: members are initialised in the order they are declared, and this
    // path is built from the scratch folder.
    fs::path install = scratch.path / "client";
    fs::path user = scratch.path / "user";
    std::vector<fs::path> launched;
    bool launch_works = true;
    game::ClientUpdate* stage = nullptr;

    // Lays out by hand what a finished background download leaves: a marker naming the version,
    // and the archive under the file's name with .zip added. The archive is not checked, so a
    // broken one can be staged.
    void put_stage(const std::string& version, const std::string& archive) {
        update_kit::write_text(user / game::ClientUpdate::STAGE_DIR / game::ClientUpdate::STAGE_MARKER,
                               R"({"version":")" + version + R"("})");
        update_kit::write_text(user / game::ClientUpdate::STAGE_DIR / "data/VERSION.zip", archive);
    }
    // Counts over the whole life of the server, so a test with several cases has to compare the
    // number before and after.
    int archive_requests() {
        int n = 0;
        for (const auto& r : server.received()) n += r.path == "/downloads/files/VERSION.zip";
        return n;
    }
};

TEST_F(UpdaterTest, AStagedArchiveIsUsedOrDiscardedAndDownloaded) {
    struct Case {
        const char* what;
        std::string stage_version;
        std::string archive;
        int downloads;       // archive requests the update needs
        bool stage_ignored;  // not even looked at (another version)
    };
    const std::string good = zip_of({{"data/VERSION", NEW}});
    // The staged version must match the manifest's letter for letter, so "2.0.0" is not used for
    // "v2.0.0". A matching stage that turns out to be unusable costs one download and does not
    // fail the update.
    const std::vector<Case> cases{
        {"a usable stage", "v2.0.0", good, 0, false},
        {"a stage of another version", "v1.9.0", good, 1, true},
        {"the version but for the v", "2.0.0", good, 1, true},
        {"a broken archive", "v2.0.0", "PK but not a zip", 1, false},
        {"an archive holding the wrong file", "v2.0.0", zip_of({{"data/VERSION", "v9\n"}}), 1, false},
    };
    for (const Case& c : cases) {
        // The case before has installed NEW, so the old file is put back; otherwise there would be
        // nothing to update.
        update_kit::write_text(install / "data/VERSION", OLD);
        fs::remove_all(user);
        put_stage(c.stage_version, c.archive);
        const int before = archive_requests();
        launch_works = false;  // stays on the screen after the install
        ASSERT_NE(open_updater(), nullptr) << c.what;
        ASSERT_TRUE(wait_status(tr_with("UPDATER_RESTART", Value::array({3})))) << c.what << ": " << status_text();
        EXPECT_EQ(archive_requests() - before, c.downloads) << c.what;
        EXPECT_EQ(update_kit::read_text(install / "data/VERSION"), NEW) << c.what;
        // Expected for the last two rows only, where the stage was tried and rejected. A stage of
        // another version is passed over without this entry.
        EXPECT_EQ(logged("update_staged_file_unusable"), c.downloads == 1 && !c.stage_ignored) << c.what;
        // A successful install spends the stage, whatever it held.
        EXPECT_FALSE(fs::exists(user / game::ClientUpdate::STAGE_DIR)) << c.what;
        // Uses up the countdown of three seconds, so the failed launch is over before the next
        // case begins.
        step(1.0), step(1.0), step(1.0);
    }
}

TEST_F(UpdaterTest, EnteringStopsABackgroundDownloadAndAFailedInstallKeepsTheStage) {
    // A staging run from the game still waits for its manifest when the updater opens. The
    // server holds that request before the manifest is served for the updater: served earlier,
    // a late request would get it, and the staging run would end on its own before the updater.
    auto held = std::make_shared<std::atomic<bool>>(false);
    server.route("GET", "/downloads/latest.json", [held](const auto&) {
        held->store(true);
        return HttpReply::no_answer();
    });
    stage->start_background_download("v2.0.0");
    ASSERT_TRUE(stage->is_downloading());
    ASSERT_TRUE(pump_until([&] { return held->load(); }));
    serve_manifest(manifest_for("v2.0.0", NEW));
    const std::string staged = zip_of({{"data/VERSION", NEW}});
    put_stage("v2.0.0", staged);
    // The install cannot replace the target (a folder stands there): the stage survives.
    fs::remove(install / "data/VERSION");
    // The folder inside makes the target non-empty, so a file cannot simply take its place. It is
    // also looked for afterwards, to show that the failed install removed nothing.
    fs::create_directories(install / "data/VERSION/inside");
    ASSERT_NE(open_updater(), nullptr);
    EXPECT_FALSE(stage->is_downloading());
    ASSERT_TRUE(wait_status(tr("UPDATER_INSTALL_FAILED"))) << status_text();
    EXPECT_TRUE(pump_until([&] { return logged("update_background_aborted"); }));
    EXPECT_TRUE(fs::is_directory(install / "data/VERSION/inside"));
    EXPECT_EQ(stage->staged_version(), "v2.0.0");
    // The staged archive must still be there byte for byte, ready for another attempt.
    EXPECT_EQ(update_kit::read_text(stage->staged_zip("data/VERSION")), staged);
    // No download at all: the install that failed was working from the stage.
    EXPECT_EQ(archive_requests(), 0);
}

TEST_F(UpdaterTest, AnOfferedVersionIsDownloadedVerifiedInstalledAndRestarted) {
    ASSERT_NE(open_updater(), nullptr);
    ASSERT_TRUE(wait_status(tr_with("UPDATER_RESTART", Value::array({3}))));
    EXPECT_EQ(update_kit::read_text(install / "data/VERSION"), NEW);
    // The replaced file is kept beside the new one under .old.
    EXPECT_EQ(update_kit::read_text(install / "data/VERSION.old"), OLD);
    step(1.0);
    EXPECT_EQ(status_text(), tr_with("UPDATER_RESTART", Value::array({2})));
    step(1.0);
    EXPECT_EQ(status_text(), tr_with("UPDATER_RESTART", Value::array({1})));
    // Two of the three seconds have passed. The launch belongs to the last step, not to the moment
    // the text reaches 1.
    EXPECT_TRUE(launched.empty());
    step(1.0);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], install / "Quelmark");
    // The next start removes the copy it made.
    ASSERT_TRUE(fs::exists(user / game::UpdateInstaller::JOURNAL_NAME));
}

TEST_F(UpdaterTest, NothingToDoLeadsToLogin) {
    struct Case {
        const char* what;
        std::string version;
        std::string content;
        const char* logged;
    };
    // In the first row the offered file differs from the installed one, yet 1.2.3 counts as
    // v1.2.3, so the files do not matter. In the second the version differs, but the hash matches
    // the installed file and there is nothing to fetch.
    const std::vector<Case> cases{
        {"the same version but for the v", "1.2.3", NEW, "update_check_result"},
        {"another version whose files all match", "v2.0.0", OLD, "update_not_needed"},
    };
    for (const Case& c : cases) {
        serve_manifest(manifest_for(c.version, c.content));
        ASSERT_NE(open_updater(), nullptr) << c.what;
        ASSERT_TRUE(pump_until([&] { return current_scene_name() == "LoginScreen"; })) << c.what;
        EXPECT_TRUE(logged(c.logged)) << c.what;
        EXPECT_EQ(update_kit::read_text(install / "data/VERSION"), OLD) << c.what;
        // The signature was the last thing asked for, so no archive request followed it.
        EXPECT_EQ(server.received().back().path, "/downloads/latest.json.sig") << c.what << ": no archive fetched";
    }
    EXPECT_TRUE(launched.empty());
}

TEST_F(UpdaterTest, FailuresShowTheirKeyThenLeadToLoginWithTheClientUnchanged) {
    // A different key pair, whose signatures are well formed but do not belong to the key the
    // updater was given.
    const update_kit::SigningKey other;
    const std::string good = manifest_for("v2.0.0", NEW);
    const std::string archive = zip_of({{"data/VERSION", NEW}});
    struct Case {
        const char* what;
        std::string manifest;
        std::string signature;  // empty: signed by the pinned key
        HttpReply archive;
        std::string shown;
        double delay;
    };
    // Each row breaks one thing. "v2.0.1\n" is as long as NEW, so in the wrong hash row the size
    // still fits and the hash alone gives it away. A download that breaks off shows 0 in its
    // message, although the reply began with status 200.
    const std::vector<Case> cases{
        {"bad signature", good, other.sign_hex(good), HttpReply::text(200, archive), tr("UPDATER_CHECK_ERROR"), 2.0},
        {"manifest changed after signing", good, key.sign_hex(good + "\n"), HttpReply::text(200, archive),
         tr("UPDATER_CHECK_ERROR"), 2.0},
        {"archive missing", good, "", HttpReply::text(404, "no"), tr_with("UPDATER_DOWNLOAD_FAILED", Value::array({404})),
         3.0},
        {"archive truncated", good, "", HttpReply::cut_off(200, archive, archive.size() / 2),
         tr_with("UPDATER_DOWNLOAD_FAILED", Value::array({0})), 3.0},
        {"wrong hash", manifest_for("v2.0.0", "v2.0.1\n"), "", HttpReply::text(200, archive),
         tr_with("UPDATER_CORRUPTED", Value::array({"data/VERSION"})), 5.0},
        {"path escape", good, "", HttpReply::text(200, zip_of({{"../../data/VERSION", NEW}})),
         tr_with("UPDATER_SERVER_FILE_BROKEN", Value::array({"data/VERSION"})), 5.0},
        {"not a zip", good, "", HttpReply::text(200, "<html>oops</html>"),
         tr_with("UPDATER_SERVER_FILE_BROKEN", Value::array({"data/VERSION"})), 5.0},
    };
    for (const Case& c : cases) {
        serve_manifest(c.manifest, c.signature);
        serve_archive(c.archive);
        ASSERT_NE(open_updater(), nullptr) << c.what;
        ASSERT_TRUE(wait_status(c.shown)) << c.what << ": " << status_text();
        // Stops a tenth of a second before the delay ends, and the 0.2 below passes it. For a
        // delay of 2.0 that means still here at 1.9 and leaving by 2.1.
        step(c.delay - 0.1);
        EXPECT_EQ(current_scene_name(), "Updater") << c.what;
        step(0.2);
        step();
        EXPECT_EQ(current_scene_name(), "LoginScreen") << c.what;
        EXPECT_EQ(update_kit::read_text(install / "data/VERSION"), OLD) << c.what;
        // The client and user folders lie directly in the scratch folder, so an entry climbing two
        // levels from a folder inside either would land here.
        EXPECT_FALSE(fs::exists(scratch.path / "data")) << c.what;
        EXPECT_FALSE(fs::exists(user / Updater::TEMP_ARCHIVE)) << c.what;
    }
    EXPECT_TRUE(launched.empty());
}

TEST_F(UpdaterTest, AStalledDownloadTimesOutAndLeavesNothing) {
    const std::string archive = zip_of({{"data/VERSION", NEW}});
    // Sends ten bytes and then goes quiet without ending the connection, so the time limit has to
    // end the download.
    serve_archive(HttpReply::cut_off(200, archive, 10, true));
    ASSERT_NE(open_updater(), nullptr);
    // The three requests are the manifest, its signature and the archive, so the download has
    // begun.
    ASSERT_TRUE(pump_until([&] { return server.received().size() == 3; }));
    testnet::pump_for(50);
    EXPECT_EQ(current_scene_name(), "Updater");
    const std::string failed = tr_with("UPDATER_DOWNLOAD_FAILED", Value::array({0}));
    double waited = 0.0;
    // Moves in half seconds and stops at the failure text. The two extra seconds bound the loop,
    // so a timeout that does not come fails the test instead of hanging it.
    for (; waited < game::UpdateFetch::TIMEOUT_S + 2.0 && status_text() != failed; waited += 0.5) step(0.5);
    EXPECT_EQ(status_text(), failed);
    // Allows one step of slack, because the time is known only to the nearest half second.
    EXPECT_GE(waited, game::UpdateFetch::TIMEOUT_S - 0.5);
    EXPECT_EQ(update_kit::read_text(install / "data/VERSION"), OLD);
    EXPECT_FALSE(fs::exists(user / Updater::TEMP_ARCHIVE));
    EXPECT_FALSE(fs::exists(user / Updater::TEMP_DIR / "data/VERSION"));
}

TEST_F(UpdaterTest, AForcedVisitWaitsAndRetries) {
    serve_manifest(manifest_for("v2.0.0", NEW), std::string(128, '0'));
    // Both values are set before the screen opens, because it takes them over and clears them. A
    // later visit is then not forced by leftovers.
    global->force_update = true;
    global->pending_login_message = "Update to v2.0.0";
    Updater* screen = open_updater();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->forced());
    EXPECT_FALSE(global->force_update);
    EXPECT_TRUE(global->pending_login_message.empty());
    EXPECT_EQ(screen->reason(), "Update to v2.0.0");
    ASSERT_TRUE(wait_status(tr("UPDATER_CHECK_ERROR")));
    // Past the two seconds for which a check error is shown. An ordinary visit would now go to
    // login, while a forced one starts a countdown of 20 seconds.
    step(2.1);
    step();
    EXPECT_EQ(status_text(), tr_with("UPDATER_WAITING_RETRY", Value::array({20})));
    EXPECT_TRUE(screen->retry_button()->is_visible());
    step(1.0);
    EXPECT_EQ(status_text(), tr_with("UPDATER_WAITING_RETRY", Value::array({19})));
    // Now the server is fixed; the button checks at once.
    serve_manifest(manifest_for("v2.0.0", NEW));
    screen->retry_button()->pressed.emit();
    // Checked before anything is pumped: the button disappears with the press itself and not with
    // the answer.
    EXPECT_FALSE(screen->retry_button()->is_visible());
    ASSERT_TRUE(wait_status(tr_with("UPDATER_RESTART", Value::array({3}))));
    EXPECT_EQ(current_scene_name(), "Updater");
}

TEST_F(UpdaterTest, ARestartThatCannotStartSaysSo) {
    launch_works = false;
    ASSERT_NE(open_updater(), nullptr);
    ASSERT_TRUE(wait_status(tr_with("UPDATER_RESTART", Value::array({3}))));
    step(1.0);
    step(1.0);
    step(1.0);
    // One attempt is made and not repeated. The screen stays, so the player can read why the game
    // did not come back.
    EXPECT_EQ(launched.size(), 1u);
    EXPECT_EQ(status_text(), tr("UPDATER_RESTART_FAILED"));
    EXPECT_EQ(current_scene_name(), "Updater");
}

}  // namespace
}  // namespace menutest
