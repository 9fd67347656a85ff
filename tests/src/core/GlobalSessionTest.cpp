/*
 * Covers the part of Global that outlives a single screen: the fields of a login session and their
 * reset, and the static functions that turn server reasons, parameters and times into text for the
 * player. The texts come from the real translation catalogs, loaded by the fixture, so expected
 * sentences hold for one locale and a test that spells them out sets that locale first. Tests that
 * print times also set the TZ variable of the process and drop it again at the end. The last test
 * reads the catalog files themselves and checks them against what the loaded translations return.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/Csv.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/io/ProjectSettings.h"
#include "src/core/global.h"

namespace {

using engine::Value;
using game::Global;

class GlobalSessionTest : public ::testing::Test {
protected:
    // The catalogs are loaded but no locale is chosen here, so a test that depends on the language
    // sets its own.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("global_session_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::Paths::set_user_data_dir(dir);
        engine::ProjectSettings::get().reset();
        auto& translations = engine::TranslationServer::get();
        translations.clear();
        translations.load_folder(std::filesystem::path(SOURCE_ROOT) / "translations");
        global = tree.add_autoload_new<Global>("Global");
    }
    void TearDown() override {
        engine::Paths::set_user_data_dir({});
        engine::TranslationServer::get().clear();
        std::filesystem::remove_all(dir);
    }
    static std::string tr(const char* key) { return engine::tr(key); }

    std::filesystem::path dir;
    engine::MessageCapture capture;
    engine::SceneTree tree;
    Global* global = nullptr;
};

TEST_F(GlobalSessionTest, ClearSessionResetsTheFieldsButKeepsTheLoginMessage) {
    std::vector<std::string> resets;
    // The stores are registered in an order different from the one expected at the end, so the
    // reset order must come from Global and not from registration. The name is captured by value
    // because the loop variable is gone when the callback runs.
    for (const char* store : {"FriendsState", "GuildState", "QuestState", "BestiaryState"})
        global->register_session_store(store, [&resets, store] { resets.emplace_back(store); });

    Global& g = *global;
    // Every field gets a value other than the one it is reset to, so a field that clear_session
    // forgets shows up below.
    g.worlds_data = Value::array({{{"world_id", 1}}});
    g.selected_world = {{"world_id", 1}};
    g.selected_channel_id = 4;
    g.selected_ws_url = "ws://127.0.0.1:9000";
    g.prefetched_players = Value::array({{{"name", "A"}}});
    g.selected_player_data = {{"map_id", 2}};
    g.player_id = 17;
    g.player_name = "Ann";
    g.player_level = 9;
    g.player_gender = 1;
    g.player_gold = 500;
    g.player_bank_gold = 900;
    g.is_gm = true;
    g.pending_login_message = "kicked";
    g.force_update = true;
    g.hotkeys_editable = true;
    EXPECT_TRUE(g.is_player_selected());

    g.clear_session();
    EXPECT_EQ(g.worlds_data, Value::array());
    EXPECT_EQ(g.selected_world, Value::object());
    // The channel and the level go back to 1, not to zero like the other numbers.
    EXPECT_EQ(g.selected_channel_id, 1);
    EXPECT_EQ(g.selected_ws_url, "");
    EXPECT_EQ(g.prefetched_players, Value::array());
    EXPECT_EQ(g.selected_player_data, Value::object());
    EXPECT_EQ(g.player_id, 0);
    EXPECT_EQ(g.player_name, "");
    EXPECT_EQ(g.player_level, 1);
    EXPECT_EQ(g.player_gender, 0);
    EXPECT_EQ(g.player_gold, 0);
    EXPECT_EQ(g.player_bank_gold, 0);
    EXPECT_FALSE(g.is_gm);
    EXPECT_FALSE(g.is_player_selected());
    EXPECT_FALSE(g.hotkeys_editable);
    // These two survive, so a message set before the session is dropped can still be read after
    // it.
    EXPECT_EQ(g.pending_login_message, "kicked");
    EXPECT_TRUE(g.force_update);
    EXPECT_EQ(resets, (std::vector<std::string>{"QuestState", "BestiaryState", "GuildState", "FriendsState"}));
}

TEST_F(GlobalSessionTest, TextParamsFlattensNoticeParameters) {
    // An object gives up its "n" or "s" value, a bare value passes through, and an object with
    // neither becomes an empty text so that later parameters keep their position. The 2.9 is cut
    // to 2, not rounded to 3.
    const Value params = Value::array({{{"n", 3}}, {{"s", "Ann"}}, 7, Value::object(), {{"n", 2.9}}, "raw"});
    EXPECT_EQ(Global::text_params(params), Value::array({3, "Ann", 7, "", 2, "raw"}));
    // Anything that is not an array, a lone object or null included, gives an empty array.
    EXPECT_EQ(Global::text_params({{"n", 3}}), Value::array());
    EXPECT_EQ(Global::text_params(Value()), Value::array());
}

TEST_F(GlobalSessionTest, LobbyErrorUsesTheReasonKeyOnlyWhenTranslated) {
    for (const char* locale : {"pl", "en"}) {
        engine::TranslationServer::get().set_locale(locale);
        EXPECT_EQ(Global::lobby_error_text("TICKET_FAILED"), tr("LOBBY_ERR_TICKET_FAILED"));
        EXPECT_NE(Global::lobby_error_text("TICKET_FAILED"), "LOBBY_ERR_TICKET_FAILED");
        EXPECT_EQ(Global::lobby_error_text("SOMETHING_NEW"), tr("LOBBY_ERR_UNKNOWN"));
        // Without this, the fallback comparison above would also pass with the text missing, as
        // both sides would be the bare key.
        EXPECT_NE(tr("LOBBY_ERR_UNKNOWN"), "LOBBY_ERR_UNKNOWN");
        EXPECT_EQ(Global::lobby_error_text(""), tr("LOBBY_ERR_UNKNOWN"));
    }
}

TEST_F(GlobalSessionTest, ModerationAndVersionNoticesFillTheirPlaceholdersLiterally) {
    engine::TranslationServer::get().set_locale("en");
    // The notice prints local time, so the zone is pinned; tzset makes the C library read the
    // variable again.
    setenv("TZ", "UTC0", 1);
    tzset();
    // One day plus one hour in milliseconds, hence 1970-01-02 01:00. The reason contains
    // placeholder signs of two styles, which must come out as typed and not be filled in again.
    const Value ban = Value::array({86400000 + 3600000, "spam %s {0}"});
    EXPECT_EQ(Global::format_moderation_notice("LOGIN_ERR_BANNED", ban),
              "This account is banned until 1970-01-02 01:00. Reason: spam %s {0}");
    // With a single parameter the notice takes its permanent form with an empty reason, and the 5
    // appears nowhere in it.
    EXPECT_EQ(Global::format_moderation_notice("LOGIN_ERR_BANNED", Value::array({5})),
              "This account is banned permanently. Reason: ");
    EXPECT_EQ(Global::format_moderation_notice("LOGIN_ERR_KICKED", Value::array({"afk"})),
              "You were kicked from the game. Reason: afk");
    EXPECT_EQ(Global::format_moderation_notice("LOGIN_ERR_BANNED_PERM", Value()), "This account is banned permanently. Reason: ");
    EXPECT_EQ(Global::format_moderation_notice("WHATEVER", Value::array()), tr("CONNECTION_LOST"));

    EXPECT_EQ(Global::format_version_notice("LOGIN_ERR_CLIENT_OUTDATED", Value::array({"v1.2.0"})),
              "The client is out of date. Required version: v1.2.0");
    EXPECT_EQ(Global::format_version_notice("LOGIN_ERR_CLIENT_OUTDATED", Value::array()),
              "The client is out of date. Required version: ");
    EXPECT_EQ(Global::format_version_notice("LOGIN_ERR_UPDATE_IN_PROGRESS", Value()), tr("LOGIN_ERR_UPDATE_IN_PROGRESS"));
    EXPECT_EQ(Global::format_version_notice("LOGIN_ERR_VERSION_CHECK_FAILED", Value()), tr("LOGIN_ERR_VERSION_CHECK_FAILED"));
    EXPECT_EQ(Global::format_version_notice("OTHER", Value()), tr("CONNECTION_LOST"));
    EXPECT_TRUE(Global::version_notice_needs_update("LOGIN_ERR_CLIENT_OUTDATED"));
    EXPECT_TRUE(Global::version_notice_needs_update("LOGIN_ERR_UPDATE_IN_PROGRESS"));
    // A failed version check is no proof that the client is old, so it does not ask for an update.
    EXPECT_FALSE(Global::version_notice_needs_update("LOGIN_ERR_VERSION_CHECK_FAILED"));
    EXPECT_FALSE(Global::version_notice_needs_update("OTHER"));
    // The environment belongs to the whole process, so the zone is dropped before later tests run.
    unsetenv("TZ");
    tzset();
}

TEST_F(GlobalSessionTest, TimestampsUseTheOffsetInForceAtThatMoment) {
    // In a TZ string the sign is reversed: -2 means local time is ahead of UTC.
    setenv("TZ", "XXX-2", 1);  // two hours east of UTC all year
    tzset();
    EXPECT_EQ(Global::format_timestamp_short(0), "1970-01-01 02:00");
    // One millisecond before the epoch belongs to the minute before it. Division that cuts toward
    // zero would give 02:00.
    EXPECT_EQ(Global::format_timestamp_short(-1), "1970-01-01 01:59");
    // Central European zone: +1 in January, +2 in July, whatever today is.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    // A function that used one offset for both instants would print one of them an hour off.
    EXPECT_EQ(Global::format_timestamp_short(1767268800000), "2026-01-01 13:00");  // 12:00 UTC
    EXPECT_EQ(Global::format_timestamp_short(1782907200000), "2026-07-01 14:00");  // 12:00 UTC
    unsetenv("TZ");
    tzset();
}

TEST_F(GlobalSessionTest, EveryKeyOfEveryCatalogHasBothLanguages) {
    auto& translations = engine::TranslationServer::get();
    const std::filesystem::path folder = std::filesystem::path(SOURCE_ROOT) / "translations";
    std::size_t files = 0;
    for (const std::string& name : engine::Files::list_dir(folder, true)) {
        if (!name.ends_with(".csv")) continue;
        SCOPED_TRACE(name);
        ++files;
        const auto text = engine::Files::read_text(folder / name);
        ASSERT_TRUE(text);
        const std::vector<engine::Csv::Row> rows = engine::Csv::parse(*text);
        ASSERT_FALSE(rows.empty());
        const engine::Csv::Row& header = rows.front();
        ASSERT_TRUE(!header.empty() && header[0] == "key");
        // A missing locale makes find return the end, so the result equals header.size() and the
        // ASSERT_LT checks below stop the test before any row is indexed with it.
        const auto column = [&](std::string_view locale) {
            return static_cast<std::size_t>(std::find(header.begin(), header.end(), locale) - header.begin());
        };
        const std::size_t pl = column("pl");
        const std::size_t en = column("en");
        ASSERT_LT(pl, header.size());
        ASSERT_LT(en, header.size());
        // Row 0 is the header. The messages print i + 1, so the header counts as row 1.
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const engine::Csv::Row& row = rows[i];
            ASSERT_FALSE(row.empty() || row[0].empty()) << "row " << i + 1;
            const std::string& key = row[0];
            // A row may be shorter than the header, so its length is checked before the cell is
            // read.
            EXPECT_TRUE(pl < row.size() && !row[pl].empty()) << key << " has no Polish text";
            EXPECT_TRUE(en < row.size() && !row[en].empty()) << key << " has no English text";
            // What the running client finds for it, in each language.
            for (const char* locale : {"pl", "en"}) {
                translations.set_locale(locale);
                // tr gives back the key when it finds nothing, so a text equal to its key counts
                // as missing.
                EXPECT_NE(engine::tr(key), key) << key << " in " << locale;
            }
        }
    }
    // An empty or misplaced folder would otherwise pass without a single check.
    EXPECT_GT(files, 0u);
}

}  // namespace
