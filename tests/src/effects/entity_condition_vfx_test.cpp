// The stunned and frozen looks on an injected millisecond clock: the deadlines a
// condition list gives, which overlays exist and show while the entity is hidden,
// dead or playing dead, how a new overhead display or node is followed, where the
// stars circle over scaled bars, and the ice copying the body's frame and flips.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/Texture.h"
#include "src/stores/effects_db.h"
#include "engine/ui/Control.h"
#include "src/effects/entity_condition_vfx.h"
#include "src/effects/iced_status_vfx.h"
#include "src/effects/stunned_status_vfx.h"
#include "tests/src/effects/effect_fakes.h"

namespace {

using effect_fakes::FakeLastingActor;
using engine::Value;
using engine::Vector2;
using game::EntityConditionVFX;
using game::IcedStatusVFX;
using game::StunnedStatusVFX;

// Stunned is effect 3 and frozen 12 in the condition catalog; the key is read from the id.
Value condition(int effect_id, std::int64_t remaining_ms) {
    return {{"effect_id", effect_id}, {"remaining_ms", remaining_ms}};
}
constexpr int STUNNED = 3, FROZEN = 12, SWIFT = 11;

// The fixture keeps two clocks in step: the manager reads the injected milliseconds, while the
// tree hands seconds to the nodes. A bare tree.step(0.0) moves neither and only runs a frame.
class Conditions : public ::testing::Test {
protected:
    void SetUp() override {
        // The catalog has to be in the tree before a list is synced, since an entry carries only
        // an id and the tracked keys are text.
        tree.add_autoload_new<game::EffectsDB>("EffectsDB");  // the packaged catalog names the keys
        // The function reads the member at each call and not a copy, so changing it moves the
        // manager's time.
        manager = tree.get_root()->add_new<EntityConditionVFX>([this] { return now; });
        actor = add_actor();
    }
    FakeLastingActor* add_actor() {
        auto* a = tree.get_root()->add_new<FakeLastingActor>();
        auto* body = a->add_new<engine::AnimatedSprite2D>("anim");
        auto frames = std::make_shared<engine::SpriteFrames>();
        // Two animations of three frames leave room to move the body to a state unlike its
        // starting one, which the ice must then copy.
        for (const char* name : {"walk_down", "walk_left"})
            for (int i = 0; i < 3; ++i) frames->add_frame(name, engine::Texture::create(engine::Image(32, 32)));
        body->set_sprite_frames(frames);
        body->set_animation("walk_down");
        a->ui.instance = a->add_new<engine::Control>("Overhead");
        return a;
    }
    // Advances the injected clock and runs a frame.
    void step_ms(std::int64_t ms) {
        // Moved before the frame runs, so that this very frame already sees the new time and can
        // act on a deadline it reaches.
        now += ms;
        tree.step(static_cast<double>(ms) / 1000.0);
    }
    StunnedStatusVFX* stars(std::int64_t id = 1) {
        // The result is null when no overlay exists, and the tests read that as "not shown". Fetch
        // it again after a step, because the manager may have dropped the overlay or made another.
        return dynamic_cast<StunnedStatusVFX*>(manager->status_effect(id, EntityConditionVFX::STUNNED));
    }
    IcedStatusVFX* ice(std::int64_t id = 1) {
        return dynamic_cast<IcedStatusVFX*>(manager->status_effect(id, EntityConditionVFX::FROZEN));
    }
    // Declared before the tree, so it is destroyed after it and the manager's clock function stays
    // valid while the tree goes down.
    std::int64_t now = 1000;
    engine::SceneTree tree;
    // The tree owns both nodes; these pointers only look at them.
    EntityConditionVFX* manager = nullptr;
    FakeLastingActor* actor = nullptr;
};

TEST_F(Conditions, AListGivesTheLongestTimeOfEachKeyAndEverySyncReplacesBoth) {
    // An entity id of 0 is refused even with a live node and a valid condition.
    EXPECT_FALSE(manager->sync_conditions(0, actor, Value::array({condition(STUNNED, 800)})));
    // Deadlines are the current time plus the remaining time. With the clock at 1000, the longer
    // stun gives 1000 + 1500 = 2500, whichever order the two entries come in.
    ASSERT_TRUE(manager->sync_conditions(
        1, actor, Value::array({condition(STUNNED, 800), condition(STUNNED, 1500), condition(FROZEN, 1500), condition(SWIFT, 9000)})));
    EXPECT_EQ(manager->deadline_msec(1, "stunned"), 2500) << "the longer stun holds";
    EXPECT_EQ(manager->deadline_msec(1, "frozen"), 2500);
    EXPECT_EQ(manager->deadline_msec(1, "swift_foot"), 0) << "other conditions are not tracked";
    ASSERT_NE(stars(), nullptr);
    ASSERT_NE(ice(), nullptr);
    EXPECT_EQ(stars()->get_parent(), actor->ui.instance.get()) << "the stars hang under the overhead display";
    EXPECT_EQ(ice()->get_parent(), actor);

    // The clock has not moved, so the new deadline is 1000 + 300 = 1300. The longest time wins
    // only within one list; against an earlier list the new one simply replaces it.
    ASSERT_TRUE(manager->sync_conditions(1, actor, Value::array({condition(STUNNED, 300)})));
    EXPECT_EQ(manager->deadline_msec(1, "stunned"), 1300) << "a shorter time shortens";
    EXPECT_EQ(ice(), nullptr) << "frozen missing from the list ends at once";
    EXPECT_NE(stars(), nullptr);

    EXPECT_TRUE(manager->sync_conditions(1, actor, Value::object())) << "not a list: counts as empty";
    EXPECT_EQ(manager->tracked_entity_count(), 0);
    // An overlay needs a node to hang from, so a condition that would be shown fails here.
    EXPECT_FALSE(manager->sync_conditions(2, nullptr, Value::array({condition(FROZEN, 500)})))
        << "a condition without a live node";
    // A missing node is no failure when nothing is left to show, and an entry with no time left
    // counts for nothing.
    EXPECT_TRUE(manager->sync_conditions(2, nullptr, Value::array({condition(FROZEN, -5)}))) << "no time: nothing to show";
    EXPECT_FALSE(manager->has_status(2, "frozen"));
}

TEST_F(Conditions, OverlaysHideWhileTheEntityCannotShowThemAndEndOnTheirOwnDeadline) {
    ASSERT_TRUE(manager->sync_conditions(1, actor, Value::array({condition(STUNNED, 2000), condition(FROZEN, 2000)})));
    // These references serve twice: they prove that hiding keeps the same overlays, and later that
    // the overlays were really deleted.
    engine::ObjectRef<StunnedStatusVFX> star_ref(stars());
    engine::ObjectRef<IcedStatusVFX> ice_ref(ice());
    struct Case {
        const char* name;
        bool hidden, dead, playing_dead;
    };
    // One reason at a time, so each of the three has to hide both overlays by itself.
    const Case cases[] = {{"hidden", true, false, false}, {"dead", false, true, false}, {"playing dead", false, false, true}};
    for (const Case& c : cases) {
        actor->set_visible(!c.hidden);
        actor->dead = c.dead;
        actor->playing_dead = c.playing_dead;
        step_ms(100);
        // Fatal on purpose: the overlay is dereferenced just below and must not be null.
        ASSERT_EQ(stars(), star_ref.get()) << c.name << ": kept, not remade";
        ASSERT_EQ(ice(), ice_ref.get()) << c.name;
        EXPECT_FALSE(stars()->is_visible()) << c.name;
        EXPECT_FALSE(ice()->is_visible()) << c.name;
        // Everything is put back before the next row, which also checks that the overlays return
        // without a new sync.
        actor->set_visible(true);
        actor->dead = actor->playing_dead = false;
        step_ms(100);
        EXPECT_TRUE(stars()->is_visible()) << c.name << ": shown again";
        EXPECT_TRUE(ice()->is_visible()) << c.name;
    }
    engine::AnimatedSprite2D* body = IcedStatusVFX::body_sprite_of(actor);
    // The entity itself stays visible. The ice is a copy of the body sprite and goes with it,
    // while the stars hang from the overhead display and do not.
    body->hide();
    step_ms(100);
    EXPECT_FALSE(ice()->is_visible()) << "the ice also needs the body shown";
    EXPECT_TRUE(stars()->is_visible());
    body->show();
    step_ms(1400);  // 2000 ms after the sync
    EXPECT_EQ(manager->tracked_entity_count(), 0);
    // One more frame without moving the clock lets pending deletions run before the references are
    // read.
    tree.step(0.0);
    EXPECT_EQ(star_ref.get(), nullptr) << "released at the deadline";
    EXPECT_EQ(ice_ref.get(), nullptr);
}

TEST_F(Conditions, ANewOverheadDisplayOrNodeIsFollowed) {
    ASSERT_TRUE(manager->sync_conditions(1, actor, Value::array({condition(STUNNED, 5000)})));
    engine::ObjectRef<StunnedStatusVFX> first(stars());
    // The old display stays alive under the actor, so what the manager has to notice is the
    // changed reference and not a deletion.
    actor->ui.instance = actor->add_new<engine::Control>("Overhead2");
    step_ms(16);
    ASSERT_NE(stars(), nullptr);
    EXPECT_EQ(stars()->get_parent(), actor->ui.instance.get()) << "re-hung under the new display";
    tree.step(0.0);
    EXPECT_EQ(first.get(), nullptr);

    // Having no display takes away the picture but not the condition: the stars go while the
    // deadline runs on, and that lets them come back once there is a display again.
    actor->ui.instance = nullptr;
    step_ms(16);
    EXPECT_EQ(stars(), nullptr) << "no display: no stars, the track stays";
    EXPECT_TRUE(manager->has_status(1, "stunned"));
    actor->ui.instance = actor->add_new<engine::Control>("Overhead3");
    step_ms(16);
    EXPECT_NE(stars(), nullptr) << "retried each frame";

    // The same entity id now belongs to another node, as after a respawn, so its overlay must hang
    // under the new node and not the old one.
    FakeLastingActor* respawned = add_actor();
    ASSERT_TRUE(manager->sync_conditions(1, respawned, Value::array({condition(FROZEN, 5000)})));
    EXPECT_EQ(manager->deadline_msec(1, "stunned"), 0) << "a new node starts afresh";
    ASSERT_NE(ice(), nullptr);
    EXPECT_EQ(ice()->get_parent(), respawned);
    // Removing the manager hands over its ownership; the pointer keeps it alive for the question
    // below, and it then goes back so that the tree owns it again.
    std::unique_ptr<engine::Node> taken = manager->get_parent()->remove_child(manager);
    EXPECT_EQ(manager->tracked_entity_count(), 0) << "leaving the tree clears";
    tree.get_root()->add_child(std::move(taken));
}

TEST_F(Conditions, TheStarsCircleThePartsTheDisplayHasNowMadeOrDroppedMidStun) {
    auto* hp = actor->ui.instance->add_new<engine::Control>("hp");
    // The bar spans y from -20 to -16, so its middle is (0, -18).
    hp->set_position({-16, -20});
    hp->set_size({32, 4});
    actor->ui.bars[1] = hp;
    ASSERT_TRUE(manager->sync_conditions(1, actor, Value::array({condition(STUNNED, 5000)})));
    step_ms(16);
    ASSERT_NE(stars(), nullptr);
    EXPECT_EQ(stars()->get_position(), (Vector2{0, -18})) << "around the bar alone";
    // The shield is made when first shown, well after the stun began.
    auto* shield = actor->ui.instance->add_new<engine::Control>("shield");
    // The shield spans -30 to -24; together with the bar that is -30 to -16, with its middle at
    // -23 and a half height of 7, to which a padding of 4 is added.
    shield->set_position({-16, -30});
    shield->set_size({32, 6});
    actor->ui.bars[3] = shield;
    step_ms(16);
    step_ms(16);
    EXPECT_EQ(stars()->get_position(), (Vector2{0, -23})) << "around the bar and the new shield";
    EXPECT_EQ(stars()->orbit_radius.y, 11.0f) << "half of the two, 7, and the padding";
    // The slot is cleared together with the release, before the next frame, so no frame meets a
    // slot that names a deleted control.
    shield->queue_free();
    actor->ui.bars[3] = nullptr;
    step_ms(16);
    step_ms(16);
    EXPECT_EQ(stars()->get_position(), (Vector2{0, -18})) << "the shield gone, around the bar again";
}

TEST(StunnedStars, TheRingCentresOnWhereScaledBarsAreDrawn) {
    engine::SceneTree tree;
    auto* root = tree.get_root()->add_new<engine::Control>("Overhead");
    auto* hp = root->add_new<engine::Control>("hp");
    auto* name = root->add_new<engine::Control>("name");
    game::OverheadUIView ui;
    ui.instance = root;
    // With neither bars nor a name there is nothing to measure, so a fixed centre and the smallest
    // radius are used.
    EXPECT_EQ(StunnedStatusVFX::layout_for_ui(ui).center, (Vector2{0, -35})) << "nothing shown";
    EXPECT_EQ(StunnedStatusVFX::layout_for_ui(ui).radius_y, 10.0f);

    name->set_position({-20, -40});
    name->set_size({40, 10});
    ui.name = name;
    const auto named = StunnedStatusVFX::layout_for_ui(ui);
    EXPECT_EQ(named.center, (Vector2{0, -35})) << "a label sets only the height";
    EXPECT_EQ(named.radius_y, 10.0f) << "5 + 4 held to at least 10";

    hp->set_position({-16, -20});
    hp->set_size({32, 4});
    // Scaling works about the pivot, which sits at (0, -16) on the bar's lower edge. Doubling
    // therefore moves the top from -20 to -24 and leaves the bottom alone: the middle is -20, and
    // 4 + 4 = 8 is held to 10.
    hp->set_pivot_offset({16, 4});
    hp->set_scale({2, 2});  // drawn from (-32, -24) to (32, -16)
    ui.bars[1] = hp;
    ui.name = nullptr;
    const auto scaled = StunnedStatusVFX::layout_for_ui(ui);
    EXPECT_EQ(scaled.center, (Vector2{0, -20}));
    EXPECT_EQ(scaled.radius_y, 10.0f);
    // Name and bar together span 24, so the middle is -28 and the radius 12 + 4 = 16, now above
    // the minimum.
    ui.name = name;  // -40 .. -16
    const auto both = StunnedStatusVFX::layout_for_ui(ui);
    EXPECT_EQ(both.center, (Vector2{0, -28}));
    EXPECT_EQ(both.radius_y, 16.0f);
    // Hiding the bar leaves only the name, from -40 to -30, and the middle returns to -35.
    hp->hide();
    EXPECT_EQ(StunnedStatusVFX::layout_for_ui(ui).center, (Vector2{0, -35})) << "a hidden bar does not count";

    StunnedStatusVFX fx;
    ASSERT_TRUE(fx.configure(ui));
    // With y growing downwards, a quarter turn is the lowest point of the orbit and counts as
    // nearest; three quarters is the top, behind the head.
    EXPECT_EQ(fx.star_at(std::numbers::pi / 2).size, 3.7f) << "in front: larger";
    EXPECT_FLOAT_EQ(fx.star_at(3 * std::numbers::pi / 2).alpha, 0.62f) << "behind: fainter";
    fx._process(0.5);
    // Half a second moves the phase by 1.4, a rate of 2.8 per second.
    EXPECT_DOUBLE_EQ(fx.orbit_phase(), 1.4);
    // The overlay is a control lying over others, so it must let the mouse through to them.
    EXPECT_EQ(fx.get_mouse_filter(), engine::Control::MouseFilter::IGNORE);
}

TEST_F(Conditions, TheIceShowsTheBodysFrameAndFlipsFromTheNextFrameOn) {
    ASSERT_TRUE(manager->sync_conditions(1, actor, Value::array({condition(FROZEN, 5000)})));
    IcedStatusVFX* overlay = ice();
    ASSERT_NE(overlay, nullptr);
    engine::AnimatedSprite2D* body = IcedStatusVFX::body_sprite_of(actor);
    engine::AnimatedSprite2D* copy = overlay->overlay_sprite();
    ASSERT_NE(copy, nullptr);
    // One above the body, so the ice is drawn over the sprite it copies.
    EXPECT_EQ(overlay->get_z_index(), body->get_z_index() + 1);
    body->set_animation("walk_left");
    // The frame is set after the animation because 2 is an index into walk_left. All these changes
    // come after the sync, so a copy made only at creation would fail.
    body->set_frame_and_progress(2, 0.5);
    body->set_flip_h(true);
    body->set_offset({0, -6});
    step_ms(16);
    EXPECT_EQ(copy->get_animation(), "walk_left");
    EXPECT_EQ(copy->get_frame(), 2);
    EXPECT_DOUBLE_EQ(copy->get_frame_progress(), 0.5);
    EXPECT_TRUE(copy->is_flipped_h());
    EXPECT_EQ(copy->get_offset(), (Vector2{0, -6}));
    // If the copy played by itself it would drift from the body between frames.
    EXPECT_FALSE(copy->is_playing()) << "it never plays on its own";
    step_ms(1000);
    // The two steps add up to 1.016 s, and 1.016 * 0.24 is about 0.244; the remainder by 1 keeps
    // the phase within one turn.
    EXPECT_NEAR(overlay->shimmer_phase(), std::fmod(1.016 * 0.24, 1.0), 1e-4);

    engine::Node* bare = tree.get_root()->add_new<FakeLastingActor>();
    IcedStatusVFX lone;
    EXPECT_FALSE(lone.configure(bare)) << "no body sprite";
}

}  // namespace
