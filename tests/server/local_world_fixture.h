/*
 * Starts a world for one test from world_options, lets scripted players connect to it, and tears
 * it down with its folder. LocalWorldTest owns the folder and the world, and bot() reads both
 * addresses from that world, so start() has to have succeeded before a bot is made. Other fixtures
 * can take the same options and change them before building their own world.
 */
#pragma once
// The local world on ephemeral loopback ports with a fresh store, scripted players for it,
// and the small helpers its tests share.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "engine/core/Value.h"
#include "server/local_world.h"
#include "server/world/world_sim.h"
#include "tests/server/world_bot.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace worldtest {

using engine::Value;
namespace val = engine::val;

inline lw::LocalWorld::Options world_options(const std::filesystem::path& db, bool populated = false) {
    lw::LocalWorld::Options o;
    o.data_root = SOURCE_ROOT;
    o.database = db;
    o.port_base = 0;
    o.hash_cost = {1, 8192};
    o.populate = populated;
    o.min_views_per_thread = 1;  // two players are enough to build their updates on the view threads
    return o;
}

// Polls every 5 ms and asks done() once more after the loop, so a condition that turns true just
// at the deadline still counts.
inline bool pump_until(const std::function<bool()>& done, int ms = 3000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

inline lw::Cell cell_of(const Value& position) {
    return {static_cast<int>(val::get_int(position, "x")), static_cast<int>(val::get_int(position, "y")),
            static_cast<int>(val::get_int(position, "z"))};
}

// d has to be a direction that direction_offset knows, because its result is dereferenced; z is
// kept.
inline lw::Cell stepped(lw::Cell c, const std::string& d) {
    const auto off = lw::WorldSim::direction_offset(d);
    return {c.x + off->first, c.y + off->second, c.z};
}

class LocalWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testfixture::open_user_folder("local_world");
        world = std::make_unique<lw::LocalWorld>(world_options(dir / "local-world.db"));
        ASSERT_EQ(world->start(), std::nullopt);
    }
    void TearDown() override {
        // The world goes before the folder that holds its database file.
        world.reset();
        testfixture::close_user_folder(dir);
    }
    std::unique_ptr<WorldBot> bot() { return std::make_unique<WorldBot>(world->auth_url(), world->game_ws()); }

    std::filesystem::path dir;
    std::unique_ptr<lw::LocalWorld> world;
};

}  // namespace worldtest
