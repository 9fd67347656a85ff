// The cleric's area pictures configured as the host does: the three curves of each
// pattern at its fade-in end, its middle and inside its fade-out, the aegis pulses,
// the bounds the host culls with, the refusals, and the still forms under reduced
// motion.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneTree.h"
#include "engine/io/ProjectSettings.h"
#include "src/effects/cleric_area_vfx.h"

namespace {

using engine::Vector2;
using game::ClericAreaVFX;
using game::WireCell;

// Switches the reduced-motion setting for one scope and puts the earlier value back on
// destruction. The settings are shared by the whole test program, so a value left behind would
// change the curves that later tests measure. The destructor also runs when a failed ASSERT
// returns early.
class ReducedMotion {
public:
    explicit ReducedMotion(bool on) : _before(settings().get_setting(KEY, false)) { settings().set_setting(KEY, on); }
    ~ReducedMotion() { settings().set_setting(KEY, _before); }
    ReducedMotion(const ReducedMotion&) = delete;
    ReducedMotion& operator=(const ReducedMotion&) = delete;

private:
    static engine::ProjectSettings& settings() { return engine::ProjectSettings::get(); }
    static constexpr const char* KEY = "game/general/reduced_motion";
    engine::Value _before;
};

TEST(ClericArea, EachPatternsCurvesAtItsFadeInEndMiddleAndFadeOut) {
    struct Case {
        const char* skill;
        double duration, speed, wave_reach;  // wave_reach: where the wave is home
    };
    // wave_reach is the duration less 0.126 s in all three rows, as in 0.78 - 0.126 = 0.654. A
    // negative speed turns the pattern the other way.
    const Case cases[] = {
        {"healing_circle", 0.78, 0.72, 0.654},
        {"sanctuary", 1.05, -0.48, 0.924},
        {"aegis_script", 3.0, 1.18, 2.874},
    };
    for (const Case& c : cases) {
        ClericAreaVFX fx;
        ASSERT_TRUE(fx.configure(17, c.skill, {4, 5, 1}, 2)) << c.skill;
        EXPECT_DOUBLE_EQ(fx.duration, c.duration) << c.skill;
        EXPECT_DOUBLE_EQ(fx.opacity_at(0.0), 0.0) << c.skill;
        EXPECT_DOUBLE_EQ(fx.opacity_at(0.09), 1.0) << c.skill << ": fully in at the fade-in's end";
        EXPECT_DOUBLE_EQ(fx.opacity_at(c.duration / 2), 1.0) << c.skill;
        EXPECT_NEAR(fx.opacity_at(c.duration - 0.14), 0.5, 1e-9) << c.skill << ": half way out";
        EXPECT_NEAR(fx.opacity_at(c.duration), 0.0, 1e-9) << c.skill;
        // Two seconds is past the end of the two shorter patterns, so the phase is a plain product
        // that does not stop at the duration: sanctuary gives 2.0 * -0.48 = -0.96.
        EXPECT_NEAR(fx.rotation_phase_at(2.0), 2.0 * c.speed, 1e-9) << c.skill;
        // A cubic ease-out at half its time: 1 - (1 - 0.5)^3 = 0.875.
        EXPECT_NEAR(fx.wave_progress_at(c.wave_reach / 2), 0.875, 1e-9) << c.skill << ": eased out";
        EXPECT_DOUBLE_EQ(fx.wave_progress_at(c.wave_reach), 1.0) << c.skill;
        EXPECT_NEAR(fx.progress_at(c.duration / 2), 0.5, 1e-9) << c.skill;
    }
}

TEST(ClericArea, TheAegisLightsAMarkerEveryHalfSecondAndSweepsAgain) {
    struct Case {
        double t;
        int lit;
        double phase;
    };
    // Whole half seconds count as lit markers, and the remainder divided by 0.5 is the phase: 1.25
    // s gives 2 lit and 0.25 / 0.5 = 0.5. Negative times count as 0; from 3.0 s on the count stays
    // at 6 and the phase at 0.
    const Case cases[] = {{-1.0, 0, 0.0}, {0.0, 0, 0.0}, {0.25, 0, 0.5}, {0.5, 1, 0.0}, {1.25, 2, 0.5},
                          {2.5, 5, 0.0},  {2.99, 5, 0.98}, {3.0, 6, 0.0}, {9.0, 6, 0.0}};
    ClericAreaVFX fx;
    ASSERT_TRUE(fx.configure(3, "aegis_script", {0, 0, 0}, 1));
    for (const Case& c : cases) {
        EXPECT_EQ(ClericAreaVFX::cure_completed_pulses_at(c.t), c.lit) << c.t;
        EXPECT_NEAR(fx.cure_pulse_phase_at(c.t), c.phase, 1e-9) << c.t;
    }
    // The last argument is a fraction of the perimeter, a quarter per side, with y pointing down.
    // -0.25 wraps to 0.75, three sides on from the top left, which is the bottom left corner.
    EXPECT_EQ(ClericAreaVFX::_square_perimeter_point({0, 0}, 45.0f, 0.0), (Vector2{-45, -45})) << "top left first";
    EXPECT_EQ(ClericAreaVFX::_square_perimeter_point({0, 0}, 45.0f, 0.5), (Vector2{45, 45})) << "clockwise";
    EXPECT_EQ(ClericAreaVFX::_square_perimeter_point({0, 0}, 45.0f, -0.25), (Vector2{-45, 45})) << "floored";
    // 0.3 * 4 = 1.2 falls on the second side, the right one, so the outward normal is +x.
    EXPECT_EQ(ClericAreaVFX::_square_perimeter_normal(0.3), (Vector2{1, 0}));
}

TEST(ClericArea, RefusesWhatItCannotDrawAndNamesWhatItTakesTrimmed) {
    struct Case {
        std::int64_t source;
        const char* skill;
        int radius;
        bool taken;
    };
    // A negative source id is taken while 0 is refused. The radius has an upper limit as well as a
    // lower one: 65 is refused with an otherwise good skill and id.
    const Case cases[] = {
        {17, "  sanctuary ", 1, true}, {-4, "healing_circle", 3, true}, {0, "sanctuary", 1, false},
        {17, "sanctuary", 0, false},   {17, "sanctuary", -1, false},    {17, "flame_wave", 1, false},
        {17, "", 1, false},            {17, "sanctuary", 65, false},
    };
    for (const Case& c : cases) {
        ClericAreaVFX fx;
        EXPECT_EQ(fx.configure(c.source, c.skill, {2, 3, 1}, c.radius), c.taken) << c.skill << " " << c.radius;
        EXPECT_EQ(fx.is_configured(), c.taken);
    }
    EXPECT_TRUE(ClericAreaVFX::preset_for("flame_wave").empty());
    EXPECT_TRUE(ClericAreaVFX::preset_for("").empty());
    ClericAreaVFX fx;
    ASSERT_TRUE(fx.configure(17, " sanctuary ", {2, 3, 1}, 1));
    EXPECT_EQ(fx.skill_id, "sanctuary");
    EXPECT_EQ(fx.get_name(), "ClericArea_sanctuary_17");
    // Tiles are 32 px wide: 2 * 32 + 16 = 80 and 3 * 32 + 16 = 112.
    EXPECT_EQ(fx.get_position(), (Vector2{80, 112})) << "the centre tile's middle";
    EXPECT_EQ(fx.get_z_index(), 103);
    EXPECT_FALSE(fx.is_z_relative());
}

TEST(ClericArea, TheVisualRadiusAndTheCullingSquareFollowTheRadius) {
    struct Case {
        int radius;
        float visual, half;
    };
    // visual is 32 * radius + 8 and half is 1.12 * visual + 8, so radius 2 gives 72 and 80.64 + 8
    // = 88.64. Radius 0 is measured as 1 here, although configure refuses it.
    const Case cases[] = {{1, 40.0f, 52.8f}, {2, 72.0f, 88.64f}, {3, 104.0f, 124.48f}, {0, 40.0f, 52.8f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(ClericAreaVFX::visual_radius_for(c.radius), c.visual) << c.radius;
        const engine::Rect2 box = ClericAreaVFX::visual_bounds({16, 16}, c.radius);
        EXPECT_NEAR(box.position.x, 16 - c.half, 1e-3) << c.radius;
        EXPECT_NEAR(box.size.y, 2 * c.half, 1e-3) << c.radius;
    }
}

TEST(ClericArea, ReducedMotionHoldsEveryPatternStillButKeepsTheFadesAndTheMarkers) {
    const ReducedMotion on(true);
    ClericAreaVFX fx;
    ASSERT_TRUE(fx.configure(3, "aegis_script", {0, 0, 0}, 1));
    // With motion on, this and the next two would be 1.7 * 1.18 = 2.006, a wave barely started,
    // and 0.26 / 0.5 = 0.52.
    EXPECT_DOUBLE_EQ(fx.rotation_phase_at(1.7), 0.0);
    EXPECT_DOUBLE_EQ(fx.wave_progress_at(0.01), 1.0);
    EXPECT_DOUBLE_EQ(fx.cure_pulse_phase_at(0.26), 1.0);
    EXPECT_EQ(ClericAreaVFX::cure_completed_pulses_at(1.1), 2);
    EXPECT_NEAR(fx.opacity_at(3.0 - 0.14), 0.5, 1e-9);
}

TEST(ClericArea, RunsItsClockAndFreesItselfAtTheEnd) {
    engine::SceneTree tree;
    auto* fx = tree.get_root()->add_new<ClericAreaVFX>();
    ASSERT_TRUE(fx->configure(3, "healing_circle", {0, 0, 0}, 1));
    tree.step(-1.0);
    EXPECT_DOUBLE_EQ(fx->elapsed, 0.0) << "a negative frame counts as 0";
    tree.step(0.5);
    EXPECT_DOUBLE_EQ(fx->elapsed, 0.5);
    EXPECT_EQ(tree.get_root()->get_child_count(), 1);
    // 1.0 s has now run, past the 0.78 s, so fx may point at a freed node and just the child count
    // is read from here on.
    tree.step(0.5);
    tree.step(0.0);
    EXPECT_EQ(tree.get_root()->get_child_count(), 0) << "gone after 0.78 s";
}

}  // namespace
