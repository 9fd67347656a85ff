// The game socket's dispatch reaches every store that installed itself when it
// started: each message kind lands in its store before the socket's own signal.
#include <unistd.h>

#include "engine/io/ProjectSettings.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/bestiary_state.h"
#include "src/stores/dungeon_state.h"
#include "src/stores/friends_state.h"
#include "src/core/global.h"
#include "src/stores/guild_state.h"
#include "src/stores/monster_appearance_db.h"
#include "src/stores/outfit_db.h"
#include "src/stores/profession_catalog.h"
#include "src/stores/quest_state.h"
#include "src/stores/skill_catalog.h"
#include "src/stores/team_pings.h"
#include "src/stores/world_clock.h"
#include "tests/src/stores/stores_test_kit.h"

namespace {

using engine::Value;

// Runs the socket service and the stores as autoloads of one scene tree and feeds messages
// straight into the socket's handler, so no connection is needed. What a message did is then read
// from the stores themselves, or from a signal of the socket that the test listens to. One test
// follows messages inward; the other makes the stores' own requests while the socket is closed.
// Each test starts with new stores and its own user data folder, which is removed afterwards.
class StoresDispatchTest : public stores_test::StoresTest {
protected:
    void SetUp() override {
        StoresTest::SetUp();
        // The process id keeps test programs running side by side out of each other's folder.
        // Tests within one process share the name, so TearDown has to empty it between them.
        dir = std::filesystem::temp_directory_path() / ("stores_dispatch_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // The data folder and the settings are process-wide, so both are put in place before the
        // first autoload starts.
        engine::Paths::set_user_data_dir(dir);
        engine::ProjectSettings::get().reset();
        tree.add_autoload_new<game::Global>("Global");
        // The socket joins the tree ahead of the stores, because they install themselves for its
        // messages as they start.
        ws = tree.add_autoload_new<game::WebSocketServiceNew>("WebSocketServiceNew");
        skills = tree.add_autoload_new<game::SkillCatalog>("SkillCatalog");
        professions = tree.add_autoload_new<game::ProfessionCatalog>("ProfessionCatalog");
        quests = tree.add_autoload_new<game::QuestState>("QuestState");
        guild = tree.add_autoload_new<game::GuildState>("GuildState");
        friends = tree.add_autoload_new<game::FriendsState>("FriendsState");
        bestiary = tree.add_autoload_new<game::BestiaryState>("BestiaryState");
        dungeon = tree.add_autoload_new<game::DungeonState>("DungeonState");
        pings = tree.add_autoload_new<game::TeamPings>("TeamPings");
        clock = tree.add_autoload_new<game::WorldClock>("WorldClock");
        outfits = tree.add_autoload_new<game::OutfitDB>("OutfitDB");
        monsters = tree.add_autoload_new<game::MonsterAppearanceDB>("MonsterAppearanceDB");
    }
    void TearDown() override {
        // The override is cleared before the folder goes, so the process is not left pointing at a
        // deleted path.
        engine::Paths::set_user_data_dir({});
        std::filesystem::remove_all(dir);
        StoresTest::TearDown();
    }
    // The tests read the stores right after this returns, so a message must have taken full effect
    // within the call.
    void receive(const std::string& type, Value data) { ws->_handle_message(type, data); }

    std::filesystem::path dir;
    game::WebSocketServiceNew* ws = nullptr;
    game::SkillCatalog* skills = nullptr;
    game::ProfessionCatalog* professions = nullptr;
    game::QuestState* quests = nullptr;
    game::GuildState* guild = nullptr;
    game::FriendsState* friends = nullptr;
    game::BestiaryState* bestiary = nullptr;
    game::DungeonState* dungeon = nullptr;
    game::TeamPings* pings = nullptr;
    game::WorldClock* clock = nullptr;
    game::OutfitDB* outfits = nullptr;
    game::MonsterAppearanceDB* monsters = nullptr;
};

TEST_F(StoresDispatchTest, EveryMessageKindReachesItsStore) {
    receive("skill_catalog", {{"skills", {{{"id", "cleave"}}}}});
    receive("profession_catalog", {{"professions", {{{"id", "knight"}}}}});
    receive("outfit_catalog", {{"outfits", {{{"id", "Knight_Male"}}}}});
    receive("outfit_access", {{"denied", {"Mage_Female"}}});
    receive("monster_catalog", {{"monsters", {{{"id", "slime"}, {"colors", {{"body", "#00ff00"}}}}}}});
    int quest_signals = 0;
    // Adds 1 only if the store already holds the quest when the signal fires. Were the signal sent
    // first, get_quest would be empty, 0 would be added and the count of 1 expected below would
    // fail. The id arrives as the number 4 and is looked up as the text "4".
    ws->quest_updated.connect([&](const Value&) { quest_signals += quests->get_quest("4").empty() ? 0 : 1; });
    receive("quest_update", {{"quest", {{"id", 4}, {"state", "active"}}}});
    receive("guild_update_event", {{"id", 9}, {"my_rank", 2}});
    Value listed;
    // Keeps the signal's payload, to be compared below with the directory the store holds.
    ws->guild_directory_updated.connect([&](const Value& list) { listed = list; });
    receive("guild_list_event", {{"guilds", {{{"name", "Hawks"}}}}});
    receive("guild_stash_update", {{"tabs", {{"0", Value::object()}}}});
    receive("friend_list_response", {{"friends", {{{"account_id", 5}, {"status", "accepted"}}}}});
    // The list above gave account 5 no name, so the "Ala" expected below can come only from this
    // event. It has to follow the list, which brings in the friend it updates.
    receive("friend_presence_event", {{"account_id", 5}, {"online", true}, {"channel_id", 2}, {"name", "Ala"}});
    receive("bestiary_update", {{"monster_id", "rat"}, {"kills", 2}});
    receive("dungeon_state", {{"elapsed_ms", 10}});
    // Paused, so the progress stays at the anchor and can be compared with exactly 0.5, however
    // long the test takes.
    receive("world_clock_update", {{"world_clock", {{"anchor_progress", 0.5}, {"paused", true}}}, {"server_unix_now", 5}});
    // The context names the same map and channel as the ping that follows, the map as text here
    // and as a number in the message.
    pings->set_context("3", 1);
    receive("team_ping", {{"id", "p"}, {"kind", "assist"}, {"map_id", 3}, {"channel_id", 1}, {"created_at_ms", 0},
                          {"expires_at_ms", 1000}});

    EXPECT_TRUE(skills->has("cleave"));
    EXPECT_TRUE(professions->has("knight"));
    EXPECT_TRUE(outfits->has_outfit("Knight_Male"));
    EXPECT_TRUE(outfits->is_denied("Mage_Female"));
    EXPECT_NE(monsters->material("slime"), nullptr);
    EXPECT_EQ(quest_signals, 1);
    EXPECT_TRUE(guild->can_disband());
    EXPECT_EQ(listed, guild->directory);
    EXPECT_TRUE(guild->stash_open);
    EXPECT_EQ(friends->friends[0]["name"], "Ala");
    EXPECT_EQ(bestiary->kills_of("rat"), 2);
    EXPECT_TRUE(dungeon->active);
    EXPECT_TRUE(clock->is_paused());
    EXPECT_DOUBLE_EQ(clock->get_progress(), 0.5);
    EXPECT_EQ(pings->get_active_markers().size(), 1u);

    // One message serves two stores: it ends the dungeon run and carries a new clock. The anchor
    // differs from the earlier 0.5, so a clock that ignored it would show.
    receive("player_spawned", {{"player", Value::object()}, {"world_clock", {{"anchor_progress", 0.25}, {"paused", true}}}});
    EXPECT_FALSE(dungeon->active);  // the next spawn ends the run
    EXPECT_DOUBLE_EQ(clock->get_progress(), 0.25);
    // Starts a run again, since the spawn has already ended the first; without it the check after
    // dungeon_left would pass even if that message did nothing.
    receive("dungeon_state", {{"elapsed_ms", 10}});
    receive("dungeon_left", Value::object());
    EXPECT_FALSE(dungeon->active);
}

TEST_F(StoresDispatchTest, OwnRequestsGoThroughTheSocketAndAreDroppedWhileItIsClosed) {
    // Puts the quest in the store first, so the calls below act on a quest it knows.
    receive("quest_update", {{"quest", {{"id", 4}, {"state", "active"}}}});
    EXPECT_TRUE(quests->set_tracked("4", false));  // the store changes; the send is dropped
    EXPECT_FALSE(quests->is_tracked("4"));
    // Unlike set_tracked, which answers true for the change in the store, this answers false when
    // the request cannot go out.
    EXPECT_FALSE(quests->request_abandon("4"));
    // The request carries the same "3" and 1 as this context, so a mismatch between them is not
    // what makes it fail.
    pings->set_context("3", 1);
    EXPECT_FALSE(pings->request_ping("assist", {{"3", 1}, 1, 1, 0}));
}

}  // namespace
