// The local world on loopback: the client's own services walk the player's road
// through it, scripted players check what others see, and the store survives a
// restart and refuses files that are not its own.

#include <algorithm>
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <set>
#include <thread>
#include <tuple>
#include <vector>
#include <sstream>

#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/net/NetworkLoop.h"
#include "server/local_world.h"
#include "server/world/world_sim.h"
#include "src/services/api_service.h"
#include "src/services/auth_service.h"
#include "src/core/config_service.h"
#include "src/services/player_service.h"
#include "src/services/player_service_new.h"
#include "src/services/service_text.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/world_clock.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "tests/server/local_world_fixture.h"
#include "tests/server/local_world_program.h"
#include "tests/server/world_bot.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using engine::Value;
using worldtest::WorldBot;
using worldtest::LocalWorldTest;
using worldtest::cell_of;
using worldtest::pump_until;
using worldtest::stepped;
using worldtest::world_options;
using worldtest::LocalWorldProgram;
using worldtest::unclaimed_port_base;
namespace val = engine::val;

// Serves the store tests below, which compare a file before and after a refused start. An
// unreadable file comes back as an empty string instead of an error.
std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// From `from`, the shortest walk of at least three steps to a cell beside one that
// cannot be stood on, and the step into it.
struct Walk {
    // Directions from the start cell, in order. A walk returned by plan_walk has at least three of
    // them, so callers may use `steps[0]` without checking.
    std::vector<std::string> steps;
    // The direction that is blocked from the cell where `steps` ends; it is not blocked at the
    // start or along the way by any promise.
    std::string wall;
};
// A breadth-first search over the map. The vector serves as the queue: cells are appended at the
// end and read by index, so shorter walks are examined before longer ones and the first hit is the
// shortest. It gives nothing if 20000 cells are examined, or the reachable area runs out, without
// a hit.
std::optional<Walk> plan_walk(const lw::WorldMap& map, lw::Cell from) {
    static const char* const DIRS[] = {"N", "E", "S", "W"};
    struct Node {
        lw::Cell cell;
        std::vector<std::string> steps;
    };
    std::vector<Node> frontier{{from, {}}};
    // The level is left out of the key because the search stays on the z of the start cell.
    std::set<std::tuple<int, int>> seen{{from.x, from.y}};
    for (std::size_t i = 0; i < frontier.size() && i < 20000; ++i) {
        // A copy, not a reference: the push_back below may reallocate the vector while this node
        // is still in use.
        const Node node = frontier[i];
        for (const char* d : DIRS) {
            // The offset is dereferenced unchecked, which holds because DIRS has only the four
            // direction names the simulation knows.
            const auto off = lw::WorldSim::direction_offset(d);
            const lw::Cell next{node.cell.x + off->first, node.cell.y + off->second, node.cell.z};
            if (!map.walkable(next)) {
                // A blocked neighbour counts only from three steps on. With a wall right beside
                // the start, the blocked side is skipped and the search goes on through the open
                // ones.
                if (node.steps.size() >= 3) return Walk{node.steps, d};
                continue;
            }
            // insert reports false for a cell already queued. That cell was reached by a walk no
            // longer than this one, so dropping the new one loses nothing and keeps the search
            // from going in circles.
            if (!seen.insert({next.x, next.y}).second) continue;
            Node grown{next, node.steps};
            grown.steps.push_back(d);
            frontier.push_back(std::move(grown));
        }
    }
    return std::nullopt;
}

// The client's services, as the game builds them, pointed at the local world.
class ClientRoadTest : public LocalWorldTest {
protected:
    // The base SetUp comes first because the addresses are read from the running world. The config
    // is pointed at them before the network services are added, so none of those can pick up a
    // default address.
    void SetUp() override {
        LocalWorldTest::SetUp();
        testfixture::load_packaged_translations();
        tree.add_autoload_new<game::Log>("Log");
        config = tree.add_autoload_new<game::ConfigService>("ConfigService");
        config->api_url_new = world->auth_url();
        config->ws_url_new = world->game_ws();
        tree.add_autoload_new<game::Global>("Global");
        tree.add_autoload_new<game::ApiService>("ApiService");
        auth = tree.add_autoload_new<game::AuthService>("AuthService");
        characters = tree.add_autoload_new<game::PlayerService>("PlayerService");
        ws = tree.add_autoload_new<game::WebSocketServiceNew>("WebSocketServiceNew");
        ws->GAME_SERVER_URL = world->game_ws() + "/ws";
        lobby = tree.add_autoload_new<game::PlayerServiceNew>("PlayerServiceNew");
        clock = tree.add_autoload_new<game::WorldClock>("WorldClock");
        // A bare node takes the place of the login screen, so that a switch to that scene has
        // something to build without loading the real interface.
        tree.register_scene(std::string(game::WebSocketServiceNew::LOGIN_SCENE),
                            [] { return std::make_unique<engine::Node>("LoginScreen"); });
        // Every update is kept in order of arrival and the list is not cleared; `confirmed` walks
        // it with an index that the test holds.
        ws->world_update_received.connect([this](const Value& u) { updates.push_back(u); });
    }
    // Drives the client by hand: each round lets the network loop wait briefly and then steps the
    // scene tree, so signals fire inside this call. The condition is tested before any waiting,
    // and once more after the deadline, so a result that arrives in the last round still counts.
    bool pump(const std::function<bool()>& done, int ms = 5000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            engine::NetworkLoop::main().wait(2);
            tree.step(0.0);
        }
        return done();
    }
    // The own entry of the first update after `from` that has processed `seq`.
    std::optional<Value> confirmed(std::int64_t self, std::int64_t seq, std::size_t& from) {
        std::optional<Value> own;
        pump([&] {
            // The loop drains everything received so far instead of stopping at a match, so with
            // several matching updates in one round the latest entry wins. Tests send one step at
            // a time, which keeps that entry about the step they asked for.
            for (; from < updates.size(); ++from)
                for (const Value& p : val::get_array(updates[from], "players"))
                    if (val::get_int(p, "id") == self && val::get_int(p, "last_processed_seq") >= seq) own = p;
            return own.has_value();
        });
        return own;
    }

    // Declared before the tree, so it is constructed earlier and destroyed later, and covers
    // messages logged while the services go down.
    engine::MessageCapture capture;
    engine::SceneTree tree;
    // This pointer and the service pointers below are set in SetUp from what the tree returns; the
    // fixture does not delete them, and they are usable only while `tree` lives.
    game::ConfigService* config = nullptr;
    game::AuthService* auth = nullptr;
    game::PlayerService* characters = nullptr;
    game::WebSocketServiceNew* ws = nullptr;
    game::PlayerServiceNew* lobby = nullptr;
    game::WorldClock* clock = nullptr;
    std::vector<Value> updates;
};

// Follows the order a player does: register, log in, create a character, connect, list, select,
// choose a channel, spawn, report ready, walk, log out. Every request waits for its signal before
// the next one goes out, and the handler is connected before the request so the answer cannot slip
// by.
TEST_F(ClientRoadTest, RegisterLoginCreateEnterWalkAndLogOut) {
    bool registered = false, logged_in = false, logged_out = false;
    auth->register_success.connect([&](const Value&) { registered = true; });
    auth->login_success.connect([&](const Value&) { logged_in = true; });
    auth->logout_completed.connect([&] { logged_out = true; });
    auth->register_account("wanderer", "wanderer@example.org", "long enough 1");
    ASSERT_TRUE(pump([&] { return registered; }));
    auth->login("wanderer", "long enough 1");
    ASSERT_TRUE(pump([&] { return logged_in; }));

    // Null until the signal fires, so is_object() doubles as the "has it arrived" test; `spawn`,
    // `listed` and `stats` below work the same way.
    Value created;
    characters->character_created.connect([&](const Value& record) { created = record; });
    // The world's store reads the exact wall clock; time() reads the coarse one, which may still
    // show the last second a few milliseconds into the next.
    const auto unix_now = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    // Taken just before the request and again after the answer, the two readings bracket the
    // moment of creation. Both are cut to whole seconds, so the comparisons must allow equality.
    const std::int64_t asked_at = unix_now();
    characters->create_character("Ann Walker");
    ASSERT_TRUE(pump([&] { return created.is_object(); }));
    const std::int64_t answered_at = unix_now();
    const std::int64_t self = val::get_int(created, "id");
    ASSERT_GT(self, 0);
    EXPECT_EQ(val::get_string(created, "name"), "Ann Walker");
    // Unix seconds, as the character card reads them: today, to the day.
    ASSERT_TRUE(created["created_at"].is_number_integer()) << created.dump();
    // A coarse check that the unit is seconds: a value in milliseconds would miss the one day of
    // tolerance by far.
    EXPECT_NEAR(static_cast<double>(val::get_int(created, "created_at")), static_cast<double>(std::time(nullptr)), 86400.0);
    // ... and to the second: a character made at 02:35 is not shown as made at midnight.
    EXPECT_GE(val::get_int(created, "created_at"), asked_at);
    EXPECT_LE(val::get_int(created, "created_at"), answered_at);

    bool connected = false;
    ws->connected_successfully.connect([&] { connected = true; });
    ws->connect_to_game_server(auth->access_token);
    ASSERT_TRUE(pump([&] { return connected; }));
    Value spawn;
    lobby->player_spawned.connect([&](const Value& s) { spawn = s; });
    bool selected = false, channel = false;
    lobby->player_selected.connect([&](const Value&) { selected = true; });
    lobby->channel_chosen.connect([&](const Value&) { channel = true; });
    Value listed;
    lobby->players_loaded.connect([&](const Value& players) { listed = players; });
    lobby->load_players();
    ASSERT_TRUE(pump([&] { return listed.is_array(); }));
    ASSERT_EQ(listed.size(), 1u);
    // The lobby steps depend on each other: the character is selected before the channel is
    // chosen, and the spawn is requested only once both were confirmed.
    ASSERT_TRUE(lobby->select_player(self));
    ASSERT_TRUE(pump([&] { return selected; }));
    ASSERT_TRUE(lobby->choose_channel(1));
    ASSERT_TRUE(pump([&] { return channel; }));
    ASSERT_TRUE(lobby->spawn_player());
    ASSERT_TRUE(pump([&] { return spawn.is_object(); }));
    EXPECT_EQ(val::get_string(spawn, "map_name"), "radezedore");
    // The client's clock follows the world's: the content's day length and its starting hour.
    ASSERT_TRUE(clock->is_initialized());
    EXPECT_EQ(clock->real_day_duration_seconds(), 3600);
    // A day of 3600 real seconds gives 3600 / 24 = 150 seconds an hour, so the tolerance of 0.2
    // hours allows for 30 real seconds of drift around 7.2.
    EXPECT_NEAR(clock->get_game_hour(), 7.2, 0.2);  // an hour is 150 real seconds here
    Value stats;
    ws->player_stats_updated.connect([&](std::int64_t, const Value& s) {
        // The signal may also carry changes without a "stats" object; these are passed over so
        // they cannot overwrite the full record being waited for.
        if (val::has(s, "stats")) stats = s;
    });
    ASSERT_TRUE(ws->send_client_ready());
    // Both must have come: the first update shows the character is in the world, and the stats are
    // read right below.
    ASSERT_TRUE(pump([&] { return !updates.empty() && stats.is_object(); }));
    // Entering the world brings what the HUD's bars show.
    EXPECT_GT(val::get_int(val::get(stats, "stats"), "max_exp"), 0);
    EXPECT_GT(val::get_int(val::get(stats, "stats"), "carry_capacity"), 0);

    lw::Cell at = cell_of(val::get_object(spawn, "position"));
    const std::optional<Walk> walk = plan_walk(world->map(), at);
    ASSERT_TRUE(walk);
    // `from` begins at the oldest update. This is harmless because an update from before the walk
    // cannot have processed seq 1.
    std::size_t from = 0;
    std::int64_t seq = 0;
    for (const std::string& step : walk->steps) {
        ASSERT_TRUE(ws->send_move(step, ++seq));
        const std::optional<Value> own = confirmed(self, seq, from);
        ASSERT_TRUE(own) << "step " << seq;
        // `at` is advanced by the test's own reckoning and compared with the server's cell, so a
        // step that is acknowledged but not taken fails here, with its number in the message.
        at = stepped(at, step);
        EXPECT_EQ(cell_of(val::get_object(*own, "position")), at) << "step " << seq << " " << step;
        // Steps are spaced by the duration of a move, so that each is sent when the one before it
        // is over and a refusal could not be blamed on haste.
        std::this_thread::sleep_for(std::chrono::milliseconds(lw::WorldSim::MOVE_DURATION_MS));
    }
    // The blocked step gets a seq like any other and is confirmed like any other; `at` is
    // deliberately not advanced, so the reported cell must be the one reached by the last good
    // step.
    ASSERT_TRUE(ws->send_move(walk->wall, ++seq));
    const std::optional<Value> corrected = confirmed(self, seq, from);
    ASSERT_TRUE(corrected);
    EXPECT_EQ(cell_of(val::get_object(*corrected, "position")), at) << "the wall step is answered with the old cell";

    auth->logout();
    ASSERT_TRUE(pump([&] { return logged_out; }));
}

TEST_F(LocalWorldTest, ASecondPlayerSeesTheFirstWalk) {
    auto walker = bot(), watcher = bot();
    ASSERT_TRUE(walker->sign_in("walker", "long enough 1", true));
    ASSERT_TRUE(watcher->sign_in("watcher", "long enough 2", true));
    const std::int64_t walker_id = walker->create_character("Walker");
    const std::int64_t watcher_id = watcher->create_character("Watcher");
    ASSERT_TRUE(walker->connect() && watcher->connect());
    const std::optional<Value> spawn = walker->enter(walker_id);
    ASSERT_TRUE(spawn && watcher->enter(watcher_id));
    // Waits for the walker's own entry before planning, so the walker is known to be in the world
    // when the step is sent.
    ASSERT_TRUE(walker->confirmation(walker_id, 0));
    const std::optional<Walk> walk = plan_walk(world->map(), cell_of(val::get_object(*spawn, "position")));
    ASSERT_TRUE(walk);
    ASSERT_TRUE(walker->send("move", {{"direction", walk->steps[0]}, {"seq", 1}}));
    // Worked out from the spawn cell and the first planned step, which plan_walk has checked to be
    // walkable, so the watcher can be held to one exact cell.
    const lw::Cell expected = stepped(cell_of(val::get_object(*spawn, "position")), walk->steps[0]);
    // The walker's id and the new cell must match in the same entry. Updates that still show the
    // walker at the spawn are passed over until the step arrives or 3000 ms are gone.
    const auto seen = watcher->wait_for("aoi_update", 3000, [&](const Value& update) {
        for (const Value& p : val::get_array(update, "players"))
            if (val::get_int(p, "id") == walker_id && cell_of(val::get_object(p, "position")) == expected) return true;
        return false;
    });
    EXPECT_TRUE(seen) << "the watcher is told of the walker's new cell";
}

TEST_F(LocalWorldTest, EachChannelSpawnsWithItsIdAndKeepsItsOwnPings) {
    auto first = bot(), second = bot(), other = bot();
    ASSERT_TRUE(first->sign_in("first", "long enough 1", true));
    ASSERT_TRUE(second->sign_in("second", "long enough 2", true));
    ASSERT_TRUE(other->sign_in("other", "long enough 3", true));
    const std::int64_t first_id = first->create_character("First");
    const std::int64_t second_id = second->create_character("Second");
    const std::int64_t other_id = other->create_character("Other");
    // Only the third bot uses the path of channel 2; the other two connect to the default address
    // and land on channel 1.
    ASSERT_TRUE(first->connect() && second->connect() && other->connect("/channel/2"));
    const std::optional<Value> on_one = first->enter(first_id);
    const std::optional<Value> watching = second->enter(second_id);
    // A channel's socket serves only that channel.
    ASSERT_TRUE(other->send("select_player", {{"player_id", other_id}}) && other->wait_for("player_ready"));
    ASSERT_TRUE(other->send("select_channel", {{"channel_id", 1}}));
    const std::optional<Value> refused = other->wait_for("error");
    ASSERT_TRUE(refused);
    EXPECT_EQ(val::get_string(*refused, "code"), "INVALID_CHANNEL");
    // Entering on channel 2 over the same socket also shows that the refused request did not end
    // the connection.
    const std::optional<Value> on_two = other->enter(other_id, 2);
    ASSERT_TRUE(on_one && watching && on_two);
    EXPECT_EQ(val::get_int(*on_one, "channel_id"), 1);
    EXPECT_EQ(val::get_int(*on_two, "channel_id"), 2);

    // A ping on channel 1 reaches the other player there, not the one on channel 2, who stands as near.
    const Value at = val::get_object(*on_one, "position");
    const Value ping{{"kind", "danger"}, {"x", val::get_int(at, "x")}, {"y", val::get_int(at, "y")},
                     {"z", val::get_int(at, "z")}, {"map_id", val::get_int(at, "map_id")}};
    ASSERT_TRUE(first->send("team_ping", ping));
    // The second player's copy is awaited first. Once it has come, the ping was certainly sent
    // out, and the 500 ms of silence on channel 2 mean something.
    const std::optional<Value> seen = second->wait_for("team_ping", 3000);
    ASSERT_TRUE(seen);
    EXPECT_EQ(val::get_int(*seen, "channel_id"), 1);
    EXPECT_FALSE(other->wait_for("team_ping", 500)) << "channel 2 keeps its own pings";
    // The same ping sent from channel 2 comes back to its sender, which rules out that the silence
    // before was due to pings not working there at all.
    ASSERT_TRUE(other->send("team_ping", ping));
    const std::optional<Value> own = other->wait_for("team_ping", 3000);
    ASSERT_TRUE(own);
    EXPECT_EQ(val::get_int(*own, "channel_id"), 2);
}

TEST_F(LocalWorldTest, AKilledServerRestartsWithTheAccountAndTheLastConfirmedCell) {
    // The fixture's own world is dropped because this test needs a server in a separate process,
    // one that can be killed without ending the test.
    world.reset();
    // Both runs of the program use this base, so the second has to be able to take over the ports
    // of the killed one.
    const int base = unclaimed_port_base();
    ASSERT_GT(base, 0) << "no three free ports outside the ephemeral range";
    const auto db = dir / "killed.db";
    lw::Cell last;
    {
        LocalWorldProgram program(db, base);
        ASSERT_TRUE(program.healthy());
        WorldBot player(program.auth_url(), program.game_ws());
        ASSERT_TRUE(player.sign_in("keeper", "long enough 1", true));
        const std::int64_t id = player.create_character("Keeper");
        ASSERT_TRUE(player.connect());
        const std::optional<Value> spawn = player.enter(id);
        ASSERT_TRUE(spawn);
        ASSERT_TRUE(player.wait_for("aoi_update"));
        // The server runs in another process, so its map is out of reach; the test loads the same
        // map from the source tree to plan a step that will be accepted.
        lw::WorldMap map;
        ASSERT_EQ(map.load(std::filesystem::path(SOURCE_ROOT) / "data" / "maps", "radezedore",
                           std::filesystem::path(SOURCE_ROOT) / "data" / "sprite_objects"), std::nullopt);
        const std::optional<Walk> walk = plan_walk(map, cell_of(val::get_object(*spawn, "position")));
        ASSERT_TRUE(walk);
        ASSERT_TRUE(player.send("move", {{"direction", walk->steps[0]}, {"seq", 1}}));
        const std::optional<Value> own = player.confirmation(id, 1);
        ASSERT_TRUE(own);
        last = cell_of(val::get_object(*own, "position"));
        // Without a real move the last confirmed cell would equal the spawn, and the check after
        // the restart would pass even if nothing had been saved.
        ASSERT_NE(last, cell_of(val::get_object(*spawn, "position")));
        program.kill();  // mid-session, no chance to save anything more
    }
    LocalWorldProgram again(db, base);
    ASSERT_TRUE(again.healthy());
    WorldBot player(again.auth_url(), again.game_ws());
    // Signs in with false where the first run passed true, so the account has to come out of the
    // database file.
    ASSERT_TRUE(player.sign_in("keeper", "long enough 1", false));
    ASSERT_EQ(player.players.size(), 1u);
    ASSERT_TRUE(player.connect());
    // The id is taken from the character list the new server sent, not remembered from the first
    // run.
    const std::optional<Value> spawn = player.enter(val::get_int(player.players[0], "id"));
    ASSERT_TRUE(spawn);
    EXPECT_EQ(cell_of(val::get_object(*spawn, "position")), last);
    const Value& bag = val::get_object(val::get_object(val::get_object(val::get_object(*spawn, "player"), "inventory"), "inv"), "0");
    // The twelve add up as potions 1, torch 1, caps 5, weapons 2, shield 1, rubies 1 and arrows 1;
    // a stack takes one entry whatever its count.
    ASSERT_EQ(bag.size(), 12u) << "the stored inventory comes back (potions, a torch, five caps, two weapons, "
                                  "a shield, rubies, arrows)";
    EXPECT_EQ(val::get_string(bag["0"], "def"), "health_potion");
    EXPECT_EQ(val::get_int(bag["0"], "count"), 3);
}

// Checks one visitor's first view against the sample content. The counts and the order of the
// lists are exact, so adding a monster, an item or an NPC to that content near the spawn means
// changing the numbers here.
TEST(LocalWorldContent, MonstersNpcsItemsAndCatalogsComeFromTheServersData) {
    const auto dir = testfixture::open_user_folder("local_world_content");
    lw::LocalWorld world(world_options(dir / "w.db", true));
    ASSERT_EQ(world.start(), std::nullopt);
    WorldBot player(world.auth_url(), world.game_ws());
    ASSERT_TRUE(player.sign_in("visitor", "long enough 1", true));
    const std::int64_t id = player.create_character("Visitor");
    ASSERT_TRUE(player.connect());
    ASSERT_TRUE(player.enter(id));
    const auto outfits = player.wait_for("outfit_catalog");
    ASSERT_TRUE(outfits);
    EXPECT_EQ(val::get_array(*outfits, "outfits").size(), 12u) << "eight free outfits and four premium ones";
    const auto first = player.wait_for("aoi_update");
    ASSERT_TRUE(first);
    EXPECT_EQ(val::get_array(*first, "monsters").size(), 5u);
    EXPECT_EQ(val::get_string(val::get_array(*first, "monsters")[0], "monster_id"), "slime");
    ASSERT_EQ(val::get_array(*first, "npcs").size(), 5u);  // the elder, the merchant, the dungeon keeper, the banker, the carrier
    // The floating loot of every rarity, burning and spent torches, a bonfire, two potions.
    EXPECT_EQ(val::get_array(*first, "items").size(), 12u);
    EXPECT_EQ(std::count_if(val::get_array(*first, "items").begin(), val::get_array(*first, "items").end(),
                            [](const Value& item) { return val::get_bool(item, "is_floating"); }),
              8);
    // Each item's cell comes with its pile, through the client's own decoder.
    for (const Value& item : val::get_array(*first, "items")) {
        const Value& at = val::get_object(item, "position");
        bool piled = false;
        for (const Value& pile : val::get_array(*first, "tiles"))
            if (val::get_int(pile, "x") == val::get_int(at, "x") && val::get_int(pile, "y") == val::get_int(at, "y"))
                for (const Value& entry : val::get_array(pile, "stack"))
                    piled = piled || val::get_int(entry, "i") == val::get_int(item, "id");
        EXPECT_TRUE(piled) << first->dump();
    }
    // NPCs are picked by their place in the list: the first is the elder, the second the merchant.
    // Reordering them in the content would send the requests below to the wrong one.
    const std::int64_t elder = val::get_int(val::get_array(*first, "npcs")[0], "id");

    struct Case {
        const char* topic;
        const char* starts;
    };
    // An empty topic opens the conversation with the greeting, and "work" asks for one subject.
    // Each answer brings three topics, so the talk can go on from either.
    for (const Case& c : {Case{"", "NPC_ELDER_GREETING"}, Case{"work", "NPC_ELDER_WORK"}}) {
        ASSERT_TRUE(player.send("npc_talk_request", {{"npc_id", elder}, {"topic_id", c.topic}}));
        const auto said = player.wait_for("npc_talk_response");
        ASSERT_TRUE(said) << c.topic;
        EXPECT_EQ(val::get_string(*said, "text_key"), c.starts) << c.topic;
        EXPECT_EQ(val::get_int(*said, "npc_id"), elder);
        EXPECT_EQ(val::get_array(*said, "topics").size(), 3u);
    }
    // The elder keeps no shop; the merchant's goods come with its prices and the carried gold.
    ASSERT_TRUE(player.send("npc_trade_request", {{"npc_id", elder}}));
    // A refusal comes as npc_trade_result with a reason, while an accepted request is answered by
    // npc_trade_response with the goods; the two have to be awaited under different names.
    const auto refused = player.wait_for("npc_trade_result");
    ASSERT_TRUE(refused);
    EXPECT_EQ(val::get_string(*refused, "reason"), "not_trading");
    const std::int64_t merchant = val::get_int(val::get_array(*first, "npcs")[1], "id");
    ASSERT_TRUE(player.send("npc_trade_request", {{"npc_id", merchant}}));
    const auto shop = player.wait_for("npc_trade_response");
    ASSERT_TRUE(shop);
    const Value& sells = val::get_array(*shop, "sells");
    ASSERT_EQ(sells.size(), 5u);
    EXPECT_EQ(val::get_string(sells[0], "item_id"), "health_potion");
    EXPECT_EQ(val::get_int(sells[0], "price"), 25);
    EXPECT_EQ(val::get_array(*shop, "buys").size(), 5u);
    // 500 is the gold a fresh character carries, and nothing has been bought yet.
    EXPECT_EQ(val::get_int(*shop, "gold"), 500);
    EXPECT_EQ(val::get_int(*shop, "npc_id"), merchant);

    // A stall keeper stands with an open stall, and its stall is served to whoever browses it.
    std::int64_t keeper = 0;
    for (const Value& p : val::get_array(*first, "players"))
        if (val::get_bool(val::get_object(p, "shop"), "open")) {
            keeper = val::get_int(p, "id");
            EXPECT_EQ(val::get_string(val::get_object(p, "shop"), "name"), "Hilda's Herbs");
        }
    ASSERT_NE(keeper, 0) << first->dump();
    ASSERT_TRUE(player.send("shop_browse", {{"owner_id", keeper}}));
    const auto stall = player.wait_for("shop_view");
    ASSERT_TRUE(stall);
    EXPECT_EQ(val::get_string(*stall, "name"), "Hilda's Herbs");
    EXPECT_EQ(val::get_int(*stall, "owner_id"), keeper);
    const Value& wares = val::get_array(*stall, "slots");
    // A keeper's stall lists just its two wares, unlike a player's stall, which sends all eight
    // slots.
    ASSERT_EQ(wares.size(), 2u);
    EXPECT_EQ(val::get_string(wares[1], "item_id"), "torch");
    EXPECT_EQ(val::get_int(wares[1], "price"), 4);
    // The visitor has no stall, so browsing its own id is answered as if there were nothing there.
    ASSERT_TRUE(player.send("shop_browse", {{"owner_id", id}}));
    const auto none = player.wait_for("shop_result");
    ASSERT_TRUE(none);
    EXPECT_EQ(val::get_string(*none, "reason"), "not_found");
    world.stop();
    testfixture::close_user_folder(dir);
}

// Walks `player` from `from` onto `to` at the world's pace, one step nearer each time; a step
// refused (a wandering monster on the cell) tries the other way nearer, then waits a
// monster's step. The update that confirms the step onto `to`, or nothing.
std::optional<Value> walk_onto(WorldBot& player, std::int64_t id, lw::Cell from, lw::Cell to) {
    // Numbering starts over at 1 with each call, and a step counts as confirmed once
    // last_processed_seq has reached its number. The function therefore suits a character that has
    // not moved yet; after earlier moves an old update would confirm a new step.
    std::int64_t seq = 0;
    lw::Cell at = from;
    // A clear way from (0, 0) to (7, 6) takes 7 + 6 = 13 steps, so 80 attempts leave plenty of
    // room for detours and waits while still ending the walk if the way stays blocked.
    for (int attempt = 0; attempt < 80 && at != to; ++attempt) {
        // Holds at most two directions, the horizontal one first. With (7, 6) to go it is E and S:
        // the walk heads east while it can and turns south early only when east is refused.
        std::vector<const char*> nearer;
        if (at.x != to.x) nearer.push_back(at.x < to.x ? "E" : "W");
        if (at.y != to.y) nearer.push_back(at.y < to.y ? "S" : "N");
        const lw::Cell before = at;
        for (const char* direction : nearer) {
            if (!player.send("move", {{"direction", direction}, {"seq", ++seq}})) return std::nullopt;
            std::optional<Value> update;
            // The predicate copies the confirming update, because both the position and a possible
            // "map" field are read from it afterwards.
            const bool confirmed = player.wait_for("aoi_update", 3000, [&](const Value& u) {
                for (const Value& p : val::get_array(u, "players"))
                    if (val::get_int(p, "id") == id && val::get_int(p, "last_processed_seq") >= seq) {
                        update = u;
                        return true;
                    }
                return false;
            }).has_value();
            if (!confirmed) return std::nullopt;
            // An entry may come without a position; `at` then keeps its value and the step is
            // treated as one that did not move the character.
            for (const Value& p : val::get_array(*update, "players"))
                if (val::get_int(p, "id") == id && val::has(p, "position")) at = cell_of(val::get_object(p, "position"));
            std::this_thread::sleep_for(std::chrono::milliseconds(lw::WorldSim::MOVE_DURATION_MS));
            // Tested before the comparison of cells: a change of map ends the walk at once,
            // wherever the new cell lies.
            if (update->contains("map")) return update;
            // After a step that succeeded the directions are worked out anew; the second one in
            // the list is only for when the first was refused.
            if (at != before) break;
        }
        // Neither direction moved the character, so it pauses for 800 ms before trying both again.
        if (at == before) std::this_thread::sleep_for(std::chrono::milliseconds(800));
    }
    // Also reached when `to` was entered without any update naming a map, so arriving there is not
    // enough: only the announced change counts as success.
    return std::nullopt;
}

// The portal of the sample content reaches the player as a change of map: the update names
// the map and the cell. A respawn is no way back for the living: it is refused and nothing moves.
TEST(LocalWorldContent, ThePortalIsAnnouncedAsAChangeOfMapAndALivingRespawnIsRefused) {
    const auto dir = testfixture::open_user_folder("local_world_portal");
    lw::LocalWorld world(world_options(dir / "w.db", true));
    ASSERT_EQ(world.start(), std::nullopt);
    WorldBot player(world.auth_url(), world.game_ws());
    ASSERT_TRUE(player.sign_in("walker", "long enough 1", true));
    const std::int64_t id = player.create_character("Walker");
    ASSERT_TRUE(player.connect());
    const std::optional<Value> spawned = player.enter(id);
    ASSERT_TRUE(spawned);
    // The first own entry must be in before the walk begins, as this shows the character standing
    // in the world.
    ASSERT_TRUE(player.confirmation(id, 0));
    // The portal lies seven cells east and six south of the spawn, among the slimes' cells:
    // a slime in the way refuses a step, so the walk goes round it or waits for it to move on.
    const lw::Cell spawn_cell = cell_of(val::get_object(*spawned, "position"));
    const lw::Cell portal{spawn_cell.x + 7, spawn_cell.y + 6, spawn_cell.z};
    std::optional<Value> moved = walk_onto(player, id, spawn_cell, portal);
    ASSERT_TRUE(moved) << "no change of map after the portal";
    const Value& map = val::get_object(*moved, "map");
    EXPECT_EQ(val::get_string(map, "name"), "radezedore");
    const lw::Cell spawn = spawn_cell;
    // The portal leads to the same map by name, so the cell is what proves the player was moved.
    EXPECT_NE(lw::Cell({static_cast<int>(val::get_int(map, "x")), static_cast<int>(val::get_int(map, "y")), 0}), spawn);

    ASSERT_TRUE(player.send("respawn", {{"option", "town"}}));
    const auto refused = player.wait_for("error");
    ASSERT_TRUE(refused);
    EXPECT_EQ(val::get_string(*refused, "code"), "NOT_DEAD");
    // Half a second without an update carrying "map" stands for "nothing moved"; ordinary updates
    // may arrive meanwhile and are ignored.
    EXPECT_FALSE(player.wait_for("aoi_update", 500, [](const Value& update) { return update.contains("map"); }));
    // Asks the simulation directly, so the cell is checked against the server's own state and not
    // just against what the client was told.
    const std::optional<lw::WorldSim::PlayerState> state = world.player_state(id);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->cell, (lw::Cell{static_cast<int>(val::get_int(map, "x")), static_cast<int>(val::get_int(map, "y")), 0}));
    world.stop();
    testfixture::close_user_folder(dir);
}

// A second world on the ports of a running one says so and starts nothing; the first keeps serving.
TEST_F(LocalWorldTest, TakenPortsAreRefusedWithAMessage) {
    lw::LocalWorld::Options options = world_options(dir / "second.db");
    // Taking the port from the running world's auth address makes the clash certain. The second
    // world also gets its own database file, so the ports are the only thing the two compete for.
    options.port_base = std::stoi(worldtest::port_of(world->auth_url()));
    lw::LocalWorld second(options);
    const std::optional<std::string> refusal = second.start();
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find("cannot listen on the local ports"), std::string::npos) << *refusal;
    // The failed start must not have disturbed the first world, so its health route is asked after
    // the refusal.
    EXPECT_EQ(worldtest::http_call(worldtest::port_of(world->auth_url()), worldtest::http::verb::get, "/auth/health",
                                   nullptr).status,
              200);
}

// Runs a table of spoiled files through one loop. What differs per row is how the file is made and
// which words the refusal must contain; that the file stays as it was is required of all of them.
TEST(LocalWorldStore, RefusesFilesThatAreNotItsOwnAndLeavesThemUntouched) {
    const auto dir = testfixture::open_user_folder("local_world_store");
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* says;
    };
    // A file of ours with an account in it, then changed byte by byte.
    const auto ours_changed = [](const std::filesystem::path& p, const std::function<void(std::string&)>& change) {
        {
            // The account gives the file real content of ours, and the scope ends the database
            // object before the raw bytes are read and rewritten.
            lw::WorldDatabase db;
            ASSERT_EQ(db.open(p), std::nullopt);
            ASSERT_TRUE(db.add_account("someone", "s@example.org", "hash"));
        }
        std::string bytes = file_bytes(p);
        change(bytes);
        // The temporary stream is closed at the end of this statement, so the changed bytes are on
        // disk before the world opens the file.
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    };
    const Case cases[] = {
        {"text", [](const auto& p) { std::ofstream(p) << "not a database at all, just words"; }, "not an SQLite file"},
        {"foreign", [](const auto& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.string().c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('mine');", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }, "another program"},
        {"damaged", [&](const auto& p) {
             {
                 lw::WorldDatabase db;
                 ASSERT_EQ(db.open(p), std::nullopt);
                 ASSERT_TRUE(db.add_account("someone", "s@example.org", "hash"));
             }
             std::string bytes = file_bytes(p);
             // Sparing the first 4096 bytes keeps the header valid, so a check that looks only at
             // the start of the file would not notice this damage.
             for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);  // pages past the first
             std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
         }, "damaged"},
        {"cut short", [&](const auto& p) { ours_changed(p, [](std::string& bytes) { bytes.resize(4096 + 1000); }); },
         "damaged (cut short"},
        {"cut at a page", [&](const auto& p) { ours_changed(p, [](std::string& bytes) { bytes.resize(4096); }); },
         "damaged (cut short"},
        {"header unmarked", [&](const auto& p) {
             // Clears the application id in the SQLite header but keeps our tables, so the file
             // must be called damaged and not another program's.
             ours_changed(p, [](std::string& bytes) { bytes.replace(68, 4, std::string(4, '\0')); });
         }, "damaged (its header no longer marks it"},
        {"header broken", [&](const auto& p) {
             ours_changed(p, [](std::string& bytes) { bytes.replace(21, 3, std::string(3, '\x7f')); });
         }, "damaged (its header is not valid)"},
    };
    for (const Case& c : cases) {
        const auto path = dir / (std::string(c.name) + ".db");
        c.make(path);
        const std::string before = file_bytes(path);
        lw::LocalWorld world(world_options(path));
        const std::optional<std::string> refusal = world.start();
        // Asserted, not merely expected, because the next line dereferences the refusal.
        ASSERT_TRUE(refusal) << c.name;
        EXPECT_NE(refusal->find(c.says), std::string::npos) << c.name << ": " << *refusal;
        EXPECT_EQ(file_bytes(path), before) << c.name << " must be left as it was";
        for (const char* side : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(std::filesystem::exists(path.string() + side)) << c.name << ": a refusal leaves " << side;
    }
    testfixture::close_user_folder(dir);
}

// The hand-written schema is a fixed record of the old layout and should stay as it is when the
// current one changes, since it stands for files that already exist.
TEST(LocalWorldStore, AFileOfTheFirstLayoutKeepsItsItemsAndGainsGoldQualityAndSockets) {
    const auto dir = testfixture::open_user_folder("local_world_store_upgrade");
    const auto path = dir / "first.db";
    {
        // The first layout's tables, as a world of that version left them.
        sqlite3* db = nullptr;
        sqlite3_open(path.string().c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE accounts (id INTEGER PRIMARY KEY, username TEXT NOT NULL UNIQUE COLLATE NOCASE, "
                     "email TEXT NOT NULL, password_hash TEXT NOT NULL, created_at INTEGER NOT NULL DEFAULT 0);"
                     "CREATE TABLE characters (id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL, name TEXT NOT NULL, "
                     "gender INTEGER NOT NULL, outfit TEXT NOT NULL, level INTEGER NOT NULL DEFAULT 1, x INTEGER NOT NULL "
                     "DEFAULT 0, y INTEGER NOT NULL DEFAULT 0, z INTEGER NOT NULL DEFAULT 0, placed INTEGER NOT NULL "
                     "DEFAULT 0, created_at TEXT NOT NULL DEFAULT '2026-01-01');"
                     "CREATE TABLE inventory (character_id INTEGER NOT NULL, slot INTEGER NOT NULL, def TEXT NOT NULL, "
                     "count INTEGER NOT NULL, PRIMARY KEY (character_id, slot));"
                     "INSERT INTO accounts VALUES (1, 'old', 'o@example.org', 'hash', 0);"
                     "INSERT INTO characters (id, account_id, name, gender, outfit) VALUES (1, 1, 'Olden', 0, '{}');"
                     "INSERT INTO inventory VALUES (1, 3, 'torch', 2);"
                     "PRAGMA application_id = 1280787532; PRAGMA user_version = 1;",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // Opening is what performs the upgrade; the reads below go through the normal interface and
    // see the old row with the later fields filled in.
    lw::WorldDatabase db;
    ASSERT_EQ(db.open(path), std::nullopt);
    const std::vector<lw::ItemRow> items = db.inventory(1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].def, "torch");
    EXPECT_EQ(items[0].count, 2);
    EXPECT_EQ(items[0].quality, "common");
    EXPECT_EQ(db.gold(1), 0);
    // The first read proves the default of 0 and the second that a value written afterwards is
    // kept, so both halves of the new field are covered.
    db.set_gold(1, 70);
    EXPECT_EQ(db.gold(1), 70);
    testfixture::close_user_folder(dir);
}

TEST_F(LocalWorldTest, AFlooderIsClosedWhileAnotherKeepsItsUpdates) {
    auto player = bot();
    ASSERT_TRUE(player->sign_in("steady", "long enough 2", true));
    const std::int64_t player_id = player->create_character("Steady");
    ASSERT_TRUE(player->connect());
    ASSERT_TRUE(player->enter(player_id));
    struct Case {
        const char* name;
        std::function<void(WorldBot&)> flood;
    };
    const Case cases[] = {
        {"too many messages", [](WorldBot& b) {
             // The loop ends early once send fails, as it may when the server closes the socket
             // before all 200 messages are out.
             for (int i = 0; i < 200 && b.send("ping", {{"timestamp", i}}); ++i) {
             }
         }},
        {"one huge frame", [](WorldBot& b) { b.send_raw(std::string(256 * 1024, 'x'), false); }},
    };
    // Counts from 1 and keeps the two flooders apart: flooder1 plays "Flooder B" and flooder2
    // "Flooder C", since 'A' + 1 is 'B'.
    int round = 0;
    for (const Case& c : cases) {
        auto flooder = bot();
        const std::string user = "flooder" + std::to_string(++round);
        ASSERT_TRUE(flooder->sign_in(user, "long enough 1", true));
        const std::int64_t flooder_id = flooder->create_character("Flooder " + std::string(1, static_cast<char>('A' + round)));
        ASSERT_TRUE(flooder->connect());
        ASSERT_TRUE(flooder->enter(flooder_id)) << c.name;
        c.flood(*flooder);
        // No message of this type is expected. The wait is there to keep reading for up to two
        // seconds, so that the closing of the socket is noticed before closed() is asked.
        EXPECT_FALSE(flooder->wait_for("never", 2000)) << c.name;
        EXPECT_TRUE(flooder->closed()) << c.name << ": the flooder's socket ends";
        // The direction changes between rounds, left first and right second. With the same one
        // twice, the facing left over from round one would satisfy the check without any new turn
        // being handled.
        const std::string turn = round == 1 ? "W" : "E";
        const std::string facing = round == 1 ? "left" : "right";  // a player faces one of four ways
        ASSERT_TRUE(player->send("turn", {{"direction", turn}}));
        EXPECT_TRUE(player->wait_for("aoi_update", 2000, [&](const Value& update) {
            for (const Value& p : val::get_array(update, "players"))
                if (val::get_int(p, "id") == player_id && val::get_string(p, "facing") == facing) return true;
            return false;
        })) << c.name << ": the other player still gets its updates";
        // The steady player alone must remain before the next round starts, which shows that the
        // closed flooder was also taken out of the world.
        EXPECT_TRUE(pump_until([&] { return world->players_in_world() == 1; })) << c.name;
    }
}

TEST_F(LocalWorldTest, BadMessagesAreAnsweredWithAnErrorAndTheConnectionStays) {
    auto player = bot();
    ASSERT_TRUE(player->sign_in("tester", "long enough 1", true));
    const std::int64_t id = player->create_character("Tester");
    ASSERT_TRUE(player->connect());
    struct Case {
        std::function<bool()> send;
        const char* code;
    };
    // The rows share one connection and run in order. None of them succeeds in selecting a
    // character, so NO_PLAYER and NOT_IN_WORLD stay the right answers; a row that did succeed
    // would change what the later ones get.
    const Case cases[] = {
        {[&] { return player->send_raw(std::string("\x05\x7f\x01\x02", 4), true); }, "MALFORMED"},
        {[&] { return player->send("spawn_request"); }, "NO_PLAYER"},
        {[&] { return player->send("select_player", {{"player_id", id + 1000}}); }, "NOT_FOUND"},
        {[&] { return player->send("select_channel", {{"channel_id", 9}}); }, "INVALID_CHANNEL"},
        {[&] { return player->send("move", {{"direction", "N"}, {"seq", 1}}); }, "NOT_IN_WORLD"},
        {[&] { return player->send("sit"); }, "NOT_SUPPORTED"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.send()) << c.code;
        const auto error = player->wait_for("error");
        ASSERT_TRUE(error) << c.code;
        EXPECT_EQ(val::get_string(*error, "code"), c.code);
    }
    // A valid request at the end proves the connection outlived all six errors, and the echoed 77
    // ties the answer to this ping.
    ASSERT_TRUE(player->send("ping", {{"timestamp", 77}}));
    const auto pong = player->wait_for("pong");
    ASSERT_TRUE(pong);
    EXPECT_EQ(val::get_int(*pong, "timestamp"), 77);
}

TEST_F(LocalWorldTest, ChatRoomsAndPrivateMessagesCarryTextAsData) {
    auto ann = bot(), bo = bot();
    ASSERT_TRUE(ann->sign_in("annchat", "long enough 1", true));
    ASSERT_TRUE(bo->sign_in("bochat", "long enough 2", true));
    const std::int64_t ann_id = ann->create_character("Ann Chat");
    const std::int64_t bo_id = bo->create_character("Bo Chat");
    // The chat has its own socket, opened with the bot's token and a character id. Neither bot
    // connects to the game here, so the chat is shown to work without a character in the world.
    worldtest::ChatBot ann_chat, bo_chat, intruder;
    ASSERT_TRUE(ann_chat.connect(world->chat_ws(), ann->token, ann_id));
    ASSERT_TRUE(bo_chat.connect(world->chat_ws(), bo->token, bo_id));
    EXPECT_FALSE(intruder.connect(world->chat_ws(), ann->token, bo_id)) << "a token speaks only for its own characters";
    EXPECT_FALSE(intruder.connect_with(world->chat_ws(), "token=" + ann->token, ann_id))
        << "the access token itself never opens the chat: it would stand in request lines and logs";
    const auto ready = ann_chat.wait_for("chat_ready");
    ASSERT_TRUE(ready);
    EXPECT_EQ(val::get_string(*ready, "player_name"), "Ann Chat") << "the stored name, not the query's";
    EXPECT_EQ(val::get_array(*ready, "channels"), Value::array({"global", "trade", "channel.1"}));
    // Bo's session must be ready before Ann speaks, or the room message could go out before he is
    // there to hear it.
    ASSERT_TRUE(bo_chat.wait_for("chat_ready"));

    // Mixes markup, a placeholder and printf-style marks. It must arrive exactly as typed, so
    // nothing on the way may strip, escape or format it.
    const std::string text = "<b>{0} %s %n</b> [url]x[/url]";
    ASSERT_TRUE(ann_chat.send({{"type", "chat_msg"}, {"channel", "trade"}, {"content", text}}));
    const auto heard = bo_chat.wait_for("chat_msg");
    ASSERT_TRUE(heard);
    EXPECT_EQ(val::get_string(*heard, "content"), text);
    EXPECT_EQ(val::get_string(*heard, "sender_name"), "Ann Chat");
    const auto echo = ann_chat.wait_for("chat_msg");
    ASSERT_TRUE(echo) << "the sender hears the room's copy of its own line";
    EXPECT_EQ(val::get_string(*echo, "content"), text);

    ASSERT_TRUE(ann_chat.send({{"type", "chat_pm"}, {"recipient", "Bo Chat"}, {"content", "hello"}}));
    // The sender learns the outcome from the ack: "delivered" for a recipient with an open
    // session, "offline" for a name that has none.
    const auto ack = ann_chat.wait_for("chat_pm_ack");
    ASSERT_TRUE(ack);
    EXPECT_EQ(val::get_string(*ack, "status"), "delivered");
    ASSERT_TRUE(bo_chat.wait_for("chat_pm"));
    ASSERT_TRUE(ann_chat.send({{"type", "chat_pm"}, {"recipient", "Nobody Here"}, {"content", "hello"}}));
    const auto offline = ann_chat.wait_for("chat_pm_ack");
    ASSERT_TRUE(offline);
    EXPECT_EQ(val::get_string(*offline, "status"), "offline");

    // channel.9 is not among the three rooms listed in chat_ready, so the line is refused by code
    // and not silently dropped.
    ASSERT_TRUE(ann_chat.send({{"type", "chat_msg"}, {"channel", "channel.9"}, {"content", "x"}}));
    const auto refused = ann_chat.wait_for("chat_error");
    ASSERT_TRUE(refused);
    EXPECT_EQ(val::get_string(*refused, "code"), "not_subscribed");

    // A frame the world pushes (a scenario's chat step) reaches every open session.
    EXPECT_EQ(world->send_to_chat("system_msg", {{"content", "Restart soon"}, {"level", "warn"}}), 2u);
    const auto pushed = bo_chat.wait_for("system_msg");
    ASSERT_TRUE(pushed);
    EXPECT_EQ(val::get_string(*pushed, "content"), "Restart soon");
}

TEST_F(LocalWorldTest, CharacterRoutesKeepTheirRulesAndStoreNamesAsGiven) {
    auto owner = bot(), other = bot();
    ASSERT_TRUE(owner->sign_in("owner", "long enough 1", true));
    ASSERT_TRUE(other->sign_in("other", "long enough 2", true));
    // The character routes are on the game server's port, not on the auth server's, although both
    // are plain HTTP here.
    const auto port = worldtest::port_of(world->game_ws());
    namespace http = worldtest::http;
    // Posts the raw request and returns the whole answer, because the cases need the status and
    // reason of a refusal.
    auto create = [&](const Value& body) { return worldtest::http_call(port, http::verb::post, "/players", body, owner->token); };
    const std::int64_t kept = owner->create_character("Ann Kept");
    ASSERT_GT(kept, 0);
    struct Case {
        Value body;
        int status;
        const char* reason;
    };
    // Every row is refused, so the account still holds a single character afterwards; the limit
    // check below depends on that. The first row differs from the stored name only in case and
    // still counts as taken.
    const Case cases[] = {
        {{{"name", "ann kept"}, {"gender", 0}}, 400, "name_taken"},
        {{{"name", "Admin"}, {"gender", 1}}, 400, "name_reserved"},
        {{{"name", "<b>x</b>"}, {"gender", 0}}, 400, "name_invalid"},
        {{{"name", "Two  Spaces"}, {"gender", 0}}, 400, "name_invalid"},
        {{{"name", "Fine Name"}, {"gender", 7}}, 400, "bad_request"},
        {{{"gender", 0}}, 400, "bad_request"},
    };
    for (const Case& c : cases) {
        const auto answer = create(c.body);
        EXPECT_EQ(answer.status, c.status) << c.body.dump();
        EXPECT_EQ(val::get_string(answer.body, "reason"), c.reason) << c.body.dump();
    }
    ASSERT_EQ(create({{"name", "Second"}, {"gender", 1}}).status, 201);
    ASSERT_EQ(create({{"name", "Third"}, {"gender", 0}}).status, 201);
    // One character from the start plus Second and Third make 3, so this is the first request over
    // the limit.
    const auto limit = create({{"name", "Fourth"}, {"gender", 0}});
    EXPECT_EQ(limit.status, 403);
    EXPECT_EQ(val::get_int(limit.body, "limit"), 3);
    // A character of another account is answered like one that does not exist.
    EXPECT_EQ(worldtest::http_call(port, http::verb::delete_, "/players/" + std::to_string(kept), nullptr, other->token).status,
              404) << "another account's character";
    ASSERT_TRUE(owner->connect());
    ASSERT_TRUE(owner->enter(kept));
    // Entering is awaited on the server's side too, since the deletion is refused only while the
    // world counts the character as present.
    ASSERT_TRUE(pump_until([&] { return world->players_in_world() == 1; }));
    EXPECT_EQ(worldtest::http_call(port, http::verb::delete_, "/players/" + std::to_string(kept), nullptr, owner->token).status,
              409) << "a character in the world";
    const auto listed = worldtest::http_call(port, http::verb::get, "/players", nullptr, owner->token);
    // Still three: neither of the two refused deletions removed anything, and the refused
    // creations added nothing.
    ASSERT_EQ(listed.body.size(), 3u);
    EXPECT_EQ(val::get_string(listed.body[0], "name"), "Ann Kept");
}

// A streak of wrong passwords locks the name: the right one is refused too, and the client
// shows how long to wait; another account still logs in.
TEST_F(ClientRoadTest, WrongPasswordsLockTheNameForAWhile) {
    // Accounts and characters are set up directly in the world, so no login attempt is spent
    // before the counting starts.
    world->ensure_account("guessed", "the right one 1", "Guessed Walker");
    world->ensure_account("other", "the other one 1", "Other Walker");
    std::vector<std::string> refusals;
    int logged_in = 0;
    auth->login_failed.connect([&](const std::string& text) { refusals.push_back(text); });
    auth->login_success.connect([&](const Value&) { ++logged_in; });
    for (int i = 0; i < 5; ++i) {
        auth->login("guessed", "a wrong guess " + std::to_string(i));
        // Each attempt waits for its own refusal, so the five reach the server one after another
        // and the streak is exactly five long when the right password is tried.
        ASSERT_TRUE(pump([&] { return refusals.size() == static_cast<std::size_t>(i + 1); }));
    }
    auth->login("guessed", "the right one 1");
    ASSERT_TRUE(pump([&] { return refusals.size() == 6; }));
    EXPECT_EQ(logged_in, 0);
    // The expected text is built from the same translation key with 60 filled in, so the test does
    // not depend on the wording.
    EXPECT_EQ(refusals.back(), game::service_text::text_with("LOGIN_ERR_LOCKED", 60));
    EXPECT_NE(refusals.front(), refusals.back()) << "a wrong password alone says so, not the lock";
    // The lock holds for the name, not for the client: the same service logs another account in
    // straight away, and this is the only success counted.
    auth->login("other", "the other one 1");
    ASSERT_TRUE(pump([&] { return logged_in == 1; }));
}

TEST_F(LocalWorldTest, RefreshRotatesAndLogoutEndsTheSession) {
    const auto port = worldtest::port_of(world->auth_url());
    using worldtest::http_call;
    namespace http = worldtest::http;
    ASSERT_EQ(http_call(port, http::verb::post, "/auth/register",
                        {{"username", "rotor"}, {"email", "r@example.org"}, {"password", "long enough 1"}}).status, 201);
    // The same name in capitals is a conflict, so user names are compared without regard to case.
    EXPECT_EQ(http_call(port, http::verb::post, "/auth/register",
                        {{"username", "ROTOR"}, {"email", "r@example.org"}, {"password", "long enough 1"}}).status, 409);
    EXPECT_EQ(http_call(port, http::verb::post, "/auth/login", {{"username", "rotor"}, {"password", "wrong one"}}).status, 401);
    const auto login = http_call(port, http::verb::post, "/auth/login", {{"username", "rotor"}, {"password", "long enough 1"}});
    ASSERT_EQ(login.status, 200);
    const std::string first = val::get_string(login.body, "refresh_token");
    const auto refreshed = http_call(port, http::verb::post, "/auth/refresh", {{"refresh_token", first}});
    ASSERT_EQ(refreshed.status, 200);
    const std::string second = val::get_string(refreshed.body, "refresh_token");
    EXPECT_NE(second, first);
    // The first token was used up by the exchange above. The replacement must still work after
    // this refused reuse, as the access token that came with it is used next.
    EXPECT_EQ(http_call(port, http::verb::post, "/auth/refresh", {{"refresh_token", first}}).status, 401)
        << "a refresh token buys one exchange";
    const std::string access = val::get_string(refreshed.body, "access_token");
    // This route needs a valid access token, so it serves as the probe: 200 now, and 401 with the
    // same token after the logout.
    EXPECT_EQ(http_call(port, http::verb::get, "/auth/premium", nullptr, access).status, 200);
    EXPECT_EQ(http_call(port, http::verb::post, "/auth/logout", {{"refresh_token", second}}, access).status, 200);
    // The logout ends both halves of the session, the refresh token here and the access token on
    // the next line. The health route, asked without any token, still answers 200, so the 401s are
    // not a server gone silent.
    EXPECT_EQ(http_call(port, http::verb::post, "/auth/refresh", {{"refresh_token", second}}).status, 401);
    EXPECT_EQ(http_call(port, http::verb::get, "/auth/premium", nullptr, access).status, 401);
    EXPECT_EQ(http_call(port, http::verb::get, "/auth/health", nullptr).status, 200);
    // The world list is what the login screen reads: a world with two channels on this world's game server.
    const auto worlds = http_call(port, http::verb::get, "/auth/worlds", nullptr);
    ASSERT_EQ(worlds.status, 200);
    const Value& world_entry = val::get_array(worlds.body, "worlds").at(0);
    EXPECT_FALSE(val::get_string(world_entry, "world_id").empty());
    const Value& channels = val::get_array(world_entry, "channels");
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(val::get_int(channels[0], "channel_id"), 1);
    EXPECT_EQ(val::get_string(channels[0], "ws_url"), world->game_ws());
    EXPECT_EQ(val::get_int(channels[1], "channel_id"), 2);
    EXPECT_EQ(val::get_string(channels[1], "ws_url"), world->game_ws() + "/channel/2");

    // The mask keeps only the read, write and execute bits, which must be exactly 0600: the owner
    // reads and writes, and group and others get nothing.
    EXPECT_EQ(std::filesystem::status(dir / "local-world.db").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    sqlite3* db = nullptr;
    // Opened read-only because the world is still running on this file.
    sqlite3_open_v2((dir / "local-world.db").string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT password_hash FROM accounts", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    // Reads the stored column itself, past the server's interface: the prefix shows an Argon2id
    // hash in its usual encoded form, not the password as typed.
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))).starts_with("$argon2id$"));
    sqlite3_finalize(s);
    sqlite3_close(db);
}

}  // namespace

