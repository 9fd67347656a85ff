// The effect host's one budget for effects and trail stamps: what gives way in
// which order, what is refused, what admission leaves alone, how an effect that
// leaves the tree leaves the list, and the clearing on a map change. A manual
// clock: each step runs the frame's callbacks, then its deferred frees.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "src/effects/aoe_indicator_vfx.h"
#include "src/effects/transient_vfx_host.h"
#include "tests/src/effects/effect_fakes.h"

namespace {

using effect_fakes::FakeConditions;
using effect_fakes::FakeTrail;
using effect_fakes::Spark;
using game::AoEIndicatorVFX;
using game::TransientVFXHost;

class EffectHostBudget : public ::testing::Test {
protected:
    void SetUp() override {
        host = tree.get_root()->add_new<TransientVFXHost>();
        trail = host->add_new<FakeTrail>();
        conditions = host->add_new<FakeConditions>();
        host->set_swift_foot_trail(trail);
        host->set_entity_condition_vfx(conditions);
    }
    // A configured effect, ordinary ('O') or a cast's area ('T'), not yet admitted.
    static std::unique_ptr<engine::Node2D> make(char kind, double seconds = 5.0) {
        if (kind == 'T') {
            auto area = std::make_unique<AoEIndicatorVFX>();
            area->configure_aim_preview("frost_nova", {0, 0}, 0, "area_enemies", 1);
            area->is_cast_countdown = true;
            return area;
        }
        auto spark = std::make_unique<Spark>();
        spark->configure(seconds);
        return spark;
    }
    // Admits one; the effect when admitted, else null (the refused one is dropped here).
    engine::Node2D* admit(char kind, double seconds = 5.0) {
        std::unique_ptr<engine::Node2D> effect = make(kind, seconds);
        engine::Node2D* raw = effect.get();
        return host->admit_transient(effect) ? raw : nullptr;
    }

    engine::SceneTree tree;
    TransientVFXHost* host = nullptr;
    FakeTrail* trail = nullptr;
    FakeConditions* conditions = nullptr;
};

TEST_F(EffectHostBudget, StampsGoFirstThenTheOldestOrdinaryEffectAndTelegraphsOnlyForATelegraph) {
    struct Case {
        const char* name;
        int cap;
        std::string before;  // admission order, oldest first
        int stamps;
        char incoming;
        bool admitted;
        std::vector<int> evicted;  // indices into `before`
        int stamps_after;
    };
    const Case cases[] = {
        {"cap 0 acts as 1", 0, "O", 0, 'O', true, {0}, 0},
        {"cap -1 acts as 1", -1, "O", 0, 'O', true, {0}, 0},
        {"20 effects and 4 stamps: a stamp goes", 24, std::string(20, 'O'), 4, 'O', true, {}, 3},
        {"an older telegraph is spared", 4, "TOOO", 0, 'O', true, {1}, 0},
        {"only telegraphs: an ordinary effect is refused", 3, "TTT", 0, 'O', false, {}, 0},
        {"only telegraphs: a telegraph evicts the oldest", 3, "TTT", 0, 'T', true, {0}, 0},
        {"a refusal keeps the stamps it released", 2, "TT", 2, 'O', false, {}, 0},
        {"room left: nothing goes", 24, "OT", 1, 'O', true, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->clear_transients();
        host->max_active_effects = 24;
        std::vector<engine::ObjectRef<engine::Node2D>> before;
        for (char kind : c.before) before.emplace_back(admit(kind));
        host->max_active_effects = c.cap;
        trail->stamps = c.stamps;
        const auto evictions = host->admission_stats().evictions;

        engine::Node2D* incoming = admit(c.incoming);
        EXPECT_EQ(incoming != nullptr, c.admitted);
        EXPECT_EQ(trail->stamps, c.stamps_after);
        EXPECT_EQ(host->admission_stats().evictions - evictions, c.evicted.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            const bool gone = std::find(c.evicted.begin(), c.evicted.end(), static_cast<int>(i)) != c.evicted.end();
            EXPECT_EQ(before[i].get() == nullptr, gone) << "entry " << i << " freed at once when evicted";
        }
        if (incoming) {
            EXPECT_EQ(incoming->get_parent(), host) << "the last child of the host";
        }
        EXPECT_LE(host->combined_active_effect_count(), host->effect_cap());
    }
}

TEST_F(EffectHostBudget, AdmissionLeavesAdmittedForeignAndQueuedEffectsAlone) {
    engine::Node2D* first = admit('O');
    ASSERT_NE(first, nullptr);
    host->max_active_effects = 1;
    EXPECT_TRUE(host->admit_transient(first)) << "already admitted";
    EXPECT_EQ(host->admission_stats().evictions, 0u) << "re-admission evicts nothing";
    EXPECT_EQ(host->admitted_entries(), 1u);

    auto* other = tree.get_root()->add_new<Spark>();
    other->configure(1.0);
    EXPECT_FALSE(host->admit_transient(other)) << "parented elsewhere, even with room made";
    EXPECT_EQ(other->get_parent(), tree.get_root());
    EXPECT_NE(engine::ObjectRef<engine::Node2D>(first).get(), nullptr);
    std::unique_ptr<engine::Node2D> orphan;
    EXPECT_FALSE(host->admit_transient(orphan)) << "no effect";

    // An effect the host already holds as a child (a field being activated) stays where it is.
    host->max_active_effects = 24;
    auto* field = host->add_new<Spark>();
    field->configure(1.0);
    const int index = field->get_index();
    EXPECT_TRUE(host->admit_transient(field));
    EXPECT_EQ(field->get_index(), index);

    // An effect that asked for its free no longer counts at the next admission.
    first->queue_free();
    EXPECT_EQ(host->active_effect_count(), 1);
    host->max_active_effects = 2;
    ASSERT_NE(admit('O'), nullptr);
    EXPECT_NE(engine::ObjectRef<engine::Node2D>(field).get(), nullptr) << "the queued one made the room";
}

TEST_F(EffectHostBudget, AnEffectThatLeavesTheTreeLeavesTheListOnceAndIsFreedOnce) {
    engine::ObjectRef<engine::Node2D> ends(admit('O', 0.1));
    engine::ObjectRef<engine::Node2D> stays(admit('O', 5.0));
    tree.step(0.2);
    EXPECT_EQ(ends.get(), nullptr) << "ended itself at the end of the frame";
    EXPECT_EQ(host->admitted_entries(), 1u) << "the exit link took it out, without a prune";

    // Queued for its deferred free, then freed at once by a clear: freed once.
    stays->queue_free();
    host->clear_transients();
    EXPECT_EQ(stays.get(), nullptr);
    EXPECT_EQ(host->admitted_entries(), 0u);
    tree.step(0.016);  // the deferred free finds nothing left to free
    EXPECT_EQ(host->active_effect_count(), 0);

    // Freed from inside its own signal: still readable until the dispatch returns.
    auto* spark = static_cast<Spark*>(admit('O'));
    ASSERT_NE(spark, nullptr);
    std::string seen;
    spark->pulsed.connect([&] {
        host->clear_transients();
        seen = spark->get_name();
        spark->elapsed += 1.0;
    });
    engine::ObjectRef<engine::Node2D> pulsing(spark);
    spark->pulsed.emit();
    EXPECT_EQ(seen.rfind("Spark_0", 0), 0u);
    EXPECT_EQ(pulsing.get(), nullptr);
    tree.step(0.016);
}

TEST_F(EffectHostBudget, AnEvictedTelegraphLeavesTheTelegraphRegistry) {
    host->max_active_effects = 1;
    host->spawn_aoe_cast_telegraph(5, 9, "frost_nova", "area_enemies", 1, 0, {1, 1, 0}, 3000, -1);
    ASSERT_NE(host->aoe_cast_telegraph(5), nullptr);
    host->spawn_aoe_cast_telegraph(6, 10, "frost_nova", "area_enemies", 1, 0, {2, 2, 0}, 3000, -1);
    EXPECT_EQ(host->aoe_cast_telegraph(5), nullptr) << "a telegraph gives way to a telegraph";
    EXPECT_EQ(host->active_aoe_cast_id(5), 0) << "and its cast is forgotten";
    EXPECT_FALSE(host->cancel_aoe_cast_telegraph(5, 9));
    EXPECT_EQ(host->active_aoe_cast_id(6), 10);
    EXPECT_EQ(host->aoe_indicator_count(), 1);
    // An area use's flash is ordinary: with only telegraphs holding the budget it is not drawn.
    EXPECT_EQ(host->spawn_aoe_indicator(7, "frost_nova", "area_enemies", 1, 0, {3, 3, 0}), nullptr);
    EXPECT_EQ(host->aoe_indicator_count(), 1);
    EXPECT_EQ(host->active_aoe_cast_id(6), 10);
}

TEST_F(EffectHostBudget, ClearingLeavesNoAdmittedEffectAndKeepsTheManagers) {
    host->clear_transients();
    EXPECT_EQ(host->swift_foot_trail(), trail) << "an empty host keeps its managers";
    EXPECT_EQ(host->entity_condition_vfx(), conditions);

    std::vector<engine::ObjectRef<engine::Node2D>> admitted;
    for (char kind : std::string("OTOT")) admitted.emplace_back(admit(kind));
    host->spawn_aoe_cast_telegraph(5, 9, "frost_nova", "area_enemies", 1, 0, {1, 1, 0}, 3000, -1);
    host->spawn_aoe_indicator(6, "frost_nova", "area_enemies", 1, 0, {2, 2, 0});
    admitted.front()->queue_free();  // one already fading out
    trail->stamps = 3;
    auto* projectile = host->add_new<engine::Node2D>("Projectile");  // the router's, outside the budget

    host->clear_transients();
    for (const auto& ref : admitted) EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(host->admitted_entries(), 0u);
    EXPECT_EQ(host->aoe_cast_telegraph_count(), 0);
    EXPECT_EQ(host->active_aoe_cast_id(5), 0);
    EXPECT_EQ(trail->stamps, 0);
    EXPECT_EQ(trail->clears, 2);
    EXPECT_EQ(conditions->clears, 2);
    EXPECT_EQ(host->swift_foot_trail(), trail);
    EXPECT_EQ(host->entity_condition_vfx(), conditions);
    EXPECT_EQ(projectile->get_parent(), host);
    EXPECT_EQ(host->get_child_count(), 3) << "the two managers and the projectile";
    tree.step(0.016);
    EXPECT_EQ(host->combined_active_effect_count(), 0);
}

}  // namespace
