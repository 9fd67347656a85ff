// The crowd of --bots: wandering companions around the spawn, the same every start and
// never doubled in the store, strolling near their homes, seen by a player, and saying a
// line now and then in the global chat. On a manual clock.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>

#include "server/game/crowd_bots.h"
#include "tests/server/local_world_fixture.h"

namespace {

using engine::Value;
using worldtest::cell_of;
using worldtest::WorldBot;
namespace val = engine::val;

constexpr int BOTS = 30;

class BotsWorldTest : public ::testing::Test {
protected:
    void SetUp() override { dir = testfixture::open_user_folder("local_world_bots"); }
    void TearDown() override {
        world.reset();
        testfixture::close_user_folder(dir);
    }
    void start() {
        world.reset();
        lw::LocalWorld::Options o = worldtest::world_options(dir / "local-world.db", true);
        o.tick_hz = 0;
        o.bots = BOTS;
        o.clock = [this] { return clock_ms.load(); };
        world = std::make_unique<lw::LocalWorld>(o);
        ASSERT_EQ(world->start(), std::nullopt);
    }
    void advance(std::int64_t ms) {
        for (std::int64_t t = 0; t < ms; t += 100) {
            clock_ms += 100;
            world->tick_now();
        }
    }
    std::map<std::string, std::int64_t> crowd() const {
        std::map<std::string, std::int64_t> ids;
        for (int n = 0; n < BOTS; ++n)
            if (const auto c = world->companion(lw::CrowdBots::name(n))) ids[lw::CrowdBots::name(n)] = c->first;
        return ids;
    }

    std::filesystem::path dir;
    std::atomic<std::int64_t> clock_ms{1'000'000};
    std::unique_ptr<lw::LocalWorld> world;
};

TEST_F(BotsWorldTest, TheCrowdWandersNearItsHomesIsSeenAndChatsTheSameEveryStart) {
    start();
    const std::map<std::string, std::int64_t> first = crowd();
    ASSERT_EQ(first.size(), static_cast<std::size_t>(BOTS)) << "every bot entered, each with its own name";
    EXPECT_EQ(world->players_in_world(), 0u) << "bots are not players";
    std::map<std::int64_t, lw::Cell> homes;
    for (const auto& [name, id] : first) homes[id] = world->player_state(id)->cell;

    // A player in the market sees the crowd; a chat member hears it.
    WorldBot player(world->auth_url(), world->game_ws());
    ASSERT_TRUE(player.sign_in("watcher", "long enough 1", true));
    const std::int64_t me = player.create_character("Watcher");
    ASSERT_TRUE(player.connect());
    ASSERT_TRUE(player.enter(me));
    // In the world once its socket's "client_ready" is served: only then do ticks bring it views.
    ASSERT_TRUE(worldtest::pump_until([&] { return world->players_in_world() == 1; }));
    worldtest::ChatBot ear;
    ASSERT_TRUE(ear.connect(world->chat_ws(), player.token, me));
    ASSERT_TRUE(ear.wait_for("chat_ready"));
    advance(200);
    const auto view = player.wait_for("aoi_update");
    ASSERT_TRUE(view);
    std::size_t seen = 0;
    for (const Value& p : val::get_array(*view, "players")) seen += homes.contains(val::get_int(p, "id"));
    EXPECT_GE(seen, static_cast<std::size_t>(BOTS / 2)) << "most of the crowd is in view of the market";

    // Two minutes: every bot stays within its stroll of home, most have moved, lines were said.
    advance(120'000);
    std::size_t moved = 0;
    for (const auto& [id, home] : homes) {
        const lw::Cell now = world->player_state(id)->cell;
        EXPECT_LE(lw::cell_distance(now, home), lw::Companion::WANDER_CELLS + 1) << id;
        moved += !(now == home);
    }
    EXPECT_GE(moved, static_cast<std::size_t>(BOTS / 2));
    const auto line = ear.wait_for("chat_msg");
    ASSERT_TRUE(line) << "no bot spoke in two minutes";
    EXPECT_TRUE(first.contains(val::get_string(*line, "sender_name")));
    EXPECT_EQ(val::get_string(*line, "channel"), "global");

    // A restart plays the same characters again: no new rows, the same names and ids.
    player.send("logout");
    start();
    EXPECT_EQ(crowd(), first);
}

}  // namespace
