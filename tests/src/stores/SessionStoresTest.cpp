// Guild, friends, bestiary, the dungeon run and the world clock, and which of
// them (with the depot) the end of a session clears.
#include <cmath>
#include <unistd.h>

#include "engine/io/ProjectSettings.h"
#include "src/stores/bestiary_state.h"
#include "src/stores/depot_state.h"
#include "src/stores/dungeon_state.h"
#include "src/stores/friends_state.h"
#include "src/core/global.h"
#include "src/stores/guild_state.h"
#include "src/stores/quest_state.h"
#include "src/stores/world_clock.h"
#include "tests/src/stores/stores_test_kit.h"

namespace {

using engine::Value;
using game::GuildState;

// Adds nothing to the base. Except for the last one, the tests build their stores as locals, so
// nothing carries over from one to the next.
class SessionStoresTest : public stores_test::StoresTest {};

// Id 0 means "no guild", but such a message may still carry the creation cost, which must be kept
// for a player who has yet to found one. Leaving a guild clears its name but not that cost.
// Members sent as null read as an empty list, and a missing capacity or experience goal gets its
// default. A rank outside the known ones is shown as member.
TEST_F(SessionStoresTest, GuildFieldsTakeTheirDefaults) {
    GuildState guild;
    guild.apply_guild_update({{"id", 0}, {"creation_cost", 5000}});
    EXPECT_EQ(guild.creation_cost, 5000);
    guild.apply_guild_update({{"id", 4}, {"name", "Hawks"}, {"level", 3}, {"members", nullptr}, {"my_rank", 1}});
    EXPECT_EQ(guild.capacity, 30);
    EXPECT_EQ(guild.next_level_experience, 10000);
    EXPECT_TRUE(guild.members.empty());
    EXPECT_EQ(guild.creation_cost, 5000);
    guild.apply_guild_update({{"id", 0}});
    EXPECT_FALSE(guild.has_guild());
    EXPECT_EQ(guild.creation_cost, 5000);  // kept when the message has none
    EXPECT_EQ(guild.guild_name, "");
    EXPECT_EQ(GuildState::rank_key(2), "GUILD_RANK_FOUNDER");
    EXPECT_EQ(GuildState::rank_key(9), "GUILD_RANK_MEMBER");
}

// Checks the full table of who may do what. A kick needs a target of lower rank than one's own.
// Promotion works on members only, so an officer can become founder only through a transfer. The
// founder is the one rank that may not leave but may disband.
TEST_F(SessionStoresTest, GuildPermissionsByRank) {
    struct Case {
        int own;
        bool invite, kick_member, kick_officer, kick_founder, promote_member, demote_officer, transfer, disband, leave;
    };
    // The columns follow the order of the fields in Case after own; a value put in the wrong place
    // still compiles, as they are all bool.
    const Case cases[] = {
        {GuildState::RANK_MEMBER, false, false, false, false, false, false, false, false, true},
        {GuildState::RANK_OFFICER, true, true, false, false, false, false, false, false, true},
        {GuildState::RANK_FOUNDER, true, true, true, false, true, true, true, true, false},
    };
    for (const Case& c : cases) {
        GuildState guild;
        // Before any update there is no guild, and then even leaving is refused, although a plain
        // member may leave.
        EXPECT_FALSE(guild.can_leave() || guild.can_invite() || guild.can_kick(0) || guild.can_disband());
        guild.apply_guild_update({{"id", 1}, {"my_rank", c.own}});
        SCOPED_TRACE(c.own);
        EXPECT_EQ(guild.can_invite(), c.invite);
        EXPECT_EQ(guild.can_kick(GuildState::RANK_MEMBER), c.kick_member);
        EXPECT_EQ(guild.can_kick(GuildState::RANK_OFFICER), c.kick_officer);
        EXPECT_EQ(guild.can_kick(GuildState::RANK_FOUNDER), c.kick_founder);
        EXPECT_EQ(guild.can_promote(GuildState::RANK_MEMBER), c.promote_member);
        EXPECT_FALSE(guild.can_promote(GuildState::RANK_OFFICER));
        EXPECT_EQ(guild.can_demote(GuildState::RANK_OFFICER), c.demote_officer);
        EXPECT_EQ(guild.can_transfer(GuildState::RANK_OFFICER), c.transfer);
        EXPECT_FALSE(guild.can_transfer(GuildState::RANK_FOUNDER));
        EXPECT_EQ(guild.can_disband(), c.disband);
        EXPECT_EQ(guild.can_leave(), c.leave);
    }
}

// Slots are keyed by strings on the wire, but callers may ask with numbers or strings. A slot
// whose value is not a record, such as the 3 in slot 8, reads as empty, just like a tab that does
// not exist.
TEST_F(SessionStoresTest, GuildStashOpensOnlyInAGuildAndFindsItemsByEitherKey) {
    GuildState guild;
    int changes = 0;
    guild.stash_changed.connect([&] { ++changes; });
    const Value stash = {{"tabs", {{"0", {{"7", {{"item_id", "ore"}}}, {"8", 3}}}}}, {"can_withdraw", true}};
    guild.apply_stash(stash);
    EXPECT_FALSE(guild.stash_open);  // no guild: stored, not opened
    // Joining a guild does not open the stash that was stored before; the test sends the snapshot
    // again for that.
    guild.apply_guild_update({{"id", 2}});
    guild.apply_stash(stash);
    EXPECT_TRUE(guild.stash_open);
    EXPECT_EQ(guild.stash_slots, 100);
    EXPECT_EQ(guild.get_stash_item(0, 7)["item_id"], "ore");
    EXPECT_EQ(guild.get_stash_item("0", "7")["item_id"], "ore");
    EXPECT_TRUE(guild.get_stash_item(0, 8).empty());  // not a record
    EXPECT_TRUE(guild.get_stash_item(1, 7).empty());
    // Reset here so that only the closing message is counted: it must signal once, not once for
    // the flag and again for the emptied tabs.
    changes = 0;
    guild.apply_stash({{"error", "guild_stash_closed"}});
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(guild.stash_open);
    EXPECT_TRUE(guild.stash_tabs.empty());
    // A null list of invites is taken as an empty one.
    EXPECT_EQ(guild.apply_invites({{"invites", nullptr}}).size(), 0u);
}

// Both grids are sized from the wire before anything is laid out by them.
TEST_F(SessionStoresTest, StashAndDepotGridsAreClampedBeforeSizingAnything) {
    // Missing sizes take the defaults of 100 slots and 10 columns; sent ones are held to 1..1000
    // and 1..20. The last row guards the order of the steps: 2^40 cut to 32 bits is 0, so
    // narrowing before the clamp would give 1 slot and not 1000.
    struct Case {
        Value sent;
        std::int64_t slots, cols;
    } cases[] = {
        {Value::object(), 100, 10},
        {{{"slots", -40}, {"cols", -3}}, 1, 1},
        {{{"slots", 0}, {"cols", 0}}, 1, 1},
        {{{"slots", 1000}, {"cols", 20}}, 1000, 20},
        {{{"slots", 1001}, {"cols", 21}}, 1000, 20},
        {{{"slots", std::int64_t{1} << 40}, {"cols", 1 << 20}}, 1000, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent.dump());
        GuildState guild;
        guild.apply_guild_update({{"id", 2}});
        // The same message feeds both stores, so guild stash and depot have to keep the same
        // limits. It is copied because the cases are const in this loop.
        Value stash = c.sent;
        stash["tabs"] = Value::object();
        guild.apply_stash(stash);
        EXPECT_EQ(guild.stash_slots, c.slots);
        EXPECT_EQ(guild.stash_cols, c.cols);
        game::DepotState depot;
        depot.apply_snapshot(stash);
        EXPECT_EQ(depot.slots, c.slots);
        EXPECT_EQ(depot.cols, c.cols);
    }
}

TEST_F(SessionStoresTest, GuildListsFromTheServerAreCutAtTheirCap) {
    Value rows = Value::array();
    // Ids equal the row's index, so the check below can tell which rows were kept: the last one
    // must be MAX_ROWS - 1, and the five after it are gone.
    for (std::size_t i = 0; i < GuildState::MAX_ROWS + 5; ++i) rows.push_back({{"id", static_cast<std::int64_t>(i)}});
    GuildState guild;
    guild.apply_guild_update({{"id", 4}, {"members", rows}});
    EXPECT_EQ(guild.apply_invites({{"invites", rows}}).size(), GuildState::MAX_ROWS);
    EXPECT_EQ(guild.apply_directory({{"guilds", rows}}).size(), GuildState::MAX_ROWS);
    // The same cap holds for members, invites and directory, so one loop checks all three, through
    // pointers to avoid copying the lists.
    for (const Value* list : {&guild.members, &guild.invites, &guild.directory}) {
        ASSERT_EQ(list->size(), GuildState::MAX_ROWS);
        EXPECT_EQ((*list)[0]["id"], 0);  // the first rows, in the server's order
        EXPECT_EQ(list->back()["id"], static_cast<std::int64_t>(GuildState::MAX_ROWS) - 1);
    }
    guild.apply_guild_update({{"id", 4}, {"members", {{{"id", 9}}}}});
    EXPECT_EQ(guild.members.size(), 1u);  // a short list is taken whole
}

// Entries are sorted by status into friends, received and sent. The blocked one lands in none of
// them, so four entries give three.
TEST_F(SessionStoresTest, FriendListsAndPresence) {
    game::FriendsState friends;
    int changes = 0;
    friends.friends_changed.connect([&] { ++changes; });
    friends.apply_friend_list(Value::parse(R"({"friends": [
        {"account_id": 1, "name": "Ala", "status": "accepted", "is_online": false, "last_seen": 5},
        {"account_id": 2, "name": "Bo", "status": "pending_received"},
        {"account_id": 3, "name": "Cy", "status": "pending_sent"},
        {"account_id": 4, "name": "Di", "status": "blocked"}]})"));
    EXPECT_EQ(friends.friends.size() + friends.received.size() + friends.sent.size(), 3u);
    // Presence applies to accepted friends only. Account 2 is a pending request and 0 is nobody,
    // so neither raises a signal and the count stays at the 1 from the list.
    friends.apply_presence(2, true, 5, "Bob");  // only a request: nothing
    friends.apply_presence(0, true, 5, "x");
    EXPECT_EQ(changes, 1);
    // An empty name leaves the known one in place. While a friend is online the channel is the one
    // sent and last_seen is 0, which replaces the earlier 5.
    friends.apply_presence(1, true, 3, "");
    EXPECT_EQ(friends.friends[0]["name"], "Ala");
    EXPECT_EQ(friends.friends[0]["channel_id"], 3);
    EXPECT_EQ(friends.friends[0]["last_seen"], 0);
    // Going offline clears the channel even though the message still says 3, and last_seen is
    // taken from the local clock, in whole seconds, because presence carries no time.
    friends.apply_presence(1, false, 3, "");
    EXPECT_EQ(friends.friends[0]["channel_id"], 0);
    EXPECT_EQ(friends.friends[0]["last_seen"], static_cast<std::int64_t>(std::floor(engine::Clock::unix_time())));
    EXPECT_EQ(friends.name_of(1), "Ala");
    EXPECT_EQ(friends.name_of(2), "");
}

TEST_F(SessionStoresTest, BestiaryCountsAndEntries) {
    game::BestiaryState bestiary;
    std::vector<std::string> changed;
    bestiary.entry_changed.connect([&](const std::string& id) { changed.push_back(id); });
    // The catalog decides what counts. The number 7 becomes "7", whose 0 kills do not make it
    // discovered, and the dragon's 9 kills are ignored, so only the rat is left. The snapshot does
    // not raise entry_changed.
    bestiary.apply_snapshot(Value::parse(R"({"catalog": ["rat", 7], "kills": {"rat": 2.0, "7": 0, "dragon": 9},
        "entries": {"rat": {"id": "rat", "description_key": "RAT"}, "x": {"name": "no id"}}})"));
    EXPECT_EQ(bestiary.catalog, (std::vector<std::string>{"rat", "7"}));
    EXPECT_EQ(bestiary.discovered_count(), 1);  // the dragon is outside the catalog
    // An empty entry beside a new kill count must not wipe the description that is already known.
    bestiary.apply_update({{"monster_id", "rat"}, {"kills", 3}, {"entry", Value::object()}});
    EXPECT_EQ(bestiary.entry_of("rat")["description_key"], "RAT");
    bestiary.apply_update({{"monster_id", 7}, {"kills", 1}});
    // An update without a monster id is dropped without a signal, which is why changed holds only
    // "rat" and "7".
    bestiary.apply_update({{"monster_id", ""}, {"kills", 1}});
    EXPECT_EQ(bestiary.kills_of("7"), 1);
    EXPECT_EQ(bestiary.discovered_count(), 2);
    EXPECT_EQ(changed, (std::vector<std::string>{"rat", "7"}));
    EXPECT_EQ(bestiary.kills_of("unknown"), 0);
}

// The server sends times only now and then, and the store counts on from the moment a state
// arrives: 5000 ms plus 2 s is 7000, which leaves 53000 of 60000.
TEST_F(SessionStoresTest, DungeonClocksRunOnTheMonotonicClock) {
    game::DungeonState dungeon;
    int left = 0;
    dungeon.left.connect([&] { ++left; });
    dungeon.apply_state({{"elapsed_ms", 5000}, {"time_limit_ms", 60000}});
    engine::Clock::advance_seconds(2.0);
    EXPECT_EQ(dungeon.elapsed_ms(), 7000);
    EXPECT_TRUE(dungeon.has_time_limit());
    EXPECT_EQ(dungeon.time_left_ms(), 53000);
    // Completion stops the run's clock and drops the time limit even though one is sent, but
    // starts the countdown to the return: 3000 less 1 s is 2000. After 5 s more it stays at 0 and
    // does not go negative.
    dungeon.apply_state({{"elapsed_ms", 5000}, {"completed", true}, {"return_in_ms", 3000}, {"time_limit_ms", 60000}});
    engine::Clock::advance_seconds(1.0);
    EXPECT_EQ(dungeon.elapsed_ms(), 5000);  // a finished run stands still
    EXPECT_FALSE(dungeon.has_time_limit());
    EXPECT_EQ(dungeon.return_in_ms(), 2000);
    engine::Clock::advance_seconds(5.0);
    EXPECT_EQ(dungeon.return_in_ms(), 0);
    dungeon.clear();
    // The summary may arrive when the run is already gone, and it must still be kept for
    // reopening.
    dungeon.apply_complete({{"name_key", "CRYPT"}, {"return_in_ms", 1000}});  // after the run was cleared
    Value reopened;
    // Connected only after apply_complete(), so what lands in reopened can come only from
    // reopen_summary().
    dungeon.completed.connect([&](const Value& summary) { reopened = summary; });
    dungeon.reopen_summary();
    EXPECT_EQ(reopened["name_key"], "CRYPT");
    dungeon.clear();
    dungeon.clear();
    // Three clears give two signals: clearing again when nothing is left says nothing, so
    // listeners are not told twice that the player left.
    EXPECT_EQ(left, 2);
}

TEST_F(SessionStoresTest, DungeonTexts) {
    using game::DungeonState;
    EXPECT_EQ(DungeonState::format_duration(0), "00:00");
    // Parts of a second are cut off, not rounded, so 59999 ms is still 59 s. The hours appear only
    // from 3600000 ms on and are not padded, and a negative time shows as zero.
    EXPECT_EQ(DungeonState::format_duration(59999), "00:59");
    EXPECT_EQ(DungeonState::format_duration(3600000), "1:00:00");
    EXPECT_EQ(DungeonState::format_duration(36000000), "10:00:00");
    EXPECT_EQ(DungeonState::format_duration(-5), "00:00");
    translate("DUNGEON_ERR_MEMBER_OFFLINE", "%s is offline.");
    translate("DUNGEON_ERR_FULL", "No room.");
    translate("DUNGEON_TRACKER_BOSSES", "Bosses %d/%d");
    translate("DUNGEON_TRACKER_MONSTERS", "Monsters %d/%d");
    // The player's name is put in as it is. Its own "%s%d" must come out untouched, so the text
    // must not be scanned for placeholders again after the name is in.
    EXPECT_EQ(DungeonState::error_text({{"reason", "member_offline"}, {"player", "%s%d"}}), "%s%d is offline.");
    // A text without a placeholder simply ignores the player, and a reason without a translation
    // shows its key, made from the reason in upper case.
    EXPECT_EQ(DungeonState::error_text({{"reason", "full"}, {"player", "Ala"}}), "No room.");
    EXPECT_EQ(DungeonState::error_text({{"reason", "odd"}}), "DUNGEON_ERR_ODD");
    // Monsters get a line only when the run requires all of them; a total that was not sent is
    // shown as 0.
    EXPECT_EQ(DungeonState::progress_lines({{"bosses_killed", 1}, {"bosses_total", 2}}),
              (std::vector<std::string>{"Bosses 1/2"}));
    EXPECT_EQ(DungeonState::progress_lines({{"require_all_monsters", true}, {"monsters_killed", 3}}).back(),
              "Monsters 3/0");
}

TEST_F(SessionStoresTest, WorldClockFractionAtSeveralMomentsAndThroughAPause) {
    game::WorldClock clock;
    EXPECT_FALSE(clock.is_initialized());
    const double now = engine::Clock::unix_time();
    struct Case {
        double anchor_progress, seconds_since_anchor, fraction;
    };
    // The fraction is the anchor's progress plus the elapsed share of a day, wrapped into 0..1.
    // With 7200 s a day, 0.25 + 1800/7200 is 0.5, and 0.9 + 0.2 wraps to 0.1. The last anchor lies
    // in the future: 0.1 - 0.2 wraps to 0.9.
    const Case cases[] = {{0.25, 1800, 0.5}, {0.9, 0.2 * 7200, 0.1}, {0.1, -0.2 * 7200, 0.9}};
    for (const Case& c : cases) {
        clock.apply_clock_state({{"day_duration_seconds", 7200},
                                 {"anchor_unix", now - c.seconds_since_anchor},
                                 {"anchor_progress", c.anchor_progress}},
                                now);
        EXPECT_NEAR(clock.get_progress(), c.fraction, 1e-6) << c.anchor_progress;
    }
    // Still the state of the last case, so 0.9 of a day is hour 21.6.
    EXPECT_NEAR(clock.get_game_hour(), 0.9 * 24, 1e-4);
    // The server runs 100 s ahead: time goes on from its clock.
    clock.apply_clock_state({{"anchor_progress", 0.0}}, now + 100);
    EXPECT_EQ(clock.real_day_duration_seconds(), 7200);  // kept when absent
    // 720 s is a tenth of the day. Without anchor_unix the progress is anchored at the server time
    // passed in, so the 100 s of offset must not add to the fraction, while the server's time
    // becomes now + 100 + 720.
    engine::Clock::advance_seconds(720);
    EXPECT_NEAR(clock.get_progress(), 0.1, 1e-6);
    EXPECT_NEAR(clock.get_server_unix(), now + 820, 1e-3);
    // A paused clock stands at its anchor however long it waits, so the 5000 s have no effect.
    clock.apply_clock_state({{"anchor_progress", 0.3}, {"paused", true}}, now + 820);
    engine::Clock::advance_seconds(5000);
    EXPECT_DOUBLE_EQ(clock.get_progress(), 0.3);
    // A day of 0 s would mean dividing by zero, so the length is raised to 1 s. Half a second is
    // then half a day, and 0.3 + 0.5 gives 0.8.
    clock.apply_clock_state({{"anchor_progress", 0.3}, {"paused", false}, {"day_duration_seconds", 0}},
                            engine::Clock::unix_time());
    EXPECT_EQ(clock.real_day_duration_seconds(), 1);
    engine::Clock::advance_seconds(0.5);
    EXPECT_NEAR(clock.get_progress(), 0.8, 1e-6);
}

TEST_F(SessionStoresTest, ClearSessionResetsQuestsBestiaryGuildFriendsAndDepotOnly) {
    const auto dir = std::filesystem::temp_directory_path() / ("session_stores_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Redirected before Global is added, so that whatever goes into the user data directory during
    // the test ends up in a directory that is deleted at the end.
    engine::Paths::set_user_data_dir(dir);
    engine::ProjectSettings::get().reset();
    tree.add_autoload_new<game::Global>("Global");
    // clear_session() takes no arguments, so the stores are registered in the tree under their
    // names instead of being built as locals.
    auto* quests = tree.add_autoload_new<game::QuestState>("QuestState");
    auto* bestiary = tree.add_autoload_new<game::BestiaryState>("BestiaryState");
    auto* guild = tree.add_autoload_new<GuildState>("GuildState");
    auto* friends = tree.add_autoload_new<game::FriendsState>("FriendsState");
    auto* depot = tree.add_autoload_new<game::DepotState>("DepotState");
    auto* dungeon = tree.add_autoload_new<game::DungeonState>("DungeonState");
    auto* clock = tree.add_autoload_new<game::WorldClock>("WorldClock");
    // Every store gets some content first; without it the checks for emptiness below would pass
    // even if nothing were cleared.
    quests->apply_quest_update({{"quest", {{"id", 1}, {"state", "active"}}}});
    bestiary->apply_update({{"monster_id", "rat"}, {"kills", 1}});
    guild->apply_guild_update({{"id", 3}});
    guild->apply_directory({{"guilds", {{{"name", "Hawks"}}}}});
    friends->apply_friend_list({{"friends", {{{"account_id", 1}, {"status", "accepted"}}}}});
    depot->apply_snapshot({{"tabs", {{"0", {{"3", {{"iid", 1}, {"def", "ore"}}}}}}}});
    ASSERT_TRUE(depot->is_open);
    int depot_signals = 0;
    // Connected after the snapshot has opened the depot, so the counter sees only what
    // clear_session() causes.
    depot->depot_closed.connect([&](const std::string&) { ++depot_signals; });
    depot->depot_changed.connect([&] { ++depot_signals; });
    dungeon->apply_state({{"elapsed_ms", 1}});
    // Paused so that the progress is exactly 0.5 afterwards, whatever time the test itself takes.
    clock->apply_clock_state({{"anchor_progress", 0.5}, {"paused", true}}, engine::Clock::unix_time());
    game::Global::get()->clear_session();
    EXPECT_TRUE(quests->active_ids().empty());
    EXPECT_EQ(bestiary->kills_of("rat"), 0);
    EXPECT_FALSE(guild->has_guild());
    EXPECT_TRUE(guild->directory.empty());
    EXPECT_TRUE(friends->friends.empty());
    EXPECT_FALSE(depot->is_open);
    EXPECT_TRUE(depot->tabs.empty());
    EXPECT_EQ(depot_signals, 0);  // closed quietly: no window to update
    // Dungeon and world clock are the counterpart to the cleared stores: both have to come through
    // with their state.
    EXPECT_TRUE(dungeon->active);  // the next spawn ends the run
    EXPECT_DOUBLE_EQ(clock->get_progress(), 0.5);
    // The path is global and would outlive the test, so it is put back before the directory it
    // names is removed.
    engine::Paths::set_user_data_dir({});
    std::filesystem::remove_all(dir);
}

}  // namespace
