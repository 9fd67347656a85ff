#pragma once
// The local world with a populated map on a manual clock: time passes only when a test
// advances it, in ticks of 100 ms, so scripted timings are met to the tick.

#include <atomic>

#include "tests/server/local_world_fixture.h"

namespace worldtest {

class ManualWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testfixture::open_user_folder("local_world_manual");
        options = worldtest::world_options(dir / "local-world.db", true);
        options.tick_hz = 0;
        options.seed = 5;
        options.log = [](const std::string& l) { fprintf(stderr, "NOTE %s\n", l.c_str()); };
        options.clock = [this] { return clock_ms.load(); };
        // World seconds pass as fast as a test advances them: a bot acting once a world second
        // would otherwise run into the per-connection rate, which counts wall-clock seconds.
        options.max_messages_per_s = 1'000'000;
        world = std::make_unique<lw::LocalWorld>(options);
        ASSERT_EQ(world->start(), std::nullopt);
    }
    // The world stopped and started again on the same store, as after a restart of the program.
    void restart() {
        world.reset();
        world = std::make_unique<lw::LocalWorld>(options);
        ASSERT_EQ(world->start(), std::nullopt);
    }
    void TearDown() override {
        world.reset();
        testfixture::close_user_folder(dir);
    }
    // Time passes in ticks of 100 ms.
    void advance(std::int64_t ms) {
        for (std::int64_t t = 0; t < ms; t += 100) {
            clock_ms += 100;
            world->tick_now();
        }
    }
    // Into the world, with its first view once the world has it.
    std::optional<Value> enter(WorldBot& bot, std::int64_t id, std::size_t already = 0) {
        if (!bot.enter(id) || !worldtest::pump_until([&] { return world->players_in_world() > already; })) return std::nullopt;
        advance(100);
        return bot.wait_for("aoi_update");
    }
    // Until nobody is in the world and the store has been written since `writes` (a count of
    // store_writes() taken before the last one left): the world counts a leaving character
    // gone first and stores its cell after, outside its lock, which would overwrite a cell
    // the test puts in the store meanwhile.
    bool left_and_stored(std::uint64_t writes) const {
        return worldtest::pump_until([&] { return world->players_in_world() == 0 && world->store_writes() > writes; });
    }
    static const Value* own_entry(const Value& update, std::int64_t id) {
        for (const Value& p : val::get_array(update, "players"))
            if (val::get_int(p, "id") == id) return &p;
        return nullptr;
    }

    std::filesystem::path dir;
    lw::LocalWorld::Options options;
    std::atomic<std::int64_t> clock_ms{1'000'000};
    std::unique_ptr<lw::LocalWorld> world;
};

}  // namespace worldtest
