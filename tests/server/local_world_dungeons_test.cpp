// Dungeon runs in the local world, players on real sockets and the world on a manual clock:
// the keeper's list and its refusals, a run played in its own instance of the dungeon's map
// from entry to the summary with the rewards in the bag, the party's vote (with the
// companion's yes, a decline and a time-out), leaving, the time limit, the automatic
// return and a replay.

#include <gtest/gtest.h>

#include <ctime>
#include <set>

#include "tests/server/manual_world_fixture.h"

namespace {

using engine::Value;
using worldtest::cell_of;
using worldtest::ManualWorldTest;
using worldtest::WorldBot;
namespace val = engine::val;

// A bot with a reading position over its inbox. Both `read` and `used` hold indices into
// bot->inbox, so they count messages of all types.
struct Player {
    std::unique_ptr<WorldBot> bot;
    std::int64_t id = 0;
    std::string name;
    std::size_t read = 0;      // where its inbox starts to count
    std::set<std::size_t> used;  // messages of the inbox a test has taken
};

// Fixture for the dungeon tests. join() comes first in each test, because it finds the keeper
// whose id and cell enter_dungeon() and the teleports use. The world's time moves only with the
// manual clock, while messages travel over real sockets, so a step often needs both: advance() to
// let the world act and next() to read what it sent.
class DungeonWorldTest : public ManualWorldTest {
protected:
    // A player in the world beside the keeper; `strong`: a level and a strength no dungeon
    // monster stands against, and nothing wounds it.
    Player join(const std::string& name, bool strong = false) {
        Player p;
        p.name = name;
        p.bot = std::make_unique<WorldBot>(world->auth_url(), world->game_ws());
        // The account is derived from the character's name, so players of one test need different
        // names.
        const std::string account = "acc" + name;
        EXPECT_TRUE(p.bot->sign_in(account, "long enough 1", true));
        // staff() sends gm_command messages, which is what this grant is for; ordinary test
        // players get it too, as they are teleported to the keeper.
        EXPECT_TRUE(world->grant_gm(account));
        p.id = p.bot->create_character(name);
        EXPECT_TRUE(p.bot->connect());
        const std::optional<Value> first = enter(*p.bot, p.id, world->players_in_world());
        EXPECT_TRUE(first);
        if (!first) return p;
        // The keeper's id and cell come from the first update after entering instead of being
        // written into the tests.
        for (const Value& npc : val::get_array(*first, "npcs"))
            if (val::get_string(npc, "npc_id") == "dungeon_keeper") {
                keeper = val::get_int(npc, "id");
                keeper_cell = cell_of(val::get_object(npc, "position"));
            }
        EXPECT_NE(keeper, 0) << "the keeper stands near the spawn";
        // One cell diagonally from the keeper is near enough for its requests; the refusal test
        // uses ten cells as too far.
        staff(p, "teleport", {{"x", keeper_cell.x + 1}, {"y", keeper_cell.y + 1}, {"z", keeper_cell.z}}, "gm_teleport_result");
        if (strong) {
            staff(p, "set_player_stats", {{"player_id", p.id}, {"stats", {{"level", 40}, {"strength", 400}, {"agility", 200},
                                                                           {"dexterity", 200}, {"vitality", 200}}}},
                  "player_stats_update");
            staff(p, "set_godmode", {{"enabled", true}}, "gm_godmode");
        }
        // Lets the set-up's own messages arrive before the reading position moves to the end of
        // the inbox, so next() does not return them to a test.
        advance(200);
        p.read = p.bot->inbox.size();
        return p;
    }
    // Sends one staff command and waits for its answer, so the effect is in place before the next
    // step. `params` is taken by value because the command name is added to it. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    void staff(Player& p, const std::string& command, Value params, const std::string& answer) {
        params["command"] = command;
        ASSERT_TRUE(p.bot->send("gm_command", params));
        ASSERT_TRUE(p.bot->wait_for(answer, 3000)) << command;
    }
    // The first message of that type not yet taken, in the order they came, waiting for one if need be.
    std::optional<Value> next(Player& p, const std::string& type, int ms = 2000,
                              const std::function<bool(const Value&)>& accept = {}) {
        // The deadline runs on real time and the world's clock is not moved here. A message that
        // depends on world time needs an advance() before or between the calls.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            // The scan starts over at `read` each round. Messages that fail the type or `accept`
            // are not marked, so a later call can still take them: asking for a completed
            // dungeon_state leaves an earlier uncompleted one in place.
            for (std::size_t i = p.read; i < p.bot->inbox.size(); ++i)
                if (!p.used.contains(i) && p.bot->inbox[i].type == type && (!accept || accept(p.bot->inbox[i].data))) {
                    p.used.insert(i);
                    return p.bot->inbox[i].data;
                }
            // Checked after the scan, so what the last wait read is still looked at, and even a
            // wait of 0 ms searches the inbox once.
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            (void)p.bot->wait_for("~", 20);  // reads what arrives meanwhile
        }
    }
    // True when no message of that type came that a test has not taken (within a short wait).
    bool none(Player& p, const std::string& type) {
        (void)p.bot->wait_for("~", 60);
        // Looks only at messages from `read` on that next() has not taken, so an expected message
        // has to be taken before its type can be tested for absence.
        for (std::size_t i = p.read; i < p.bot->inbox.size(); ++i)
            if (!p.used.contains(i) && p.bot->inbox[i].type == type) return false;
        return true;
    }
    // Everything that came so far counts as taken.
    void forget(Player& p) {
        (void)p.bot->wait_for("~", 30);
        p.read = p.bot->inbox.size();
        p.used.clear();
    }
    // Asks for entry and returns the keeper's answer; a negative `npc` stands for the keeper
    // join() found. If no answer comes, the failure is recorded and an empty object returned. For
    // a player alone "ok" means the run has begun; in a party it means only that the vote is open.
    Value enter_dungeon(Player& p, const std::string& dungeon, std::int64_t npc = -1) {
        EXPECT_TRUE(p.bot->send("npc_dungeon_enter", {{"npc_id", npc < 0 ? keeper : npc}, {"dungeon_id", dungeon}}));
        const std::optional<Value> result = next(p, "npc_dungeon_result");
        EXPECT_TRUE(result);
        return result.value_or(Value::object());
    }
    // Builds the party one member at a time: invite, wait for the invitation, accept, then wait
    // until the leader is told of the new member. Without that last wait a dungeon request could
    // be served while the party is still incomplete.
    void party(Player& leader, const std::vector<Player*>& members, bool with_lyra) {
        ASSERT_TRUE(leader.bot->send("party_create", {{"name", "Delvers"}}));
        for (Player* m : members) {
            ASSERT_TRUE(leader.bot->send("party_invite_request", {{"target_name", m->name}}));
            ASSERT_TRUE(next(*m, "party_invite_event"));
            ASSERT_TRUE(m->bot->send("party_accept", {{"sender_name", leader.name}}));
            // Updates that do not list this member yet are passed over, so an earlier change of
            // the party can't end the wait.
            ASSERT_TRUE(next(leader, "party_update_event", 2000, [&](const Value& party) {
                for (const Value& member : val::get_array(party, "members"))
                    if (val::get_int(member, "player_id") == m->id) return true;
                return false;
            }));
        }
        if (with_lyra) {
            ASSERT_TRUE(leader.bot->send("party_invite_request", {{"target_name", "Lyra"}}));
            // She answers a moment after the invitation is served.
            bool joined = false;
            // At most 30 rounds of 200 ms, so she has 6 seconds of world time to join; each round
            // also waits up to 50 ms of real time for the update.
            for (int i = 0; i < 30 && !joined; ++i) {
                advance(200);
                // Two members are the leader and Lyra, which fits a party made with no other
                // guests.
                joined = next(leader, "party_update_event", 50,
                              [](const Value& party) { return val::get_array(party, "members").size() >= 2; })
                             .has_value();
            }
            ASSERT_TRUE(joined);
        }
    }
    // Fights the run's monsters one after the other until each has fallen (or `seconds` pass).
    void clear(Player& p, int seconds = 240) {
        // Each round is one second of world time. The first living monster in the list becomes the
        // target and the attack is sent again every round, so the next one is taken on as soon as
        // one has fallen.
        for (int second = 0; second < seconds; ++second) {
            std::int64_t prey = 0;
            for (const lw::WorldSim::MonsterInfo& m : world->dungeon_monsters(p.id))
                if (!m.dead && prey == 0) prey = m.id;
            // Also returns when the player is no longer in a run, and the loop can simply run out
            // of time. A return therefore doesn't prove a cleared dungeon, and the tests wait for
            // dungeon_complete afterwards.
            if (prey == 0 || !world->dungeon_run_of(p.id)) return;
            ASSERT_TRUE(p.bot->send("attack", {{"target_id", prey}, {"target_type", "monster"}}));
            (void)p.bot->wait_for("~", 5);
            advance(1000);
        }
    }
    // The day number since 1970 in UTC, by integer division: 172,800 seconds give day 2. It is
    // read from the system clock, so advancing the manual clock does not move a test to another
    // day.
    static std::int64_t today() { return static_cast<std::int64_t>(std::time(nullptr)) / 86'400; }

    // Zero until a join() has seen the keeper; join() reports a failure if it is still zero
    // afterwards.
    std::int64_t keeper = 0;
    lw::Cell keeper_cell;
};

TEST_F(DungeonWorldTest, TheKeeperListsItsDungeonsWithTheCharactersOwnFigures) {
    Player hero = join("Hero");
    // One entry and one clear of 95 seconds are written straight into the database, so the figures
    // expected below are known without playing a run. An entry and a clear are separate records.
    ASSERT_TRUE(world->database().count_dungeon_entry(hero.id, "echo_halls", today()));
    ASSERT_TRUE(world->database().record_dungeon_clear(hero.id, "echo_halls", 95'000));
    ASSERT_TRUE(hero.bot->send("npc_talk_request", {{"npc_id", keeper}, {"topic_id", ""}}));
    const auto greeting = next(hero, "npc_talk_response");
    ASSERT_TRUE(greeting);
    EXPECT_TRUE(val::get_bool(*greeting, "has_dungeons"));
    EXPECT_EQ(val::get_string(*greeting, "name_key"), "NPC_NAME_DUNGEON_KEEPER");

    ASSERT_TRUE(hero.bot->send("npc_dungeon_request", {{"npc_id", keeper}}));
    const auto listed = next(hero, "npc_dungeon_response");
    ASSERT_TRUE(listed);
    EXPECT_EQ(val::get_int(*listed, "npc_id"), keeper);
    EXPECT_FALSE(val::get_bool(*listed, "in_party"));
    EXPECT_FALSE(val::get_bool(*listed, "leader"));
    const Value& dungeons = val::get_array(*listed, "dungeons");
    // The checks below go by position, echo_halls first and the second dungeon after it, so the
    // count has to hold before indexing.
    ASSERT_EQ(dungeons.size(), 2u) << listed->dump();
    const Value& halls = dungeons[0];
    EXPECT_EQ(val::get_string(halls, "id"), "echo_halls");
    EXPECT_EQ(val::get_string(halls, "name_key"), "DUNGEON_NAME_ECHO_HALLS");
    EXPECT_EQ(val::get_int(halls, "daily_limit"), 3);
    EXPECT_EQ(val::get_int(halls, "used_today"), 1);
    EXPECT_EQ(val::get_int(halls, "clears"), 1);
    EXPECT_EQ(val::get_int(halls, "best_time_ms"), 95'000);
    EXPECT_EQ(val::get_int(halls, "time_limit_minutes"), 15);
    EXPECT_FALSE(val::get_bool(halls, "require_all_monsters"));
    const Value& rewards = val::get_object(halls, "rewards");
    EXPECT_EQ(val::get_int(rewards, "gold"), 250);
    ASSERT_EQ(val::get_array(rewards, "items").size(), 2u);
    EXPECT_EQ(val::get_int(val::get_array(rewards, "items")[0], "quantity"), 3);
    // The second item is given by chance, which is why the solo run's test looks only for the
    // first one, the three potions.
    EXPECT_DOUBLE_EQ(val::get_float(val::get_array(rewards, "items")[1], "chance"), 40.0);
    const Value& depths = dungeons[1];
    EXPECT_TRUE(val::get_bool(depths, "unlimited"));
    EXPECT_TRUE(val::get_bool(depths, "require_all_monsters"));
    // The entry and the clear written above belong to echo_halls; the figures of one dungeon must
    // not show up in another.
    EXPECT_EQ(val::get_int(depths, "used_today"), 0);
    EXPECT_EQ(val::get_int(depths, "clears"), 0);

    // An unknown NPC has no list.
    ASSERT_TRUE(hero.bot->send("npc_dungeon_request", {{"npc_id", 999'999}}));
    const auto refused = next(hero, "error");
    ASSERT_TRUE(refused);
    EXPECT_EQ(val::get_string(*refused, "code"), "NOT_FOUND");
}

TEST_F(DungeonWorldTest, EntryRefusalsNameTheirReasonAndTheMemberConcerned) {
    Player lead = join("Lead");
    Player member = join("Member");
    Player busy = join("Busy");
    Player tired = join("Tired");
    // A player alone goes in at once, without a vote. Busy has to enter before joining the party,
    // where only the leader may ask and the others would have to vote.
    ASSERT_TRUE(val::get_bool(enter_dungeon(busy, "echo_halls"), "ok"));  // alone, before any party
    // Three entries use up the daily limit of 3 for echo_halls; they are only counted in the
    // database, not played.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(world->database().count_dungeon_entry(tired.id, "echo_halls", today()));
    // `player` is the name the refusal must carry, empty where the reason concerns no particular
    // member. `what` labels a failing row.
    struct Case {
        const char* what;
        Player* who;
        std::string dungeon;
        std::int64_t npc;  // -1: the keeper
        const char* reason;
        std::string player;
    };
    // A refusal changes nothing for the asker, so Lead can serve several rows and is still free to
    // form the party afterwards.
    const Case alone[] = {
        {"an id no keeper offers", &lead, "no_such_place", -1, "unknown_dungeon", ""},
        {"an overlong id", &lead, std::string(300, 'x'), -1, "unknown_dungeon", ""},
        {"an NPC that is no keeper", &lead, "echo_halls", 999'999, "unknown_dungeon", ""},
        {"a level below the dungeon's", &lead, "magma_depths", -1, "level", "Lead"},
        {"no entries left today", &tired, "echo_halls", -1, "no_entries", "Tired"},
        {"already inside a run", &busy, "echo_halls", -1, "member_busy", "Busy"},
    };
    for (const Case& c : alone) {
        const Value result = enter_dungeon(*c.who, c.dungeon, c.npc);
        EXPECT_FALSE(val::get_bool(result, "ok")) << c.what;
        EXPECT_EQ(val::get_string(result, "reason"), c.reason) << c.what;
        EXPECT_EQ(val::get_string(result, "player"), c.player) << c.what;
    }
    // In a party: only its leader asks, and every member must be free to go.
    party(lead, {&member, &busy}, false);
    // The same request fails for two reasons: Member may not ask at all, while Lead may, but has
    // Busy in the party, and the answer then names Busy and not the asker.
    const Case together[] = {
        {"a member who is not the leader", &member, "echo_halls", -1, "not_leader", ""},
        {"a member inside another run", &lead, "echo_halls", -1, "member_busy", "Busy"},
    };
    for (const Case& c : together) {
        const Value result = enter_dungeon(*c.who, c.dungeon, c.npc);
        EXPECT_FALSE(val::get_bool(result, "ok")) << c.what;
        EXPECT_EQ(val::get_string(result, "reason"), c.reason) << c.what;
        EXPECT_EQ(val::get_string(result, "player"), c.player) << c.what;
    }
    EXPECT_FALSE(world->dungeon_run_of(lead.id));
    EXPECT_FALSE(world->dungeon_run_of(member.id));
    EXPECT_TRUE(none(lead, "dungeon_ready")) << "a refused entry starts no vote";
    // Far from the keeper the request is refused too.
    staff(lead, "teleport", {{"x", keeper_cell.x + 10}, {"y", keeper_cell.y}, {"z", keeper_cell.z}}, "gm_teleport_result");
    advance(200);
    // Busy is still in the party and in a run, yet the answer is too_far and not member_busy: the
    // distance is judged before the members.
    EXPECT_EQ(val::get_string(enter_dungeon(lead, "echo_halls"), "reason"), "too_far");
}

TEST_F(DungeonWorldTest, ASoloRunIsClearedWithTheRewardsInTheBagAndTheTimesStored) {
    Player hero = join("Solo", true);
    // Taken before the run, so the reward is checked as a difference and not against a fixed
    // purse.
    const std::int64_t gold_before = world->database().gold(hero.id);
    ASSERT_TRUE(val::get_bool(enter_dungeon(hero, "echo_halls"), "ok"));
    const auto first = next(hero, "dungeon_state");
    ASSERT_TRUE(first);
    EXPECT_EQ(val::get_string(*first, "name_key"), "DUNGEON_NAME_ECHO_HALLS");
    EXPECT_FALSE(val::get_bool(*first, "completed"));
    EXPECT_EQ(val::get_int(*first, "bosses_total"), 1);
    EXPECT_EQ(val::get_int(*first, "bosses_killed"), 0);
    // The boss is counted apart from the monsters: 3 and 1 here make the 4 found in the instance
    // below.
    EXPECT_EQ(val::get_int(*first, "monsters_total"), 3);
    EXPECT_EQ(val::get_int(*first, "time_limit_ms"), 15 * 60'000);
    ASSERT_TRUE(world->dungeon_run_of(hero.id));
    advance(100);
    // Only an update with a "map" entry tells of a change of map; other updates are passed over.
    const auto arrived = next(hero, "aoi_update", 2000, [](const Value& u) { return val::has(u, "map"); });
    ASSERT_TRUE(arrived) << "the client is told of the new map";
    EXPECT_EQ(val::get_string(val::get_object(*arrived, "map"), "name"), "bigdungeon");
    EXPECT_EQ(val::get_int(val::get_object(*arrived, "map"), "id"), 3);
    const std::vector<lw::WorldSim::MonsterInfo> inside = world->dungeon_monsters(hero.id);
    EXPECT_EQ(inside.size(), 4u) << "three slimes and the warden, in an instance of their own";
    bool town_wolf = false;
    for (const auto& m : world->monsters()) town_wolf = town_wolf || m.kind == "wolf";
    EXPECT_TRUE(town_wolf) << "the town keeps its own monsters";

    clear(hero);
    const auto summary = next(hero, "dungeon_complete", 3000);
    ASSERT_TRUE(summary) << "the warden fell";
    EXPECT_EQ(val::get_string(*summary, "name_key"), "DUNGEON_NAME_ECHO_HALLS");
    // The time left until the automatic return. More than 50 seconds must remain, and the advance
    // of 61 seconds further down goes past it.
    EXPECT_GT(val::get_int(*summary, "return_in_ms"), 50'000);
    const Value& stats = val::get_object(*summary, "stats");
    // At least one, since this dungeon does not require all monsters: the summary is due when the
    // warden falls, however many slimes still stand.
    EXPECT_GE(val::get_int(stats, "killed"), 1);
    EXPECT_GT(val::get_int(stats, "duration_ms"), 0);
    EXPECT_GT(val::get_int(stats, "damage_dealt"), 0);
    EXPECT_EQ(val::get_int(val::get_object(*summary, "rewards"), "gold"), 250);
    const Value& members = val::get_array(*summary, "members");
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(val::get_int(members[0], "player_id"), hero.id);
    // A first clear has nothing to beat, so it is a record, and the best time equals this run's
    // duration.
    EXPECT_TRUE(val::get_bool(members[0], "new_record"));
    EXPECT_EQ(val::get_int(members[0], "best_time_ms"), val::get_int(stats, "duration_ms"));
    bool potions = false;
    for (const Value& item : val::get_array(members[0], "items"))
        potions = potions || (val::get_string(item, "item_id") == "health_potion" && val::get_int(item, "count") == 3);
    EXPECT_TRUE(potions) << "a certain reward is always given: " << summary->dump();
    // The completed state and the rewards reached the bag and the store.
    const auto done = next(hero, "dungeon_state", 2000, [](const Value& s) { return val::get_bool(s, "completed"); });
    ASSERT_TRUE(done);
    EXPECT_EQ(val::get_int(*done, "bosses_killed"), 1);
    bool in_bag = false;
    for (const lw::ItemRow& row : world->database().inventory(hero.id)) in_bag = in_bag || row.def == "health_potion";
    EXPECT_TRUE(in_bag);
    // At least 250 more, which leaves room for gold gained in the run besides the reward.
    EXPECT_GE(world->database().gold(hero.id), gold_before + 250);
    const lw::DungeonRecord record = world->database().dungeon_record(hero.id, "echo_halls", today());
    EXPECT_EQ(record.used_today, 1);
    EXPECT_EQ(record.clears, 1);
    EXPECT_EQ(record.best_time_ms, val::get_int(stats, "duration_ms"));

    // A while later the party is sent back to town on its own.
    advance(61'000);
    ASSERT_TRUE(next(hero, "dungeon_left"));
    EXPECT_FALSE(world->dungeon_run_of(hero.id));
    const auto home = world->player_state(hero.id);
    ASSERT_TRUE(home);
    EXPECT_EQ(home->cell.z, world->spawn_cell().z);
    // The return need not land on the spawn cell itself; up to two cells away is accepted.
    EXPECT_LE(lw::cell_distance(home->cell, world->spawn_cell()), 2);
    // The update that named the dungeon's map is already taken, so this finds the later one, for
    // the town.
    const auto town = next(hero, "aoi_update", 2000, [](const Value& u) { return val::has(u, "map"); });
    ASSERT_TRUE(town);
    EXPECT_EQ(val::get_string(val::get_object(*town, "map"), "name"), "radezedore");
}

TEST_F(DungeonWorldTest, APartyEntersOnceEveryMemberVotedAndLyraSaysYesOnHerOwn) {
    Player lead = join("Leader");
    party(lead, {}, true);
    // A pair: `first` is her own player id, and `second` is compared below with the leader's id.
    const auto lyra = world->companion("Lyra");
    ASSERT_TRUE(lyra);
    ASSERT_TRUE(val::get_bool(enter_dungeon(lead, "echo_halls"), "ok"));
    const auto check = next(lead, "dungeon_ready");
    ASSERT_TRUE(check);
    EXPECT_EQ(val::get_string(*check, "kind"), "entry");
    EXPECT_EQ(val::get_string(*check, "name_key"), "DUNGEON_NAME_ECHO_HALLS");
    EXPECT_EQ(val::get_int(*check, "expires_in_ms"), 30'000);
    ASSERT_EQ(val::get_array(*check, "members").size(), 2u);
    for (const Value& m : val::get_array(*check, "members")) {
        // Asking for the dungeon does not count as a vote: the leader starts as not ready too and
        // has to accept below.
        EXPECT_FALSE(val::get_bool(m, "ready"));
        EXPECT_GT(val::get_int(m, "max_hp"), 0);
        EXPECT_FALSE(val::get_string(val::get_object(m, "outfit"), "id").empty());
    }
    EXPECT_FALSE(world->dungeon_run_of(lead.id)) << "no one goes in before the vote";
    // Her yes is restated to the party.
    advance(1200);
    const auto restated = next(lead, "dungeon_ready");
    ASSERT_TRUE(restated);
    // Exactly one yes at this point, Lyra's. The leader's is still open, which shows that she does
    // not wait for it.
    for (const Value& m : val::get_array(*restated, "members"))
        EXPECT_EQ(val::get_bool(m, "ready"), val::get_int(m, "player_id") == lyra->first);
    ASSERT_TRUE(lead.bot->send("dungeon_ready_vote", {{"accept", true}}));
    const auto result = next(lead, "dungeon_ready_result");
    ASSERT_TRUE(result);
    EXPECT_TRUE(val::get_bool(*result, "ok")) << result->dump();
    ASSERT_TRUE(next(lead, "dungeon_state"));
    const auto run = world->dungeon_run_of(lead.id);
    ASSERT_TRUE(run);
    // Both are in the same run, not in two instances of the same dungeon. The comparison holds for
    // a real id because `run` was asserted first.
    EXPECT_EQ(world->dungeon_run_of(lyra->first), run) << "she follows her leader in";
    advance(2000);
    // After two seconds inside she must still belong to the leader and stand on the same floor;
    // entering must not break the following.
    EXPECT_EQ(world->companion("Lyra")->second, lead.id);
    const auto near_lead = world->player_state(lyra->first);
    ASSERT_TRUE(near_lead);
    EXPECT_EQ(near_lead->cell.z, world->player_state(lead.id)->cell.z);
    // Leaving alone: she does not stay behind, and the run ends.
    ASSERT_TRUE(lead.bot->send("dungeon_leave"));
    ASSERT_TRUE(next(lead, "dungeon_left"));
    EXPECT_FALSE(world->dungeon_run_of(lead.id));
    EXPECT_FALSE(world->dungeon_run_of(lyra->first));
}

TEST_F(DungeonWorldTest, AVoteEndsOnADeclineOrWhenItsTimeRunsOut) {
    Player lead = join("Asker");
    Player other = join("Other");
    party(lead, {&other}, false);
    struct Case {
        const char* what;
        bool decline;
        const char* reason;
        std::string player;
    };
    const Case cases[] = {
        {"the other member declines", true, "declined", "Other"},
        {"nobody votes within the time", false, "expired", ""},
    };
    // Both cases use the same party, one after the other, so the first must end with its vote
    // closed and nobody inside, or the second request would be refused.
    for (const Case& c : cases) {
        ASSERT_TRUE(val::get_bool(enter_dungeon(lead, "echo_halls"), "ok")) << c.what;
        ASSERT_TRUE(next(other, "dungeon_ready")) << c.what << ": every member is asked";
        ASSERT_TRUE(next(lead, "dungeon_ready")) << c.what;
        ASSERT_TRUE(lead.bot->send("dungeon_ready_vote", {{"accept", true}}));
        // The opening message shows the leader as not ready, so the predicate waits for a later
        // one in which that vote has been counted.
        ASSERT_TRUE(next(other, "dungeon_ready", 2000, [&](const Value& check) {
            for (const Value& m : val::get_array(check, "members"))
                if (val::get_int(m, "player_id") == lead.id) return val::get_bool(m, "ready");
            return false;
        })) << c.what << ": a vote is restated to everyone";
        // A decline ends the vote as soon as the message is served, so the clock stays put; the
        // time-out needs VOTE_MS and a little more. The unbraced else is fine because gtest's
        // macros are built to stand inside an if.
        if (c.decline) ASSERT_TRUE(other.bot->send("dungeon_ready_vote", {{"accept", false}}));
        else advance(lw::DungeonReadyCheck::VOTE_MS + 200);
        // Both get the same result, with the decliner's name for a decline and no name for a
        // time-out.
        for (Player* p : {&lead, &other}) {
            const auto result = next(*p, "dungeon_ready_result");
            ASSERT_TRUE(result) << c.what;
            EXPECT_FALSE(val::get_bool(*result, "ok")) << c.what;
            EXPECT_EQ(val::get_string(*result, "reason"), c.reason) << c.what;
            EXPECT_EQ(val::get_string(*result, "player"), c.player) << c.what;
        }
        EXPECT_FALSE(world->dungeon_run_of(lead.id)) << c.what;
        // A daily entry is counted when a run begins, so a failed vote costs none.
        EXPECT_EQ(world->database().dungeon_record(lead.id, "echo_halls", today()).used_today, 0) << c.what;
        // A vote after the end changes nothing.
        ASSERT_TRUE(other.bot->send("dungeon_ready_vote", {{"accept", true}}));
        // Gives the world time to act on the late yes, so the check below would notice a run
        // started by it.
        advance(200);
        EXPECT_FALSE(world->dungeon_run_of(other.id)) << c.what;
    }
}

TEST_F(DungeonWorldTest, LeavingAndTheTimeLimitBringThePlayerBackToTown) {
    Player hero = join("Walker");
    const lw::Cell before = world->player_state(hero.id)->cell;
    // Leaving without being in a run is refused, and the reason comes in a dungeon_ready_result,
    // the message that also reports votes.
    ASSERT_TRUE(hero.bot->send("dungeon_leave"));
    const auto outside = next(hero, "dungeon_ready_result");
    ASSERT_TRUE(outside);
    EXPECT_EQ(val::get_string(*outside, "reason"), "not_in_dungeon");

    ASSERT_TRUE(val::get_bool(enter_dungeon(hero, "echo_halls"), "ok"));
    ASSERT_TRUE(next(hero, "dungeon_state"));
    // The floor tells the places apart: an instance has a z of its own, different from the town's.
    EXPECT_NE(world->player_state(hero.id)->cell.z, before.z) << "inside, on the dungeon's floor";
    advance(500);
    ASSERT_TRUE(hero.bot->send("dungeon_leave"));
    ASSERT_TRUE(next(hero, "dungeon_left"));
    EXPECT_FALSE(world->dungeon_run_of(hero.id));
    EXPECT_EQ(world->player_state(hero.id)->cell.z, world->spawn_cell().z);
    // The instance's cells are never stored as the character's place.
    advance(200);
    // Read from the database and not from the live world: a stored instance cell would put the
    // character in a place that ends with the run.
    const auto row = world->database().character(hero.id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->z, world->spawn_cell().z);

    // The time limit ends a run that is not cleared.
    staff(hero, "teleport", {{"x", keeper_cell.x + 1}, {"y", keeper_cell.y + 1}, {"z", keeper_cell.z}}, "gm_teleport_result");
    advance(200);
    ASSERT_TRUE(val::get_bool(enter_dungeon(hero, "echo_halls"), "ok"));
    ASSERT_TRUE(next(hero, "dungeon_state"));
    // One jump of the clock with a single tick. The limit is 900,000 ms; entering moved no time,
    // so this stands at 899,000 with the run still open, and the 1,100 ms that follow reach
    // 900,100.
    clock_ms += 15 * 60'000 - 1000;
    world->tick_now();
    EXPECT_TRUE(world->dungeon_run_of(hero.id)) << "a second before the limit";
    advance(1100);
    ASSERT_TRUE(next(hero, "dungeon_left"));
    EXPECT_FALSE(world->dungeon_run_of(hero.id));
    // Both entries count, the one left early and the one that ran out of time, while neither
    // counts as a clear.
    EXPECT_EQ(world->database().dungeon_record(hero.id, "echo_halls", today()).used_today, 2);
    EXPECT_EQ(world->database().dungeon_record(hero.id, "echo_halls", today()).clears, 0);
}

TEST_F(DungeonWorldTest, AClearedRunIsPlayedAgainAfterItsReplayCheck) {
    Player hero = join("Again", true);
    ASSERT_TRUE(val::get_bool(enter_dungeon(hero, "echo_halls"), "ok"));
    const auto first_run = world->dungeon_run_of(hero.id);
    ASSERT_TRUE(first_run);
    // A replay is refused while the run is not cleared, and the refusal must not disturb the run,
    // which is then played to its end.
    ASSERT_TRUE(hero.bot->send("dungeon_replay"));
    const auto early = next(hero, "dungeon_ready_result");
    ASSERT_TRUE(early);
    EXPECT_EQ(val::get_string(*early, "reason"), "not_completed");
    clear(hero);
    ASSERT_TRUE(next(hero, "dungeon_complete", 3000));

    ASSERT_TRUE(hero.bot->send("dungeon_replay"));
    // A player alone has to confirm a replay by vote, unlike a first entry, which begins at once.
    const auto check = next(hero, "dungeon_ready");
    ASSERT_TRUE(check);
    EXPECT_EQ(val::get_string(*check, "kind"), "replay");
    ASSERT_TRUE(hero.bot->send("dungeon_ready_vote", {{"accept", true}}));
    const auto result = next(hero, "dungeon_ready_result");
    ASSERT_TRUE(result);
    EXPECT_TRUE(val::get_bool(*result, "ok")) << result->dump();
    ASSERT_TRUE(next(hero, "dungeon_left")) << "the cleared run is left first";
    const auto fresh = next(hero, "dungeon_state");
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(val::get_bool(*fresh, "completed"));
    EXPECT_EQ(val::get_int(*fresh, "bosses_killed"), 0);
    const auto second_run = world->dungeon_run_of(hero.id);
    ASSERT_TRUE(second_run);
    // The run's id is what proves a new instance; the same dungeon reset in place would keep the
    // old one.
    EXPECT_NE(*second_run, *first_run);
    EXPECT_EQ(world->dungeon_monsters(hero.id).size(), 4u) << "a new instance with every monster standing";
    // The replay costs a daily entry like any other run, so two of the three are used.
    EXPECT_EQ(world->database().dungeon_record(hero.id, "echo_halls", today()).used_today, 2);
}

}  // namespace
