// The host's cast requests on a manual clock: one telegraph per source whatever
// its kind, re-syncs, newer casts, late cancels, eviction under the shared budget
// and clearing; the ring rules (one per caster, one per target and skill) and the
// resurrection's refusals and outcome.

#include <gtest/gtest.h>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"
#include "src/effects/aoe_indicator_vfx.h"
#include "src/effects/blessing_vfx.h"
#include "src/effects/charge_telegraph_vfx.h"
#include "src/effects/rain_of_arrows_cast_vfx.h"
#include "src/effects/resurrection_vfx.h"
#include "src/effects/transient_vfx_host.h"
#include "tests/src/effects/effect_fakes.h"

namespace {

using effect_fakes::FakeCharacter;
using engine::Vector2;
using game::BlessingVFX;
using game::ChargeTelegraphVFX;
using game::RainOfArrowsCastVFX;
using game::ResurrectionVFX;
using game::TransientVFXHost;

class CastRequests : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Viewport::of_tree(&tree)->set_size({320, 320});
        host = tree.get_root()->add_new<TransientVFXHost>();
    }
    FakeCharacter* actor(Vector2 at, bool dead = false) {
        auto* c = tree.get_root()->add_new<FakeCharacter>();
        c->set_position(at);
        c->dead = dead;
        return c;
    }
    game::EffectNode* charge(std::int64_t source, std::int64_t cast, std::int64_t remaining = -1) {
        return host->spawn_charge_cast_telegraph(source, cast, "charge", {1, 1, 0}, {4, 1, 0}, 1000, remaining);
    }
    engine::SceneTree tree;
    TransientVFXHost* host = nullptr;
};

TEST_F(CastRequests, OneTelegraphPerSourceThroughResyncsNewerCastsLateCancelsEvictionAndClearing) {
    // Started twice: one telegraph, untouched by the repeat; a snapshot re-syncs it.
    auto* line = dynamic_cast<ChargeTelegraphVFX*>(charge(5, 6));
    ASSERT_NE(line, nullptr);
    tree.step(0.1);
    EXPECT_EQ(charge(5, 6), line);
    EXPECT_NEAR(line->clock(), 0.1, 1e-9);
    EXPECT_EQ(charge(5, 6, 200), line);
    EXPECT_EQ(line->hot_index(), 3) << "the re-sync moved the hot square";
    EXPECT_EQ(host->aoe_cast_telegraph_count(), 1);

    // Another kind for the same cast returns the live telegraph.
    EXPECT_EQ(host->spawn_rain_of_arrows_cast_vfx(5, 6, {3, 3, 0}, 1, 1000, -1), line);
    EXPECT_EQ(host->spawn_aoe_cast_telegraph(5, 6, "meteor", "area_enemies", 1, 0, {3, 3, 0}, 1000, -1), line);

    // Cast 7 retires cast 6; a late cancel of 6 leaves 7; an end of 7 removes it.
    engine::ObjectRef<engine::Node> six(line);
    auto* rain = host->spawn_rain_of_arrows_cast_vfx(5, 7, {3, 3, 0}, 1, 1000, -1);
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(six.get(), nullptr) << "freed at once";
    EXPECT_EQ(host->rain_of_arrows_cast_effect(5), rain);
    EXPECT_FALSE(host->cancel_aoe_cast_telegraph(5, 6));
    EXPECT_EQ(host->active_aoe_cast_id(5), 7);
    // A newer cast that is refused leaves the source with none.
    EXPECT_EQ(host->spawn_charge_cast_telegraph(5, 8, "charge", {1, 1, 0}, {1, 1, 0}, 1000, -1), nullptr);
    EXPECT_EQ(host->active_aoe_cast_id(5), 0);
    ASSERT_NE(charge(5, 9), nullptr);
    rain = nullptr;
    EXPECT_TRUE(host->cancel_aoe_cast_telegraph(5, 9));
    EXPECT_EQ(host->aoe_cast_telegraph_count(), 0);

    // A queued telegraph is still freed by its cancel.
    game::EffectNode* queued = charge(6, 1);
    engine::ObjectRef<engine::Node> queued_ref(queued);
    queued->queue_free();
    EXPECT_TRUE(host->cancel_aoe_cast_telegraph(6, 1));
    EXPECT_EQ(queued_ref.get(), nullptr);

    // 24 telegraphs fill the budget; the 25th evicts the oldest, whose source then has none.
    for (std::int64_t source = 100; source < 124; ++source)
        ASSERT_NE(host->spawn_rain_of_arrows_cast_vfx(source, 1, {source, 3, 0}, 1, 5000, -1), nullptr);
    ASSERT_NE(host->spawn_aoe_cast_telegraph(200, 1, "meteor", "area_enemies", 1, 0, {3, 3, 0}, 5000, -1), nullptr);
    EXPECT_EQ(host->active_aoe_cast_id(100), 0);
    EXPECT_FALSE(host->cancel_aoe_cast_telegraph(100, 1));
    EXPECT_EQ(host->active_aoe_cast_id(101), 1);
    EXPECT_EQ(host->aoe_cast_telegraph_count(), 24);
    EXPECT_EQ(host->rain_of_arrows_cast_count(), 23);
    EXPECT_EQ(host->generic_aoe_cast_telegraph_count(), 1);

    // Running out by itself, the telegraph leaves the registry.
    tree.step(6.1);
    EXPECT_EQ(host->aoe_cast_telegraph_count(), 0);
    for (std::int64_t source = 1; source <= 3; ++source) ASSERT_NE(charge(source, 1), nullptr);
    host->clear_transients();
    EXPECT_EQ(host->aoe_cast_telegraph_count(), 0);
    EXPECT_EQ(host->active_effect_count(), 0);
    ASSERT_NE(charge(1, 2), nullptr);
    host->clear_aoe_cast_telegraphs();
    EXPECT_EQ(host->active_aoe_cast_id(1), 0);
    EXPECT_EQ(host->active_effect_count(), 0);
}

TEST_F(CastRequests, ACasterHasOneRingATargetOneOfEachSkillAndLostTargetsAreRefused) {
    FakeCharacter* ana = actor({64, 64});
    FakeCharacter* bo = actor({128, 64});
    BlessingVFX* first = host->spawn_support_cast(1, 1, "blessing", 10, ana, 1500);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(host->spawn_support_cast(1, 1, "blessing", 10, ana, 1500, 750), first) << "the same cast";
    EXPECT_DOUBLE_EQ(first->elapsed, 0.75);
    engine::ObjectRef<engine::Node> one(first);
    // The same caster on another target: the first ring goes.
    BlessingVFX* second = host->spawn_support_cast(1, 2, "angelus", 11, bo, 1500);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(one.get(), nullptr);
    // Another caster, same skill, same target: the first caster's ring goes.
    engine::ObjectRef<engine::Node> two(second);
    BlessingVFX* third = host->spawn_support_cast(2, 3, "angelus", 11, bo, 1500);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(two.get(), nullptr);
    // Another skill on that target stands beside it.
    EXPECT_NE(host->spawn_support_cast(3, 4, "kyrie_eleison", 11, bo, 1500), nullptr);
    EXPECT_EQ(host->effect_count_of<BlessingVFX>(), 2);

    // Finished: a fading ring still answers its duplicate.
    EXPECT_TRUE(host->finish_cast_vfx(2, 3, true));
    EXPECT_TRUE(third->finishing);
    EXPECT_EQ(host->spawn_support_cast(2, 3, "angelus", 11, bo, 1500, 100), third);
    EXPECT_FALSE(host->finish_cast_vfx(0, 3, true));
    EXPECT_FALSE(host->finish_support_cast(2, 99));

    enum Lost { PLAYS_DEAD, DEAD, HIDDEN, OFF_SCREEN };
    for (Lost lost : {PLAYS_DEAD, DEAD, HIDDEN, OFF_SCREEN}) {
        FakeCharacter* who = actor(lost == OFF_SCREEN ? Vector2{2000, 2000} : Vector2{32, 32});
        who->playing_dead = lost == PLAYS_DEAD;
        who->dead = lost == DEAD;
        if (lost == HIDDEN) who->hide();
        EXPECT_EQ(host->spawn_support_cast(9, 9, "blessing", 12, who, 1500), nullptr) << lost;
    }
    EXPECT_EQ(host->spawn_blessing_cast(9, 9, 12, ana, 1500)->skill_id, "blessing");
}

TEST_F(CastRequests, AResurrectionIsOnePerCasterTakesADeadTargetAndFlaresOnlyWhenItSucceeds) {
    FakeCharacter* cleric = actor({64, 64});
    FakeCharacter* corpse = actor({128, 64}, true);
    FakeCharacter* hidden = actor({64, 64});
    hidden->hide();
    EXPECT_EQ(host->spawn_resurrection_cast(1, 1, hidden, 2, corpse, 3000), nullptr) << "a hidden caster";
    ResurrectionVFX* first = host->spawn_resurrection_cast(1, 1, cleric, 2, corpse, 3000);
    ASSERT_NE(first, nullptr) << "a dead target is accepted";
    EXPECT_EQ(host->spawn_resurrection_cast(1, 1, cleric, 2, corpse, 3000, 1500), first);
    EXPECT_DOUBLE_EQ(first->elapsed, 1.5);
    engine::ObjectRef<engine::Node> old(first);
    ResurrectionVFX* second = host->spawn_resurrection_cast(1, 2, cleric, 2, corpse, 3000);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(old.get(), nullptr) << "one per caster";

    ResurrectionVFX* other = host->spawn_resurrection_cast(3, 4, actor({96, 96}), 2, corpse, 3000);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(host->finish_cast_vfx(1, 2, true));
    EXPECT_TRUE(host->finish_cast_vfx(3, 4, false));
    EXPECT_TRUE(second->flare_shown());
    EXPECT_FALSE(other->flare_shown());
}

}  // namespace
