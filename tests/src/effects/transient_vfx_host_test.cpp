// Area telegraphs and area flashes drawn by the effect host: the cells a cast will
// strike stay marked until it lands (and a grace second that a late end may need),
// follow a resync, and go with a cancel or a newer cast; an area use's flash is an ordinary effect that ends by its own clock.

#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "src/effects/aoe_indicator_vfx.h"
#include "src/effects/transient_vfx_host.h"

namespace {

using game::AoEIndicatorVFX;
using game::TransientVFXHost;

class EffectHostAreas : public ::testing::Test {
protected:
    void SetUp() override { host = tree.get_root()->add_new<TransientVFXHost>(); }
    void run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 0.05) tree.step(0.05);
    }
    [[nodiscard]] const AoEIndicatorVFX* area(std::int64_t source) const {
        return dynamic_cast<const AoEIndicatorVFX*>(host->aoe_cast_telegraph(source));
    }

    engine::SceneTree tree;
    TransientVFXHost* host = nullptr;
};

TEST_F(EffectHostAreas, ACastsAreaIsMarkedUntilItLandsAndGoesWithACancelOrANewerCast) {
    host->spawn_aoe_cast_telegraph(5, 9, "frost_nova", "area_enemies", 2, 0, {10, 12, 0}, 3000, 1200);
    ASSERT_NE(area(5), nullptr);
    EXPECT_EQ(area(5)->radius(), 2);
    EXPECT_EQ(area(5)->get_position(), (engine::Vector2{336.0f, 400.0f})) << "the centre cell's middle";
    host->spawn_aoe_cast_telegraph(5, 9, "frost_nova", "area_enemies", 2, 0, {10, 12, 0}, 3000, 2000);
    EXPECT_EQ(host->aoe_cast_telegraph_count(), 1) << "the live cast is only resynced";
    run(2.9);
    EXPECT_NE(area(5), nullptr) << "2 s left after the resync, then a grace second for a late end";
    run(0.2);
    EXPECT_EQ(area(5), nullptr) << "gone when its grace is over";

    host->spawn_aoe_cast_telegraph(5, 10, "frost_nova", "area_enemies", 1, 0, {1, 1, 0}, 3000, -1);
    host->spawn_aoe_cast_telegraph(5, 11, "frost_nova", "area_enemies", 3, 0, {2, 2, 0}, 3000, -1);
    ASSERT_NE(area(5), nullptr);
    EXPECT_EQ(area(5)->radius(), 3) << "a newer cast replaces the older's area";
    EXPECT_EQ(host->aoe_cast_telegraph_count(), 1);
    EXPECT_FALSE(host->cancel_aoe_cast_telegraph(5, 10)) << "not the live cast";
    EXPECT_TRUE(host->cancel_aoe_cast_telegraph(5, 11));
    EXPECT_EQ(area(5), nullptr);

    host->spawn_aoe_cast_telegraph(6, 12, "smite", "single", 2, 0, {1, 1, 0}, 3000, -1);
    EXPECT_EQ(area(6), nullptr) << "a scope without an area draws none";
    host->spawn_aoe_cast_telegraph(7, 13, "frost_nova", "area_enemies", 2, 0, {1, 1, 0}, 3000, -1);
    host->clear_transients();
    EXPECT_EQ(host->aoe_cast_telegraph_count(), 0);
}

TEST_F(EffectHostAreas, AnAreaUsesFlashStaysItsTimeAndIsNoCastsArea) {
    const AoEIndicatorVFX* flash = host->spawn_aoe_indicator(5, "frost_nova", "area_enemies", 2, 0, {3, 3, 1});
    ASSERT_NE(flash, nullptr);
    EXPECT_FALSE(flash->is_cast_countdown);
    EXPECT_EQ(host->aoe_indicator_count(), 1);
    EXPECT_EQ(host->aoe_cast_telegraph_count(), 0) << "no cast holds it";
    EXPECT_EQ(host->spawn_aoe_indicator(5, "frost_nova", "area_enemies", 0, 0, {3, 3, 1}), nullptr);
    run(AoEIndicatorVFX::DEFAULT_DURATION + 0.1);
    EXPECT_EQ(host->aoe_indicator_count(), 0);
}

}  // namespace
