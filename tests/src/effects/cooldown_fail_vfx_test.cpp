// The cooldown puff against the host on a manual clock: it rides with its caster
// and takes the caster's floor every frame, ends once the caster is hidden or
// freed, and one caster has one puff at a time.

#include <gtest/gtest.h>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "src/effects/cooldown_fail_vfx.h"
#include "src/effects/transient_vfx_host.h"
#include "tests/src/effects/effect_fakes.h"

namespace {

using effect_fakes::FakeCharacter;
using engine::Vector2;
using game::CooldownFailVFX;
using game::TransientVFXHost;

// Puts a host and one caster at (100, 100) into a tree that moves on just when a test steps it, so
// the puff's age is known at every check.
class CooldownPuff : public ::testing::Test {
protected:
    void SetUp() override {
        host = tree.get_root()->add_new<TransientVFXHost>();
        caster = tree.get_root()->add_new<FakeCharacter>();
        caster->set_position({100, 100});
    }
    engine::SceneTree tree;
    TransientVFXHost* host = nullptr;
    FakeCharacter* caster = nullptr;
};

TEST_F(CooldownPuff, ItFollowsItsCasterAcrossAFloorChangeAndEndsOnTime) {
    CooldownFailVFX* puff = host->spawn_cooldown_fail(20, caster);
    ASSERT_NE(puff, nullptr);
    // Yields null once the puff has been freed. The raw pointer cannot tell, so the checks near
    // the end go through this.
    engine::ObjectRef<CooldownFailVFX> ref(puff);
    EXPECT_EQ(puff->get_z_index(), 24);
    EXPECT_EQ(puff->get_global_position(), (Vector2{100, 108})) << "at the caster's ground point";
    // The fraction checks the rounding: 140.4 becomes 140. The ground point stays 8 px below the
    // caster.
    caster->set_position({140.4f, 100});
    caster->floor = 1;
    tree.step(0.1);
    EXPECT_EQ(puff->get_global_position(), (Vector2{140, 108}));
    // One floor is worth 100 in the z index: 24 + 100.
    EXPECT_EQ(puff->get_z_index(), 124) << "the draw order follows on the same frame";
    // 0.1 + 0.3 = 0.4 s, still short of 0.42; the next 0.02 reaches it.
    tree.step(0.3);
    ASSERT_NE(ref.get(), nullptr);
    tree.step(0.02);
    EXPECT_EQ(ref.get(), nullptr) << "0.42 s";
}

TEST_F(CooldownPuff, TwoReportsOfOneCasterShowOnePuffThatIsNotRestarted) {
    CooldownFailVFX* first = host->spawn_cooldown_fail(20, caster);
    ASSERT_NE(first, nullptr);
    tree.step(0.2);
    // The second report returns the running puff with its clock still at 0.2 s, so repeated
    // reports cannot hold it on screen.
    EXPECT_EQ(host->spawn_cooldown_fail(20, caster), first);
    EXPECT_DOUBLE_EQ(first->elapsed, 0.2);
    EXPECT_EQ(host->effect_count_of<CooldownFailVFX>(), 1);
    auto* other = tree.get_root()->add_new<FakeCharacter>();
    other->set_position({200, 100});
    EXPECT_NE(host->spawn_cooldown_fail(21, other), nullptr) << "another caster has its own";
    EXPECT_EQ(host->effect_count_of<CooldownFailVFX>(), 2);
}

TEST_F(CooldownPuff, AHiddenOrLostCasterGetsNoneAndEndsTheRunningOneOnTheNextFrame) {
    caster->set_visible(false);
    EXPECT_EQ(host->spawn_cooldown_fail(20, caster), nullptr);
    EXPECT_EQ(host->active_effect_count(), 0) << "the refused puff is freed at once";
    caster->set_visible(true);
    engine::ObjectRef<CooldownFailVFX> puff(host->spawn_cooldown_fail(20, caster));
    ASSERT_NE(puff.get(), nullptr);
    caster->set_visible(false);
    tree.step(0.01);
    EXPECT_EQ(puff.get(), nullptr);
    caster->set_visible(true);
    engine::ObjectRef<CooldownFailVFX> again(host->spawn_cooldown_fail(20, caster));
    ASSERT_NE(again.get(), nullptr) << "the ended one no longer counts as live";
    caster->queue_free();
    // Two frames, because queue_free lets the caster live until the end of the current one; the
    // puff can find it gone on the next.
    tree.step(0.01);
    tree.step(0.01);
    EXPECT_EQ(again.get(), nullptr);
}

TEST_F(CooldownPuff, ItFadesInAndOutAndUnderReducedMotionNeitherSwellsNorDrifts) {
    // Stands outside the tree and is never stepped: the curves take the time as an argument.
    CooldownFailVFX fx;
    ASSERT_TRUE(fx.configure(20, caster, 0));
    EXPECT_DOUBLE_EQ(fx.opacity_at(0.0), 0.0);
    EXPECT_DOUBLE_EQ(fx.opacity_at(0.045), 1.0);
    EXPECT_DOUBLE_EQ(fx.opacity_at(0.24), 1.0);
    EXPECT_LT(fx.opacity_at(0.3), 1.0);
    EXPECT_DOUBLE_EQ(fx.opacity_at(0.42), 0.0);
    EXPECT_EQ(fx.drift_offset_at(0.42), CooldownFailVFX::DRIFT_OFFSET);
    // Set on the effect itself, after configure, so no project setting has to be restored.
    fx.reduced_motion = true;
    EXPECT_EQ(fx.drift_offset_at(0.42), (Vector2{}));
    EXPECT_DOUBLE_EQ(fx.puff_progress_at(0.0), 0.55);
    // The box is not centred on the given point: it runs from -27 to 14 in x and from -21 to 20 in
    // y.
    EXPECT_EQ(CooldownFailVFX::world_bounds({0, 0}), (engine::Rect2{-27, -21, 41, 41}));
}

}  // namespace
