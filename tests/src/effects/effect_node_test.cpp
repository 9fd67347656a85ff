// The effect node's shared contract on a manual clock: the standard frame with
// odd deltas and a zero duration, unconfigured nodes, the server's cast timing,
// placement in the floor's band (anchors that are not finite refused), reduced
// motion read once, and node names made safe; and the drawing kit's easings and
// point sets.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/io/ProjectSettings.h"
#include "engine/render/RecordingCanvas.h"
#include "src/effects/effect_kit.h"
#include "tests/src/effects/effect_fakes.h"

namespace {

using effect_fakes::Spark;
using engine::Vector2;
using game::EffectKit;
using game::EffectNode;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Each row runs in a fresh tree, so the step itself does the freeing; the test learns of the end
// only through a reference that goes null.
TEST(EffectNodeClock, TheStandardFrameClampsTheClockRedrawsAndEndsOnce) {
    struct Case {
        const char* name;
        double duration;
        std::vector<double> deltas;
        double elapsed;
        bool freed;
    };
    // The elapsed column is compared only in rows where freed is false, because in the others the
    // node no longer exists when the loop ends.
    const Case cases[] = {
        {"a negative delta leaves the clock", 1.0, {0.25, -5.0}, 0.25, false},
        {"a NaN delta counts as 0", 1.0, {0.25, NaN}, 0.25, false},
        {"a huge delta ends it in that frame", 1.0, {0.25, 1e9}, 1.0, true},
        {"an infinite delta too", 1.0, {std::numeric_limits<double>::infinity()}, 1.0, true},
        {"a zero duration ends on its first frame", 0.0, {0.016}, 0.0, true},
        {"the end exactly", 0.5, {0.25, 0.25}, 0.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneTree tree;
        auto* spark = tree.get_root()->add_new<Spark>();
        ASSERT_TRUE(spark->configure(c.duration));
        // A step may delete the node, so this reference is what gets asked afterwards; the raw
        // pointer may be used only while it is not null.
        engine::ObjectRef<engine::Node> ref(spark);
        std::size_t frames = 0;
        for (double delta : c.deltas) {
            tree.step(delta);
            ++frames;
            // The frame is counted before this exit, so the count includes the ending frame, and
            // the clock below is not read from a deleted node.
            if (!ref.get()) break;
            EXPECT_TRUE(std::isfinite(spark->elapsed));
        }
        if (c.freed) {
            EXPECT_EQ(ref.get(), nullptr);
            // With a duration of 0.5 and deltas of 0.25 and 0.25, an end one frame early would
            // give a count of 1 instead of 2.
            EXPECT_EQ(frames, c.deltas.size()) << "ended in the last frame, not before";
        } else {
            ASSERT_NE(ref.get(), nullptr);
            EXPECT_DOUBLE_EQ(spark->elapsed, c.elapsed);
            // Either outcome proves the frame asked for a redraw: it is still waiting, or the step
            // has already carried it out.
            EXPECT_TRUE(spark->is_redraw_queued() || spark->draws > 0);
        }
    }
}

// Here the node lives on the stack outside a tree and its methods are called by hand, so its state
// can still be read after it has asked to be deleted.
TEST(EffectNodeClock, TheLastRedrawIsAtTheEndStateAndDrawsNothingFaded) {
    Spark spark;
    ASSERT_TRUE(spark.configure(1.0));
    spark._process(0.5);
    spark.update_draw();
    EXPECT_EQ(spark.draws, 1);
    EXPECT_NEAR(spark.progress(), 0.5, 1e-9);
    // The clock stands at 0.5 of 1.0, so a further 5.0 runs far past the end and has to be held
    // there.
    spark._process(5.0);
    EXPECT_TRUE(spark.is_queued_for_deletion());
    spark.update_draw();
    EXPECT_EQ(spark.draws, 1) << "opacity 0 at the end: nothing drawn";
    // Whatever the half-way draw recorded must be gone too, or that picture would outlast the
    // effect's end.
    EXPECT_TRUE(spark.get_draw_commands().empty());
    // With the divisor held to at least 0.001, 0 gives 0 and not NaN, while 1.0 / 0.001 gives
    // 1000, which is then held to 1.
    EXPECT_DOUBLE_EQ(EffectNode::progress_of(0.0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(EffectNode::progress_of(1.0, 0.0), 1.0) << "divides by 0.001 at least";
}

TEST(EffectNodeClock, AnUnconfiguredNodeFreesItselfUnlessItsKindIdles) {
    engine::SceneTree tree;
    engine::ObjectRef<engine::Node> loose(tree.get_root()->add_new<Spark>());
    auto* idle = tree.get_root()->add_new<Spark>();
    // Set before the step, because a single frame without configure is enough to free a node that
    // does not idle.
    idle->idles = true;
    engine::ObjectRef<engine::Node> idling(idle);
    tree.step(0.016);
    EXPECT_EQ(loose.get(), nullptr);
    ASSERT_NE(idling.get(), nullptr);
    // Drawing is forced by hand so that the count of 0 shows the draw being refused, not merely
    // never requested.
    idle->update_draw();
    EXPECT_EQ(idle->draws, 0) << "nothing drawn before configure";
}

// Milliseconds become seconds, and the elapsed time is the duration less what remains: 2000 with
// 1000 left starts at 2.0 - 1.0 = 1.0. A remaining time that is negative or longer than the cast
// leaves the clock at 0.
TEST(EffectNodeCastTiming, TheClockStartsWhereTheServersCastStands) {
    struct Case {
        std::int64_t duration_ms, remaining_ms;
        double duration, elapsed;
    };
    const Case cases[] = {
        {2000, -1, 2.0, 0.0},     // not given: the whole cast remains
        {2000, 0, 2.0, 2.0},      // its last moment
        {2000, 1000, 2.0, 1.0},   // half run
        {2000, 5000, 2.0, 0.0},   // beyond the duration: from the start
        {1500, 1499, 1.5, 0.001},
    };
    for (const Case& c : cases) {
        const EffectNode::CastClock clock = EffectNode::cast_clock(c.duration_ms, c.remaining_ms);
        EXPECT_DOUBLE_EQ(clock.duration, c.duration) << c.remaining_ms;
        // A tolerance is needed because 1.5 - 1.499 does not come out as exactly 0.001 in binary
        // floating point.
        EXPECT_NEAR(clock.elapsed, c.elapsed, 1e-12) << c.remaining_ms;
    }
    EXPECT_DOUBLE_EQ(EffectNode::CAST_EXPIRY_GRACE, 1.0);
}

TEST(EffectNodePlacement, WholePixelsInTheFloorsBandAndNotFiniteAnchorsRefused) {
    Spark spark;
    // The two halves tell the rounding rules apart: rounding to even would turn 10.5 into 10, and
    // adding a half and flooring would turn -3.5 into -3.
    ASSERT_TRUE(spark.configure(1.0, {10.5f, -3.5f}, 2));
    EXPECT_EQ(spark.get_position(), (Vector2{11.0f, -4.0f})) << "halves away from zero";
    EXPECT_EQ(spark.get_z_index(), 208);
    // The z index is absolute, so a parent's own z is not added and the effect stays in its
    // floor's band wherever it hangs.
    EXPECT_FALSE(spark.is_z_relative());
    EXPECT_EQ(spark.tile_z, 2);
    EXPECT_EQ(EffectNode::floor_z(-1, EffectNode::GROUND_EFFECT_Z_OFFSET), -101);
    EXPECT_EQ(EffectNode::floor_z(0, EffectNode::OVERHEAD_Z_OFFSET), 24);

    // One anchor is bad only in x and the other only in y, so a check that looked at a single
    // component would let one of them through.
    for (Vector2 bad : {Vector2{std::nanf(""), 0}, Vector2{0, std::numeric_limits<float>::infinity()}}) {
        Spark refused;
        EXPECT_FALSE(refused.configure(1.0, bad));
        EXPECT_FALSE(refused.is_configured());
        // A refusal leaves the position at its default, so the bad anchor does not get as far as
        // the node.
        EXPECT_EQ(refused.get_position(), (Vector2{}));
    }
}

TEST(EffectNodePlacement, ReducedMotionIsReadOnceAtConfigure) {
    auto& settings = engine::ProjectSettings::get();
    // The settings object is shared by the whole process, so the old value is kept here and put
    // back at the end; otherwise later tests would run with whatever this one left.
    const engine::Value before = settings.get_setting("game/general/reduced_motion", false);
    settings.set_setting("game/general/reduced_motion", true);
    Spark calm;
    calm.configure(1.0);
    // Changed while the first node is alive and configured, which is what shows that it keeps the
    // value it read.
    settings.set_setting("game/general/reduced_motion", false);
    Spark lively;
    lively.configure(1.0);
    EXPECT_TRUE(calm.reduced_motion) << "a later change does not reach it";
    EXPECT_FALSE(lively.reduced_motion);
    settings.set_setting("game/general/reduced_motion", before);
}

TEST(EffectNodeNames, IntegersInDecimalAndSkillIdsReducedToSafeCharacters) {
    struct Case {
        std::string got, want;
    };
    // Sixty characters against the 48 that are kept. The cut falls on the skill id alone, so the
    // number after it survives and names stay distinct.
    const std::string long_skill(60, 'a');
    // Dots, slashes, the percent sign and the space are dropped, not replaced, so "../evil/%s
    // name" becomes "evilsname". The smallest 64-bit integer is written as a subtraction because
    // its digits without the sign do not fit the type.
    const Case cases[] = {
        {EffectNode::effect_name("SupportCast", {std::string_view("blessing"), std::int64_t{42}, std::int64_t{7}}),
         "SupportCast_blessing_42_7"},
        {EffectNode::effect_name("CooldownPuff", {std::int64_t{-9223372036854775807LL - 1}}),
         "CooldownPuff_-9223372036854775808"},
        {EffectNode::effect_name("MageVFX", {std::string_view("../evil/%s name"), std::int64_t{1}}), "MageVFX_evilsname_1"},
        {EffectNode::effect_name("KnightVFX", {std::string_view(long_skill), std::int64_t{3}}),
         "KnightVFX_" + std::string(48, 'a') + "_3"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(EffectKitEasing, CurvesMeetTheirEnds) {
    struct Case {
        const char* name;
        double got, want;
    };
    // The wanted values follow from the formulas: smoothstep at 0.25 is 0.0625 * (3 - 0.5) =
    // 0.15625, cubic at 0.5 is 1 - 0.125, quint is 1 - 0.03125. Equal edges would divide by zero,
    // so they act as a plain step at the edge.
    const Case cases[] = {
        {"smoothstep middle", EffectKit::_smoothstep(0.0, 2.0, 1.0), 0.5},
        {"smoothstep quarter", EffectKit::_smoothstep(0.0, 1.0, 0.25), 0.15625},
        {"smoothstep below", EffectKit::_smoothstep(1.0, 2.0, 0.0), 0.0},
        {"smoothstep equal edges, at", EffectKit::_smoothstep(1.0, 1.0, 1.0), 1.0},
        {"smoothstep equal edges, below", EffectKit::_smoothstep(1.0, 1.0, 0.999), 0.0},
        {"smoothstep one argument", EffectKit::_smoothstep(1.5), 1.0},
        {"cubic half", EffectKit::_ease_out_cubic(0.5), 0.875},
        {"quint half", EffectKit::_ease_out_quint(0.5), 0.96875},
        {"quint clamped", EffectKit::_ease_out_quint(-1.0), 0.0},
        {"back settles", EffectKit::_ease_out_back(1.0), 1.0},
        {"back starts", EffectKit::_ease_out_back(0.0), 0.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-9) << c.name;
    EXPECT_GT(EffectKit::_ease_out_back(0.7), 1.0) << "overshoots before it settles";
}

TEST(EffectKitGeometry, PointSetsAndTheirVariants) {
    // Four points start at angle 0, (15, 10), and go on by quarter turns; the second is (10, 15),
    // which lies below the centre because y grows downwards.
    const auto circle = EffectKit::_circle({10, 10}, 5, 4);
    ASSERT_EQ(circle.size(), 4u);
    EXPECT_NEAR(circle[0].x, 15.0f, 1e-5);
    EXPECT_NEAR(circle[1].y, 15.0f, 1e-5) << "clockwise on screen";
    EXPECT_TRUE(EffectKit::_circle({}, 5, 0).empty());

    const auto upright = EffectKit::upright_diamond({0, 0}, 10);
    EXPECT_NEAR(upright[0].x, 7.0711f, 1e-3);
    EXPECT_NEAR(upright[0].y, 7.0711f, 1e-3) << "an upright square of half side r·0.7071";
    EXPECT_EQ(EffectKit::upright_diamond({0, 0}, 10, true)[0], (Vector2{7, 7}));
    EXPECT_EQ(EffectKit::corner_diamond({0, 0}, 3), (EffectKit::Points{{0, -3}, {3, 0}, {0, 3}, {-3, 0}}));
    // The half-pixel centre gives x edges of -1.5 and 2.5, which round to -2 and 3, so the rounded
    // square is 5 wide and only 4 high.
    EXPECT_EQ(EffectKit::_square({0.5f, 0}, 2, true), (EffectKit::Points{{-2, -2}, {3, -2}, {3, 2}, {-2, 2}}))
        << "rounded halves away from zero";

    // The first point reaches 10 + 2 = 12, and the quarter turn carries it from the x axis to the
    // y axis.
    const auto rosette = EffectKit::_rosette({0, 0}, 10, 2, 4, 8, static_cast<float>(std::numbers::pi / 2));
    EXPECT_NEAR(rosette[0].y, 12.0f, 1e-4) << "the lobe follows the unturned angle, the figure turned";
    // Both ends are included, so three points over half a circle stand at 0, a quarter turn and a
    // half turn.
    const auto arc = EffectKit::_arc_points({0, 0}, 1, 0, static_cast<float>(std::numbers::pi), 3);
    EXPECT_NEAR(arc[1].y, 1.0f, 1e-6);
    EXPECT_NEAR(arc[2].x, -1.0f, 1e-6);
    // Both segments are 10 long, so 0.75 covers 15 of 20: the first segment whole and half of the
    // second. The new end is interpolated and not moved to a corner.
    EXPECT_EQ(EffectKit::partial_points(EffectKit::Points{{0, 0}, {10, 0}, {10, 10}}, 0.75),
              (EffectKit::Points{{0, 0}, {10, 0}, {10, 5}}));
    EXPECT_EQ(EffectKit::trimmed("  frost_nova \t"), "frost_nova");
}

TEST(EffectKitStrokes, EachVariantDrawsWhatItsParametersSay) {
    engine::CanvasItem canvas;
    const auto square = EffectKit::_square({0, 0}, 4);
    EffectKit::_draw_closed_polyline(canvas, square, {1, 1, 1, 1}, 2.0f, true);
    // A single point must add no command, which is why the count below is still 1 after two calls.
    EffectKit::_draw_closed_polyline(canvas, std::span(square).first(1), {1, 1, 1, 1}, 2.0f, true);
    ASSERT_EQ(canvas.get_draw_commands().size(), 1u) << "fewer than 2 points draw nothing";
    const auto& closed = std::get<engine::CmdPolyline>(canvas.get_draw_commands()[0]);
    // Four corners and the first one repeated, which closes the line.
    EXPECT_EQ(closed.points.size(), 5u);
    EXPECT_EQ(closed.points.back(), closed.points.front());
    EXPECT_TRUE(closed.antialiased);

    engine::CanvasItem rings;
    EffectKit::_draw_segmented_ring(rings, {0, 0}, 10, 6, 0, {1, 0, 0, 1}, 0.5f, 1.0f, 0.32f, {6, false, false});
    // This call adds nothing to the six arcs of the call before it, so the count below covers
    // both.
    EffectKit::_draw_segmented_ring(rings, {0, 0}, 0, 6, 0, {1, 0, 0, 1}, 0.5f, 1.0f, 0.32f, {10, true, true});
    ASSERT_EQ(rings.get_draw_commands().size(), 6u) << "a radius of 0 is skipped where the variant says so";
    const auto& arc = std::get<engine::CmdPolyline>(rings.get_draw_commands()[0]);
    EXPECT_EQ(arc.points.size(), 6u);
    EXPECT_FLOAT_EQ(arc.colors.at(0).a, 0.5f);
    // The gap of 0.32 is split over the two ends of an arc, so the first arc starts 0.32 / 2 =
    // 0.16 after the ring's start angle of 0.
    EXPECT_NEAR(arc.points[0].angle(), 0.16f, 1e-5) << "half the gap at each end";

    engine::CanvasItem glow;
    EffectKit::_draw_glow_ring(glow, {0, 0}, 20, {0, 1, 0, 1}, 0.8f, 2.0f, 6.0f, {96, 0.12f, true});
    ASSERT_EQ(glow.get_draw_commands().size(), 2u);
    const auto& wide = std::get<engine::CmdPolyline>(glow.get_draw_commands()[0]);
    // A closed ring of 96 steps needs 97 points, the last one back at the start.
    EXPECT_EQ(wide.points.size(), 97u);
    // The wide line comes first, so it lies beneath the other, and its alpha is the ring's 0.8
    // scaled to 0.096.
    EXPECT_NEAR(wide.colors.at(0).a, 0.8f * 0.12f, 1e-6);
    EXPECT_FLOAT_EQ(wide.width, 6.0f);

    engine::CanvasItem chords;
    EffectKit::_draw_chord_ring(chords, {0, 0}, 10, {1, 1, 1, 0.3f}, 1, 1.0f);
    EXPECT_EQ(chords.get_draw_commands().size(), 3u) << "at least three chords";
}

}  // namespace
