/*
 * Checks how ConfigService reads the packaged version and which set of server addresses it works
 * with: the public set at the start, a development set on loopback, or a set built from a web
 * page's origin. Tests of plain logic make a ConfigService on the stack, while those that need its
 * start-up or its log lines add it to a SceneTree as an autoload. The data root and the project
 * settings are process-wide, so the tests that change them put them back at the end.
 */
#include "src/core/config_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/io/ProjectSettings.h"
#include "src/core/web_platform.h"
#include "src/core/log.h"

namespace {

using engine::Value;
using game::ConfigService;

// The process id keeps test processes that run side by side apart. Two instances alive in one
// process would share the folder, and the first destructor would remove it for both.
class TempDir {
public:
    TempDir() : path(std::filesystem::temp_directory_path() / ("config_service_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    // The stream is a temporary that closes at the end of its statement, so the returned path can
    // be read at once. Binary mode keeps "\n" as one byte on every platform.
    std::filesystem::path write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name, std::ios::binary) << text;
        return path / name;
    }
    std::filesystem::path path;
};

TEST(ConfigServiceTest, VersionFileGetsALowerCaseVPrefix) {
    TempDir dir;
    struct Case {
        std::string text;
        std::string version;
    };
    // White space is cut before the prefix is decided, so " \n\t" counts as empty and gives the
    // bare fallback "0.0.0". Only a lower-case v counts as present, hence "vV3.0".
    const std::vector<Case> cases = {
        {"1.4.2\n", "v1.4.2"}, {"v2.0.1", "v2.0.1"}, {"V3.0", "vV3.0"}, {"", "0.0.0"}, {" \n\t", "0.0.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(ConfigService::read_version(dir.write("VERSION", c.text)), c.version) << c.text;
    EXPECT_EQ(ConfigService::read_version(dir.path / "missing"), "0.0.0");
}

TEST(ConfigServiceTest, StartReadsThePackagedVersion) {
    // Must come before the autoload is added, since the version is read while the service starts.
    engine::Paths::set_data_root(SOURCE_ROOT);
    engine::SceneTree tree;
    auto* config = tree.add_autoload_new<ConfigService>("ConfigService");
    EXPECT_EQ(config->game_version, ConfigService::read_version(std::filesystem::path(SOURCE_ROOT) / "data" / "VERSION"));
    EXPECT_EQ(config->game_version.front(), 'v');
    engine::Paths::set_data_root({});
}

TEST(ConfigServiceTest, StartsOnThePublicSetAndNativeIsNotWeb) {
    ConfigService config;
    EXPECT_FALSE(game::WebPlatform::is_web());
    EXPECT_EQ(game::WebPlatform::page_origin(), "");
    const std::string host(ConfigService::PUBLIC_HOST);
    EXPECT_EQ(config.api_url, "https://" + host + "/api/");
    EXPECT_EQ(config.api_url_new, "https://" + host + "/auth/");
    EXPECT_EQ(config.ws_url_new, "wss://" + host);
    EXPECT_EQ(config.chat_ws_url, "wss://" + host + "/chat");
    EXPECT_EQ(config.site_url, "https://" + host);
    // Without a tree there is no start-up read, so the fallback is still in place.
    EXPECT_EQ(config.game_version, "0.0.0");
    EXPECT_EQ(config.downloads_url(), "https://" + host + "/downloads");
    EXPECT_EQ(ConfigService::update_server_url(), "https://" + host + "/downloads");
}

TEST(ConfigServiceTest, DevelopmentSetIsHiddenButSelectableAndLoopbackOnly) {
    engine::MessageCapture capture;
    engine::SceneTree tree;
    tree.add_autoload_new<game::Log>("Log");
    auto* config = tree.add_autoload_new<ConfigService>("ConfigService");

    const Value visible = config->visible_servers();
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0]["id"], "VPS");

    config->set_server_type("Localhost");
    EXPECT_EQ(config->api_url, "http://127.0.0.1:8080/api/");
    EXPECT_EQ(config->api_url_new, "http://127.0.0.1:8391/auth/");
    EXPECT_EQ(config->ws_url, "ws://127.0.0.1:8081");
    EXPECT_EQ(config->ws_url_new, "ws://127.0.0.1:8081");
    EXPECT_EQ(config->chat_ws_url, "ws://127.0.0.1:8082");
    EXPECT_TRUE(capture.prints().back().ends_with(" INFO server_selected server=Localhost"));

    for (const char* field : {"api", "api_new", "ws", "ws_new", "chat_ws"}) {
        const std::string address = config->find_server("Localhost")[field];
        EXPECT_TRUE(address.starts_with("http://127.0.0.1:") || address.starts_with("ws://127.0.0.1:")) << address;
    }

    // An unknown id must change nothing and print nothing, so the line count is taken before the
    // call.
    const std::size_t lines = capture.prints().size();
    config->set_server_type("Nowhere");
    EXPECT_EQ(config->api_url, "http://127.0.0.1:8080/api/");
    EXPECT_EQ(capture.prints().size(), lines);
    EXPECT_TRUE(config->find_server("Nowhere").empty());

    // Either switch alone reveals the second server, so editor_run goes back to false before the
    // setting is tried.
    config->editor_run = true;
    EXPECT_EQ(config->visible_servers().size(), 2u);
    config->editor_run = false;
    engine::ProjectSettings::get().set_setting("game/dev/show_local_server", true);
    EXPECT_EQ(config->visible_servers().size(), 2u);
    engine::ProjectSettings::get().reset();
}

TEST(ConfigServiceTest, GameHttpUrlTurnsOnlyTheLeadingScheme) {
    ConfigService config;
    EXPECT_EQ(config.game_http_url("ws://127.0.0.1:8081"), "http://127.0.0.1:8081");
    EXPECT_EQ(config.game_http_url("wss://game.example/x"), "https://game.example/x");
    EXPECT_EQ(config.game_http_url("wss://h/?next=ws://other"), "https://h/?next=ws://other");
    EXPECT_EQ(config.game_http_url(), "https://" + std::string(ConfigService::PUBLIC_HOST));
}

TEST(ConfigServiceTest, WebSetFromOriginReplacesTheList) {
    const Value secure = ConfigService::server_from_origin("https://host.example:8443/");
    EXPECT_EQ(secure["api"], "https://host.example:8443/api/");
    EXPECT_EQ(secure["api_new"], "https://host.example:8443/auth/");
    EXPECT_EQ(secure["ws_new"], "wss://host.example:8443");
    EXPECT_EQ(secure["chat_ws"], "wss://host.example:8443/chat");
    EXPECT_EQ(secure["downloads"], "https://host.example:8443/downloads");
    EXPECT_EQ(secure["id"], "VPS");

    const Value plain = ConfigService::server_from_origin("http://10.0.0.5");
    EXPECT_EQ(plain["ws"], "ws://10.0.0.5");
    EXPECT_EQ(plain["ws_new"], "ws://10.0.0.5");
    EXPECT_EQ(plain["chat_ws"], "ws://10.0.0.5/chat");

    ConfigService config;
    // editor_run would reveal a local server too, so the count of one below proves that the list
    // was replaced and not extended.
    config.editor_run = true;
    config.use_web_server(secure);
    EXPECT_EQ(config.api_url_new, "https://host.example:8443/auth/");
    EXPECT_EQ(config.visible_servers().size(), 1u);
    EXPECT_TRUE(config.find_server("Localhost").empty());
    config.set_server_type("Localhost");
    EXPECT_EQ(config.ws_url_new, "wss://host.example:8443");
    EXPECT_EQ(config.downloads_url(), "https://host.example:8443/downloads");
}

}  // namespace
