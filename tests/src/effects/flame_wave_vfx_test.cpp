// The flame wave configured as the host does: the ring's radius over its travel,
// the culling square at radius 1 and 3, the refusals, the clock's clamp and the
// still form under reduced motion.

#include <gtest/gtest.h>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/io/ProjectSettings.h"
#include "src/effects/flame_wave_vfx.h"

namespace {

using engine::Vector2;
using game::FlameWaveVFX;

TEST(FlameWave, TheRingRunsFromAThirdOfATileToTheRadiusAndStops) {
    struct Case {
        int radius;
        double t, ring;
    };
    // The start is 12.16 at either radius, and the ring grows evenly until 0.75 s. Half way, at
    // 0.375 s, radius 1 gives (12.16 + 32) / 2 = 22.08 and radius 3 gives (12.16 + 96) / 2 =
    // 54.08; after that it stands still.
    const Case cases[] = {{1, 0.0, 12.16},  {1, 0.375, 22.08}, {1, 0.75, 32.0}, {1, 0.9, 32.0},
                          {3, 0.375, 54.08}, {3, 0.75, 96.0},   {3, 2.0, 96.0}};
    for (const Case& c : cases) {
        FlameWaveVFX fx;
        ASSERT_TRUE(fx.configure(8, {1, 1, 0}, c.radius));
        EXPECT_NEAR(fx.wave_radius_at(c.t), c.ring, 1e-4) << c.radius << " at " << c.t;
        EXPECT_DOUBLE_EQ(fx.final_radius(), 32.0 * c.radius);
    }
    FlameWaveVFX fx;
    ASSERT_TRUE(fx.configure(8, {1, 1, 0}, 1));
    EXPECT_DOUBLE_EQ(fx.opacity_at(0.0), 0.0);
    EXPECT_DOUBLE_EQ(fx.opacity_at(0.5), 1.0);
    // The fade runs from 0.68 s to 0.96 s, so 0.82 s is its middle.
    EXPECT_NEAR(fx.opacity_at(0.82), 0.5, 1e-9) << "fading from 0.68 s";
    EXPECT_NEAR(fx.opacity_at(0.96), 0.0, 1e-9);
}

TEST(FlameWave, TheCullingSquareIsTheRingPlusItsPadAndTheCoreOffset) {
    struct Case {
        int radius;
        float half;
    };
    // The half side is 32 per tile of radius plus 21: 32 + 21 = 53 and 96 + 21 = 117. A radius of
    // 0 is measured as 1, so the square does not collapse.
    for (const Case c : {Case{1, 53.0f}, Case{3, 117.0f}, Case{0, 53.0f}}) {
        const engine::Rect2 box = FlameWaveVFX::visual_bounds({48, 48}, c.radius);
        EXPECT_FLOAT_EQ(box.position.x, 48 - c.half) << c.radius;
        EXPECT_FLOAT_EQ(box.size.x, 2 * c.half) << c.radius;
    }
}

TEST(FlameWave, RefusesNoCasterOrNoRadiusAndTakesANegativeId) {
    struct Case {
        std::int64_t source;
        int radius;
        bool taken;
    };
    for (const Case c : {Case{0, 2, false}, Case{3, 0, false}, Case{3, -1, false}, Case{-5, 2, true}, Case{3, 65, false}}) {
        FlameWaveVFX fx;
        EXPECT_EQ(fx.configure(c.source, {2, 2, 1}, c.radius), c.taken) << c.source << " " << c.radius;
        // The only row that is taken has the id -5, so this one comparison also shows that the
        // refused nodes did not get that name.
        EXPECT_EQ(fx.get_name() == "FlameWave_-5", c.taken);
    }
    FlameWaveVFX fx;
    ASSERT_TRUE(fx.configure(9, {2, 2, 1}, 2));
    // Tile 2 starts at 64 and its centre lies 16 further on, at 80.
    EXPECT_EQ(fx.get_position(), (Vector2{80, 80}));
    EXPECT_EQ(fx.get_z_index(), 103);
}

TEST(FlameWave, AHugeFrameClampsTheClockAndEndsIt) {
    engine::SceneTree tree;
    auto* fx = tree.get_root()->add_new<FlameWaveVFX>();
    ASSERT_TRUE(fx->configure(9, {2, 2, 0}, 2));
    // The second step deletes the node, so its end is read through this reference.
    const engine::ObjectRef<FlameWaveVFX> ref(fx);
    tree.step(-0.5);
    EXPECT_DOUBLE_EQ(fx->elapsed, 0.0) << "a negative frame does not move the clock";
    tree.step(2.0);
    EXPECT_EQ(ref.get(), nullptr) << "clamped to its end and freed on that frame";
}

TEST(FlameWave, ReducedMotionStandsTheRingAtItsEndFromTheFirstFrame) {
    engine::ProjectSettings& settings = engine::ProjectSettings::get();
    const engine::Value before = settings.get_setting("game/general/reduced_motion", false);
    settings.set_setting("game/general/reduced_motion", true);
    FlameWaveVFX fx;
    ASSERT_TRUE(fx.configure(9, {2, 2, 0}, 2));
    // Put back before the checks: configure has already read the setting, and what follows depends
    // on the stored value alone.
    settings.set_setting("game/general/reduced_motion", before);
    // The full 2 * 32 = 64 from time 0: the travel is skipped, and only the opacity still changes
    // with time.
    EXPECT_DOUBLE_EQ(fx.wave_radius_at(0.0), 64.0);
    EXPECT_DOUBLE_EQ(fx.progress_at(0.1), 1.0);
    EXPECT_NEAR(fx.opacity_at(0.82), 0.5, 1e-9) << "the fades stay";
}

}  // namespace
