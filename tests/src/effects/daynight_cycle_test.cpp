// The day and night cycle on a manual clock: the hour table, the moonlit night, the
// per-frame cache and the clock's resync, a derived sampler reaching the tint and the
// lights, the push order over the light groups, and what it builds on entering.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/render/CanvasModulate.h"
#include "engine/render/Node2D.h"
#include "src/effects/daynight_cycle.h"
#include "src/effects/world_lighting.h"
#include "src/map/light_carrier.h"
#include "src/map/tile_light.h"
#include "src/stores/world_clock.h"

namespace {

using engine::Color;
using game::DayNightCycle;
using game::DayNightSample;

constexpr double DAY = 7200.0;

void expect_colour(const Color& got, const Color& want, const std::string& where, double tolerance = 1e-5) {
    EXPECT_NEAR(got.r, want.r, tolerance) << where;
    EXPECT_NEAR(got.g, want.g, tolerance) << where;
    EXPECT_NEAR(got.b, want.b, tolerance) << where;
    EXPECT_EQ(got.a, 1.0f) << where;
}

TEST(DayNightHours, EachHourGivesItsTintDaylightAndSunShadow) {
    const Color night = DayNightCycle::FLAT_NIGHT;
    const struct {
        double hour;
        Color ambient;
        double daylight, multiplier, vx, vy, opacity, softness;
    } cases[] = {
        {12.0, {1, 1, 1}, 1, 1.0, 0.0, 0.22, 0.29, 1.15},
        {0.0, night, 0, 1.5, 1.15, 0.5, 0, 2.2},
        {21.0, night, 0, 1.5, -1.15, 0.5, 0, 2.2},
        {23.0, night, 0, 1.5, -1.15, 0.5, 0, 2.2},
        {24.0, night, 0, 1.5, 1.15, 0.5, 0, 2.2},     // wrapped to midnight
        {-0.5, night, 0, 1.5, -1.15, 0.5, 0, 2.2},    // wrapped to 23:30
        {4.5, DayNightCycle::AMBIENT[1], 0, 1.5, 1.15, 0.5, 0, 2.2},
    };
    for (const auto& c : cases) {
        const DayNightSample s = DayNightCycle::sample_at_hour(c.hour);
        const std::string where = "hour " + std::to_string(c.hour);
        expect_colour(s.ambient, c.ambient, where);
        EXPECT_NEAR(s.daylight, c.daylight, 1e-9) << where;
        EXPECT_NEAR(s.light_multiplier, c.multiplier, 1e-9) << where;
        EXPECT_NEAR(s.shadow_vector.x, c.vx, 1e-6) << where;
        EXPECT_NEAR(s.shadow_vector.y, c.vy, 1e-6) << where;
        EXPECT_NEAR(s.shadow_opacity, c.opacity, 1e-9) << where;
        EXPECT_NEAR(s.shadow_softness, c.softness, 1e-9) << where;
    }
    const DayNightSample seven = DayNightCycle::sample_at_hour(7.0);
    EXPECT_NEAR(seven.daylight, 0.7407, 5e-5);
    EXPECT_NEAR(seven.light_multiplier, 1.1296, 5e-5);
    EXPECT_NEAR(seven.shadow_vector.x, 0.9183, 5e-5);
    EXPECT_NEAR(seven.shadow_vector.y, 0.4275, 5e-5);
    EXPECT_NEAR(seven.shadow_opacity, 0.1215, 5e-5);
    // At every key's own hour the key's colour holds exactly, the stretch after it not yet begun.
    for (std::size_t i = 0; i + 1 < DayNightCycle::HOURS.size(); ++i)
        EXPECT_EQ(DayNightCycle::sample_at_hour(DayNightCycle::HOURS[i]).ambient, DayNightCycle::AMBIENT[i]) << i;
    // Between keys the blend eases: a quarter of the way in is less than a quarter of the change.
    const DayNightSample dawn = DayNightCycle::sample_at_hour(8.5);
    EXPECT_GT(dawn.ambient.b, 0.76f);
    EXPECT_LT(dawn.ambient.b, 0.76f + 0.24f * 0.25f);
}

// A cycle on its own clock, counting what it computes.
class CountingCycle : public DayNightCycle {
public:
    int computed = 0;
    std::optional<DayNightSample> pinned;

protected:
    DayNightSample _sample_current_uncached() override {
        ++computed;
        return pinned ? *pinned : DayNightCycle::_sample_current_uncached();
    }
};

// A node of a light group that records when it was told.
class Carrier : public engine::Node2D, public game::LightCarrier {
public:
    Carrier(std::string name, std::vector<std::string>* calls) : engine::Node2D(std::move(name)), _calls(calls) {}
    void update_light_energy(double multiplier) override {
        _calls->push_back(get_name() + "@" + std::to_string(multiplier).substr(0, 4));
    }

private:
    std::vector<std::string>* _calls;
};

class DayNightCycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Clock::set_manual(true);
        clock = tree.get_root()->add_new<game::WorldClock>();
        scene = tree.get_root()->add_new<engine::Node2D>("Game");
        set_time(12.0, 0.0);
    }
    void TearDown() override { engine::Clock::set_manual(false); }
    void set_time(double hour, double day) {
        clock->apply_clock_state({{"day_duration_seconds", static_cast<std::int64_t>(DAY)},
                                  {"anchor_unix", day * DAY},
                                  {"anchor_progress", hour / 24.0},
                                  {"paused", true}},
                                 day * DAY);
    }
    template <class T = CountingCycle>
    T* make_cycle() {
        auto cycle = std::make_unique<T>();
        cycle->set_clock(clock);
        return static_cast<T*>(scene->add_child(std::move(cycle)));
    }

    engine::SceneTree tree;
    game::WorldClock* clock = nullptr;
    engine::Node2D* scene = nullptr;
};

TEST_F(DayNightCycleTest, TheMoonlitNightTakesTheMoonsColourAndTheDayIsUntouched) {
    const struct {
        double hour, day;
        Color ambient;
        const char* what;
    } cases[] = {
        {23.0, 0.0, DayNightCycle::FLAT_NIGHT, "full moon"},
        {23.0, 6.0, {0.09f, 0.105f, 0.135f}, "new moon"},
        {23.0, 84.0, {0.15825f, 0.109f, 0.13525f}, "copper full moon"},
        {12.0, 6.0, {1, 1, 1}, "noon at new moon"},
    };
    auto* cycle = make_cycle();
    for (const auto& c : cases) {
        set_time(c.hour, c.day);
        const DayNightSample s = cycle->sample_current();
        expect_colour(s.ambient, c.ambient, c.what, 5e-5);
        EXPECT_NEAR(s.moon_phase, std::fmod(c.day / 12.0, 1.0), 1e-9) << c.what;
    }
    // Setting the hour does not move the moon: weather follows the server time alone.
    set_time(3.0, 6.0);
    EXPECT_NEAR(cycle->sample_current().moon_phase, 0.5, 1e-9);
}

TEST_F(DayNightCycleTest, OneSampleAFrameHandedOutAsCopiesAndTheClocksResyncRecomputes) {
    auto* cycle = make_cycle();
    const int after_entering = cycle->computed;
    EXPECT_EQ(after_entering, 1) << "entering takes one sample for the tint and the lights";
    DayNightSample first = cycle->sample_current();
    const DayNightSample second = cycle->sample_current();
    EXPECT_EQ(cycle->computed, after_entering);
    EXPECT_EQ(first.ambient, second.ambient);
    first.ambient = {0, 0, 0};
    first.rain = 1.0;
    EXPECT_EQ(cycle->sample_current().ambient, second.ambient) << "a changed copy leaves the cache";
    EXPECT_EQ(cycle->sample_current().rain, 0.0);

    // The server restates the clock in the middle of the frame: the next reader sees the new hour.
    set_time(23.0, 0.0);
    EXPECT_FALSE(cycle->current().has_value()) << "the last tint's sample is dropped too";
    EXPECT_EQ(cycle->sample_current().daylight, 0.0);
    EXPECT_EQ(cycle->computed, after_entering + 1);
    // The frame counter moves at the end of a step: readers after it and the next step's own
    // update share one sample.
    tree.step(1.0 / 60.0);
    const int before = cycle->computed;
    (void)cycle->get_daylight();
    (void)cycle->get_light_multiplier();
    EXPECT_EQ(cycle->computed, before + 1);
    tree.step(1.0 / 60.0);
    EXPECT_EQ(cycle->computed, before + 1);
    (void)cycle->sample_current();
    EXPECT_EQ(cycle->computed, before + 2);
}

TEST_F(DayNightCycleTest, ADerivedSamplerReachesTheTintAndTheLights) {
    auto* modulate = scene->add_new<engine::CanvasModulate>(std::string(DayNightCycle::MODULATE_NAME));
    auto* lamp = scene->add_new<game::TileLight>();
    lamp->configure({1, 1, 1}, 1.0, 1.0, false);
    auto cycle = std::make_unique<CountingCycle>();
    cycle->set_clock(clock);
    DayNightSample night = DayNightCycle::sample_at_hour(12.0);
    night.ambient = {0.5f, 0.25f, 0.125f};
    night.light_multiplier = 1.5;
    cycle->pinned = night;
    auto* added = static_cast<CountingCycle*>(scene->add_child(std::move(cycle)));
    EXPECT_EQ(added->canvas_modulate(), modulate);
    EXPECT_EQ(modulate->get_color(), night.ambient) << "tinted on entering, before any frame";
    EXPECT_TRUE(lamp->is_enabled()) << "the pinned night lights the lamp at noon";
    tree.step(1.0 / 60.0);
    EXPECT_EQ(modulate->get_color(), night.ambient);
    EXPECT_EQ(added->get_light_multiplier(), 1.5);
}

TEST_F(DayNightCycleTest, LightsArePushedToPlayersThenNpcsThenTileLightsSkippingOthers) {
    std::vector<std::string> calls;
    game::TileLight* lamp = nullptr;
    // Each character notes whether the lamp had been told already when its own turn came.
    const auto lamp_told = [&] { return lamp && lamp->day_multiplier() != 1.0 ? "+lamp" : ""; };
    class Watcher : public Carrier {
    public:
        Watcher(std::string name, std::vector<std::string>* calls, std::function<std::string()> told)
            : Carrier(std::move(name), calls), _told(std::move(told)), _calls(calls) {}
        void update_light_energy(double multiplier) override {
            Carrier::update_light_energy(multiplier);
            _calls->back() += _told();
        }

    private:
        std::function<std::string()> _told;
        std::vector<std::string>* _calls;
    };
    lamp = scene->add_new<game::TileLight>();
    lamp->configure({1, 1, 1}, 1.0, 1.0, false);
    const std::pair<const char*, const char*> members[] = {{"guard", "npc"}, {"hero", "player"}, {"rival", "player"}};
    for (const auto& [name, group] : members) scene->add_new<Watcher>(name, &calls, lamp_told)->add_to_group(group);
    scene->add_new<engine::Node2D>("Statue")->add_to_group("npc");  // no light: skipped
    set_time(23.0, 0.0);
    auto* cycle = make_cycle();
    EXPECT_EQ(calls, (std::vector<std::string>{"hero@1.50", "rival@1.50", "guard@1.50"}));
    EXPECT_EQ(lamp->day_multiplier(), 1.5) << "the lamp last";
    EXPECT_TRUE(lamp->is_enabled());

    // Lights that enter later, and lights that leave, are followed.
    auto* late = scene->add_new<game::TileLight>();
    late->configure({1, 1, 1}, 1.0, 1.0, false);
    lamp->free();
    lamp = nullptr;
    calls.clear();
    set_time(12.0, 0.0);
    cycle->update_lights();  // no tint taken since the resync: the multiplier is sampled afresh
    EXPECT_EQ(calls, (std::vector<std::string>{"hero@1.00", "rival@1.00", "guard@1.00"}));
    set_time(23.0, 0.0);
    cycle->update_lights();
    EXPECT_EQ(late->day_multiplier(), 1.5);
    EXPECT_TRUE(late->is_enabled());
}

TEST_F(DayNightCycleTest, EnteringMakesTheWorldsLightingOnceAtTheEndOfTheFrame) {
    auto* world = scene->add_new<engine::Node2D>("World");
    auto* cycle = make_cycle();
    EXPECT_EQ(world->find_child(game::WorldLighting::NODE_NAME, false), nullptr) << "deferred";
    tree.step(1.0 / 60.0);
    auto* lighting = dynamic_cast<game::WorldLighting*>(world->find_child(game::WorldLighting::NODE_NAME, false));
    ASSERT_NE(lighting, nullptr);
    EXPECT_EQ(lighting->cycle.get(), cycle);
    EXPECT_TRUE(lighting->is_in_group(game::WorldLighting::GROUP));
    EXPECT_EQ(cycle->canvas_modulate(), nullptr) << "no modulation node: nothing is tinted";

    // A second cycle finds the lighting there and makes none.
    make_cycle();
    tree.step(1.0 / 60.0);
    EXPECT_EQ(tree.get_nodes_in_group(game::WorldLighting::GROUP).size(), 1u);

    // Without a World nothing is made.
    auto* bare = tree.get_root()->add_new<engine::Node2D>("Bare");
    auto lone = std::make_unique<CountingCycle>();
    lone->set_clock(clock);
    bare->add_child(std::move(lone));
    tree.step(1.0 / 60.0);
    EXPECT_EQ(tree.get_nodes_in_group(game::WorldLighting::GROUP).size(), 1u);
}

}  // namespace
