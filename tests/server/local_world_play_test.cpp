// The local world's game play over the wire, as scripted players see it: pushed messages,
// team pings, timing minigames, parties and skill casts.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "server/game/timing_rounds.h"
#include "src/stores/skill_catalog.h"
#include "tests/server/local_world_fixture.h"

namespace {

using engine::Value;
using worldtest::cell_of;
using worldtest::LocalWorldTest;
using worldtest::pump_until;
using worldtest::WorldBot;
namespace val = engine::val;

// Every skill of the starter hotbar the local world hands out is drawn with a picture of its
// own: the shared "?" is for a skill the client has never heard of. A skill the catalog lists
// is drawn by its icon key, one it does not list (play dead) by its id.
TEST(LocalWorldCatalogs, EveryStarterHotbarSkillHasAPictureOfItsOwn) {
    const std::optional<Value> catalogs = engine::Json::read_file(engine::Paths::data_root() / "server/data/catalogs.json");
    ASSERT_TRUE(catalogs && catalogs->is_object());
    std::map<std::string, std::string> icon_keys;
    // A skill without an icon_key is entered under its own id, so every listed skill has a key to
    // look up.
    for (const Value& skill : val::get_array(*catalogs, "skills"))
        icon_keys[val::get_string(skill, "id")] = val::get_string(skill, "icon_key", val::get_string(skill, "id"));
    const Value& hotbar = val::get_array(*catalogs, "starter_hotbar");
    ASSERT_FALSE(hotbar.empty());
    for (const Value& entry : hotbar) {
        const std::string id = entry.is_string() ? entry.get<std::string>() : "";
        // A hotbar slot can also be empty or hold an item; neither is a skill with a picture to
        // check.
        if (id == "empty" || id.starts_with("item_")) continue;
        const auto listed = icon_keys.find(id);
        // Mirrors the two ways of drawing: a listed skill gives its icon key, an unlisted one
        // falls back on its id.
        const std::string key = listed != icon_keys.end() ? listed->second : id;
        EXPECT_NE(game::SkillCatalog::icon_path(key), game::SkillCatalog::FALLBACK_ICON) << id << " drawn as " << key;
    }
}

TEST_F(LocalWorldTest, ATeamPingReachesThePlayersNearItsTileAndAFloodIsRefused) {
    auto pinger = bot(), near = bot();
    ASSERT_TRUE(pinger->sign_in("pinger", "long enough 1", true));
    ASSERT_TRUE(near->sign_in("near", "long enough 2", true));
    const std::int64_t pinger_id = pinger->create_character("Pinger");
    const std::int64_t near_id = near->create_character("Near");
    ASSERT_TRUE(pinger->connect() && near->connect());
    const std::optional<Value> spawn = pinger->enter(pinger_id);
    ASSERT_TRUE(spawn && near->enter(near_id));
    // Both players must have had their first view before the ping goes out, so that each is in the
    // world to receive it.
    ASSERT_TRUE(pinger->wait_for("aoi_update") && near->wait_for("aoi_update"));
    const lw::Cell at = cell_of(val::get_object(*spawn, "position"));
    // Built from the position in the pinger's own enter reply, so the target lies two cells from
    // where that character stands, wherever the spawn is.
    const Value request{{"kind", "danger"}, {"x", at.x + 2}, {"y", at.y}, {"z", at.z}, {"map_id", 1}};

    ASSERT_TRUE(pinger->send("team_ping", request));
    // The pinger is in the list too: the sender gets the ping back like everyone near the tile.
    for (WorldBot* b : {pinger.get(), near.get()}) {
        const auto ping = b->wait_for("team_ping");
        ASSERT_TRUE(ping);
        EXPECT_EQ(val::get_string(*ping, "kind"), "danger");
        EXPECT_EQ(val::get_int(*ping, "x"), at.x + 2);
        EXPECT_EQ(val::get_string(*ping, "player_name"), "Pinger");
        EXPECT_EQ(val::get_int(*ping, "channel_id"), 1);
        // Compares the two stamps with each other and not with a local clock, so the check needs
        // no particular lifetime.
        EXPECT_GT(val::get_int(*ping, "expires_at_ms"), val::get_int(*ping, "created_at_ms"));
    }
    const struct {
        const char* what;
        // Each body is wrong in one respect only, yet all three must give the same reason,
        // "invalid_target". The table's text tells which row failed.
        Value body;
    } refused[] = {
        {"an unknown kind", {{"kind", "party"}, {"x", at.x}, {"y", at.y}, {"z", at.z}, {"map_id", 1}}},
        {"another map", {{"kind", "assist"}, {"x", at.x}, {"y", at.y}, {"z", at.z}, {"map_id", 9}}},
        {"out of reach", {{"kind", "assist"}, {"x", at.x + 500}, {"y", at.y}, {"z", at.z}, {"map_id", 1}}},
    };
    for (const auto& r : refused) {
        ASSERT_TRUE(pinger->send("team_ping", r.body));
        const auto answer = pinger->wait_for("team_ping_rejected");
        ASSERT_TRUE(answer) << r.what;
        EXPECT_EQ(val::get_string(*answer, "reason"), "invalid_target") << r.what;
    }
    // Three a burst: the fourth within two seconds is refused as a flood.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(pinger->send("team_ping", request));
    const auto flood = pinger->wait_for("team_ping_rejected");
    ASSERT_TRUE(flood);
    EXPECT_EQ(val::get_string(*flood, "reason"), "rate_limited");
}

// A pushed message reaches the characters in the world and nobody in the lobby; one the
// schema cannot carry reaches none.
TEST_F(LocalWorldTest, PushesAMessageToTheCharactersInTheWorldOnly) {
    // Both bots sign in, own a character and connect; only one enters. Being in the world is thus
    // the one difference that can decide who gets the push.
    auto inside = bot(), waiting = bot();
    ASSERT_TRUE(inside->sign_in("inside", "long enough 1", true) && waiting->sign_in("waiting", "long enough 1", true));
    const std::int64_t inside_id = inside->create_character("Ida Inside");
    ASSERT_TRUE(waiting->create_character("Walt Waiting") > 0 && inside_id > 0);
    ASSERT_TRUE(inside->connect() && waiting->connect());
    ASSERT_TRUE(inside->enter(inside_id));
    ASSERT_TRUE(inside->wait_for("aoi_update"));  // in the world once the first view came
    const Value wolf = {{"monsters", Value::array({{{"id", 77}, {"monster_id", "wolf"}, {"position", {{"x", 1}, {"y", 2}, {"z", 3}}}}})}};
    // The return value counts the characters reached: 1 here, though two clients are connected.
    EXPECT_EQ(world->send_to_world("aoi_update", wolf), 1u);
    // Ordinary view updates share this message type, so the predicate passes over those without
    // monsters until the pushed one with id 77 arrives.
    const auto pushed = inside->wait_for("aoi_update", 3000, [](const Value& u) { return !val::get_array(u, "monsters").empty(); });
    ASSERT_TRUE(pushed);
    EXPECT_EQ(val::get_int(val::get_array(*pushed, "monsters")[0], "id"), 77);
    EXPECT_EQ(world->send_to_world("no_such_push", Value::object()), 0u);
    // Success here means waiting the whole time out, hence a much shorter limit than for messages
    // that are expected.
    EXPECT_FALSE(waiting->wait_for("aoi_update", 300));
}

// Each strike must name the session and the current round, so the test keeps the latest round
// message and builds the next strike from it. The miss and the hits before the last are answered
// with minigame_update, the final hit with minigame_closed.
TEST_F(LocalWorldTest, AMinigameActionRunsItsRoundsAndJudgesTheStrikes) {
    auto player = bot();
    ASSERT_TRUE(player->sign_in("chopper", "long enough 1", true));
    const std::int64_t id = player->create_character("Chopper");
    ASSERT_TRUE(player->connect() && player->enter(id));
    ASSERT_TRUE(player->send("action", {{"action_id", 2}, {"x", 1}, {"y", 1}, {"z", 0}, {"target_id", 0}, {"object_id", 0}}));
    std::optional<Value> round = player->wait_for("minigame_started");
    ASSERT_TRUE(round);
    const std::int64_t session = val::get_int(*round, "session_id");
    const int required = static_cast<int>(val::get_int(*round, "required_hits"));
    // With a single required hit the loop below would end at once and never see an update that
    // reports a hit.
    ASSERT_GT(required, 1);
    // One miss, then every strike in the middle of its zone.
    ASSERT_TRUE(player->send("minigame_hit", {{"session_id", session}, {"round", 1}, {"marker_position", 0.999}}));
    round = player->wait_for("minigame_update");
    ASSERT_TRUE(round);
    // The default of true makes a missing "hit" field fail the check instead of passing as a miss.
    EXPECT_FALSE(val::get_bool(*round, "hit", true));
    for (int hit = 1; hit <= required; ++hit) {
        // The zone's start comes from the latest message, because the next strike is judged
        // against the round announced there. With a start of 0.40 and a width of 0.20, for
        // example, the strike would go to 0.50.
        const double middle = val::get_float(*round, "target_start") + lw::TimingRounds::TARGET_WIDTH / 2;
        ASSERT_TRUE(player->send("minigame_hit", {{"session_id", session}, {"round", val::get_int(*round, "round")},
                                                  {"marker_position", middle}}));
        // The last hit closes the game instead of opening a round, so waiting for another update
        // would time out. With three required hits, updates follow hits 1 and 2 only.
        if (hit == required) break;
        round = player->wait_for("minigame_update");
        ASSERT_TRUE(round);
        EXPECT_TRUE(val::get_bool(*round, "hit"));
        EXPECT_EQ(val::get_int(*round, "hits"), hit);
    }
    const std::optional<Value> closed = player->wait_for("minigame_closed");
    ASSERT_TRUE(closed);
    EXPECT_EQ(val::get_string(*closed, "result"), "completed");
    // The opening miss neither counts as a hit nor ends the game early.
    EXPECT_EQ(val::get_int(*closed, "hits"), required);
}

// The steps build on each other: refusals without a party, creation, invitation, acceptance, and
// finally the leader's departure. Each error is read right after the request that caused it, so
// the codes stay matched to their requests.
TEST_F(LocalWorldTest, PartiesAnswerWithSnapshotsToEveryMemberOrAPartyErrorCode) {
    auto leader = bot(), guest = bot();
    ASSERT_TRUE(leader->sign_in("leader", "long enough 1", true));
    ASSERT_TRUE(guest->sign_in("guest", "long enough 2", true));
    const std::int64_t leader_id = leader->create_character("Leader");
    const std::int64_t guest_id = guest->create_character("Guest");
    ASSERT_TRUE(leader->connect() && guest->connect());
    ASSERT_TRUE(leader->enter(leader_id) && guest->enter(guest_id));
    // A missing answer becomes "-", so the comparison fails with a readable value instead of
    // reading an empty optional.
    const auto code_of = [](const std::optional<Value>& error) { return error ? val::get_string(*error, "code") : "-"; };

    // Refusals first: no party yet, a blank name.
    ASSERT_TRUE(leader->send("party_invite_request", {{"target_name", "Guest"}}));
    EXPECT_EQ(code_of(leader->wait_for("error")), "NO_PARTY");
    ASSERT_TRUE(leader->send("party_create", {{"name", "   "}}));
    EXPECT_EQ(code_of(leader->wait_for("error")), "INVALID_REQUEST");

    // The surrounding blanks are trimmed before the name is stored, which is also why the name of
    // blanks above counts as no name.
    ASSERT_TRUE(leader->send("party_create", {{"name", " Wolves "}}));
    const std::optional<Value> created = leader->wait_for("party_update_event");
    ASSERT_TRUE(created);
    EXPECT_EQ(val::get_string(*created, "name"), "Wolves");
    EXPECT_EQ(val::get_int(*created, "leader_id"), leader_id);
    ASSERT_TRUE(leader->send("party_invite_request", {{"target_name", "Nobody"}}));
    EXPECT_EQ(code_of(leader->wait_for("error")), "NOT_FOUND");
    // The leader's party exists by now, but the guest is not in it, so the answer is still
    // NO_PARTY.
    ASSERT_TRUE(guest->send("party_invite_request", {{"target_name", "Leader"}}));
    EXPECT_EQ(code_of(guest->wait_for("error")), "NO_PARTY");

    ASSERT_TRUE(leader->send("party_invite_request", {{"target_name", "Guest"}}));
    const std::optional<Value> invite = guest->wait_for("party_invite_event");
    ASSERT_TRUE(invite);
    EXPECT_EQ(val::get_string(*invite, "sender_name"), "Leader");
    // An invitation is accepted by the inviter's name; no party id is sent.
    ASSERT_TRUE(guest->send("party_accept", {{"sender_name", "Leader"}}));
    // Members are listed in the order they joined, so the guest is expected second. As a predicate
    // this also passes over snapshots that show the leader alone.
    const auto two_members = [guest_id](const Value& party) {
        const Value& members = val::get_array(party, "members");
        return members.size() == 2 && val::get_int(members[1], "player_id") == guest_id &&
               val::get_string(members[1], "name") == "Guest" && val::get_bool(members[1], "online");
    };
    ASSERT_TRUE(leader->wait_for("party_update_event", 5000, two_members)) << "every member hears of the join";
    ASSERT_TRUE(guest->wait_for("party_update_event", 5000, two_members));
    // The same request as before gets another code now: the guest is in a party but does not lead
    // it.
    ASSERT_TRUE(guest->send("party_invite_request", {{"target_name", "Leader"}}));
    EXPECT_EQ(code_of(guest->wait_for("error")), "NOT_LEADER");

    // The leader leaves: an empty snapshot for them, the guest leads what is left.
    ASSERT_TRUE(leader->send("party_leave"));
    const std::optional<Value> left = leader->wait_for("party_update_event", 5000, [](const Value& p) {
        // An id of 0 stands for "no party" in the snapshot sent to a member who left.
        return val::get_int(p, "id") == 0;
    });
    EXPECT_TRUE(left);
    const auto guest_leads = [guest_id](const Value& p) { return val::get_int(p, "leader_id") == guest_id; };
    EXPECT_TRUE(guest->wait_for("party_update_event", 5000, guest_leads));
    // Leaving a second time shows that the server, too, no longer counts the old leader as a
    // member.
    ASSERT_TRUE(leader->send("party_leave"));
    EXPECT_EQ(code_of(leader->wait_for("error")), "NO_PARTY");
}

TEST_F(LocalWorldTest, ASkillWithACastTimeStartsACastOverTheWireAndLandsWithItsId) {
    auto caster = bot();
    ASSERT_TRUE(caster->sign_in("caster", "long enough 1", true));
    const std::int64_t id = caster->create_character("Cass");
    ASSERT_TRUE(caster->connect() && caster->enter(id));
    ASSERT_TRUE(caster->wait_for("aoi_update"));
    // Finds the first event of a type in an update's "events"; null when there is none. The
    // pointer reaches into the update, so it is used only while that update is alive.
    const auto event_of = [](const Value& update, const char* type) -> const Value* {
        for (const Value& e : val::get_array(update, "events"))
            if (val::get_string(e, "type") == type) return &e;
        return nullptr;
    };
    ASSERT_TRUE(caster->send("use_skill", {{"skill_id", "heal"}, {"target_id", 0}, {"target_tile_set", false},
                                           {"target_x", 0}, {"target_y", 0}}));
    std::int64_t cast_id = 0;
    ASSERT_TRUE(caster->wait_for("aoi_update", 3000, [&](const Value& u) {
        const Value* started = event_of(u, "skill_cast_started");
        // The predicate also keeps the cast id as a side effect, since this wait's result is only
        // tested and not stored. It is set just before the update is accepted.
        if (started) cast_id = val::get_int(val::get_object(*started, "data"), "cast_id");
        return started != nullptr;
    }));
    EXPECT_GT(cast_id, 0);
    // The event pointer serves as the condition: null means keep waiting.
    const auto landed = caster->wait_for("aoi_update", 3000, [&](const Value& u) { return event_of(u, "skill_use"); });
    ASSERT_TRUE(landed);
    const Value& data = val::get_object(*event_of(*landed, "skill_use"), "data");
    // The shared id is what ties the landing to the start, so a client can close the right cast
    // bar.
    EXPECT_EQ(val::get_int(data, "cast_id"), cast_id);
    EXPECT_EQ(val::get_string(data, "skill_id"), "heal");
    // A skill outside the catalog is refused in words.
    ASSERT_TRUE(caster->send("use_skill", {{"skill_id", "no_such"}, {"target_id", 0}, {"target_tile_set", false},
                                           {"target_x", 0}, {"target_y", 0}}));
    const auto refused = caster->wait_for("error");
    ASSERT_TRUE(refused);
    EXPECT_EQ(val::get_string(*refused, "code"), "UNKNOWN_SKILL");
}

}  // namespace
