// The local world's client update routes: a manifest signed by its own key (kept
// 0600, public half published), and archives the client's checks accept.

#include <sys/stat.h>

#include <fstream>

#include "engine/io/Sha256.h"
#include "src/services/update_archive.h"
#include "src/services/update_manifest.h"
#include "tests/server/local_world_fixture.h"
#include "tests/server/manual_world_fixture.h"

namespace worldtest {
namespace {

namespace fs = std::filesystem;

// The body is a byte string because the same helper fetches JSON, a detached signature and a zip
// archive.
struct Raw {
    int status = 0;
    std::string body;
};

// Sends one blocking GET over a connection of its own and hands back the status unchecked, so each
// test asserts it. The Asio and Beast calls used here take no error code, so a failed connection
// or read throws and fails the test.
Raw get(const std::string& port, const std::string& target) {
    boost::asio::io_context io;
    tcp::socket socket(io);
    tcp::resolver resolver(io);
    boost::asio::connect(socket, resolver.resolve("127.0.0.1", port));
    // Beast writes the HTTP version as a number: 11 is HTTP/1.1, which requires the Host header
    // set below.
    http::request<http::empty_body> request(http::verb::get, target, 11);
    request.set(http::field::host, "127.0.0.1");
    http::write(socket, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    return {static_cast<int>(response.result_int()), response.body()};
}

// Reads the bytes as they are, so a trailing newline counts in the comparisons. A file that can't
// be opened gives an empty string, not an error.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class DownloadsTest : public ::testing::Test {
protected:
    void SetUp() override { dir = testfixture::open_user_folder("local_world_downloads"); }
    // The world goes first, since its database and keys lie in the folder that is then closed.
    void TearDown() override {
        world.reset();
        testfixture::close_user_folder(dir);
    }
    // Can be called again within a test, after world.reset(). Database and key folder stay the
    // same, so the second world finds what the first one stored; the port is read anew each time.
    void start(const std::string& offer) {
        auto options = world_options(dir / "local-world.db");
        options.offer_update = offer;
        options.update_key_dir = dir / "keys";
        world = std::make_unique<lw::LocalWorld>(options);
        ASSERT_EQ(world->start(), std::nullopt);
        port = port_of(world->auth_url());
    }
    // Takes the client's path: manifest and signature come over HTTP, the public key from the
    // published file. parse_signed also gets the downloads address of the running world. The
    // result is empty when the manifest is not accepted.
    std::optional<game::UpdateManifest> signed_manifest() {
        const Raw manifest = get(port, "/downloads/latest.json");
        const Raw signature = get(port, "/downloads/latest.json.sig");
        EXPECT_EQ(manifest.status, 200);
        EXPECT_EQ(signature.status, 200);
        const std::string published = read_file(dir / "keys" / lw::LocalWorld::UPDATE_PUBLIC_KEY_FILE);
        return game::UpdateManifest::parse_signed(manifest.body, signature.body, published, world->downloads_url());
    }

    fs::path dir;
    std::unique_ptr<lw::LocalWorld> world;
    std::string port;
};

TEST_F(DownloadsTest, AnOfferedVersionIsSignedAndItsArchivePassesTheClientChecks) {
    start("v9.9.9");
    const auto manifest = signed_manifest();
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->version, "v9.9.9");
    ASSERT_EQ(manifest->files.size(), 1u);
    const game::UpdateManifest::File& file = manifest->files[0];
    EXPECT_EQ(file.name, "data/VERSION");
    // Ties the address in the signed manifest to the path fetched below, which is written out by
    // hand.
    ASSERT_EQ(file.url, world->downloads_url() + "/files/VERSION.zip");

    const Raw archive = get(port, "/downloads/files/VERSION.zip");
    ASSERT_EQ(archive.status, 200);
    // The temporary stream is closed at the end of this statement, so the whole archive is on disk
    // before unpack opens it.
    std::ofstream(dir / "a.zip", std::ios::binary) << archive.body;
    ASSERT_EQ(game::UpdateArchive::unpack(dir / "a.zip", file, dir / "new_client"), game::UpdateArchive::Problem::NONE);
    // The unpacked file ends in a newline that the manifest's version field lacks.
    EXPECT_EQ(read_file(dir / "new_client" / "data" / "VERSION"), "v9.9.9\n");

    // The secret stays this user's; the published half is what signs.
    struct stat st{};
    ASSERT_EQ(::stat((dir / "keys" / lw::LocalWorld::UPDATE_KEY_FILE).c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions; 0600 is reading and writing for
    // the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(read_file(dir / "keys" / lw::LocalWorld::UPDATE_PUBLIC_KEY_FILE), world->update_public_key() + "\n");
}

TEST_F(DownloadsTest, WithoutAnOfferTheManifestNamesTheRunningVersionAndTheKeyOutlivesARestart) {
    start("");
    const auto manifest = signed_manifest();
    ASSERT_TRUE(manifest);
    const std::string packaged = read_file(fs::path(SOURCE_ROOT) / "data" / "VERSION");
    EXPECT_FALSE(game::UpdateManifest::needs_update(manifest->version, packaged));
    ASSERT_EQ(manifest->files.size(), 1u);
    // The hash covers the packaged file byte for byte, with any newline it ends in.
    EXPECT_EQ(manifest->files[0].sha256, engine::Sha256::hex_of_text(packaged));
    const std::string key = world->update_public_key();
    // Without this, start() would build the second world before its assignment destroyed the
    // first, with both on the same database and key folder.
    world.reset();
    start("v2.0.0");
    EXPECT_EQ(world->update_public_key(), key);
    // The manifest of the new version must verify with the kept key too, not just carry a
    // signature.
    EXPECT_TRUE(signed_manifest());
}

TEST_F(DownloadsTest, ThePatchNotesAreServedBesideTheUpdates) {
    start("");
    const Raw notes = get(port, "/downloads/patchnotes.json");
    ASSERT_EQ(notes.status, 200);
    const engine::Value feed = engine::val::parse(notes.body);
    const engine::Value& patches = engine::val::get_array(feed, "patches");
    // The count is that of the feed being served, so it has to change together with the feed.
    ASSERT_EQ(patches.size(), 3u);
    for (const engine::Value& patch : patches) {
        EXPECT_FALSE(engine::val::get_string(patch, "id").empty());
        EXPECT_FALSE(engine::val::get_array(patch, "entries").empty());
        EXPECT_FALSE(engine::val::get_string(engine::val::get_object(patch, "title"), "en").empty());
    }
}

TEST_F(DownloadsTest, AKeyFileOthersCanReadIsReplaced) {
    start("");
    const std::string key = world->update_public_key();
    world.reset();
    // 0644 lets group and others read the secret. The mode is changed while no world runs, so the
    // next start meets it.
    fs::permissions(dir / "keys" / lw::LocalWorld::UPDATE_KEY_FILE, fs::perms(0644));
    start("");
    EXPECT_NE(world->update_public_key(), key);
    // signed_manifest() reads the public key from disk, so this passes only if the published half
    // was replaced along with the secret.
    EXPECT_TRUE(signed_manifest());
}

}  // namespace
}  // namespace worldtest

namespace worldtest {
namespace {

// An offered update in the game, on the manual clock: announced a minute after the spawn,
// and the connection ended with the update refusal at the deadline or on the player's word.
class OfferedUpdateTest : public ManualWorldTest {
protected:
    // The offer is added to the options the base fixture holds, and restart() then brings up a
    // world that has it.
    void SetUp() override {
        ManualWorldTest::SetUp();
        options.offer_update = "v9.9.9";
        restart();
    }
    // Signs in, creates a character and enters the world. The minute until the announcement counts
    // from this entry, so tests advance the clock only afterwards.
    std::unique_ptr<WorldBot> spawned_player(const std::string& name) {
        auto player = std::make_unique<WorldBot>(world->auth_url(), world->game_ws());
        EXPECT_TRUE(player->sign_in(name, "long enough 1", true));
        const std::int64_t id = player->create_character(name == "offer" ? "Offa" : "Nowa");
        EXPECT_TRUE(player->connect());
        EXPECT_TRUE(enter(*player, id));
        return player;
    }
    // Searches what the bot has already read and does not wait, so a test reads the socket first
    // before it relies on an absence.
    static bool received(const WorldBot& player, const std::string& type) {
        for (const auto& message : player.inbox)
            if (message.type == type) return true;
        return false;
    }
};

TEST_F(OfferedUpdateTest, AMinuteAfterTheSpawnTheUpdateIsAnnouncedAndAtItsEndTheConnectionCloses) {
    auto player = spawned_player("offer");
    // World time after the spawn: 59,000 ms is too early, 60,100 brings the announcement. At
    // 178,100 only 118 of its 120 seconds are over, and 180,200 lies past the deadline.
    advance(59'000);
    // Waiting for a type that is not sent just reads the socket for 100 ms of real time, so that
    // the check below has seen whatever arrived.
    player->wait_for("no_such_message", 100);
    EXPECT_FALSE(received(*player, "client_update_available"));
    advance(1'100);
    const auto announced = player->wait_for("client_update_available");
    ASSERT_TRUE(announced);
    EXPECT_EQ(*announced, (Value{{"version", "v9.9.9"}, {"disconnect_in_seconds", 120}}));
    advance(118'000);
    player->wait_for("no_such_message", 100);
    EXPECT_FALSE(player->closed());
    advance(2'100);
    const auto refused = player->wait_for("version_refused");
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, (Value{{"key", "LOGIN_ERR_CLIENT_OUTDATED"}, {"params", Value::array({Value{{"s", "v9.9.9"}}})}}));
    player->wait_for("no_such_message", 1000);
    EXPECT_TRUE(player->closed());
}

TEST_F(OfferedUpdateTest, AskingToUpdateNowEndsTheConnectionOnlyOnceTheUpdateWasAnnounced) {
    auto player = spawned_player("offer");
    ASSERT_TRUE(player->send("client_update_now"));
    player->wait_for("no_such_message", 200);
    EXPECT_FALSE(player->closed());
    EXPECT_FALSE(received(*player, "version_refused"));
    advance(60'100);
    ASSERT_TRUE(player->wait_for("client_update_available"));
    // The clock stands still from here on, with the 120 seconds barely begun, so the close comes
    // from the request and not from the deadline.
    ASSERT_TRUE(player->send("client_update_now"));
    ASSERT_TRUE(player->wait_for("version_refused"));
    player->wait_for("no_such_message", 1000);
    EXPECT_TRUE(player->closed());
}

}  // namespace
}  // namespace worldtest
