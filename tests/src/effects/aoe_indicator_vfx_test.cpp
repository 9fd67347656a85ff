// The area footprint in its three modes, read through its quad's shader values on
// a manual clock: the flash's sweep and fades, the countdown's count and grace and
// its resync with the server's timing, the aim preview's fixed values and its valid
// and invalid looks; each scope's colours; the refusals and the footprint geometry.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneTree.h"
#include "engine/render/Polygon2D.h"
#include "engine/render/ShaderMaterial.h"
#include "src/effects/aoe_indicator_vfx.h"

namespace {

using engine::Color;
using engine::Vector2;
using game::AoEIndicatorVFX;

// Returns -99 when the parameter is absent or not a float, a value none of the tests expect, so a
// wrong type fails the comparison instead of throwing. The indicator must be configured first,
// since a refused one has no material.
float uniform(const AoEIndicatorVFX& fx, std::string_view name) {
    const engine::ShaderValue v = fx.shader_material()->get_shader_parameter(name);
    const float* f = std::get_if<float>(&v);
    return f ? *f : -99.0f;
}

Color color(const AoEIndicatorVFX& fx, std::string_view name) {
    const engine::ShaderValue v = fx.shader_material()->get_shader_parameter(name);
    const Color* c = std::get_if<Color>(&v);
    // No expected colour has negative channels, so a missing or mistyped parameter cannot pass for
    // a match.
    return c ? *c : Color{-1, -1, -1, -1};
}

class AreaFootprint : public ::testing::Test {
protected:
    // The tree owns the indicator and may free it during a step; tests that step past its end keep
    // an ObjectRef and ask alive() before using the raw pointer.
    AoEIndicatorVFX* make() { return tree.get_root()->add_new<AoEIndicatorVFX>(); }
    [[nodiscard]] bool alive(const engine::ObjectRef<AoEIndicatorVFX>& fx) const { return fx.get() != nullptr; }
    engine::SceneTree tree;
};

TEST_F(AreaFootprint, TheFlashSweepsWithEaseAndFadesInAndOutThenFreesItself) {
    AoEIndicatorVFX* fx = make();
    ASSERT_TRUE(fx->configure(0, "meteor", {16, 16}, 1, "area_enemies", 1));
    ASSERT_NE(fx->shader_material(), nullptr);
    const engine::ObjectRef<AoEIndicatorVFX> ref(fx);
    // Each delta is added to the time so far, and the expected values belong to the sum.
    struct Step {
        double delta;
        float progress, opacity;
    };
    // t = 0, 0.027 (half the fade-in), 0.36, 0.6 (half the fade-out), 0.72
    const Step steps[] = {{0.0, 0.0f, 0.0f}, {0.0275, 0.004265f, 0.5f}, {0.3325, 0.5f, 1.0f},
                          {0.24, 0.925926f, 0.5f}, {0.12, 1.0f, 0.0f}};
    // Progress follows 3x² - 2x³ with x = t / 0.72: at 0.6 s x is 0.8333, giving 2.0833 - 1.1574 =
    // 0.9259. Opacity is a separate ramp, at half after 0.0275 s and again at 0.6 s.
    for (const Step& s : steps) {
        tree.step(s.delta);
        // The indicator may already be gone at the last step, the one with opacity 0; gone any
        // earlier is a failure. The loop then stops before fx is read, as the pointer would
        // dangle.
        ASSERT_TRUE(alive(ref) || s.opacity == 0.0f);
        if (!alive(ref)) break;
        EXPECT_NEAR(uniform(*fx, "progress"), s.progress, 1e-4) << fx->elapsed;
        EXPECT_NEAR(uniform(*fx, "opacity"), s.opacity, 1e-4) << fx->elapsed;
    }
    // One more step without time lets a removal queued in the step before take effect.
    tree.step(0.0);
    EXPECT_FALSE(alive(ref)) << "freed once its 0.72 s are up";
}

TEST_F(AreaFootprint, TheCountdownCountsTheCastHoldsItsGraceAndFollowsTheServersClock) {
    AoEIndicatorVFX* fx = make();
    // A cast of 2000 ms, so one second of tree time is half the progress. Unlike the flash, the
    // sweep has no easing.
    ASSERT_TRUE(fx->configure_cast_countdown(5, 9, "meteor", {16, 16}, 0, "area_enemies", 2, 0, 2000));
    const engine::ObjectRef<AoEIndicatorVFX> ref(fx);
    EXPECT_TRUE(fx->is_cast_countdown);
    EXPECT_EQ(fx->cast_id, 9);
    EXPECT_FLOAT_EQ(uniform(*fx, "countdown_mode"), 1.0f);
    EXPECT_FLOAT_EQ(uniform(*fx, "progress"), 0.0f);
    EXPECT_FLOAT_EQ(uniform(*fx, "opacity"), 0.0f);
    tree.step(1.0);
    EXPECT_NEAR(uniform(*fx, "progress"), 0.5f, 1e-5) << "linear";
    EXPECT_FLOAT_EQ(uniform(*fx, "opacity"), 1.0f);
    tree.step(1.0);
    EXPECT_FLOAT_EQ(uniform(*fx, "progress"), 1.0f);
    EXPECT_FLOAT_EQ(uniform(*fx, "opacity"), 1.0f) << "no fade-out";
    // 2.9 s in all, which is 0.9 s past the cast and still short of the 1 s grace.
    tree.step(0.9);
    EXPECT_TRUE(alive(ref)) << "held through its grace";
    EXPECT_FLOAT_EQ(uniform(*fx, "opacity"), 1.0f);

    struct Sync {
        std::int64_t duration_ms, remaining_ms;
        bool taken;
        float progress;
    };
    // Progress becomes (duration - remaining) / duration: 1500 left of 3000 gives 0.5. A remaining
    // time above the duration is held to it, and -1 counts as the whole cast still to come, so
    // both give 0. A duration of zero or less is refused and leaves the 0.5 of the row before,
    // which is why the order of the rows matters.
    const Sync syncs[] = {{3000, 0, true, 1.0f},    {3000, -1, true, 0.0f}, {3000, 5000, true, 0.0f},
                          {3000, 1500, true, 0.5f}, {0, 100, false, 0.5f},  {-4, 100, false, 0.5f}};
    for (const Sync& s : syncs) {
        EXPECT_EQ(fx->sync_cast_timing(s.duration_ms, s.remaining_ms), s.taken) << s.remaining_ms;
        EXPECT_NEAR(uniform(*fx, "progress"), s.progress, 1e-5) << s.duration_ms << "/" << s.remaining_ms;
    }
    // Puts the countdown exactly at the end of its cast, so the grace is measured from here: 0.95
    // s is still inside it, 1.05 s is past it.
    ASSERT_TRUE(fx->sync_cast_timing(3000, 0));
    tree.step(0.95);
    EXPECT_TRUE(alive(ref));
    tree.step(0.1);
    tree.step(0.0);
    EXPECT_FALSE(alive(ref)) << "1 s after the cast time, unless the host ends it first";
}

TEST_F(AreaFootprint, TheAimPreviewHoldsItsValuesSwitchesItsLookAndNeverEnds) {
    AoEIndicatorVFX* fx = make();
    ASSERT_TRUE(fx->configure_aim_preview("fireball", {48, 80}, 2, "chain_enemies", 2, 3));
    EXPECT_EQ(fx->source_id, AoEIndicatorVFX::LOCAL_AIM_SOURCE_ID);
    EXPECT_TRUE(fx->is_aim_preview);
    // The level counts 100 and the preview adds 3: level 2 gives 203, and the move to level 1
    // further down gives 103.
    EXPECT_EQ(fx->get_z_index(), 203);
    EXPECT_FLOAT_EQ(uniform(*fx, "aim_mode"), 1.0f);
    EXPECT_FLOAT_EQ(uniform(*fx, "chain_mode"), 1.0f) << "kept from the scope";
    EXPECT_EQ(color(*fx, "fill_color"), AoEIndicatorVFX::AIM_VALID_FILL);
    EXPECT_EQ(color(*fx, "invalid_outline_color"), AoEIndicatorVFX::AIM_INVALID_OUTLINE);
    // Forty seconds, far beyond the life of a flash, with progress and opacity expected to stay
    // where they were set.
    for (int i = 0; i < 4; ++i) tree.step(10.0);
    ASSERT_EQ(fx->get_parent(), tree.get_root()) << "never expires";
    EXPECT_FLOAT_EQ(uniform(*fx, "progress"), 0.5f);
    EXPECT_FLOAT_EQ(uniform(*fx, "opacity"), 1.0f);
    fx->set_aim_valid(false);
    EXPECT_FALSE(fx->aim_valid());
    EXPECT_FLOAT_EQ(uniform(*fx, "aim_valid"), 0.0f);
    fx->set_aim_valid(true);
    EXPECT_FLOAT_EQ(uniform(*fx, "aim_valid"), 1.0f);
    // The centre is rounded to whole pixels, 112.4 to 112, and the level is taken over with it.
    fx->set_aim_preview_center({112.4f, 16}, 1);
    EXPECT_EQ(fx->get_position(), (Vector2{112, 16}));
    EXPECT_EQ(fx->get_z_index(), 103);
    EXPECT_FALSE(fx->sync_cast_timing(1000, 500)) << "no countdown";

    // The same setters on a flash: they have to leave its look and place alone, and a timing sync
    // is refused because there is no countdown to correct.
    AoEIndicatorVFX* flash = make();
    ASSERT_TRUE(flash->configure(4, "meteor", {16, 16}, 0, "area_enemies", 1));
    flash->set_aim_valid(false);
    flash->set_aim_preview_center({500, 500}, 3);
    EXPECT_FLOAT_EQ(uniform(*flash, "aim_valid"), 1.0f) << "the aim setters do nothing outside the preview";
    EXPECT_EQ(flash->get_position(), (Vector2{16, 16}));
    EXPECT_FALSE(flash->sync_cast_timing(1000, 500));
}

TEST_F(AreaFootprint, EachScopeHasItsColoursAndEverythingElseIsRefused) {
    struct Case {
        const char* skill;
        const char* scope;
        int radius;
        bool taken;
        Color fill, outline;
        float chain;
    };
    const Color none{};
    // The scope is trimmed before it is matched, so " area_allies " is accepted, while a skill of
    // blanks alone counts as empty. A radius has to be at least 1.
    const Case cases[] = {
        {"meteor", "area_enemies", 1, true, AoEIndicatorVFX::HOSTILE_FILL, AoEIndicatorVFX::HOSTILE_OUTLINE, 0.0f},
        {"meteor", " area_allies ", 2, true, AoEIndicatorVFX::ALLY_FILL, AoEIndicatorVFX::ALLY_OUTLINE, 0.0f},
        {"meteor", "chain_enemies", 1, true, AoEIndicatorVFX::HOSTILE_FILL, AoEIndicatorVFX::HOSTILE_OUTLINE, 1.0f},
        {"", "area_enemies", 1, false, none, none, 0.0f},
        {"   ", "area_enemies", 1, false, none, none, 0.0f},
        {"meteor", "circle", 1, false, none, none, 0.0f},
        {"meteor", "", 1, false, none, none, 0.0f},
        {"meteor", "area_enemies", 0, false, none, none, 0.0f},
        {"meteor", "area_enemies", -2, false, none, none, 0.0f},
    };
    for (const Case& c : cases) {
        // Lives on the stack and outside any tree, so configuring has to work without a parent.
        AoEIndicatorVFX fx;
        ASSERT_EQ(fx.configure(7, c.skill, {0, 0}, 0, c.scope, c.radius, -3), c.taken) << c.skill << "/" << c.scope;
        // A refusal must leave nothing half built, neither material nor quad. The colour checks
        // are skipped because they would read through the null material.
        if (!c.taken) {
            EXPECT_EQ(fx.shader_material(), nullptr);
            EXPECT_EQ(fx.get_child_count(), 0);
            continue;
        }
        EXPECT_EQ(color(fx, "fill_color"), c.fill) << c.scope;
        EXPECT_EQ(color(fx, "outline_color"), c.outline) << c.scope;
        EXPECT_FLOAT_EQ(uniform(fx, "chain_mode"), c.chain) << c.scope;
        EXPECT_EQ(fx.effect_max_targets, 0) << "a negative limit is 0";
        EXPECT_EQ(fx.get_z_index(), 2);
    }
    AoEIndicatorVFX countdown;
    // Three refusals on one object: a cast id of 0, a duration of 0 and an unknown scope. None of
    // them may leave it configured.
    EXPECT_FALSE(countdown.configure_cast_countdown(5, 0, "meteor", {0, 0}, 0, "area_enemies", 1, 0, 1000));
    EXPECT_FALSE(countdown.configure_cast_countdown(5, 3, "meteor", {0, 0}, 0, "area_enemies", 1, 0, 0));
    EXPECT_FALSE(countdown.configure_cast_countdown(5, 3, "meteor", {0, 0}, 0, "nope", 1, 0, 1000));
    EXPECT_FALSE(countdown.is_configured());
}

TEST_F(AreaFootprint, OneQuadCarriesTheFootprintAndAllQuadsShareOneWhiteTexture) {
    AoEIndicatorVFX a, b;
    ASSERT_TRUE(a.configure(1, "meteor", {16.4f, 15.6f}, 0, "area_enemies", 1));
    ASSERT_TRUE(b.configure(1, "meteor", {0, 0}, 0, "area_enemies", 2));
    EXPECT_EQ(a.get_position(), (Vector2{16, 16}));
    ASSERT_EQ(a.get_child_count(), 1);
    const auto* quad = dynamic_cast<const engine::Polygon2D*>(a.get_child(0));
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->get_name(), "IndicatorQuad");
    // Radius 1 covers 2 * 1 + 1 = 3 tiles of 32 px, so 96 px; with the 5 px margins the quad is
    // 106 px wide and its first corner lies at -53 from the centre. Radius 2 gives the 160 px
    // checked for the other indicator.
    EXPECT_EQ(quad->get_polygon().front(), (Vector2{-53, -53})) << "96 px of footprint and 5 px on each side";
    EXPECT_EQ(quad->get_uv()[2], (Vector2{1, 1}));
    EXPECT_EQ(quad->get_texture(), b.quad()->get_texture());
    const auto q = a.shader_material()->get_shader_parameter("quad_size_px");
    EXPECT_EQ(std::get<Vector2>(q), (Vector2{106, 106}));
    EXPECT_EQ(std::get<Vector2>(b.shader_material()->get_shader_parameter("shape_size_px")), (Vector2{160, 160}));

    // The rectangle has no margin and is centred on the point: 16 - 48 = -32.
    const engine::Rect2 r = AoEIndicatorVFX::footprint_rect({16, 16}, 1);
    EXPECT_EQ(r.position, (Vector2{-32, -32}));
    EXPECT_EQ(r.size, (Vector2{96, 96}));
    struct Offset {
        engine::Vector2i offset;
        int radius;
        bool inside;
    };
    // The footprint is a square, so the corner (2, -2) belongs to radius 2. A negative radius acts
    // like 0 and holds the centre tile alone.
    for (const Offset o : {Offset{{2, -2}, 2, true}, Offset{{3, 0}, 2, false}, Offset{{0, 0}, -1, true},
                           Offset{{1, 0}, -1, false}}) {
        EXPECT_EQ(AoEIndicatorVFX::contains_tile_offset(o.offset, o.radius), o.inside) << o.offset.x << "," << o.radius;
    }
}

TEST_F(AreaFootprint, AnIndicatorLeftUnconfiguredFreesItselfOnItsFirstFrame) {
    // Here nothing but the indicator itself can end it. The first step lets it notice that it was
    // not configured, the second completes the removal.
    const engine::ObjectRef<AoEIndicatorVFX> ref(make());
    tree.step(0.016);
    tree.step(0.0);
    EXPECT_FALSE(alive(ref));
}

}  // namespace
