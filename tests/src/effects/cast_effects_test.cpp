// The four cast effects on a manual clock: how the server's cast timing lands on
// each clock (none given, done, half, more than the whole), syncs ignored while a
// ring or seal fades, the ring's curves and follow rules, the resurrection's
// refusals and its flare, the charge line's hot square and view clipping, and the
// rain countdown's fade and ticks.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/io/ProjectSettings.h"
#include "engine/render/Viewport.h"
#include "src/effects/blessing_vfx.h"
#include "src/effects/charge_telegraph_vfx.h"
#include "src/effects/rain_of_arrows_cast_vfx.h"
#include "src/effects/resurrection_vfx.h"
#include "tests/src/effects/effect_fakes.h"

namespace {

using effect_fakes::FakeCharacter;
using engine::Vector2;
using game::BlessingVFX;
using game::ChargeTelegraphVFX;
using game::RainOfArrowsCastVFX;
using game::ResurrectionVFX;

// Each test drives its effects with one scene tree whose clock moves only on tree.step, so the
// times in the checks are plain sums of the steps. An effect on the stack is enough where a test
// reads what configure and the curve functions give; one that must tick, fade or be freed is
// handed to the tree by adopt. Such an effect frees itself, so a test that looks past its end
// holds an ObjectRef instead of the raw pointer.
class CastEffects : public ::testing::Test {
protected:
    // The project settings are one object for the whole process. Clearing the key on both sides
    // keeps a test that turns reduced motion on, as the charge line's does, from changing the next
    // one.
    void SetUp() override { engine::ProjectSettings::get().clear_setting(KEY); }
    void TearDown() override { engine::ProjectSettings::get().clear_setting(KEY); }
    FakeCharacter* actor(Vector2 at, bool dead = false) {
        auto* c = tree.get_root()->add_new<FakeCharacter>();
        c->set_position(at);
        c->dead = dead;
        return c;
    }
    template <class T>
    T* adopt(std::unique_ptr<T> fx) {
        // The raw pointer is taken first because the move leaves fx empty. From here on the tree
        // owns the effect, and the pointer holds only until the effect is freed.
        T* raw = fx.get();
        tree.get_root()->add_child(std::move(fx));
        return raw;
    }
    static constexpr const char* KEY = "game/general/reduced_motion";
    engine::SceneTree tree;
};

TEST_F(CastEffects, EachClockStartsWhereTheServersCastStands) {
    struct Case {
        std::int64_t remaining_ms;
        double elapsed;  // of a 2000 ms cast
    };
    // A remaining time of -1 means none was given, so the clock starts at 0. Otherwise elapsed is
    // the duration less the remaining time: 2000 - 1000 gives 1 s and 2000 - 0 gives 2 s. A
    // remaining 5000 is cut to the whole 2000, which gives 0 and not -3 s.
    const Case cases[] = {{-1, 0.0}, {0, 2.0}, {1000, 1.0}, {5000, 0.0}};
    FakeCharacter* target = actor({64, 64});
    FakeCharacter* corpse = actor({160, 64}, true);
    for (const Case& c : cases) {
        BlessingVFX ring;
        ASSERT_TRUE(ring.configure(1, 2, 3, target, 0, 2000, c.remaining_ms));
        EXPECT_DOUBLE_EQ(ring.elapsed, c.elapsed) << "ring " << c.remaining_ms;
        ResurrectionVFX seal;
        ASSERT_TRUE(seal.configure(1, 2, target, 3, corpse, 0, 2000, c.remaining_ms));
        EXPECT_DOUBLE_EQ(seal.elapsed, c.elapsed) << "seal " << c.remaining_ms;
        ChargeTelegraphVFX line;
        ASSERT_TRUE(line.configure(1, 2, "charge", {0, 0, 0}, {3, 0, 0}, 2000, c.remaining_ms));
        EXPECT_DOUBLE_EQ(line.clock(), c.elapsed) << "line " << c.remaining_ms;
        // The stored remaining time is the clamped one: -1 and 5000 both read back as 2000.
        EXPECT_EQ(line.remaining_ms, 2000 - static_cast<std::int64_t>(c.elapsed * 1000));
        RainOfArrowsCastVFX rain;
        ASSERT_TRUE(rain.configure(1, 2, {4, 4, 0}, 1, 2000, c.remaining_ms));
        EXPECT_DOUBLE_EQ(rain.elapsed, c.elapsed) << "rain " << c.remaining_ms;
    }

    // Server times far past an hour are taken as an hour: no conversion overflows.
    ChargeTelegraphVFX huge;
    // Both times are cut to the same maximum, so the 1 ms between them is lost and the whole cast
    // is still to run.
    ASSERT_TRUE(huge.configure(1, 2, "charge", {0, 0, 0}, {0, 2, 0}, INT64_MAX, INT64_MAX - 1));
    EXPECT_EQ(huge.duration_ms, game::EffectNode::MAX_CAST_MS);
    EXPECT_EQ(huge.remaining_ms, game::EffectNode::MAX_CAST_MS);

    // A sync while the ring or the seal fades changes nothing.
    auto* ring = adopt(std::make_unique<BlessingVFX>());
    ASSERT_TRUE(ring->configure(1, 2, 3, target, 0, 2000));
    auto* seal = adopt(std::make_unique<ResurrectionVFX>());
    ASSERT_TRUE(seal->configure(1, 2, target, 3, corpse, 0, 2000));
    tree.step(0.5);
    ring->finish();
    seal->finish(true);
    // With 200 of 2000 ms left, an accepted sync would put both clocks at 1.8 s; they must stay at
    // the 0.5 s reached before finish.
    ring->sync_cast_timing(2000, 200);
    seal->sync_cast_timing(2000, 200);
    EXPECT_DOUBLE_EQ(ring->elapsed, 0.5);
    EXPECT_DOUBLE_EQ(seal->elapsed, 0.5);
    tree.step(0.1);
    EXPECT_DOUBLE_EQ(ring->elapsed, 0.5) << "the cast clock stands still while fading";
    EXPECT_NEAR(ring->finish_elapsed, 0.1, 1e-9);
}

TEST_F(CastEffects, TheRingFadesScalesTurnsAndEndsAtOnceWhenItsTargetIsLost) {
    FakeCharacter* target = actor({64, 64});
    auto* ring = adopt(std::make_unique<BlessingVFX>());
    // The skill id is trimmed before it is stored, and the node name is built from the trimmed id,
    // the source 7 and the cast 1. The target id 3 is not part of the name.
    ASSERT_TRUE(ring->configure(7, 1, 3, target, 0, 1000, -1, "  angelus "));
    EXPECT_EQ(ring->skill_id, "angelus");
    EXPECT_EQ(ring->get_name(), "SupportCast_angelus_7_1");
    EXPECT_EQ(ring->get_z_index(), -1);
    EXPECT_NEAR(ring->opacity_at(0.05), 0.738, 0.01);
    EXPECT_NEAR(ring->scale_at(0.0), 0.86, 1e-9);
    EXPECT_DOUBLE_EQ(ring->scale_at(0.14), 1.0);
    EXPECT_DOUBLE_EQ(ring->rotation_phase_at(2.0), 2.0);
    // The inner ring turns against the outer one and 1.2 times as fast.
    EXPECT_DOUBLE_EQ(ring->inner_rotation_phase_at(2.0), -2.4);
    // Finished in its fade-in, the ring jumps to full opacity and fades from there.
    tree.step(0.05);
    ring->finish();
    // The second argument is the time since finish. At 0.05 s the fade-in alone gives about 0.738,
    // so 1.0 shows that finishing replaces the fade-in.
    EXPECT_DOUBLE_EQ(ring->opacity_at(ring->elapsed, 0.0), 1.0);
    tree.step(0.1);
    ring->finish();
    EXPECT_NEAR(ring->finish_elapsed, 0.1, 1e-9) << "a second finish does not restart the fade";

    EXPECT_FALSE(BlessingVFX::supports_skill("renewal"));
    EXPECT_FALSE(BlessingVFX::supports_skill(""));
    // An unsupported skill still gets a rectangle, so bounds cannot tell whether a skill is known;
    // supports_skill answers that.
    const engine::Rect2 unknown = BlessingVFX::world_bounds_for("renewal", {0, 0});
    EXPECT_FLOAT_EQ(unknown.size.x, 52.0f) << "the blessing square, e = 26";
    EXPECT_FLOAT_EQ(BlessingVFX::world_bounds_for("increase_agi", {0, 0}).size.x, 55.0f);

    // Lost targets: each ends the ring on the next frame, fading or not.
    enum Loss { DIES, PLAYS_DEAD, HIDDEN, FREED };
    for (Loss loss : {DIES, PLAYS_DEAD, HIDDEN, FREED}) {
        FakeCharacter* who = actor({32, 32});
        auto* fx = adopt(std::make_unique<BlessingVFX>());
        ASSERT_TRUE(fx->configure(1, 2, 3, who, 0, 1000, -1, "kyrie_eleison"));
        // The steps in this loop add up to 0.06 s of a 1 s cast, so only the loss can have ended
        // the ring by the last check.
        engine::ObjectRef<engine::Node> ref(fx);
        tree.step(0.02);
        // The floor is read while the ring runs, not just at configure: z goes from -1 on floor 0
        // to 2 * 100 - 1 = 199.
        who->floor = 2;
        tree.step(0.02);
        EXPECT_EQ(fx->get_z_index(), 199) << "follows its target's floor";
        if (loss == DIES) who->dead = true;
        if (loss == PLAYS_DEAD) who->playing_dead = true;
        if (loss == HIDDEN) who->hide();
        // This destroys the actor at once, so who must not be used after it, and the ring's next
        // step meets a target that no longer exists.
        if (loss == FREED) who->free();
        tree.step(0.02);
        EXPECT_EQ(ref.get(), nullptr) << loss;
    }
    FakeCharacter* hidden = actor({0, 0});
    hidden->hide();
    BlessingVFX refused;
    EXPECT_FALSE(refused.configure(1, 2, 3, hidden, 0, 1000)) << "a hidden target at configuration";
}

TEST_F(CastEffects, AResurrectionNeedsADeadTargetAndFlaresOnlyOnSuccessWhileItsClockRuns) {
    FakeCharacter* caster = actor({0, 0});
    FakeCharacter* corpse = actor({100, 0}, true);
    FakeCharacter* living = actor({100, 0});
    FakeCharacter* dead_caster = actor({0, 0}, true);
    ResurrectionVFX probe;
    // Each call has a single reason to fail: a living target, then a dead caster, then a target
    // that is a plain node.
    EXPECT_FALSE(probe.configure(1, 2, caster, 3, living, 0, 1000));
    EXPECT_FALSE(probe.configure(1, 2, dead_caster, 3, corpse, 0, 1000));
    EXPECT_FALSE(probe.configure(1, 2, caster, 3, tree.get_root()->add_new<engine::Node2D>("Plain"), 0, 1000))
        << "a target without a death of its own";
    // The width is the 100 px between the two anchors plus 66 px of margin, both ends together.
    const engine::Rect2 bounds = ResurrectionVFX::world_bounds_for({0, 0}, {100, 0});
    EXPECT_EQ(bounds.position.y, -32.0f);
    EXPECT_EQ(bounds.end().y, 48.0f);
    EXPECT_EQ(bounds.end().x - bounds.position.x, 166.0f);

    struct Case {
        bool successful;
        double finish_at;  // s into a 1 s cast; past 1 the clock ended it first
        bool flare;
    };
    for (const Case c : {Case{true, 0.5, true}, Case{false, 0.5, false}, Case{true, 1.2, false}}) {
        auto* seal = adopt(std::make_unique<ResurrectionVFX>());
        ASSERT_TRUE(seal->configure(1, 2, caster, 3, corpse, 0, 1000));
        engine::ObjectRef<engine::Node> ref(seal);
        // The tolerance keeps rounding in the summed t from adding a step when the sum lands just
        // short of finish_at. The 0.5 case takes 5 steps and the 1.2 case 12.
        for (double t = 0.0; t < c.finish_at - 1e-9; t += 0.1) tree.step(0.1);
        seal->finish(c.successful);
        // The second call says the opposite of the first and must change nothing: a failed cast
        // cannot be given its flare afterwards, nor a successful one lose it.
        seal->finish(!c.successful);
        EXPECT_EQ(seal->flare_shown(), c.flare) << c.successful << " at " << c.finish_at;
        // The corpse moves only after finish, so an anchor still at 100 shows that following has
        // stopped. It is moved back below because the next case configures its seal on the same
        // corpse.
        corpse->set_position({120, 0});
        tree.step(0.1);
        EXPECT_EQ(seal->target_anchor_world(), (Vector2{100, 0})) << "the seals stand still while fading";
        corpse->set_position({100, 0});
        // In the two 0.5 s cases this brings the total to 0.9 s, less than the cast itself, so it
        // is the fade after finish that freed the seal.
        tree.step(0.3);
        EXPECT_EQ(ref.get(), nullptr);
    }

    // A hidden actor keeps it, a vanished one ends it at once.
    auto* seal = adopt(std::make_unique<ResurrectionVFX>());
    ASSERT_TRUE(seal->configure(1, 2, caster, 3, corpse, 0, 1000));
    engine::ObjectRef<engine::Node> ref(seal);
    // The seal is more lenient here than the blessing ring, which ends when its target hides.
    caster->hide();
    tree.step(0.1);
    EXPECT_NE(ref.get(), nullptr);
    corpse->free();
    tree.step(0.1);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(CastEffects, TheChargeLineWalksItsHotSquareAndDrawsOnlyTheTilesInView) {
    ChargeTelegraphVFX probe;
    // The refused lines are, in order, one that starts and ends on the same tile, one that is not
    // straight, one that changes floor and one that is too long.
    EXPECT_FALSE(probe.configure(1, 2, "charge", {3, 5, 0}, {3, 5, 0}, 1000));
    EXPECT_FALSE(probe.configure(1, 2, "charge", {0, 0, 0}, {2, 1, 0}, 1000));
    EXPECT_FALSE(probe.configure(1, 2, "charge", {0, 0, 0}, {2, 0, 1}, 1000));
    EXPECT_FALSE(probe.configure(1, 2, "charge", {0, 0, 0}, {256, 0, 0}, 1000)) << "257 tiles";
    // Both end tiles count, so 0 to 255 is 256 tiles, the longest line accepted. Unlike the ring,
    // the line does not trim its skill id.
    EXPECT_TRUE(probe.configure(1, 2, " charge ", {0, 0, 0}, {255, 0, 0}, 1000));
    EXPECT_EQ(probe.skill_id, " charge ") << "stored as given";

    auto* line = adopt(std::make_unique<ChargeTelegraphVFX>());
    // From x = 5 to x = 2 with both ends counted makes 4 tiles, walked by -1 each. The node sits
    // at the centre of the first tile, 5 * 32 + 16 = 176, and z is 3 * 100 + 2.
    ASSERT_TRUE(line->configure(1, 2, "charge", {5, 5, 3}, {2, 5, 3}, 1000));
    EXPECT_EQ(line->tile_count, 4);
    EXPECT_EQ(line->step(), (engine::Vector2i{-1, 0}));
    EXPECT_EQ(line->get_position(), (Vector2{176, 176}));
    EXPECT_EQ(line->get_z_index(), 302);
    engine::ObjectRef<engine::Node> ref(line);
    const int expected_hot[] = {0, 1, 2, 3, 3};  // at 0, 0.3, 0.55, 0.8, 1.5 s
    // The steps are differences, and the clock is their sum. The hot index is the share of the
    // cast done times the 4 tiles, rounded down: 0.55 * 4 = 2.2 gives 2. At 1.5 s it would be 6
    // and is held at the last tile, 3.
    const double steps[] = {0.0, 0.3, 0.25, 0.25, 0.7};
    for (int k = 0; k < 5; ++k) {
        tree.step(steps[k]);
        EXPECT_EQ(line->hot_index(), expected_hot[k]) << k;
    }
    EXPECT_EQ(line->remaining_ms, 0);
    // With 600 of 1000 ms left the clock is back at 0.4 s, and 0.4 * 4 = 1.6 gives index 1. The
    // line can still be synced at 1.5 s because it is within its grace second.
    line->sync_cast_timing(1000, 600);
    EXPECT_EQ(line->hot_index(), 1) << "a re-sync moves the hot square back";
    tree.step(0.6);
    tree.step(1.0);
    EXPECT_EQ(ref.get(), nullptr) << "freed a grace second after the cast time";

    // In a 100 px view only the tiles it shows are drawn, three primitives each.
    engine::Viewport* view = engine::Viewport::of_tree(&tree);
    view->set_size({100, 100});
    auto* longest = adopt(std::make_unique<ChargeTelegraphVFX>());
    ASSERT_TRUE(longest->configure(1, 3, "charge", {0, 1, 0}, {255, 1, 0}, 1000));
    // The commands are rebuilt by hand here, with no step in between. Without clipping, 256 tiles
    // of three primitives would give 768 commands.
    longest->update_draw();
    const std::size_t primitives = longest->get_draw_commands().size();
    EXPECT_GT(primitives, 0u);
    EXPECT_LE(primitives, 3u * 6u) << "a view 100 px wide crosses at most 6 tiles of 32";
    // This comes after the walking checks because under reduced motion hot_index gives -1
    // throughout. TearDown clears it.
    engine::ProjectSettings::get().set_setting(KEY, true);
    ChargeTelegraphVFX still;
    ASSERT_TRUE(still.configure(1, 2, "charge", {0, 0, 0}, {1, 0, 0}, 1000));
    EXPECT_EQ(still.hot_index(), -1) << "no square is hot under reduced motion";
}

TEST_F(CastEffects, TheRainCountdownHoldsThenFadesOverItsGraceAndTicksTwoEdges) {
    RainOfArrowsCastVFX probe;
    // Source, cast and radius must each be above zero, and the radius at most 64.
    EXPECT_FALSE(probe.configure(0, 7, {0, 0, 0}, 1, 1000));
    EXPECT_FALSE(probe.configure(42, 0, {0, 0, 0}, 1, 1000));
    EXPECT_FALSE(probe.configure(42, 7, {0, 0, 0}, 0, 1000));
    EXPECT_FALSE(probe.configure(42, 7, {0, 0, 0}, 65, 1000)) << "radius past 64";
    EXPECT_FALSE(probe.sync_cast_timing(1000, 0)) << "before configuration";

    auto* rain = adopt(std::make_unique<RainOfArrowsCastVFX>());
    ASSERT_TRUE(rain->configure(42, 7, {3, 4, 1}, 1, 1000));
    EXPECT_EQ(rain->get_name(), "RainOfArrowsCast_42_7");
    EXPECT_EQ(rain->get_z_index(), 103);
    // A radius of 1 covers 3 tiles, 96 px across, and the extent is half of that.
    EXPECT_FLOAT_EQ(RainOfArrowsCastVFX::footprint_extent(1), 48.0f);
    EXPECT_NEAR(RainOfArrowsCastVFX::zone_fill_at(1.0).a, 0.28f, 1e-6);
    EXPECT_DOUBLE_EQ(rain->diamond_half_diagonal(0.0), 12.0);
    EXPECT_DOUBLE_EQ(rain->diamond_half_diagonal(1.0), 4.0);
    // Full opacity holds to the end of the 1 s cast, then falls in a straight line over the 1 s
    // grace.
    EXPECT_DOUBLE_EQ(rain->opacity_at(1.0), 1.0);
    EXPECT_DOUBLE_EQ(rain->opacity_at(1.5), 0.5);
    EXPECT_DOUBLE_EQ(rain->opacity_at(2.0), 0.0);

    const auto ticks_of = [](RainOfArrowsCastVFX& fx) {
        fx.update_draw();
        int ticks = 0;
        // The ticks are told from the zone's other lines only by their width of 1, so a change of
        // line widths in the effect changes this count.
        for (const auto& command : fx.get_draw_commands())
            if (const auto* line = std::get_if<engine::CmdLine>(&command); line && line->width == 1.0f) ++ticks;
        return ticks;
    };
    // Out of any view: 8 ticks, at -48, -16, 16 and 48 on the top and left edges.
    RainOfArrowsCastVFX loose;
    ASSERT_TRUE(loose.configure(42, 8, {3, 4, 1}, 1, 1000));
    EXPECT_EQ(ticks_of(loose), 8);
    // The widest zone, its top edge along a 100 px view: only the 4 ticks the view shows.
    engine::Viewport::of_tree(&tree)->set_size({100, 100});
    auto* wide = adopt(std::make_unique<RainOfArrowsCastVFX>());
    // A radius of 64 reaches 129 * 16 = 2064 px from the centre at (48, 2064). The top edge
    // therefore lies at y = 0 and the left edge at x = -2016, out of view. Ticks every 32 px from
    // -2016 fall in the view at 0, 32, 64 and 96.
    ASSERT_TRUE(wide->configure(42, 9, {1, 64, 0}, 64, 1000));
    EXPECT_EQ(ticks_of(*wide), 4);

    engine::ObjectRef<engine::Node> ref(rain);
    // No step ran before this one, so the rain's clock was still 0. It lives at 1.9 s and is gone
    // at 2.1 s, past its cast and grace of 1 s each.
    tree.step(1.9);
    EXPECT_NE(ref.get(), nullptr);
    tree.step(0.2);
    EXPECT_EQ(ref.get(), nullptr);
}

}  // namespace
