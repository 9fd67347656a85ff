// The tick's store write: the steps of every player handled since the last tick reach the
// store in one write, by the end of the tick that confirms them.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/server/manual_world_fixture.h"

namespace {

using engine::Value;
using worldtest::ManualWorldTest;
using worldtest::WorldBot;
namespace val = engine::val;

// The world's clock moves here when the test calls advance(), so the store can be read between the
// moment a step is handled and the tick that writes it. Two walkers are needed: with one, a write
// per player and a write per tick would give the same count.
TEST_F(ManualWorldTest, TheStepsOfATickReachTheStoreInOneWriteByTheTicksEnd) {
    struct Walker {
        std::unique_ptr<WorldBot> bot;
        std::int64_t id = 0;
        lw::Cell to;
    };
    Walker walkers[2];
    // Holds the cells both walkers stand on and then each chosen target, so the second walker
    // cannot pick a cell the first is about to enter.
    std::vector<lw::Cell> taken;
    for (std::size_t i = 0; i < 2; ++i) {
        Walker& w = walkers[i];
        w.bot = std::make_unique<WorldBot>(world->auth_url(), world->game_ws());
        ASSERT_TRUE(w.bot->sign_in("walker" + std::to_string(i), "long enough 1", true));
        w.id = w.bot->create_character(i == 0 ? "Ann" : "Ben");
        ASSERT_NE(w.id, 0);
        ASSERT_TRUE(w.bot->connect());
        ASSERT_TRUE(enter(*w.bot, w.id, world->players_in_world()));
        const auto state = world->player_state(w.id);
        ASSERT_TRUE(state);
        taken.push_back(state->cell);
    }
    advance(1000);  // past any pace of entering
    for (Walker& w : walkers) {
        const lw::Cell from = world->player_state(w.id)->cell;
        // Stays null when all eight neighbours are blocked or taken, and the assertion below then
        // stops the test before a null direction is sent.
        const char* way = nullptr;
        for (const char* d : {"N", "E", "S", "W", "NE", "SE", "SW", "NW"}) {
            const lw::Cell to = worldtest::stepped(from, d);
            if (world->map().walkable(to) && std::find(taken.begin(), taken.end(), to) == taken.end()) {
                way = d;
                w.to = to;
                break;
            }
        }
        ASSERT_TRUE(way) << "a free cell beside the walker";
        taken.push_back(w.to);
        ASSERT_TRUE(w.bot->send("move", {{"direction", way}, {"seq", 1}}));
    }
    // Waits on the live player state, which changes as soon as a step is handled. Without this
    // wait, the next check could pass merely because a move had not arrived yet.
    ASSERT_TRUE(worldtest::pump_until([&] {
        for (const Walker& w : walkers)
            if (world->player_state(w.id)->cell != w.to) return false;
        return true;
    })) << "both steps handled";
    for (const Walker& w : walkers) {
        const auto row = world->database().character(w.id);
        ASSERT_TRUE(row);
        EXPECT_NE((lw::Cell{row->x, row->y, row->z}), w.to) << "a step waits for its tick";
    }
    // Read after both steps are handled, so writes made while signing in and entering do not
    // count. One write per step would give writes + 2.
    const std::uint64_t writes = world->store_writes();
    advance(100);
    EXPECT_EQ(world->store_writes(), writes + 1) << "both steps in the tick's one write";
    for (const Walker& w : walkers) {
        const auto row = world->database().character(w.id);
        ASSERT_TRUE(row);
        EXPECT_EQ((lw::Cell{row->x, row->y, row->z}), w.to) << "stored by the tick's end";
        EXPECT_TRUE(w.bot->confirmation(w.id, 1));
    }
}

}  // namespace
