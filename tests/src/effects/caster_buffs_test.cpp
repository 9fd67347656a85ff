// The self-buff pictures on a manual clock: the swift-foot pulse's curve, motes and
// following, the host's caps and reserve for pulses, and the renewal aura's beats,
// bounds, ending and one-per-caster rule.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/io/ProjectSettings.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"
#include "src/effects/renewal_vfx.h"
#include "src/effects/swift_foot_vfx.h"
#include "src/effects/transient_vfx_host.h"
#include "tests/src/effects/effect_fakes.h"

namespace {

using effect_fakes::FakeLastingActor;
using effect_fakes::FakeTrail;
using effect_fakes::Spark;
using engine::Vector2;
using game::RenewalVFX;
using game::SwiftFootVFX;
using game::TransientVFXHost;

// Gives the least a pulse accepts as its caster's picture: a 32 px frame cut from the left half of
// a 64 by 32 image, with bounds centred on the origin. An empty snapshot is refused.
game::EntitySpriteSnapshot snapshot() {
    game::EntitySpriteSnapshot s;
    s.texture = engine::AtlasTexture::create(engine::Texture::create(engine::Image(64, 32)), {0, 0, 32, 32});
    s.frame_size = {32, 32};
    s.local_bounds = {{-16, -16}, {32, 32}};
    return s;
}

// Reads the opacity the shader would get. The -1 lies outside the range of an opacity, so a
// missing material, or a parameter that is absent or not a float, fails a check instead of passing
// as 0.
float opacity_param(const engine::ShaderMaterial* material) {
    if (!material) return -1.0f;
    const engine::ShaderValue value = material->get_shader_parameter("opacity");
    const auto* f = std::get_if<float>(&value);
    return f ? *f : -1.0f;
}

// The host under test sits in the tree with a 640 by 480 view, large enough for the casters placed
// in it. Tests of curves and refusals configure an effect directly; tests of caps, replacement and
// reuse go through the host's spawn calls.
class CasterBuffs : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::set_data_root(SOURCE_ROOT);
        engine::Viewport::of_tree(&tree)->set_size({640, 480});
        host = tree.get_root()->add_new<TransientVFXHost>();
        // The tree owns the host and the host owns the trail, so both pointers are borrowed. Tests
        // set the trail's stamps by hand.
        trail = host->add_new<FakeTrail>();
        host->set_swift_foot_trail(trail);
    }
    void TearDown() override {
        // The data root and the settings outlive the fixture. The aura's beat test leaves reduced
        // motion on after its last round and relies on this.
        engine::ProjectSettings::get().clear_setting("game/general/reduced_motion");
        engine::Paths::set_data_root({});
    }
    // A character with a one-frame body, standing in view.
    FakeLastingActor* caster(Vector2 at = {200, 200}) {
        auto* a = tree.get_root()->add_new<FakeLastingActor>();
        a->set_position(at);
        // The host takes the pulse's silhouette from the actor's current frame, so an actor
        // without this body gets no pulse.
        auto* body = a->add_new<engine::AnimatedSprite2D>("anim");
        auto frames = std::make_shared<engine::SpriteFrames>();
        frames->add_frame("idle", snapshot().texture);
        body->set_sprite_frames(frames);
        body->set_animation("idle");
        return a;
    }
    // Fills the budget with `count` long ordinary effects.
    void fill(int count) {
        for (int i = 0; i < count; ++i) {
            auto spark = std::make_unique<Spark>();
            // Thirty seconds is far longer than the steps of a test, so the sparks hold their
            // places until the host is cleared.
            spark->configure(30.0);
            std::unique_ptr<engine::Node2D> node = std::move(spark);
            // A failed ASSERT returns from this helper only; the calling test goes on with a
            // budget that is not full.
            ASSERT_TRUE(host->admit_transient(node));
        }
    }

    engine::SceneTree tree;
    TransientVFXHost* host = nullptr;
    FakeTrail* trail = nullptr;
};

TEST_F(CasterBuffs, ThePulseFlashesInFadesByItsEndAndItsMotesDriftBackFromTheFeet) {
    const struct {
        double t;
        double opacity;
    } curve[] = {{0.0, 0.0}, {0.012, 0.2625}, {0.024, 0.3}, {0.077, 0.3 * 0.3660}, {0.13, 0.0}, {0.17, 0.0}, {-1.0, 0.0}};
    for (const auto& c : curve) EXPECT_NEAR(SwiftFootVFX::silhouette_opacity_at(c.t), c.opacity, 1e-3) << c.t;
    EXPECT_NEAR(SwiftFootVFX::mote_alpha_at(0.0), 0.78, 1e-9);
    EXPECT_NEAR(SwiftFootVFX::mote_alpha_at(1.0), 0.0, 1e-9);

    const struct {
        const char* facing;
        Vector2 direction;
    } facings[] = {{"up", {0, -1}}, {"right", {1, 0}}, {"left", {-1, 0}}, {"down", {0, 1}}, {"up_left", {0, 1}}, {"", {0, 1}}};
    for (const auto& f : facings) EXPECT_EQ(SwiftFootVFX::direction_for_facing(f.facing), f.direction) << f.facing;

    // Facing down the motes start behind and beside the feet and drift up the screen.
    FakeLastingActor* who = caster();
    auto* pulse = tree.get_root()->add_new<SwiftFootVFX>();
    // z is 2 * 100 + 1, which puts the pulse above the aura's 199 on the same floor.
    ASSERT_TRUE(pulse->configure(4, who, 2, {0, 3}, snapshot()));
    EXPECT_EQ(pulse->get_z_index(), 201);
    EXPECT_EQ(pulse->get_name(), "SwiftFootPulse_4");
    const auto start = pulse->mote_corners_at(0.0);
    const auto end = pulse->mote_corners_at(1.0);
    // The added offsets lead from a mote's corner to the point being checked. With movement down
    // the screen, the first mote drifts up 4 px, from 6 to 2, and the second 7 px, from 3 to -4.
    EXPECT_EQ((start[0] + Vector2{1, 1}), (Vector2{-3, 6}));
    EXPECT_EQ((start[1] + Vector2{0, 1}), (Vector2{2, 3}));
    EXPECT_EQ((end[0] + Vector2{1, 1}), (Vector2{-3, 2}));
    EXPECT_EQ((end[1] + Vector2{0, 1}), (Vector2{2, -4}));
}

TEST_F(CasterBuffs, APulseIsRefusedWithoutItsInputs) {
    FakeLastingActor* who = caster();
    auto* pulse = tree.get_root()->add_new<SwiftFootVFX>();
    // Each call spoils one input: no source, no caster, no direction, no picture.
    EXPECT_FALSE(pulse->configure(0, who, 0, {0, 1}, snapshot()));
    EXPECT_FALSE(pulse->configure(4, nullptr, 0, {0, 1}, snapshot()));
    EXPECT_FALSE(pulse->configure(4, who, 0, {0, 0}, snapshot()));
    EXPECT_FALSE(pulse->configure(4, who, 0, {0, 1}, game::EntitySpriteSnapshot{}));
    // The actor still exists until the tree frees it, but a pulse must not start on one that is
    // about to go.
    who->queue_free();
    EXPECT_FALSE(pulse->configure(4, who, 0, {0, 1}, snapshot()));
    EXPECT_FALSE(pulse->is_configured());
}

TEST_F(CasterBuffs, ThePulseRidesOnItsCasterAndEndsWhenTheCasterLiesDown) {
    FakeLastingActor* who = caster();
    who->facing = "left";
    SwiftFootVFX* pulse = host->spawn_swift_foot(4, who);
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(pulse->movement_direction, Vector2(-1, 0));
    ASSERT_NE(pulse->material(), nullptr);
    // This is the moment of the peak, so the shader parameter must carry the full 0.3.
    tree.step(0.024);
    EXPECT_NEAR(opacity_param(pulse->material()), 0.3f, 1e-4);
    // The pulse follows to whole pixels: 230.4 becomes 230 and 190.6 becomes 191.
    who->set_position({230.4f, 190.6f});
    tree.step(0.01);
    EXPECT_EQ(pulse->get_global_position(), Vector2(230, 191));
    const engine::ObjectRef<SwiftFootVFX> ref(pulse);
    tree.step(-0.5);  // a negative delta does not move the clock back
    EXPECT_NEAR(pulse->elapsed, 0.034, 1e-9);
    // The clock stands at 0.034 s of 0.17, so the next step can end the pulse only because the
    // caster lies down.
    who->playing_dead = true;
    tree.step(0.01);
    EXPECT_FALSE(ref.get());

    // A caster already lying down, or one without a frame, shows nothing.
    EXPECT_EQ(host->spawn_swift_foot(4, who), nullptr);
    FakeLastingActor* bare = tree.get_root()->add_new<FakeLastingActor>();
    EXPECT_EQ(host->spawn_swift_foot(5, bare), nullptr);
    // Left alone a pulse is gone at 170 ms.
    who->playing_dead = false;
    const engine::ObjectRef<SwiftFootVFX> whole(host->spawn_swift_foot(4, who));
    ASSERT_TRUE(whole.get());
    tree.step(0.169);
    EXPECT_TRUE(whole.get());
    tree.step(0.002);
    EXPECT_FALSE(whole.get());
}

TEST_F(CasterBuffs, PulsesKeepOnePerCasterSixAtMostAndTheBudgetsReserve) {
    FakeLastingActor* who = caster();
    // Held weakly: the replaced pulse's memory may be reused by the new one, so addresses prove nothing.
    const engine::ObjectRef<SwiftFootVFX> first(host->spawn_swift_foot(1, who));
    ASSERT_TRUE(first.get());
    SwiftFootVFX* again = host->spawn_swift_foot(1, who);
    ASSERT_NE(again, nullptr);
    // The earlier pulse may be freed at once or wait in the deletion queue; both count as
    // replaced.
    EXPECT_TRUE(!first.get() || first.get()->is_queued_for_deletion()) << "the caster's earlier pulse gave way";
    EXPECT_EQ(host->swift_foot_effect_count(), 1);
    // Sources 2 to 6 join source 1 and make six. The seventh caster is refused; no running pulse
    // is pushed out for it.
    for (int source = 2; source <= 7; ++source) {
        SwiftFootVFX* made = host->spawn_swift_foot(source, caster({100.0f + 20.0f * source, 150}));
        EXPECT_EQ(made != nullptr, source <= 6) << source;
    }
    EXPECT_EQ(host->swift_foot_effect_count(), 6);

    // With 19 effects admitted a pulse still comes; with 20 it does not, live stamps or none.
    for (const int admitted : {19, 20}) {
        host->clear_transients();
        // Stamps do not count as admitted effects: 19 effects with 3 stamps still leave room,
        // while 20 effects without stamps do not.
        trail->stamps = admitted == 19 ? 3 : 0;
        fill(admitted);
        EXPECT_EQ(host->spawn_swift_foot(9, who) != nullptr, admitted == 19) << admitted;
    }
    host->clear_transients();
    // Even an empty host refuses a pulse when its budget is this small, since places must stay
    // free beside it.
    host->max_active_effects = 4;
    EXPECT_EQ(host->spawn_swift_foot(9, who), nullptr);
}

TEST_F(CasterBuffs, TheAuraBeatsOncePerSecondAndIsCulledBySquareBounds) {
    const struct {
        double t;
        int pulse;
    } beats[] = {{0.0, 0}, {0.99, 0}, {1.0, 1}, {2.5, 2}, {4.99, 4}, {5.0, 4}, {-1.0, 0}};
    for (const auto& b : beats) EXPECT_EQ(RenewalVFX::pulse_index_at(b.t), b.pulse) << b.t;
    // The square reaches 31 px each way from (100, 108).
    const engine::Rect2 bounds = RenewalVFX::world_bounds({100, 100});
    EXPECT_EQ(bounds.position, Vector2(69, 77)) << "around the ground point (0, 8) below the caster";
    EXPECT_EQ(bounds.position + bounds.size, Vector2(131, 139));

    FakeLastingActor* who = caster();
    for (const bool reduced : {false, true}) {
        // Reduced motion stops the turning and holds the beat at its final phase, but the fades
        // stay. Otherwise the aura turns 0.58 per second, and 2.25 s is a quarter into its beat.
        engine::ProjectSettings::get().set_setting("game/general/reduced_motion", reduced);
        auto* aura = tree.get_root()->add_new<RenewalVFX>();
        ASSERT_TRUE(aura->configure(3, who, 0));
        EXPECT_NEAR(aura->opacity_at(0.0), 0.0, 1e-9);
        EXPECT_NEAR(aura->opacity_at(2.0), 1.0, 1e-9);
        EXPECT_NEAR(aura->opacity_at(4.66), 1.0, 1e-9);
        EXPECT_NEAR(aura->opacity_at(5.0), 0.0, 1e-9);
        EXPECT_NEAR(aura->rotation_phase_at(2.0), reduced ? 0.0 : 1.16, 1e-9);
        EXPECT_NEAR(aura->pulse_phase_at(2.25), reduced ? 1.0 : 0.25, 1e-9);
        aura->free();
    }
}

TEST_F(CasterBuffs, TheAuraFollowsItsCastersFloorAndVanishesWhenTheCasterLiesDownOrHides) {
    FakeLastingActor* who = caster();
    who->floor = 1;
    RenewalVFX* aura = host->spawn_renewal(3, who);
    ASSERT_NE(aura, nullptr);
    EXPECT_EQ(aura->get_z_index(), 99);
    EXPECT_EQ(aura->get_name(), "Renewal_3");
    EXPECT_EQ(host->spawn_renewal(3, who), aura) << "a second cast answers the running aura";
    // At 2 s the aura is at full opacity with 3 s left, so its vanishing below is not its natural
    // end.
    tree.step(2.0);
    who->floor = 2;
    tree.step(0.01);
    EXPECT_EQ(aura->get_z_index(), 199);
    const engine::ObjectRef<RenewalVFX> ref(aura);
    who->playing_dead = true;
    tree.step(0.01);
    EXPECT_FALSE(ref.get()) << "no fade-out";

    // Refused for a caster lying down, dead or hidden; gone at 5 s otherwise.
    EXPECT_EQ(host->spawn_renewal(3, who), nullptr);
    // One state is cleared before the next is set, so each refusal has a single cause. The lone
    // aura is configured directly, which shows that the effect refuses such casters by itself,
    // without the host.
    who->playing_dead = false;
    who->dead = true;
    auto* lone = tree.get_root()->add_new<RenewalVFX>();
    EXPECT_FALSE(lone->configure(3, who, 0));
    who->dead = false;
    who->hide();
    EXPECT_EQ(host->spawn_renewal(3, who), nullptr);
    EXPECT_FALSE(lone->configure(3, who, 0));
    who->show();
    const engine::ObjectRef<RenewalVFX> whole(host->spawn_renewal(3, who));
    ASSERT_TRUE(whole.get());
    tree.step(4.99);
    EXPECT_TRUE(whole.get());
    tree.step(0.02);
    EXPECT_FALSE(whole.get());
    EXPECT_NE(host->spawn_renewal(3, who), nullptr) << "a new cast after the end starts a new aura";
}

}  // namespace
