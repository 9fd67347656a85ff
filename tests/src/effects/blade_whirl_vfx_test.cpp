// The blade whirl against the host on a manual clock: how long each train lives,
// when its slashes show, the slash table turned to the attack, and how it rides on
// its target and stays put when the target dies or goes.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "src/effects/blade_whirl_vfx.h"
#include "src/effects/transient_vfx_host.h"
#include "tests/src/effects/effect_fakes.h"

namespace {

using effect_fakes::FakeCharacter;
using engine::Vector2;
using game::BladeWhirlVFX;
using game::TransientVFXHost;

// A host and a target under one tree. The target's position (208, 144) is the centre of cell (6,
// 4) at 32 px a cell: 6 * 32 + 16 and 4 * 32 + 16.
class BladeWhirl : public ::testing::Test {
protected:
    void SetUp() override {
        host = tree.get_root()->add_new<TransientVFXHost>();
        target = tree.get_root()->add_new<FakeCharacter>();
        target->set_position({208, 144});  // standing on its cell's centre
        target->cells[1] = engine::Vector2i{6, 4};
    }
    // Steps until the effect is gone; the seconds it lived, to the frame.
    double life_of(engine::ObjectRef<BladeWhirlVFX> fx, double frame = 0.005) {
        double lived = 0.0;
        // The cap of 2000 frames is 10 s at the default frame, well above the longest train, so an
        // effect that never ends gives a wrong life instead of a hang.
        for (int i = 0; i < 2000 && fx.get(); ++i) {
            tree.step(frame);
            lived += frame;
        }
        return lived;
    }
    engine::SceneTree tree;
    TransientVFXHost* host = nullptr;
    FakeCharacter* target = nullptr;
};

TEST_F(BladeWhirl, ATrainLivesThePauseAndItsSlashesAndCountsItsHitsWithinOneTo32) {
    struct Case {
        int requested, hits;
        double life;
    };
    // The life is the pause of 0.22 s, 0.045 s between slash starts and 0.1 s for the last slash:
    // 8 hits give 0.22 + 7 * 0.045 + 0.1 = 0.635. Requests are held to 1..32, so 40 lives as long
    // as 32.
    const Case cases[] = {{1, 1, 0.32}, {0, 1, 0.32}, {-5, 1, 0.32}, {8, 8, 0.635}, {32, 32, 1.715}, {40, 32, 1.715}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        BladeWhirlVFX* fx = host->spawn_blade_whirl(7, 60, target, c.requested, nullptr);
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->hit_count, c.hits);
        EXPECT_NEAR(fx->duration, c.life, 1e-9);
        EXPECT_EQ(BladeWhirlVFX::preset(c.requested).hit_count, c.hits);
        EXPECT_NEAR(BladeWhirlVFX::preset(c.requested).total_duration, c.life, 1e-9);
        // Life is measured in whole frames of 0.005 s, so it may run up to one frame over; the
        // tolerance covers that.
        EXPECT_NEAR(life_of(fx), c.life, 0.006);
    }
    EXPECT_DOUBLE_EQ(BladeWhirlVFX::TOTAL_DURATION, 0.635);
    // Slashes begun after the pause.
    const std::pair<double, int> revealed[] = {{-0.01, 0}, {0.0, 1}, {0.045, 2}, {0.1, 3}, {10.0, 8}};
    // A slash starts every 0.045 s from 0, so at 0.1 s the starts at 0, 0.045 and 0.09 have
    // passed, which makes 3. The count stops at the number of hits.
    for (const auto& [t, count] : revealed) EXPECT_EQ(BladeWhirlVFX::revealed_hit_count_at(t, 8), count) << t;
    // Index 20 is past the end of 8 hits and is held to the last one, 7.
    EXPECT_DOUBLE_EQ(BladeWhirlVFX::hit_start_time(20, 8), 7 * 0.045);
    EXPECT_EQ(BladeWhirlVFX::world_bounds({100, 50}), (engine::Rect2{71, 21, 58, 58}));
}

TEST_F(BladeWhirl, NothingShowsForThePauseThenAtMostThreeSlashesTheLastOneWarm) {
    BladeWhirlVFX* fx = host->spawn_blade_whirl(7, 60, target, 8, nullptr);
    ASSERT_NE(fx, nullptr);
    fx->reduced_motion = true;  // each slash whole from its first frame, so every live one draws
    // Sets the time by hand and redraws without a tree step, so the clock cannot move between
    // setting and reading. Returns the first vertex colour of each triangle batch in drawing
    // order, which makes the last entries the topmost slash.
    const auto ribbons_at = [&](double t) {
        fx->elapsed = t;
        fx->queue_redraw();
        fx->update_draw();
        std::vector<engine::Color> tints;
        for (const engine::DrawCommand& command : fx->get_draw_commands())
            if (const auto* tri = std::get_if<engine::CmdTriangles>(&command))
                if (!tri->colors.empty()) tints.push_back(tri->colors.front());
        return tints;
    };
    EXPECT_TRUE(ribbons_at(0.0).empty());
    EXPECT_TRUE(ribbons_at(0.219).empty()) << "invisible for the first 0.22 s";
    // Three ribbons a slash; at 0.22 + 0.1 the 3rd slash has begun and the 1st just ended.
    EXPECT_EQ(ribbons_at(0.22 + 0.095).size(), 9u) << "three slashes overlap";
    // 0.03 s into the eighth slash, the last of the train; the seventh is still live beneath it.
    const auto last = ribbons_at(0.22 + 7 * 0.045 + 0.03);
    ASSERT_FALSE(last.empty());
    const engine::Color body = last[last.size() - 2];  // the tinted body of the topmost slash
    EXPECT_NEAR(body.b, BladeWhirlVFX::EDGE_COLOR.b, 1e-3) << "the last slash has the warm edge";
}

TEST_F(BladeWhirl, TheSlashTableTurnsWithTheAttackAndEachCycleOfEightTurnsItAQuarterMore) {
    struct Case {
        const char* name;
        Vector2 direction;
        int hit;
        Vector2 center, from, to;
    };
    // South turns everything a quarter about the origin, (x, y) to (-y, x), so the centre (-6, -6)
    // becomes (6, -6). Hit 8 turns the slash about its own centre instead: the half length (7,
    // -11) becomes (11, 7), and -6 - 11, -6 - 7 gives the start (-17, -13).
    const Case cases[] = {
        {"east, hit 0", {1, 0}, 0, {-6, -6}, {-13, 5}, {1, -17}},
        {"south, hit 0", {0, 1}, 0, {6, -6}, {-5, -13}, {17, 1}},
        {"east, hit 8: entry 0 turned 90 degrees", {1, 0}, 8, {-6, -6}, {-17, -13}, {5, 1}},
        {"a direction without length counts as east", {0, 0}, 0, {-6, -6}, {-13, 5}, {1, -17}},
        {"(3, 1) snaps to east", {3, 1}, 0, {-6, -6}, {-13, 5}, {1, -17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BladeWhirlVFX fx;
        // Configured with 16 hits, so that hit 8, the first of the second cycle, exists.
        ASSERT_TRUE(fx.configure(1, 2, target, {0, 0}, 0, 16, c.direction));
        const auto geometry = fx.slash_geometry(c.hit, 1.0);
        EXPECT_EQ(geometry[0], c.center);
        EXPECT_EQ(geometry[1], c.from);
        EXPECT_EQ(geometry[2], c.to);
        const auto curve = fx.slash_curve(c.hit);
        ASSERT_EQ(curve.size(), 11u);
        EXPECT_EQ(curve.front(), c.from);
        EXPECT_EQ(curve.back(), c.to);
    }
    BladeWhirlVFX fx;
    ASSERT_TRUE(fx.configure(1, 2, target, {0, 0}, 0));
    const auto young = fx.slash_geometry(0, 0.0);
    // The slack of 1.5 px leaves room for end points on whole pixels.
    EXPECT_NEAR((young[2] - young[1]).length(), 2 * 13 * 0.62, 1.5) << "a slash grows from 62 % of its length";
}

TEST_F(BladeWhirl, ItRidesOnItsTargetAndStaysWhereItWasOnceTheTargetDiesOrGoes) {
    BladeWhirlVFX* fx = host->spawn_blade_whirl(7, 60, target, 8, nullptr);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->get_z_index(), 3);
    // Drawn point and cell centre coincide here, so the direction has no length and falls back to
    // east.
    EXPECT_EQ(fx->attack_direction(), (Vector2{1, 0})) << "no attacker: from the drawn point to its own cell";
    engine::ObjectRef<BladeWhirlVFX> ref(fx);
    target->presentation_offset = {3, -2};
    target->set_position({220, 150});
    tree.step(0.05);
    // Position plus presentation offset: 220 + 3 and 150 - 2.
    EXPECT_EQ(fx->get_global_position(), (Vector2{223, 148}));
    target->dead = true;
    // Moved after its death, so an effect that still followed would be seen at x = 303.
    target->set_position({300, 150});
    tree.step(0.05);
    EXPECT_EQ(fx->get_global_position(), (Vector2{223, 148})) << "a dead target leaves it in place";
    target->queue_free();
    tree.step(0.05);
    ASSERT_NE(ref.get(), nullptr) << "a lost target never ends it early";
    EXPECT_EQ(fx->get_global_position(), (Vector2{223, 148}));
    // Three steps of 0.05 s have already passed, so 0.15 s is taken off the full life of 8 hits.
    EXPECT_NEAR(life_of(ref), 0.635 - 0.15, 0.006);
}

}  // namespace
