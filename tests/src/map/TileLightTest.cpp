// The world's point light: its picture scale, its floor band (pinned or taken from
// where it hangs), how it answers the hour's multiplier, its flicker callback, and
// the player's lights switch.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Node2D.h"
#include "src/map/scene_lights.h"
#include "src/map/tile_light.h"

namespace {

using engine::Color;
using game::TileLight;

// Lamps hang under one plain node in a real tree, because the derived floor is read from ancestors
// and the flicker callback needs tree steps.
class TileLightTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is global state. Under manual control it moves only by advance_usec, so the
        // flicker test decides exactly how much time passes; TearDown must hand it back for later
        // tests.
        engine::Clock::set_manual(true);
        holder = tree.get_root()->add_new<engine::Node2D>("Chunk");
    }
    void TearDown() override { engine::Clock::set_manual(false); }
    // The lamp gets no pinned floor and no multiplier, so it starts in its daytime state until a
    // test calls update_light_energy. The tree owns it through holder.
    TileLight* light(const Color& color = {1.0f, 0.5f, 0.0f}, double energy = 1.0, bool flicker = false) {
        auto* made = holder->add_new<TileLight>();
        made->configure(color, energy, 1.0, flicker);
        return made;
    }

    engine::SceneTree tree;
    engine::Node2D* holder = nullptr;
};

TEST_F(TileLightTest, ScaleForRadiusFadesOutAtAQuarterBeyondTheReach) {
    // The scale grows in proportion to the radius: 3 * 0.3125 = 0.9375. Passing 16 as the second
    // argument halves that to 0.46875.
    EXPECT_DOUBLE_EQ(TileLight::scale_for_radius(1), 0.3125);
    EXPECT_DOUBLE_EQ(TileLight::scale_for_radius(3), 0.9375);
    EXPECT_DOUBLE_EQ(TileLight::scale_for_radius(3, 16), 0.46875);
}

TEST_F(TileLightTest, AFloorLightsItsOwnBandOnlyAndADerivedFloorFollowsTheAncestors) {
    TileLight* pinned = light();
    pinned->set_floor(2);
    // A band runs from floor * 100 - 5 to floor * 100 + 94, so floor 2 covers 195 to 294.
    // Neighbouring bands never share a z index: floor -1 ends at -6 and floor 0 starts at -5.
    EXPECT_EQ(pinned->get_z_range_min(), 195);
    EXPECT_EQ(pinned->get_z_range_max(), 294);
    EXPECT_FALSE(pinned->is_shadow_enabled());
    EXPECT_EQ(pinned->get_height(), TileLight::LIGHT_HEIGHT);
    pinned->set_floor(-1);
    EXPECT_EQ(pinned->get_z_range_min(), -105);
    EXPECT_EQ(pinned->get_z_range_max(), -6);

    // A light with no pinned floor sums the z indices up to the first absolute one.
    const struct {
        int parent_z, grandparent_z;
        int floor;
    } cases[] = {{-5, 0, 0}, {90, 4, 0}, {95, 0, 1}, {-6, 0, -1}, {0, 200, 2}, {-200, -5, -2}};
    // The sums sit on band edges: 90 + 4 = 94 is the last index of floor 0 and 95 the first of
    // floor 1. Negative sums must round down: -6 belongs to floor -1, and -200 - 5 = -205 is the
    // lowest index of floor -2.
    for (const auto& c : cases) {
        auto* grandparent = tree.get_root()->add_new<engine::Node2D>();
        grandparent->set_z_index(c.grandparent_z);
        auto* parent = grandparent->add_new<engine::Node2D>();
        parent->set_z_index(c.parent_z);
        auto* hung = parent->add_new<TileLight>();
        EXPECT_EQ(hung->resolved_floor(), c.floor) << c.parent_z << " + " << c.grandparent_z;
        EXPECT_EQ(hung->get_z_range_min(), c.floor * 100 - 5);
    }
    // An absolute z index stops the sum: the grandparent's 300 is not counted.
    auto* top = tree.get_root()->add_new<engine::Node2D>();
    top->set_z_index(300);
    auto* absolute = top->add_new<engine::Node2D>();
    absolute->set_z_index(100);
    absolute->set_z_as_relative(false);
    EXPECT_EQ(absolute->add_new<TileLight>()->resolved_floor(), 1);

    // A carrier moving to another floor takes its light along at the next push.
    auto* carrier = holder->add_new<engine::Node2D>();
    auto* carried = carrier->add_new<TileLight>();
    EXPECT_EQ(carried->resolved_floor(), 0);
    // Changing the ancestor's z index alone is not relied on to move the band; the push below
    // resolves the floor again, even at 1.0, where the lamp stays off.
    carrier->set_z_index(300);
    carried->update_light_energy(1.0);
    EXPECT_EQ(carried->resolved_floor(), 3);
    EXPECT_EQ(carried->get_z_range_max(), 394);
}

TEST_F(TileLightTest, TheMultiplierSwitchesTheLightAndSetsItsEnergyAndColour) {
    // The night share is (multiplier - 1) / 0.5, held to at most 1. It blends the energy from 1
    // toward 1 - exp(-1.8) and the colour from white toward 40% of the base colour. For 1.25 the
    // share is 0.5, giving an energy of about 0.917. The rows 1.0004 and 1.0006 have shares of
    // 0.0008 and 0.0012, on either side of the switching point; below it the energy is exactly 1,
    // while the colour is still blended.
    const struct {
        double multiplier;
        bool on;
        double energy;
        double colour_share;  // of the way from white to the base colour
    } cases[] = {
        {1.0, false, 1.0, 0.0},
        {1.5, true, 1.0 - std::exp(-1.8), 0.4},
        {1.25, true, 1.0 + (1.0 - std::exp(-1.8) - 1.0) * 0.5, 0.2},
        {1.0004, false, 1.0, 0.0008 * 0.4},
        {1.0006, true, 1.0 + (1.0 - std::exp(-1.8) - 1.0) * 0.0012, 0.0012 * 0.4},
        {3.0, true, 1.0 - std::exp(-1.8), 0.4},  // beyond full night counts as full night
    };
    for (const auto& c : cases) {
        // A fresh lamp for each row keeps the previous row's multiplier from influencing the
        // result.
        TileLight* lamp = light({1.0f, 0.5f, 0.0f});
        lamp->update_light_energy(c.multiplier);
        EXPECT_EQ(lamp->is_enabled(), c.on) << c.multiplier;
        EXPECT_NEAR(lamp->get_energy(), c.energy, 1e-5) << c.multiplier;
        EXPECT_NEAR(lamp->get_color().r, 1.0, 1e-6) << c.multiplier;
        // The base green is 0.5, so green moves half as far as blue, whose base is 0. At full
        // night they reach 0.8 and 0.6.
        EXPECT_NEAR(lamp->get_color().g, 1.0 - 0.5 * c.colour_share, 1e-5) << c.multiplier;
        EXPECT_NEAR(lamp->get_color().b, 1.0 - c.colour_share, 1e-5) << c.multiplier;
        lamp->free();
    }
    EXPECT_NEAR(1.0 - std::exp(-1.8), 0.8347, 5e-5);

    // A colour beyond 0..1 is clamped before it tints the light.
    TileLight* bright = light({3.0f, -1.0f, 0.5f});
    // The base becomes {1, 0, 0.5}, so full night gives green 1 - 0.4 = 0.6 and blue 1 - 0.2 =
    // 0.8. Unclamped, green would drop to 0.2.
    bright->update_light_energy(1.5);
    EXPECT_NEAR(bright->get_color().r, 1.0, 1e-6);
    EXPECT_NEAR(bright->get_color().g, 0.6, 1e-6);
    EXPECT_NEAR(bright->get_color().b, 0.8, 1e-6);

    // A negative strength is kept as 0: such a light never turns on.
    TileLight* dead = light({1, 1, 1}, -2.0);
    // energy() is the configured strength, whereas get_energy() is what the renderer uses and
    // rests at 1 while the lamp is off.
    EXPECT_EQ(dead->energy(), 0.0);
    dead->update_light_energy(1.5);
    EXPECT_FALSE(dead->is_enabled());
    EXPECT_EQ(dead->get_energy(), 1.0f);
}

TEST_F(TileLightTest, ASteadyMultiplierWritesNothingUntilTheLightIsConfiguredAgain) {
    TileLight* lamp = light();
    lamp->update_light_energy(1.5);
    // These values are markers no multiplier would produce here; if they survive the second push
    // of 1.5, that push wrote nothing.
    lamp->set_energy(0.123f);
    lamp->set_color({0, 0, 1});
    lamp->update_light_energy(1.5);
    EXPECT_EQ(lamp->get_energy(), 0.123f);
    EXPECT_EQ(lamp->get_color(), (Color{0, 0, 1}));
    // configure applies the last multiplier again with the new values.
    lamp->configure({1, 1, 1}, 2.0, 0.5, false);
    // Strength 2 doubles the exponent: 1 - exp(-3.6) is about 0.973, so the drawn energy stays
    // below 1 however strong the lamp is.
    EXPECT_NEAR(lamp->get_energy(), 1.0 - std::exp(-3.6), 1e-5);
    EXPECT_EQ(lamp->get_color(), (Color{1, 1, 1}));
    EXPECT_EQ(lamp->get_texture_scale(), 0.5f);
    EXPECT_EQ(lamp->get_blend_mode(), engine::PointLight2D::BlendMode::MIX);
    EXPECT_EQ(lamp->get_texture(), TileLight::light_texture());
    EXPECT_TRUE(lamp->is_in_group(TileLight::GROUP));
}

TEST_F(TileLightTest, AFlickeringLightRunsItsCallbackOnlyWhileLitAndShown) {
    TileLight* lamp = light({1, 1, 1}, 1.0, true);
    EXPECT_FALSE(lamp->is_processing()) << "off by day";
    lamp->update_light_energy(1.5);
    EXPECT_TRUE(lamp->is_processing());
    const float first = lamp->get_energy();
    // Both calls are needed: the clock supplies the time the strength is computed from, and the
    // step runs the process callback that writes it.
    engine::Clock::advance_usec(500'000);
    tree.step(0.5);
    const float later = lamp->get_energy();
    EXPECT_NE(first, later) << "the strength wavers";
    // The flicker stays within 0.05 of the steady full-night energy, about 0.835.
    EXPECT_NEAR(later, 1.0 - std::exp(-1.8), 0.05);

    lamp->set_visible(false);
    EXPECT_FALSE(lamp->is_processing());
    // Time passes while the lamp is hidden and no step follows, so the new energy checked below
    // can only come from the act of showing it.
    engine::Clock::advance_usec(700'000);
    lamp->set_visible(true);
    EXPECT_TRUE(lamp->is_processing());
    EXPECT_NE(lamp->get_energy(), later) << "set at once on showing";

    lamp->update_light_energy(1.0);
    EXPECT_FALSE(lamp->is_processing()) << "off again by day";
    EXPECT_EQ(lamp->get_energy(), 1.0f);
}

TEST_F(TileLightTest, LightsSwitchedOffStayOffAtNightAndSwitchedOnWaitForTheDark) {
    TileLight* lamp = light();
    game::scene_lights::apply(tree.get_root(), false);
    lamp->update_light_energy(1.5);
    EXPECT_FALSE(lamp->is_enabled());
    // A different multiplier gets past the skip for steady values, so this shows that a real
    // update does not turn the lamp back on either.
    lamp->update_light_energy(1.4);
    EXPECT_FALSE(lamp->is_enabled());
    game::scene_lights::apply(tree.get_root(), true);
    EXPECT_TRUE(lamp->is_enabled());
    // The 1.4 pushed while the lights were off was remembered: its share is 0.4 / 0.5 = 0.8, so
    // the energy is about 0.868 without another push.
    EXPECT_NEAR(lamp->get_energy(), 1.0 + (1.0 - std::exp(-1.8) - 1.0) * 0.8, 1e-5);

    // By day, switching the lights on leaves the light off.
    lamp->update_light_energy(1.0);
    game::scene_lights::apply(tree.get_root(), false);
    game::scene_lights::apply(tree.get_root(), true);
    EXPECT_FALSE(lamp->is_enabled());
}

}  // namespace
