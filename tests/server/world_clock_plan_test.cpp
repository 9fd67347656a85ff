// The local world's clock: the sky text, the clock record the client follows, the time
// reported beside it moved to the chosen calendar day, and what a character entering
// the world receives.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <ctime>

#include "server/game/world_clock_plan.h"
#include "tests/server/local_world_fixture.h"

namespace {

using engine::Value;
using lw::WorldClockPlan;
namespace val = engine::val;

TEST(WorldClockPlan, TheSkyTextIsAnHourAndAnOptionalDay) {
    // The hour runs from 0 up to but not including 24, and the day must be a finite number that is
    // not negative and not too large. Nothing may follow the number, not even a space, and a day
    // sign needs a number on both sides. The hour and day columns count just for the accepted
    // texts.
    const struct {
        const char* text;
        bool ok;
        double hour, day;
    } cases[] = {
        {"23@84", true, 23, 84},   {"16@5.875", true, 16, 5.875}, {"0", true, 0, 0},       {"18.5", true, 18.5, 0},
        {"24", false, 0, 0},       {"-1@3", false, 0, 0},         {"12@-1", false, 0, 0},   {"12@", false, 0, 0},
        {"@3", false, 0, 0},       {"noon", false, 0, 0},         {"12@3@4", false, 0, 0},  {"nan@1", false, 0, 0},
        {"12@inf", false, 0, 0},   {"12@2000000", false, 0, 0},   {"", false, 0, 0},        {"12 ", false, 0, 0},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto sky = WorldClockPlan::parse_sky(c.text, &error);
        // Must stop the test on a mismatch, because the lines below read through `sky` when the
        // text was meant to be accepted.
        ASSERT_EQ(sky.has_value(), c.ok) << c.text;
        if (!c.ok) {
            // The error has to quote the refused text as it was given, so whoever typed it can
            // find it.
            EXPECT_NE(error.find(std::string("not \"") + c.text + "\""), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(sky->hour, c.hour) << c.text;
        EXPECT_EQ(sky->day, c.day) << c.text;
    }
}

TEST(WorldClockPlan, TheClockStartsAtTheContentsHourOrAtTheSkysDay) {
    // A day of 3600 seconds makes a day number easy to turn into a time: day 1 starts at 3600.
    const Value content{{"day_duration_seconds", 3600}, {"start_hour", 7.2}};
    const std::int64_t start = 1'767'225'600;
    // By the content: the real time, anchored at the world's start.
    const WorldClockPlan plain(content, std::nullopt, start);
    // The progress is the share of the day already gone at the anchor: hour 7.2 of 24 is 0.3.
    EXPECT_EQ(plain.state(), (Value{{"day_duration_seconds", 3600},
                                    {"anchor_unix", start},
                                    {"anchor_progress", 7.2 / 24.0},
                                    {"paused", false}}));
    // Without a sky the reported time is the real time, passed through unchanged.
    EXPECT_EQ(plain.server_unix(start + 90), start + 90);
    // With a sky: the hour, and the reported time on the calendar day, running on from there.
    const WorldClockPlan sky(content, WorldClockPlan::Sky{23.0, 84.0}, start);
    // Day 84 begins at 84 x 3600 = 302400. The hour does not move this anchor; it goes into the
    // progress alone, as 23/24.
    EXPECT_EQ(val::get_int(sky.state(), "anchor_unix"), 84 * 3600);
    EXPECT_DOUBLE_EQ(val::get_float(sky.state(), "anchor_progress"), 23.0 / 24.0);
    // At the world's start the reported time equals the anchor, so no time has passed on the clock
    // and the sky shows exactly the chosen hour.
    EXPECT_EQ(sky.server_unix(start), 84 * 3600);
    // Thirty real seconds later the report is 302430, while the clock record is the same as
    // before.
    EXPECT_EQ(sky.update(start + 30), (Value{{"world_clock", sky.state()}, {"server_unix_now", 84 * 3600 + 30}}));
    // A part of a day counts too: 5.875 x 3600 is 21150.
    const WorldClockPlan storm(content, WorldClockPlan::Sky{16.0, 5.875}, start);
    EXPECT_EQ(storm.server_unix(start), 21'150);
    // Content that makes no usable day: the default length and midnight.
    for (const Value& bad : {Value{{"day_duration_seconds", 0}, {"start_hour", 30}},
                             Value{{"day_duration_seconds", -5}, {"start_hour", -1}}, Value::object(), Value()}) {
        const WorldClockPlan fallback(bad, std::nullopt, start);
        EXPECT_EQ(fallback.day_seconds(), WorldClockPlan::DEFAULT_DAY_SECONDS) << bad.dump();
        // The fallback of -1 tells a missing field from a progress that really is 0.
        EXPECT_EQ(val::get_float(fallback.state(), "anchor_progress", -1.0), 0.0) << bad.dump();
    }
}

// Runs a whole local world with the same sky as the plan test above, so what a client receives can
// be held against the same numbers.
class LocalWorldSky : public worldtest::LocalWorldTest {
protected:
    void SetUp() override {
        dir = testfixture::open_user_folder("local_world_sky");
        auto options = worldtest::world_options(dir / "local-world.db");
        options.sky = WorldClockPlan::Sky{23.0, 84.0};
        world = std::make_unique<lw::LocalWorld>(options);
        // start() gives back an empty optional on success, so any value here fails the setup.
        ASSERT_EQ(world->start(), std::nullopt);
    }
};

TEST_F(LocalWorldSky, TheSpawnCarriesTheSkysClockAndTheTimeOnItsDay) {
    auto player = bot();
    ASSERT_TRUE(player->sign_in("moonwatcher", "long enough 1", true));
    const std::int64_t id = player->create_character("Moon Watcher");
    ASSERT_GT(id, 0);
    ASSERT_TRUE(player->connect());
    const std::optional<Value> spawned = player->enter(id);
    // The spawn is read through the optional below, so an entry that failed must end the test
    // here.
    ASSERT_TRUE(spawned);
    const Value& clock = val::get(*spawned, "world_clock");
    EXPECT_EQ(val::get_int(clock, "day_duration_seconds"), 3600) << "the content's day";
    EXPECT_EQ(val::get_int(clock, "anchor_unix"), 84 * 3600);
    EXPECT_DOUBLE_EQ(val::get_float(clock, "anchor_progress"), 23.0 / 24.0);
    EXPECT_FALSE(val::get_bool(clock, "paused"));
    // The reported time has run on from the day's start by the seconds the world has been up.
    const std::int64_t now = val::get_int(*spawned, "server_unix_now");
    // The lower bound includes day 84's first second, since entering can take less than a second.
    // The minute above it leaves room for a slow run.
    EXPECT_GE(now, 84 * 3600);
    EXPECT_LT(now, 84 * 3600 + 60);
}

// Every five minutes of the world's time the clock is restated to everyone in the world.
TEST(LocalWorldClock, TheClockIsRestatedToEveryoneInTheWorldEveryFiveMinutes) {
    const auto dir = testfixture::open_user_folder("local_world_clock");
    // The world's time is in the test's hands. The clock function keeps a reference to this value,
    // so it must outlive the world, and it is atomic so that it can be read on another thread
    // while the test moves it.
    std::atomic<std::int64_t> clock_ms{1'000'000};
    auto options = worldtest::world_options(dir / "local-world.db");
    // With no ticks of its own, the world moves on when the test calls tick_now().
    options.tick_hz = 0;
    options.clock = [&clock_ms] { return clock_ms.load(); };
    {
        // The inner block ends the player and then the world before the folder below them is
        // closed.
        lw::LocalWorld world(options);
        ASSERT_EQ(world.start(), std::nullopt);
        worldtest::WorldBot player(world.auth_url(), world.game_ws());
        ASSERT_TRUE(player.sign_in("timekeeper", "long enough 1", true));
        const std::int64_t id = player.create_character("Time Keeper");
        ASSERT_TRUE(player.connect());
        const std::optional<Value> spawned = player.enter(id);
        ASSERT_TRUE(spawned);
        // The spawn reaching the client is not enough: the time is moved once the world itself
        // counts the player as present.
        ASSERT_TRUE(worldtest::pump_until([&] { return world.players_in_world() == 1; }));
        // One millisecond short of the interval, so the tick must send nothing.
        clock_ms += lw::LocalWorld::CLOCK_RESTATE_S * 1000 - 1;
        world.tick_now();
        EXPECT_FALSE(player.wait_for("world_clock_update", 300)) << "not yet";
        // The last millisecond makes the interval exactly full, which already counts as due.
        clock_ms += 1;
        world.tick_now();
        const std::optional<Value> update = player.wait_for("world_clock_update");
        ASSERT_TRUE(update);
        EXPECT_EQ(val::get(*update, "world_clock"), val::get(*spawned, "world_clock"));
        // The reported time comes from the real clock and not from `clock_ms`, which stands far
        // from it. The five seconds allow for the way from sending to reading.
        const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
        EXPECT_NEAR(static_cast<double>(val::get_int(*update, "server_unix_now")), static_cast<double>(now), 5.0);
    }
    testfixture::close_user_folder(dir);
}

}  // namespace
