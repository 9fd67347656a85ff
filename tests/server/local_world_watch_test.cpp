// Watching another character in the local world, as scripted players see it: Ann has the
// staff right, Bob has not, Cid plays on the second channel, the companion Lyra is in the
// world. Bob's every watching command is refused; Ann's refusals carry their codes; Ann's
// cards and hotbars are only ever of her own target; her view follows the target; a
// companion that leaves ends the watch.

#include <gtest/gtest.h>

#include <atomic>

#include "tests/server/local_world_fixture.h"

namespace {

using engine::Value;
using worldtest::WorldBot;
namespace val = engine::val;

// Drives a real world server through bots on their own connections: each test sends staff commands
// as messages and reads the typed answers and pushed updates out of a bot's inbox. The fixture
// starts a new world for each test and puts the players in one by one, and the tests share its
// clock, bots and ids. World time stands still unless a test calls advance(), so the usual order
// is command, advance, then wait for what the ticks produced. Waits for messages run on real
// milliseconds, apart from that clock.
constexpr const char* PASSWORD = "long enough 1";

class WatchWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testfixture::open_user_folder("local_world_watch");
        lw::LocalWorld::Options o = worldtest::world_options(dir / "local-world.db", true);
        o.tick_hz = 0;
        // Captures the fixture itself, so the world must end before clock_ms does. TearDown sees
        // to it, and clock_ms is declared ahead of the world, so it is destroyed later in any
        // case.
        o.clock = [this] { return clock_ms.load(); };
        world = std::make_unique<lw::LocalWorld>(o);
        ASSERT_EQ(world->start(), std::nullopt);
        ann = player("ann", "Ann", true);
        bob = player("bob", "Bob", false);
        cid = player("cid", "Cid", false, 2);
        ASSERT_TRUE(ann && bob && cid);
        const auto companion = world->companion("Lyra");
        ASSERT_TRUE(companion);
        lyra = companion->first;
    }
    void TearDown() override {
        // The bots go before the world they are connected to, and the world before its folder is
        // closed, because its store lies in that folder.
        ann.reset();
        bob.reset();
        cid.reset();
        world.reset();
        testfixture::close_user_folder(dir);
    }
    // Runs whole ticks of 100 ms, so a span is rounded up: advance(250) makes three ticks and
    // moves the clock by 300. The clock moves before each tick, so the tick sees the new time.
    void advance(std::int64_t ms) {
        for (std::int64_t t = 0; t < ms; t += 100) {
            clock_ms += 100;
            world->tick_now();
        }
    }
    // Signs in, grants the right if asked, creates the character and enters, giving up with
    // nullptr at the first step that fails. The name is put in `ids` only after the last step.
    std::unique_ptr<WorldBot> player(const std::string& account, const std::string& name, bool staff, std::int64_t channel = 1) {
        auto bot = std::make_unique<WorldBot>(world->auth_url(), world->game_ws());
        if (!bot->sign_in(account, PASSWORD, true)) return nullptr;
        if (staff && !world->grant_gm(account)) return nullptr;
        const std::int64_t id = bot->create_character(name);
        // Counted before entering, so that the wait below is for this player: with Ann already in,
        // Bob's wait ends when the count goes from 1 to 2.
        const std::size_t before = world->players_in_world();
        // Only channels 1 and 2 work here: every value but 1 connects to the path of channel 2,
        // while enter() is given the number itself.
        if (id <= 0 || !bot->connect(channel == 1 ? "" : "/channel/2") || !bot->enter(id, channel) ||
            !worldtest::pump_until([&] { return world->players_in_world() > before; }))
            return nullptr;
        ids[name] = id;
        return bot;
    }
    // Sends one staff command and waits up to `ms` for a message of type `answer`. An empty result
    // means either that the sending failed or that no such message came in time.
    static std::optional<Value> command(WorldBot& bot, const std::string& name, Value params, const std::string& answer,
                                        int ms = 3000) {
        params["command"] = name;
        if (!bot.send("gm_command", params)) return std::nullopt;
        return bot.wait_for(answer, ms);
    }

    std::filesystem::path dir;
    std::atomic<std::int64_t> clock_ms{1'000'000};
    std::unique_ptr<lw::LocalWorld> world;
    std::unique_ptr<WorldBot> ann, bob, cid;
    std::map<std::string, std::int64_t> ids;
    std::int64_t lyra = 0;
};

TEST_F(WatchWorldTest, EveryWatchingCommandOfAPlayerWithoutTheRightIsForbidden) {
    // The start command is tried both by player and by npc. The refusal has the type gm_spectate
    // for the list and hotbar commands too, so one wait serves every case.
    const std::pair<const char*, Value> cases[] = {
        {"list_online", Value::object()},
        {"list_npcs", Value::object()},
        {"spectate_start", {{"player_id", lyra}}},
        {"spectate_start", {{"npc", "elder"}}},
        {"spectate_stop", Value::object()},
        {"spectate_hotbar", {{"player_id", lyra}}},
    };
    for (const auto& [name, params] : cases) {
        SCOPED_TRACE(name);
        const std::optional<Value> answer = command(*bob, name, params, "gm_spectate");
        ASSERT_TRUE(answer);
        EXPECT_FALSE(val::get_bool(*answer, "active"));
        EXPECT_EQ(val::get_string(*answer, "reason"), "forbidden");
    }
    // Nothing of Lyra reached Bob: no card, no hotbar, no list.
    advance(1500);
    for (const auto& message : bob->inbox)
        for (const char* leak : {"gm_spectate_card", "gm_spectate_hotbar", "gm_online_list", "gm_npc_list"})
            EXPECT_NE(message.type, leak);
}

TEST_F(WatchWorldTest, RefusalsCarryTheirCodesAndStartNothing) {
    // Brom is not among the players made here, so his id is read from the store. Rows with any
    // other name are passed over, and 0 stands for not found, which the assertion below stops on.
    const std::int64_t brom = [&] {
        for (const lw::CharacterRow& row : world->database().characters_named("Brom", 4))
            if (row.name == "Brom") return row.id;
        return std::int64_t{0};
    }();
    ASSERT_NE(brom, 0);
    // Cid is in the world but on channel 2, while Ann is on channel 1, so his code differs from
    // that of someone who is not in the world. The key of 500 letters must get the same answer as
    // any other unknown key.
    const std::pair<Value, const char*> cases[] = {
        {{{"player_id", ids["Ann"]}}, "self"},
        {{{"player_id", brom}}, "offline"},      // a stored companion who never enters
        {{{"player_id", 987654}}, "offline"},    // nobody
        {{{"player_id", ids["Cid"]}}, "other_channel"},
        {{{"npc", "dragon"}}, "unknown_npc"},
        {{{"npc", std::string(500, 'e')}}, "unknown_npc"},
    };
    for (const auto& [params, reason] : cases) {
        SCOPED_TRACE(reason);
        const std::optional<Value> answer = command(*ann, "spectate_start", params, "gm_spectate");
        ASSERT_TRUE(answer);
        EXPECT_FALSE(val::get_bool(*answer, "active"));
        EXPECT_EQ(val::get_string(*answer, "reason"), reason);
    }
    advance(1500);
    for (const auto& message : ann->inbox) EXPECT_NE(message.type, "gm_spectate_card");
}

TEST_F(WatchWorldTest, TheListsNamePlayersCompanionsAndTheContentsNpcs) {
    const std::optional<Value> online = command(*ann, "list_online", Value::object(), "gm_online_list");
    ASSERT_TRUE(online);
    // Keyed by name, so the order of the list does not matter. The names are checked with
    // contains() first, because operator[] would quietly add an empty row for a missing one.
    std::map<std::string, Value> rows;
    for (const Value& row : val::get_array(*online, "players")) rows[val::get_string(row, "name")] = row;
    ASSERT_TRUE(rows.contains("Lyra") && rows.contains("Bob") && rows.contains("Cid"));
    EXPECT_EQ(val::get_int(rows["Lyra"], "id"), lyra);
    // Ann asks from channel 1, so Cid's row shows that the list covers other channels as well.
    EXPECT_EQ(val::get_int(rows["Cid"], "channel_id"), 2);
    EXPECT_EQ(val::get_int(rows["Bob"], "channel_id"), 1);
    EXPECT_EQ(val::get_string(rows["Lyra"], "profession"), "mage");
    EXPECT_GE(val::get_int(rows["Lyra"], "level"), 1);
    EXPECT_FALSE(val::get_bool(rows["Lyra"], "is_dead"));
    const std::optional<Value> npcs = command(*ann, "list_npcs", Value::object(), "gm_npc_list");
    ASSERT_TRUE(npcs);
    std::vector<std::string> keys;
    for (const Value& row : val::get_array(*npcs, "npcs")) {
        keys.push_back(val::get_string(row, "key"));
        EXPECT_FALSE(val::get_string(row, "name_key").empty());
    }
    // Compares whole vectors: a missing key, an extra one or a changed order fails.
    EXPECT_EQ(keys, (std::vector<std::string>{"elder", "merchant", "dungeon_keeper", "banker", "carrier"}));
}

TEST_F(WatchWorldTest, CardsAndHotbarsAreOnlyOfTheCallersTarget) {
    const std::optional<Value> started = command(*ann, "spectate_start", {{"player_id", lyra}}, "gm_spectate");
    ASSERT_TRUE(started);
    EXPECT_TRUE(val::get_bool(*started, "active"));
    EXPECT_EQ(val::get_string(*started, "name"), "Lyra");
    advance(3000);
    int cards = 0;
    // The first wait demands a card. The loop after it reads on until 300 ms bring no further one,
    // so that the count is made over all that arrived.
    ASSERT_TRUE(ann->wait_for("gm_spectate_card", 1000));
    while (ann->wait_for("gm_spectate_card", 300)) {}
    for (const auto& message : ann->inbox)
        if (message.type == "gm_spectate_card") {
            ++cards;
            EXPECT_EQ(val::get_int(message.data, "id"), lyra);
            EXPECT_GT(val::get_int(message.data, "max_hp"), 0);
            EXPECT_TRUE(val::has(message.data, "gold") && val::has(message.data, "exp_to_next"));
        }
    EXPECT_GE(cards, 3);  // one at the start and one a second
    // A hotbar asked of the target comes; one asked of anyone else does not.
    const std::optional<Value> bar = command(*ann, "spectate_hotbar", {{"player_id", lyra}}, "gm_spectate_hotbar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(val::get_int(*bar, "player_id"), lyra);
    EXPECT_FALSE(val::get_array(*bar, "hotbar").empty());
    // Silence is the expected result here, so the wait is cut to 500 ms instead of the usual 3000.
    EXPECT_FALSE(command(*ann, "spectate_hotbar", {{"player_id", ids["Bob"]}}, "gm_spectate_hotbar", 500));
    // Stopping ends the cards.
    ASSERT_TRUE(command(*ann, "spectate_stop", Value::object(), "gm_spectate"));
    // Taken once the answer to the stop has been read, so cards that came before it are not held
    // against the check.
    const std::size_t seen = ann->inbox.size();
    advance(2500);
    // No message of this type is expected: the wait is there to keep reading for 300 ms, so that a
    // late card would land in the inbox.
    ann->wait_for("nothing", 300);
    for (std::size_t i = seen; i < ann->inbox.size(); ++i) EXPECT_NE(ann->inbox[i].type, "gm_spectate_card");
}

TEST_F(WatchWorldTest, TheWatchersViewFollowsTheTarget) {
    // Ann goes far from the market, where Lyra is out of her own view.
    const lw::Cell spawn = world->spawn_cell();
    // Tries 45 cells to either side, then 60, and keeps the first walkable cell: from x = 100 the
    // tries are around 145, 55, 160 and 40.
    std::optional<lw::Cell> far;
    for (int dx : {45, -45, 60, -60})
        if (!far) far = world->map().nearest_walkable({spawn.x + dx, spawn.y, spawn.z}, 3);
    ASSERT_TRUE(far);
    const std::optional<Value> moved =
        command(*ann, "teleport", {{"map_id", 1}, {"x", far->x}, {"y", far->y}, {"z", far->z}}, "gm_teleport_result");
    ASSERT_TRUE(moved && val::get_bool(*moved, "ok"));
    advance(500);
    const auto sees_lyra = [&](const Value& update) {
        for (const Value& p : val::get_array(update, "players"))
            if (val::get_int(p, "id") == lyra) return true;
        return false;
    };
    // Drops older updates, so that one from Ann's time near the market, with Lyra in it, cannot
    // pass for the view of the watch.
    ann->inbox.clear();
    ASSERT_TRUE(command(*ann, "spectate_start", {{"player_id", lyra}}, "gm_spectate"));
    advance(300);
    // Updates without Lyra do not end this wait, as the condition picks the one that lists her.
    EXPECT_TRUE(ann->wait_for("aoi_update", 2000, sees_lyra));
    // Ending the watch takes the view back to Ann's own cell: Lyra leaves it.
    ASSERT_TRUE(command(*ann, "spectate_stop", Value::object(), "gm_spectate"));
    advance(300);
    // A character that goes out of view is named by id under "removals", so her mere absence from
    // "players" would not be enough.
    const auto lyra_removed = [&](const Value& update) {
        for (const Value& r : val::get_array(update, "removals"))
            if (val::get_int(r, "id") == lyra) return true;
        return false;
    };
    EXPECT_TRUE(ann->wait_for("aoi_update", 2000, lyra_removed));
}

TEST_F(WatchWorldTest, AWatchedCompanionThatLeavesEndsTheWatchWithTargetLost) {
    ASSERT_TRUE(command(*ann, "spectate_start", {{"player_id", lyra}}, "gm_spectate"));
    ASSERT_TRUE(world->companion_leaves("Lyra"));
    advance(200);
    // No command asks for this message. The answer to the start was already taken by command(), so
    // this is the one sent when the target went.
    const std::optional<Value> ended = ann->wait_for("gm_spectate", 2000);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(val::get_bool(*ended, "active"));
    EXPECT_EQ(val::get_string(*ended, "reason"), "target_lost");
    // Watching her again is refused: she is gone.
    const std::optional<Value> again = command(*ann, "spectate_start", {{"player_id", lyra}}, "gm_spectate");
    // The code is the same as for a stored companion who never entered: a valid id alone does not
    // make a target.
    ASSERT_TRUE(again);
    EXPECT_EQ(val::get_string(*again, "reason"), "offline");
}

}  // namespace
