// The chain spark: the bolt's shape fixed by the jump, its one re-forming half
// way (never under reduced motion), its fades, and what configure refuses.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/io/ProjectSettings.h"
#include "src/effects/chain_spark_vfx.h"

namespace {

using engine::Vector2;
using engine::Vector2i;
using game::ChainSparkVFX;
using Points = std::vector<Vector2>;

TEST(ChainSpark, AOneTileJumpEastDrawsTheExampleBoltAndBranchesAndReformsOnceAtHalfTime) {
    // "42:10:7:11:7" hashes to an even value.
    ASSERT_EQ(ChainSparkVFX::stable_hash(ChainSparkVFX::seed_text(42, {10, 7}, {11, 7})) % 2u, 0u);
    engine::SceneTree tree;
    auto* fx = tree.get_root()->add_new<ChainSparkVFX>();
    EXPECT_TRUE(fx->bolt_points().empty()) << "nothing before configure";
    ASSERT_TRUE(fx->configure(42, {10, 7}, {11, 7}, 1, 200));
    // The node stands at the centre of the source tile, 10 * 32 + 16 and 7 * 32 + 16. The bolt's
    // points are relative to it.
    EXPECT_EQ(fx->get_position(), (Vector2{336, 240}));
    EXPECT_EQ(fx->get_z_index(), 105);
    // The 32 px are cut into six parts and rounded: 5.33 gives 5 and 10.67 gives 11. Only the five
    // inner points leave the line; both ends stay on their tiles.
    EXPECT_EQ(fx->bolt_points(), (Points{{0, 0}, {5, 2}, {11, -1}, {16, 1}, {21, -1}, {27, 2}, {32, 0}}));
    EXPECT_EQ(fx->halo_line()->get_points(), fx->bolt_points());
    ASSERT_EQ(fx->branch_count(), 2);
    // The branches start at the bolt's third and fifth points and lean back towards the source.
    EXPECT_EQ(fx->branches()[0], (std::array<Vector2, 2>{Vector2{11, -1}, Vector2{7, 3}}));
    EXPECT_EQ(fx->branches()[1], (std::array<Vector2, 2>{Vector2{21, -1}, Vector2{16, -5}}));
    tree.step(0.1);
    EXPECT_EQ(fx->variant(), 0) << "before 52 % of its time";
    // At 0.1 s half of the 0.2 s is over; 0.105 s is 52.5 %, just past the change at 0.104 s.
    tree.step(0.005);
    EXPECT_EQ(fx->variant(), 1);
    // Each inner point moves to the other side of the line but keeps its place along it.
    EXPECT_EQ(fx->bolt_points(), (Points{{0, 0}, {5, -1}, {11, 2}, {16, -1}, {21, 1}, {27, -1}, {32, 0}}));
    EXPECT_EQ(fx->branches()[0], (std::array<Vector2, 2>{Vector2{11, 2}, Vector2{7, -3}}));
    EXPECT_EQ(fx->branches()[1], (std::array<Vector2, 2>{Vector2{21, 1}, Vector2{16, 6}}));
    engine::ObjectRef<ChainSparkVFX> ref(fx);
    tree.step(0.1);
    EXPECT_EQ(ref.get(), nullptr) << "freed with its lines at the end of its time";
}

TEST(ChainSpark, TheShapeIsTheJumpsOwnAndStaysCloseToTheLineWhateverTheLength) {
    ChainSparkVFX a, b, reversed, far;
    ASSERT_TRUE(a.configure(7, {3, 3}, {9, 8}, 0, 180));
    ASSERT_TRUE(b.configure(7, {3, 3}, {9, 8}, 0, 180));
    // Equal inputs give equal shapes, so no random state may enter the bolt.
    EXPECT_EQ(a.bolt_points(), b.bolt_points());
    EXPECT_EQ(a.branches(), b.branches());
    ASSERT_TRUE(reversed.configure(7, {9, 8}, {3, 3}, 0, 180));
    // The end is the tile difference times 32: (3 - 9) * 32 = -192 and (3 - 8) * 32 = -160.
    EXPECT_EQ(reversed.bolt_points().back(), (Vector2{-192, -160}));
    ASSERT_TRUE(far.configure(7, {0, 0}, {40, 25}, 0, 180));
    const Points points = far.bolt_points();
    ASSERT_EQ(points.size(), 7u);
    const Vector2 end = points.back();
    const Vector2 along = end.normalized();
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        // The cross product with a unit vector is the distance from the line. Rounding moves each
        // coordinate by up to 0.5 px, hence the 0.75 on top of the 2 px.
        const float off = std::abs(along.cross(points[i]));
        EXPECT_GE(off, 0.0f);
        EXPECT_LE(off, 2.0f + 0.75f) << "point " << i << " (rounding adds up to 0.71 px)";
    }
    for (const auto& branch : far.branches()) {
        // The sign is turned so that a branch pointing back to the source gives a positive length.
        const float back = -(branch[1] - branch[0]).dot(along);
        EXPECT_GE(back, 3.0f);
        EXPECT_LE(back, 6.0f);
    }
}

TEST(ChainSpark, ItFadesOnItsOwnTimeRefusesBadJumpsAndKeepsItsShapeUnderReducedMotion) {
    struct Fade {
        std::int64_t ms;
        double in, out;
    };
    // For 10 ms the fades are a share of the time, 20 % in and 35 % out. For 1000 ms they stop at
    // 18 and 52 ms.
    for (const Fade f : {Fade{10, 0.002, 0.0035}, Fade{1000, 0.018, 0.052}}) {
        ChainSparkVFX fx;
        ASSERT_TRUE(fx.configure(1, {0, 0}, {1, 0}, 0, f.ms));
        EXPECT_NEAR(fx.opacity_at(f.in), 1.0, 1e-9) << f.ms;
        EXPECT_NEAR(fx.opacity_at(f.in / 2), 0.5, 1e-9) << f.ms;
        EXPECT_NEAR(fx.opacity_at(fx.duration - f.out / 2), 0.5, 1e-6) << f.ms;
        EXPECT_DOUBLE_EQ(fx.opacity_at(fx.duration), 0.0);
    }
    struct Refusal {
        const char* name;
        std::int64_t source;
        Vector2i from, to;
        std::int64_t ms;
    };
    for (const Refusal r : {Refusal{"no source", 0, {0, 0}, {1, 0}, 180}, Refusal{"same tile", 1, {2, 2}, {2, 2}, 180},
                            Refusal{"no time", 1, {0, 0}, {1, 0}, 0}, Refusal{"negative time", 1, {0, 0}, {1, 0}, -5}}) {
        ChainSparkVFX fx;
        EXPECT_FALSE(fx.configure(r.source, r.from, r.to, 0, r.ms)) << r.name;
        // A refused jump must leave no lines behind as children.
        EXPECT_EQ(fx.get_child_count(), 0) << r.name;
    }
    ChainSparkVFX clamped;
    ASSERT_TRUE(clamped.configure(1, {0, 0}, {1, 0}, 0, 3'600'000));
    EXPECT_DOUBLE_EQ(clamped.duration, 10.0) << "a server's hour is cut to ten seconds";

    engine::ProjectSettings::get().set_setting(std::string(game::EffectNode::REDUCED_MOTION_SETTING), true);
    engine::SceneTree tree;
    engine::ObjectRef<ChainSparkVFX> still(tree.get_root()->add_new<ChainSparkVFX>());
    // The result is kept and the setting put back before the ASSERT, which could otherwise return
    // early and leave reduced motion on for later tests; there is no TearDown here.
    const bool ok = still->configure(1, {0, 0}, {1, 0}, 0, 200);
    engine::ProjectSettings::get().set_setting(std::string(game::EffectNode::REDUCED_MOTION_SETTING), false);
    ASSERT_TRUE(ok);
    // The 39 steps reach 0.195 s, past the change at 0.104 s but short of the end at 0.2 s.
    for (int i = 0; i < 39; ++i) {
        tree.step(0.005);
        ASSERT_NE(still.get(), nullptr);
        EXPECT_EQ(still->variant(), 0);
    }
}

}  // namespace
