// The staff service of the local world as scripted players see it: a staff account (Ann,
// given the right by the world), a player without it (Bob), the companion Lyra in the world
// and Brom, a stored companion who never enters. Every command of a player without the
// right is refused and changes nothing; staff commands are checked on the server.

#include <gtest/gtest.h>


#include "server/game/moderation_rules.h"
#include "tests/server/staff_world_fixture.h"

namespace {

using engine::Value;
using worldtest::WorldBot;
namespace val = engine::val;

// Adds the stored companion Brom to the shared staff world. He gives the tests a target that is
// neither staff nor online, so a change to him can be read straight from the database.
class StaffWorldTest : public worldtest::StaffWorldFixture {
protected:
    void SetUp() override {
        StaffWorldFixture::SetUp();
        // A failed assertion in the base SetUp returns only from that function. Without this check
        // the lines below would go on with a world that may not have started.
        if (HasFatalFailure()) return;
        // The name is compared once more, so a row that merely resembles "Brom" is not taken.
        for (const lw::CharacterRow& row : world->database().characters_named("Brom", 4))
            if (row.name == "Brom") brom = row.id;
        ASSERT_NE(brom, 0);
    }

    // Character id of Brom; 0 until SetUp has found him.
    std::int64_t brom = 0;
};

// Bob sends the commands with parameters that mostly name a real target, Ann. The state is read
// before the first command and compared after the last, so a command that was refused in words but
// carried out anyway is caught.
TEST_F(StaffWorldTest, EveryCommandOfAPlayerWithoutTheRightIsRefusedAndChangesNothing) {
    const std::int64_t a = ids["Ann"];
    const std::size_t ann_items = world->database().inventory(a).size();
    const lw::Cell bob_cell = world->player_state(ids["Bob"])->cell;
    // Most refusals come as a general error with the code FORBIDDEN. event_start and
    // spectate_player answer in their own message types and give the reason "forbidden" in lower
    // case, so each case names the message to wait for.
    struct Case {
        const char* command;
        Value params;
        const char* answer;  // the message Bob gets
    };
    const Case cases[] = {
        {"set_godmode", {{"enabled", true}}, "error"},
        {"set_time", {{"hour", 3.5}}, "error"},
        {"set_paused", {{"paused", true}}, "error"},
        {"set_day_duration", {{"day_duration_seconds", 120.0}}, "error"},
        {"reset_time", Value::object(), "error"},
        {"list_maps", Value::object(), "error"},
        {"list_items", Value::object(), "error"},
        {"list_monsters", Value::object(), "error"},
        {"get_player_stats", {{"player_id", a}}, "error"},
        {"set_player_stats", {{"player_id", a}, {"stats", {{"level", 99}}}}, "error"},
        {"give_item", {{"player_id", a}, {"item_def_id", "health_potion"}, {"amount", 1}}, "error"},
        {"summon_monster", {{"monster_id", "slime"}}, "error"},
        {"teleport", {{"map_id", 1}, {"x", 0}, {"y", 0}, {"z", 0}}, "error"},
        {"goto_next", {{"map_id", 1}}, "error"},
        {"goto", {{"map_id", 1}, {"query", "Ann"}}, "error"},
        {"summon_player", {{"player_id", a}}, "error"},
        {"moderation_status", {{"player_id", a}}, "error"},
        {"moderation_list", Value::object(), "error"},
        {"ban", {{"player_id", a}, {"reason", "spite"}, {"duration", "1h"}}, "error"},
        {"mute", {{"player_id", a}, {"reason", "spite"}, {"duration", "1h"}}, "error"},
        {"kick", {{"player_id", a}, {"reason", "spite"}}, "error"},
        {"event_start", Value::object(), "gm_event_result"},
        {"spectate_player", {{"player_id", a}}, "gm_spectate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const std::optional<Value> answer = command(*bob, c.command, c.params, c.answer);
        ASSERT_TRUE(answer);
        // The answer is made a std::string because comparing two char pointers would compare
        // addresses and not text.
        if (std::string(c.answer) == "error") EXPECT_EQ(val::get_string(*answer, "code"), "FORBIDDEN");
        else EXPECT_EQ(val::get_string(*answer, "reason"), "forbidden");
    }
    // Three ticks, so that an effect which only shows on a later tick would be seen by the checks
    // below.
    advance(300);
    EXPECT_EQ(world->database().inventory(a).size(), ann_items);
    // Would differ if one of the teleport or goto commands had moved Bob.
    EXPECT_EQ(world->player_state(ids["Bob"])->cell, bob_cell);
    // Measures are kept by account, so Ann's character is first traced to hers. An empty result
    // covers ban, mute and kick together.
    EXPECT_TRUE(world->database().measures_of(world->database().character(a)->account_id, 10).empty());
    EXPECT_FALSE(bob->closed());
    EXPECT_FALSE(ann->closed());
    EXPECT_FALSE(world->clock_plan().paused());
}

TEST_F(StaffWorldTest, MeasuresNeedAnotherNonStaffTargetAReasonAndAKnownDuration) {
    // Gives Bob the right as well, because the "staff" refusal needs a staff target other than Ann
    // herself.
    ASSERT_TRUE(world->grant_gm("bob"));  // a second member of staff
    struct Case {
        const char* measure;
        std::int64_t target;
        const char* reason;
        const char* duration;
        const char* refusal;
    };
    // One byte over the limit. It is a named string because the cases below keep only a pointer
    // into it, so it has to live as long as they do.
    const std::string overlong(lw::ModerationRules::MAX_REASON_BYTES + 1, 'x');
    // The first case breaks two rules, since Ann is herself staff, and shows that "self" is
    // answered before "staff". A reason of blanks counts as none. "2h" is refused although "1h" is
    // accepted elsewhere: durations come from a fixed set and are not worked out. A mute needs a
    // duration, while kick and unban are refused here for other reasons.
    const Case cases[] = {
        {"ban", ids["Ann"], "testing", "1h", "self"},
        {"mute", ids["Bob"], "testing", "1h", "staff"},
        {"kick", 999999, "testing", "", "not_found"},
        {"ban", brom, "   ", "1h", "reason_required"},
        {"ban", brom, overlong.c_str(), "1h", "reason_too_long"},
        {"ban", brom, "testing", "2h", "invalid_duration"},
        {"mute", brom, "testing", "", "invalid_duration"},
        {"unban", brom, "testing", "", "invalid_target"},  // nothing to lift
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.measure) + " " + c.refusal);
        const std::optional<Value> answer =
            command(*ann, c.measure, {{"player_id", c.target}, {"reason", c.reason}, {"duration", c.duration}},
                    "gm_moderation_result");
        ASSERT_TRUE(answer);
        EXPECT_FALSE(val::get_bool(*answer, "ok"));
        EXPECT_EQ(val::get_string(*answer, "reason"), c.refusal);
    }
    const std::int64_t brom_account = world->database().character(brom)->account_id;
    // Brom was the target of five of the refused commands, and none of them may have left a row on
    // his account.
    EXPECT_TRUE(world->database().measures_of(brom_account, 10).empty());
}

// The ban is followed through each place it must show: the open connection, the next login, the
// status of the player, the list of measures, and the login after it is lifted.
TEST_F(StaffWorldTest, ABanEndsTheSessionAndRefusesTheNextLoginWithItsReasonAndExpiry) {
    const std::optional<Value> banned =
        command(*ann, "ban", {{"player_id", ids["Bob"]}, {"reason", " cheating "}, {"duration", "24h"}}, "gm_moderation_result");
    ASSERT_TRUE(banned);
    EXPECT_TRUE(val::get_bool(*banned, "ok"));
    // No message of this name is expected. The wait keeps the connection read until it closes or
    // three seconds pass, so that closed() then tells the real state.
    EXPECT_FALSE(bob->wait_for("never_sent", 3000));
    EXPECT_TRUE(bob->closed());
    // A plain HTTP call in place of a bot's sign_in, because the status and the body of the
    // refusal are what is checked.
    const worldtest::HttpAnswer login = worldtest::http_call(worldtest::port_of(world->auth_url()), worldtest::http::verb::post,
                                                             "/auth/login", {{"username", "bob"}, {"password", PASSWORD}});
    EXPECT_EQ(login.status, 403);
    // The ban was sent with " cheating ", so the reason is stored and shown trimmed.
    EXPECT_EQ(val::get_string(login.body, "reason"), "cheating");
    // A ban with an end has a time here, unlike the permanent mute in the next test, which reports
    // 0.
    EXPECT_GT(val::get_int(login.body, "expires_at"), 0);
    const std::optional<Value> status = command(*ann, "moderation_status", {{"player_id", ids["Bob"]}}, "gm_moderation_status");
    ASSERT_TRUE(status);
    EXPECT_EQ(val::get_string(val::get_object(*status, "ban"), "reason"), "cheating");
    EXPECT_FALSE(val::has(*status, "mute"));
    // Read before the ban is lifted, so the ban is the only entry.
    ASSERT_EQ(val::get_array(*status, "history").size(), 1u);
    EXPECT_EQ(val::get_string(val::get_array(*status, "history")[0], "actor_name"), "Ann");
    const std::optional<Value> list = command(*ann, "moderation_list", Value::object(), "gm_moderation_list");
    ASSERT_TRUE(list);
    ASSERT_EQ(val::get_array(*list, "entries").size(), 1u);
    EXPECT_EQ(val::get_string(val::get_array(*list, "entries")[0], "player_name"), "Bob");
    // Lifted, the account signs in again.
    ASSERT_TRUE(command(*ann, "unban", {{"player_id", ids["Bob"]}, {"reason", "appeal"}}, "gm_moderation_result"));
    // The same call that gave 403 above, with nothing changed but the lifted ban.
    EXPECT_EQ(worldtest::http_call(worldtest::port_of(world->auth_url()), worldtest::http::verb::post, "/auth/login",
                                   {{"username", "bob"}, {"password", PASSWORD}}).status,
              200);
}

TEST_F(StaffWorldTest, AKickClosesTheSocketAndAMuteIsKeptUntilLifted) {
    ASSERT_TRUE(command(*ann, "mute", {{"player_id", ids["Bob"]}, {"reason", "spam"}, {"duration", "perm"}}, "gm_moderation_result"));
    const std::int64_t bob_account = world->database().character(ids["Bob"])->account_id;
    // Asked by account in the database itself, so the mute is stored and does not merely live in
    // Bob's session.
    EXPECT_TRUE(world->database().active_measure(bob_account, "mute", 0).has_value());
    const std::optional<Value> status = command(*ann, "moderation_status", {{"player_id", ids["Bob"]}}, "gm_moderation_status");
    ASSERT_TRUE(status);
    EXPECT_EQ(val::get_int(val::get_object(*status, "mute"), "expires_at"), 0);  // permanent
    ASSERT_TRUE(command(*ann, "kick", {{"player_id", ids["Bob"]}, {"reason", "cool off"}}, "gm_moderation_result"));
    // As after a ban, waiting for a message that does not come lets the bot notice the closed
    // connection.
    EXPECT_FALSE(bob->wait_for("never_sent", 3000));
    EXPECT_TRUE(bob->closed());
}

TEST_F(StaffWorldTest, StatisticsOutsideTheirBoundsAreRefusedAndAPartialRecordChangesOnlyItsKeys) {
    struct Case {
        const char* key;
        Value value;
    };
    // Each case sends a single key, so a refusal can only be for that value. Both ends are tried:
    // -1 is too low for experience, the other three are too high.
    const Case refused[] = {{"level", 1001}, {"experience", -1}, {"strength", 100001}, {"job_level", 5000}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.key);
        const std::optional<Value> answer =
            command(*ann, "set_player_stats", {{"player_id", brom}, {"stats", {{c.key, c.value}}}}, "error");
        ASSERT_TRUE(answer);
        EXPECT_EQ(val::get_string(*answer, "code"), "INVALID_REQUEST");
    }
    // Taken after the refused changes and before the accepted one, as the record the partial
    // change is compared with.
    const std::optional<Value> before = command(*ann, "get_player_stats", {{"player_id", brom}}, "gm_player_stats");
    ASSERT_TRUE(before);
    EXPECT_FALSE(val::get_bool(*before, "is_online"));
    // Brom is stored, never in the world: the change goes to the store.
    const std::optional<Value> after =
        command(*ann, "set_player_stats", {{"player_id", brom}, {"stats", {{"level", 12}, {"luck", 40}}}}, "gm_player_stats");
    ASSERT_TRUE(after);
    // Both are references into the answers, which therefore have to stay alive until the
    // comparisons are done.
    const Value& was = val::get_object(*before, "stats");
    const Value& now = val::get_object(*after, "stats");
    EXPECT_EQ(val::get_int(now, "level"), 12);
    EXPECT_EQ(val::get_int(now, "luck"), 40);
    // Strength and experience were not sent, so they must be as before and not set back to a
    // default.
    EXPECT_EQ(val::get_int(now, "strength"), val::get_int(was, "strength"));
    EXPECT_EQ(val::get_int(now, "experience"), val::get_int(was, "experience"));
    EXPECT_EQ(world->database().progress(brom)->level, 12);
    // Online: the target hears its new statistics at once.
    ASSERT_TRUE(command(*ann, "set_player_stats", {{"player_id", ids["Bob"]}, {"stats", {{"strength", 77}}}}, "gm_player_stats"));
    // The bot may hold earlier statistics messages, so the wait passes over any that do not carry
    // the new strength of 77.
    const std::optional<Value> pushed = bob->wait_for("player_stats_update", 3000, [](const Value& u) {
        return val::get_int(val::get_object(u, "stats"), "strength") == 77;
    });
    EXPECT_TRUE(pushed);
}

// First the refusals, then one grant that is allowed. Brom is offline, so its effect is read from
// the stored inventory.
TEST_F(StaffWorldTest, GrantsAreCheckedAndAnOfflineGrantIsStored) {
    struct Case {
        const char* item;
        std::int64_t amount;
        const char* refusal;
    };
    // With a stack of 20, an amount of 21 is one too many and 0 too few, and a sword that does not
    // stack allows only 1. The last id spells a path to an existing item and must still be
    // unknown, since an id is matched as a name and not followed as a path.
    const Case cases[] = {{"health_potion", 0, "invalid_amount"},
                          {"health_potion", 21, "invalid_amount"},  // max_stack is 20
                          {"iron_sword", 2, "invalid_amount"},      // does not stack
                          {"no_such_item", 1, "unknown_item"},
                          {"../items/health_potion", 1, "unknown_item"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const std::optional<Value> answer = command(
            *ann, "give_item", {{"player_id", brom}, {"item_def_id", c.item}, {"amount", c.amount}}, "gm_give_item_result");
        ASSERT_TRUE(answer);
        EXPECT_FALSE(val::get_bool(*answer, "ok"));
        EXPECT_EQ(val::get_string(*answer, "reason"), c.refusal);
    }
    // Counted after the refused grants, so the difference below comes from the accepted one alone.
    const std::size_t held = world->database().inventory(brom).size();
    const std::optional<Value> given = command(
        *ann, "give_item", {{"player_id", brom}, {"item_def_id", "health_potion"}, {"amount", 20}}, "gm_give_item_result");
    ASSERT_TRUE(given);
    EXPECT_TRUE(val::get_bool(*given, "ok"));
    EXPECT_EQ(val::get_int(*given, "amount"), 20);
    // Inventory rows are stacks, not pieces: twenty potions are one full stack and add one row.
    EXPECT_EQ(world->database().inventory(brom).size(), held + 1);
}

// The steps run in one world, one after the other, and each refusal is told by its own reason, so
// a client can say what was wrong.
TEST_F(StaffWorldTest, SummonsAndMovesAnswerWithTheirReasons) {
    const std::optional<Value> self = command(*ann, "summon_player", {{"player_id", ids["Ann"]}}, "gm_summon_player_result");
    ASSERT_TRUE(self);
    EXPECT_EQ(val::get_string(*self, "reason"), "self");
    // Brom exists in the store but is not in the world, so the reason is "offline" and not that he
    // is unknown.
    const std::optional<Value> offline = command(*ann, "summon_player", {{"player_id", brom}}, "gm_summon_player_result");
    ASSERT_TRUE(offline);
    EXPECT_EQ(val::get_string(*offline, "reason"), "offline");
    const std::optional<Value> summoned = command(*ann, "summon_player", {{"player_id", ids["Bob"]}}, "gm_summon_player_result");
    ASSERT_TRUE(summoned);
    EXPECT_TRUE(val::get_bool(*summoned, "ok"));
    EXPECT_EQ(val::get_string(*summoned, "name"), "Bob");
    const std::optional<Value> blank = command(*ann, "goto", {{"map_id", 1}, {"query", "  "}}, "gm_teleport_result");
    ASSERT_TRUE(blank);
    EXPECT_EQ(val::get_string(*blank, "reason"), "invalid_query");
    // The world has the single map 1, so 7 is refused whatever the coordinates are.
    const std::optional<Value> other_map = command(*ann, "teleport", {{"map_id", 7}, {"x", 1}, {"y", 1}, {"z", 0}}, "gm_teleport_result");
    ASSERT_TRUE(other_map);
    EXPECT_EQ(val::get_string(*other_map, "reason"), "invalid_map");
    // Written in lower case to show that the search for a name ignores case; the answer gives the
    // name as it is stored.
    const std::optional<Value> to_lyra = command(*ann, "goto", {{"map_id", 1}, {"query", "lyra"}}, "gm_teleport_result");
    ASSERT_TRUE(to_lyra);
    EXPECT_TRUE(val::get_bool(*to_lyra, "ok"));
    EXPECT_EQ(val::get_string(val::get_object(*to_lyra, "target"), "name"), "Lyra");
    // The own entry of the next update carries the correction the client follows.
    advance(100);
    // Updates from before the move may still be waiting, and they list other players too. Only one
    // in which Ann's own entry has the teleport mark ends the wait.
    const std::optional<Value> moved = ann->wait_for("aoi_update", 3000, [&](const Value& update) {
        for (const Value& p : val::get_array(update, "players"))
            if (val::get_int(p, "id") == ids["Ann"] && val::get_bool(p, "teleport")) return true;
        return false;
    });
    EXPECT_TRUE(moved);
    const std::optional<Value> unknown = command(*ann, "summon_monster", {{"monster_id", "dragon"}}, "gm_summon_result");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(val::get_string(*unknown, "reason"), "unknown_monster");
    const std::optional<Value> slime = command(*ann, "summon_monster", {{"monster_id", "slime"}}, "gm_summon_result");
    ASSERT_TRUE(slime);
    EXPECT_TRUE(val::get_bool(*slime, "ok"));
    EXPECT_EQ(val::get_string(*slime, "monster_id"), "slime");
}

// A change of the clock reaches everybody, while god mode and the lists are checked only with Ann,
// who asked.
TEST_F(StaffWorldTest, TheClockAndGodModeAnswerEverySession) {
    // There is no separate answer to this command: the update sent about the clock is also what
    // tells Ann that it worked.
    const std::optional<Value> paused = command(*ann, "set_paused", {{"paused", true}}, "world_clock_update");
    ASSERT_TRUE(paused);
    EXPECT_TRUE(val::get_bool(val::get_object(*paused, "world_clock"), "paused"));
    // Bob sent nothing, so this update can reach him only because the change is passed on to other
    // sessions.
    EXPECT_TRUE(bob->wait_for("world_clock_update", 3000));
    const std::optional<Value> god = command(*ann, "set_godmode", {{"enabled", true}}, "gm_godmode");
    ASSERT_TRUE(god);
    EXPECT_TRUE(val::get_bool(*god, "enabled"));
    const std::optional<Value> maps = command(*ann, "list_maps", Value::object(), "gm_map_list");
    ASSERT_TRUE(maps);
    EXPECT_EQ(val::get_array(*maps, "maps").size(), 1u);
    const std::optional<Value> kinds = command(*ann, "list_monsters", Value::object(), "gm_monster_list");
    ASSERT_TRUE(kinds);
    // Only that there are some is checked, so new kinds of monsters do not break the test; the
    // same goes for the items below.
    EXPECT_FALSE(val::get_array(*kinds, "ids").empty());
    const std::optional<Value> items = command(*ann, "list_items", Value::object(), "gm_item_list");
    ASSERT_TRUE(items);
    EXPECT_FALSE(val::get_array(*items, "ids").empty());
}

}  // namespace
