// The map atmosphere node: its floor nodes and regions as cells come and go, the
// bounded and held rebuilds, and the shader parameters it derives every frame from
// the hour, the daylight and the weather (a stub clock with fixed samples, no map).

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/ShaderMaterial.h"
#include "src/map/daynight_links.h"
#include "src/map/game_map.h"
#include "src/map/map_atmosphere.h"

namespace {

using game::AtmosphereRegion;
using game::MapAtmosphere;
using Cell = MapAtmosphere::Cell;

// Both a tree node and a source of day and night samples. It returns the public sample as it
// stands, so a test sets the weather and daylight by writing to it before the next _process call.
class StubClock : public engine::Node, public game::DayNightLinks {
public:
    StubClock() : engine::Node("DayNightCycle") {}
    game::DayNightSample sample;
    game::DayNightSample sample_current() override { return sample; }
};

// Both corners are included and the cells come row by row: (2, 2) to (4, 4) gives 9 cells.
std::vector<Cell> square(int x0, int y0, int x1, int y1) {
    std::vector<Cell> cells;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) cells.push_back({x, y});
    return cells;
}

// Flattens cells into x, y, value runs, the form set_chunk takes for fog and weather; 9 cells
// become 27 numbers. For weather the value is the kind.
std::vector<int> triples(const std::vector<Cell>& cells, int value) {
    std::vector<int> out;
    for (const Cell c : cells) out.insert(out.end(), {c.x, c.y, value});
    return out;
}

// A null region or a material of another type yields a default value instead of a crash, so a
// missing region shows up as a failed expectation or a wrong variant type.
engine::ShaderValue param(AtmosphereRegion* region, std::string_view name) {
    auto* material = region ? dynamic_cast<engine::ShaderMaterial*>(region->get_material().get()) : nullptr;
    return material ? material->get_shader_parameter(name) : engine::ShaderValue{};
}

// NAN stands for a parameter that is absent or not a float. It is near or equal to no number, so a
// comparison against it fails instead of passing by accident.
float number(AtmosphereRegion* region, std::string_view name) {
    const engine::ShaderValue value = param(region, name);
    return std::holds_alternative<float>(value) ? std::get<float>(value) : NAN;
}

class MapAtmosphereTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manual clock and the data root are set through static calls, not on an object of
        // this fixture, so TearDown has to undo both for the tests that follow.
        engine::Clock::set_manual(true);
        engine::Paths::set_data_root(SOURCE_ROOT);
        clock = tree.get_root()->add_new<StubClock>();
        atmosphere = tree.get_root()->add_new<MapAtmosphere>();
        atmosphere->set_clock_node(clock);
    }
    void TearDown() override {
        engine::Paths::set_data_root({});
        engine::Clock::set_manual(false);
    }
    // Moves the tree's time by a sixtieth of a second. Tests that need no time to pass call
    // _process(0.0) or _rebuild directly.
    void frame() { tree.step(1.0 / 60.0); }
    // Null when the floor has no entry. The pointer leads into the atmosphere's own container, so
    // ask again after a rebuild that may drop the floor.
    [[nodiscard]] const MapAtmosphere::FloorEntry* floor(int z) const {
        const auto it = atmosphere->floors().find(z);
        return it == atmosphere->floors().end() ? nullptr : &it->second;
    }
    // Kinds are 1 for rain, 2 for snow and 3 for storm. Null when the floor or that kind on it is
    // missing; contains is asked first because at would throw.
    [[nodiscard]] AtmosphereRegion* weather(int z, int kind) const {
        const auto* entry = floor(z);
        if (!entry || !entry->weather.contains(kind)) return nullptr;
        return entry->weather.at(kind).get();
    }
    // One open chunk of floor 0 with ground, fog and the three kinds of weather side by side.
    void open_ground() {
        // Rain covers 10 by 10 cells, snow and storm 4 by 4 each, with empty columns between them
        // so that the areas stay apart.
        std::vector<int> weather = triples(square(0, 0, 9, 9), 1);
        const std::vector<int> snow = triples(square(12, 0, 15, 3), 2), storm = triples(square(20, 0, 23, 3), 3);
        weather.insert(weather.end(), snow.begin(), snow.end());
        weather.insert(weather.end(), storm.begin(), storm.end());
        atmosphere->set_chunk("0,0,0", 0, {0, 0}, triples(square(2, 2, 4, 4), 60), square(0, 0, 31, 31),
                              square(0, 0, 31, 31), weather);
        // set_chunk stores the cells and leaves the floor waiting; its regions appear with the
        // rebuild.
        atmosphere->_rebuild();
    }

    // The pointers below lead to nodes that SetUp adds under this tree's root; the fixture itself
    // does not delete them.
    engine::SceneTree tree;
    StubClock* clock = nullptr;
    MapAtmosphere* atmosphere = nullptr;
};

TEST_F(MapAtmosphereTest, FogFollowsTheHourAndCloudShadowsTheDaylight) {
    open_ground();
    AtmosphereRegion* fog = floor(0)->fog.get();
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(fog->get_name(), "Fog");
    EXPECT_EQ(fog->get_z_index(), 3);
    EXPECT_EQ(fog->get_position(), (engine::Vector2{0, 0})) << "bounds (0, 0): the cells from (2, 2) less the margin";
    // Fog cells 2 to 4 are three wide, and a margin of two on both sides makes seven cells of 32
    // pixels.
    EXPECT_EQ(fog->get_size(), (engine::Vector2{7 * 32, 7 * 32}));
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<const engine::Texture2D>>(param(fog, "variation_texture")));
    EXPECT_EQ(std::get<bool>(param(fog, "coverage_enabled")), true);

    // Colours blend from night to day by the daylight. At hour 6 that is 0.2592593, so red is 0.16
    // + 0.55 * 0.2592593 = 0.3026. Density has a morning extra on top: the blend gives 0.46 - 0.08
    // * 0.2592593 = 0.4393, and 0.25 more makes 0.6893. Hour 3 already has a little of that extra
    // while its colour is still that of midnight.
    const struct {
        double hour, density;
        engine::Color color;
    } cases[] = {{6.0, 0.6893, {0.3026f, 0.3652f, 0.4396f, 0.6348f}},
                 {12.0, 0.38, {0.71f, 0.78f, 0.81f, 0.62f}},
                 {0.0, 0.46, {0.16f, 0.22f, 0.31f, 0.64f}},
                 {3.0, 0.4913, {0.16f, 0.22f, 0.31f, 0.64f}}};
    for (const auto& c : cases) {
        atmosphere->preview_hour = c.hour;
        atmosphere->_process(0.0);
        EXPECT_NEAR(number(fog, "fog_density"), c.density, 5e-5) << c.hour;
        const auto color = std::get<engine::Color>(param(fog, "fog_color"));
        EXPECT_NEAR(color.r, c.color.r, 5e-5) << c.hour;
        EXPECT_NEAR(color.g, c.color.g, 5e-5) << c.hour;
        EXPECT_NEAR(color.b, c.color.b, 5e-5) << c.hour;
        EXPECT_NEAR(color.a, c.color.a, 5e-5) << c.hour;
    }

    // A negative hour ends the preview, so the daylight comes from the stub's sample again.
    // Otherwise hour 3 from the last case would still decide whether the clouds show.
    atmosphere->preview_hour = -1.0;
    AtmosphereRegion* cloud = floor(0)->cloud.get();
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->get_z_index(), 2);
    clock->sample.daylight = 0.0;
    atmosphere->_process(0.0);
    EXPECT_FALSE(cloud->is_visible());
    clock->sample.daylight = 1.0;
    atmosphere->_process(0.0);
    EXPECT_TRUE(cloud->is_visible());
    EXPECT_FLOAT_EQ(number(cloud, "shadow_strength"), 0.16f);
}

TEST_F(MapAtmosphereTest, CloudShadowsAndFogDriftWithTheTreesTimeInWholeScreenPixels) {
    // Where fog shows the clouds step on its beat (a fog step later at most); alone, on their own.
    for (const bool with_fog : {true, false}) {
        SCOPED_TRACE(with_fog ? "with fog" : "without fog");
        if (with_fog) open_ground();
        else {
            // An empty fog list leaves this floor with cloud shadows alone.
            atmosphere->set_chunk("0,0,0", 0, {0, 0}, {}, square(0, 0, 31, 31), square(0, 0, 31, 31));
            atmosphere->_rebuild();
        }
        clock->sample.daylight = 1.0;
        AtmosphereRegion* cloud = floor(0)->cloud.get();
        AtmosphereRegion* fog = floor(0)->fog.get();
        ASSERT_NE(cloud, nullptr);
        ASSERT_EQ(fog != nullptr, with_fog);
        for (const float zoom : {1.0f, 2.0f, 0.5f}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom);
            atmosphere->set_scale({zoom, zoom});
            const double step = MapAtmosphere::cloud_step_pixels(zoom);
            // The allowed lag in map pixels. Fog moves one screen pixel in 1 / (FOG_DRIFT_X *
            // zoom) seconds, and in that time the clouds cover CLOUD_DRIFT.x / FOG_DRIFT_X / zoom
            // map pixels, which is added to one cloud step.
            const double behind =
                (step + (with_fog ? MapAtmosphere::CLOUD_DRIFT.x / MapAtmosphere::FOG_DRIFT_X : 0.0)) / zoom;
            // Started afresh for each zoom, because another zoom has another grid of steps and the
            // drift may land lower on it. The negative value means no earlier frame, so the first
            // one is not counted as a move.
            engine::Vector2 last{-1, -1};
            float last_fog = -1.0f;
            bool moved = false;
            int steps = 0;
            for (int i = 0; i < 90; ++i) {
                frame();
                // The tree's time runs on across the zooms, so the drift is compared with the
                // total time and not with the time since this loop began.
                const double seconds = tree.get_time();
                const auto drift = std::get<engine::Vector2>(param(cloud, "drift"));
                // On whole screen pixels and never ahead of the smooth drift; with fog, x on whole steps
                // and never more than a step behind (alone they lag while the lag shows nowhere: CloudShadowSteps).
                EXPECT_FLOAT_EQ(drift.x * zoom, std::floor(drift.x * zoom));
                EXPECT_FLOAT_EQ(drift.y * zoom, std::floor(drift.y * zoom));
                // The small slack covers float rounding; the drift itself is rounded down.
                EXPECT_LE(drift.x, MapAtmosphere::CLOUD_DRIFT.x * seconds + 1e-3);
                if (with_fog) {
                    EXPECT_NEAR(std::fmod(drift.x * zoom, step), 0.0, 1e-3);
                    EXPECT_NEAR(drift.x, MapAtmosphere::CLOUD_DRIFT.x * seconds, behind);
                    EXPECT_NEAR(drift.y, MapAtmosphere::CLOUD_DRIFT.y * seconds, behind);
                    const float fog_time = number(fog, "drift_time");
                    const double fog_pixels = fog_time * MapAtmosphere::FOG_DRIFT_X * zoom;
                    EXPECT_NEAR(fog_pixels, std::round(fog_pixels), 1e-3);
                    // Fog is held to whole screen pixels too, so it may differ from its smooth
                    // drift by up to one.
                    EXPECT_NEAR(fog_pixels, MapAtmosphere::FOG_DRIFT_X * zoom * seconds, 1.0);
                    if (fog_time == last_fog) {
                        EXPECT_EQ(drift, last) << "the clouds step only when the fog does";
                    }
                    last_fog = fog_time;
                }
                EXPECT_GE(drift.x, last.x);
                if (drift.x == last.x) {
                    EXPECT_EQ(drift.y, last.y) << "both move on the same steps";
                }
                moved = moved || (last.x >= 0 && drift.x != last.x);
                steps += last.x >= 0 && drift.x != last.x ? 1 : 0;
                last = drift;
            }
            EXPECT_TRUE(moved);
            // 1.5 s of frames: no more steps than the cap allows (one more for where the count began).
            EXPECT_LE(steps, static_cast<int>(1.5 * MapAtmosphere::CLOUD_STEPS_A_SECOND) + 1);
        }
        // Drops the chunk and its regions, so the round without fog starts from an empty
        // atmosphere.
        atmosphere->clear();
    }
}

TEST_F(MapAtmosphereTest, APreviewedHourIsUsedUnwrappedAndOverridesTheSampledDaylight) {
    clock->sample.daylight = 0.3;
    // With -1 there is no preview and the sampled 0.3 comes through. Hour 6 lies a third of the
    // way up a smooth ramp: 3 * (1/3)^2 - 2 * (1/3)^3 = 0.2592593.
    const struct {
        double preview, daylight;
    } cases[] = {{-1.0, 0.3}, {12.0, 1.0}, {25.0, 0.0}, {6.0, 0.2592593}};
    for (const auto& c : cases) {
        atmosphere->preview_hour = c.preview;
        atmosphere->_process(0.0);
        EXPECT_NEAR(atmosphere->daylight(), c.daylight, 1e-6) << c.preview;
    }
}

TEST_F(MapAtmosphereTest, EachWeatherKindShowsWithItsOwnIntensityAndPreviewedKeysReplaceTheClocks) {
    open_ground();
    ASSERT_NE(weather(0, 1), nullptr);
    EXPECT_EQ(weather(0, 1)->get_name(), "Rain");
    EXPECT_EQ(weather(0, 2)->get_name(), "Snow");
    EXPECT_EQ(weather(0, 3)->get_name(), "Storm");
    EXPECT_EQ(weather(0, 3)->get_z_index(), 4);
    EXPECT_EQ(std::get<int>(param(weather(0, 3), "weather_kind")), 3);
    // The direction has length one: both parts are 1 / sqrt(2).
    EXPECT_EQ(std::get<engine::Vector2>(param(weather(0, 1), "fall_direction")),
              (engine::Vector2{0.70710678f, 0.70710678f}));

    // The preview replaces the clock's values key by key: a previewed storm leaves the sampled
    // rain and snow at 0.5, so all three show. An intensity of 0.001 is too weak to show a region.
    const struct {
        const char* what;
        double rain, snow, storm;
        std::map<std::string, double, std::less<>> preview;
        bool shown[3];
    } cases[] = {
        {"dry", 0, 0, 0, {}, {false, false, false}},
        {"wet", 0.5, 0.5, 0, {}, {true, true, false}},
        {"a storm previewed over a dry sky", 0, 0, 0, {{"storm", 1.0}}, {false, false, true}},
        {"a storm previewed over rain", 0.5, 0.5, 0, {{"storm", 1.0}}, {true, true, true}},
        {"barely wet", 0.001, 0.001, 0.001, {}, {false, false, false}},
    };
    for (const auto& c : cases) {
        clock->sample.rain = c.rain;
        clock->sample.snow = c.snow;
        clock->sample.storm = c.storm;
        atmosphere->preview_weather = c.preview;
        atmosphere->_process(0.0);
        for (int kind = 1; kind <= 3; ++kind)
            EXPECT_EQ(weather(0, kind)->is_visible(), c.shown[kind - 1]) << c.what << ", kind " << kind;
    }
    // The last case hid the three regions with 0.001, yet these values remain from the case before
    // it: a hidden region keeps the parameters it had when it last showed.
    EXPECT_FLOAT_EQ(number(weather(0, 1), "intensity"), 0.5f);
    EXPECT_FLOAT_EQ(number(weather(0, 3), "intensity"), 1.0f);

    // The storm has to be showing for its parameters to be refreshed, hence the preview before the
    // lightning is set.
    atmosphere->preview_weather = {{"storm", 1.0}};
    clock->sample.lightning = 3.0;
    clock->sample.animation_time = 125.5;
    atmosphere->_process(0.0);
    EXPECT_FLOAT_EQ(number(weather(0, 3), "lightning"), 1.0f) << "clamped";
    EXPECT_FLOAT_EQ(number(weather(0, 3), "animation_time"), 125.5f);

    atmosphere->set_clock_node(nullptr);
    atmosphere->preview_weather.clear();
    atmosphere->_process(0.0);
    EXPECT_FALSE(weather(0, 1)->is_visible()) << "no clock, no weather";
    atmosphere->preview_weather = {{"rain", 0.8}};
    atmosphere->_process(0.0);
    EXPECT_TRUE(weather(0, 1)->is_visible()) << "unless previewed";
}

TEST_F(MapAtmosphereTest, ARoofAboveCutsTheWeatherBelowAndThinsItBeside) {
    open_ground();
    // Used before the next rebuild and not after it, since the rebuild may replace what this
    // reference leads to.
    const auto& before = atmosphere->floor_inputs().at(0).weather.at(1);
    EXPECT_EQ(before.size(), 100u);
    atmosphere->set_chunk("roof", 1, {0, 0}, {}, square(4, 4, 5, 5), square(4, 4, 5, 5));
    atmosphere->_rebuild();
    const auto& area = atmosphere->floor_inputs().at(0).weather.at(1);
    // The roof covers cells (4, 4) to (5, 5), so 4 of the 100 rain cells go.
    EXPECT_EQ(area.size(), 96u);
    EXPECT_FALSE(area.contains(Cell{4, 4}));
    // Weather thins next to a roof: a cell sharing an edge with it keeps 0.45, one touching it at
    // a corner keeps 0.72, and a distant one keeps the full 1.
    EXPECT_FLOAT_EQ(area.at({3, 4}), 0.45f);
    EXPECT_FLOAT_EQ(area.at({3, 3}), 0.72f);
    EXPECT_FLOAT_EQ(area.at({0, 0}), 1.0f);
    const engine::Image& shelter = atmosphere->floor_inputs().at(0).shelter.at(1);
    // The area's bounds start at (-2, -2): the roofed cell (4, 4) is pixel (6, 6).
    EXPECT_EQ(*shelter.pixel_ptr(6, 6), 255);
    // Pixel (5, 5) is cell (3, 3). It is thinned but not roofed, so the shelter mask stays 0
    // there.
    EXPECT_EQ(*shelter.pixel_ptr(5, 5), 0);
    // The point is in pixels: (133, 191) falls in roofed cell (4, 5). The next one, (127, 128), is
    // in the last pixel column of cell (3, 4), right beside the roof, and still counts as
    // outdoors.
    EXPECT_FALSE(atmosphere->is_outdoor_at({4 * 32 + 5, 5 * 32 + 31}, 0));
    EXPECT_TRUE(atmosphere->is_outdoor_at({3 * 32 + 31, 4 * 32}, 0));
}

TEST_F(MapAtmosphereTest, HeldRebuildsRedoOneFloorPerFrameLowestFirst) {
    atmosphere->set_rebuild_paused(true);
    // Floors are filed from the top down, so the lowest-first order seen below cannot come from
    // the order of filing.
    for (int z = 2; z >= 0; --z)
        atmosphere->set_chunk("0,0," + std::to_string(z), z, {0, 0}, triples(square(1, 1, 2, 2), 40), {}, {});
    frame();
    EXPECT_TRUE(atmosphere->floors().empty()) << "nothing painted while held";
    atmosphere->set_rebuild_paused(false);
    int booked = 0;
    // The observer is static and captures a local by reference, so it has to be reset before this
    // test returns.
    game::GameMap::frame_cost_observer = [&](std::string_view kind, std::int64_t, bool) { booked += kind == "atmosphere"; };
    for (int frames = 1; frames <= 3; ++frames) {
        frame();
        EXPECT_EQ(atmosphere->floors().size(), static_cast<std::size_t>(frames));
        // After frame n there are n floors and the newest is floor n - 1.
        EXPECT_TRUE(atmosphere->floors().contains(frames - 1));
    }
    game::GameMap::frame_cost_observer = nullptr;
    EXPECT_EQ(booked, 3) << "one booked rebuild a frame";
    EXPECT_FALSE(atmosphere->is_rebuild_pending());
    EXPECT_EQ(atmosphere->get_node("AtmosphereZ2") != nullptr, true);

    // Without a bound every dirty floor is redone at once, also twice in one frame.
    for (int z = 0; z < 3; ++z)
        atmosphere->set_chunk("0,0," + std::to_string(z), z, {0, 0}, triples(square(1, 1, 3, 3), 40), {}, {});
    atmosphere->_rebuild();
    EXPECT_FALSE(atmosphere->is_rebuild_pending());
    atmosphere->set_chunk("1,0,0", 0, {32, 0}, triples({{0, 0}}, 40), {}, {});
    atmosphere->_rebuild();
    EXPECT_FALSE(atmosphere->is_rebuild_pending());
    // Floor 0 now has fog from cell 1 to cell 32, which is 32 cells, and the margin of two on both
    // sides makes 36.
    EXPECT_EQ(floor(0)->fog->get_size().x, (32 - 1 + 5) * 32.0f);
}

TEST_F(MapAtmosphereTest, RegionsLiveWhileTheirInputsDoAndFloorsWhileTheyHaveOverlays) {
    open_ground();
    // The addresses serve as identity: when the inputs stay the same, a rebuild must keep the same
    // region and not an equal new one. Once the fog cells are gone this pointer must not be
    // followed.
    AtmosphereRegion* fog = floor(0)->fog.get();
    AtmosphereRegion* rain = weather(0, 1);
    const auto material = fog->get_material();
    // The same cells under a new key next door change nothing on floor 0's fog and rain.
    atmosphere->set_chunk("1,0,0", 0, {32, 0}, {}, square(0, 0, 3, 3), square(0, 0, 3, 3));
    atmosphere->_rebuild();
    EXPECT_EQ(floor(0)->fog.get(), fog);
    EXPECT_EQ(fog->get_material(), material);
    EXPECT_EQ(weather(0, 1), rain);

    // The same key replaces the whole chunk: the fog list is empty and the weather is left out,
    // while the ground stays and keeps the floor's clouds.
    atmosphere->set_chunk("0,0,0", 0, {0, 0}, {}, square(0, 0, 31, 31), square(0, 0, 31, 31));
    atmosphere->_rebuild();
    EXPECT_EQ(floor(0)->fog.get(), nullptr) << "the last fog cell went";
    EXPECT_TRUE(floor(0)->weather.empty());
    EXPECT_EQ(atmosphere->get_node("AtmosphereZ0/Fog"), nullptr);

    atmosphere->set_chunk("cellar", -1, {0, 0}, {}, square(0, 0, 3, 3), square(0, 0, 3, 3), triples({{1, 1}}, 1));
    atmosphere->_rebuild();
    EXPECT_EQ(floor(-1), nullptr) << "no sky below ground: no clouds, no weather";

    // Both chunks have to go, because the ground of either one would still give floor 0 cloud
    // shadows.
    atmosphere->remove_chunk("0,0,0");
    atmosphere->remove_chunk("1,0,0");
    atmosphere->_rebuild();
    EXPECT_EQ(floor(0), nullptr);
    EXPECT_EQ(atmosphere->get_node("AtmosphereZ0"), nullptr);
}

TEST_F(MapAtmosphereTest, FloorsAboveTheTopAreHiddenAndARevealedFloorIsUpdatedAtOnce) {
    atmosphere->set_chunk("0,0,1", 1, {0, 0}, triples({{1, 1}}, 50), {}, {});
    // Set before the rebuild, which already gives the new region its parameters for this hour;
    // _process is not called before the floor is hidden.
    atmosphere->preview_hour = 12.0;
    atmosphere->_rebuild();
    atmosphere->set_top_visible_floor(0);
    EXPECT_FALSE(floor(1)->node->is_visible());
    atmosphere->preview_hour = 6.0;
    atmosphere->_process(0.0);
    EXPECT_NEAR(number(floor(1)->fog.get(), "fog_density"), 0.38, 1e-5) << "hidden floors keep stale values";
    // Revealing the floor refreshes its parameters by itself: the density is that of hour 6
    // without another _process call.
    atmosphere->set_top_visible_floor(1);
    EXPECT_TRUE(floor(1)->node->is_visible());
    EXPECT_NEAR(number(floor(1)->fog.get(), "fog_density"), 0.6893, 5e-5);

    atmosphere->set_rebuild_paused(true);
    // Clearing does not wait for a held rebuild: floors and chunks are gone at once.
    atmosphere->clear();
    EXPECT_TRUE(atmosphere->floors().empty());
    EXPECT_TRUE(atmosphere->chunks().empty());
    EXPECT_TRUE(atmosphere->is_rebuild_paused()) << "a cleared atmosphere stays held";
}

}  // namespace
