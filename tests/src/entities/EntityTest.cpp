// The character base: the conversions between direction names, cell steps, input,
// drags and facings; the facing and its diagonal pose; the walk frame shown for the
// progress of a step; and the rules of action animations.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/SpriteFrames.h"
#include "src/entities/entity.h"

namespace {

using engine::Vector2;
using engine::Vector2i;
using game::Entity;

TEST(EntityConversions, DirectionsStepsInputDragsAndFacings) {
    struct Named {
        const char* name;
        Vector2i step;
    };
    for (const Named& d : {Named{"N", {0, -1}}, Named{"NE", {1, -1}}, Named{"E", {1, 0}}, Named{"SE", {1, 1}},
                           Named{"S", {0, 1}}, Named{"SW", {-1, 1}}, Named{"W", {-1, 0}}, Named{"NW", {-1, -1}}}) {
        EXPECT_EQ(Entity::_direction_to_vector(d.name), d.step) << d.name;
        EXPECT_EQ(Entity::_vector_to_direction(d.step), d.name) << d.name;
    }
    EXPECT_EQ(Entity::_direction_to_vector("up"), (Vector2i{0, 0}));
    EXPECT_EQ(Entity::_vector_to_direction({2, 0}), "");

    struct Input {
        Vector2 input;
        const char* direction;
    };
    for (const Input& c : {Input{{0.2f, 0.2f}, ""}, Input{{1, 0}, "E"}, Input{{0, -1}, "N"}, Input{{-1, 0}, "W"},
                           Input{{1, 1}, "SE"}, Input{{-1, -1}, "NW"}, Input{{-1, 0.01f}, "W"}, Input{{-1, -0.01f}, "W"}})
        EXPECT_EQ(Entity::_input_to_direction(c.input), c.direction) << c.input.x << "," << c.input.y;

    struct Facing {
        Vector2i v;
        const char* facing;
        const char* diagonal;
    };
    for (const Facing& c : {Facing{{2, 1}, "right", "down_right"}, Facing{{5, 2}, "right", ""}, Facing{{0, 3}, "down", ""},
                            Facing{{0, 0}, "left", ""}, Facing{{-1, -1}, "left", "up_left"}, Facing{{1, -2}, "up", "up_right"}}) {
        EXPECT_EQ(Entity::_vec_to_facing(c.v), c.facing) << c.v.x << "," << c.v.y;
        EXPECT_EQ(Entity::_vec_to_diagonal(c.v), c.diagonal) << c.v.x << "," << c.v.y;
    }

    struct Push {
        Vector2 drag;
        int code;
    };
    for (const Push& c : {Push{{11.9f, 0}, -1}, Push{{-20, 0}, 4}, Push{{20, -20}, 7}, Push{{0, 30}, 2}, Push{{-20, -20}, 5},
                          Push{{20, 0}, 0}, Push{{0, -30}, 6}})
        EXPECT_EQ(Entity::push_direction(c.drag), c.code) << c.drag.x << "," << c.drag.y;
    EXPECT_EQ(Entity::push_line_end(6), (Vector2i{0, -32}));
    EXPECT_EQ(Entity::push_line_end(1), (Vector2i{32, 32}));
    EXPECT_EQ(Entity::push_line_end(4), (Vector2i{-32, 0}));

    EXPECT_EQ(Entity::cell_at({-0.5f, 31.9f}), (Vector2i{-1, 0}));
    EXPECT_EQ(Entity::cell_centre({-1, 2}), (Vector2{-16, 80}));
}

// A character with a frame set of the default outfit's shape (counts only).
class EntityAnimation : public ::testing::Test {
protected:
    void SetUp() override {
        hero = tree.get_root()->add_new<Entity>("Hero");
        frames = std::make_shared<engine::SpriteFrames>();
        const struct {
            const char* kind;
            int count;
            double fps;
            bool loop;
        } kinds[] = {{"idle", 2, 3, true},  {"walk", 5, 8, true},    {"run", 7, 12, true}, {"attack", 4, 10, false},
                     {"cast", 6, 10, false}, {"hurt", 4, 12, false}, {"sit", 4, 6, false}};
        for (const auto& k : kinds)
            for (const char* pose : {"up", "down", "left", "right", "up_right", "down_left"}) {
                const std::string name = std::string(k.kind) + "_" + pose;
                frames->add_animation(name);
                frames->set_animation_speed(name, k.fps);
                frames->set_animation_loop(name, k.loop);
                for (int i = 0; i < k.count; ++i) frames->add_frame(name, nullptr);
            }
        anim = hero->add_new<engine::AnimatedSprite2D>(std::string(Entity::ANIM_NODE));
        anim->set_sprite_frames(frames);
    }
    void frames_of(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60.0) tree.step(1.0 / 60.0);
    }

    engine::SceneTree tree;
    Entity* hero = nullptr;
    engine::AnimatedSprite2D* anim = nullptr;
    std::shared_ptr<engine::SpriteFrames> frames;
};

TEST_F(EntityAnimation, FacingAndDiagonalPose) {
    hero->_face_step({1, -1});
    EXPECT_EQ(hero->facing(), "right");
    EXPECT_EQ(hero->diagonal(), "up_right");
    EXPECT_EQ(hero->sprite_facing(), "up_right");
    hero->_face_step({1, 1});  // the frame set has no idle_down_right
    EXPECT_EQ(hero->sprite_facing(), "right");
    hero->_face_step({1, -1});
    hero->set_facing("right");  // the same facing again still clears the pose
    EXPECT_EQ(hero->diagonal(), "");
    EXPECT_EQ(hero->sprite_facing(), "right");
}

TEST_F(EntityAnimation, WalkFramesFollowTheProgressOfAStep) {
    struct Case {
        double progress;
        bool lead_in, lead_out;
        int frame;
    };
    const Case cases[] = {{0.0, false, false, 1}, {0.3, false, false, 2}, {0.99, false, false, 4},
                          {0.0, true, false, 0},  {0.5, true, false, 2},  {0.5, true, true, 3},
                          {0.999, true, true, 0}, {0.0, true, true, 0},   {1.5, false, false, 4}};
    for (const Case& c : cases) {
        hero->is_sitting = true;
        hero->_set_walk_frame("walk_left", c.progress, c.lead_in, c.lead_out);
        EXPECT_EQ(anim->get_animation(), "walk_left");
        EXPECT_EQ(anim->get_frame(), c.frame) << c.progress << " " << c.lead_in << c.lead_out;
        EXPECT_FALSE(anim->is_playing());
        EXPECT_FALSE(hero->is_sitting);
    }
    // A gait with its own animation takes it; one without keeps walking.
    hero->step_kind = "run";
    hero->_set_walk_frame("walk_left", 0.5, false, false);
    EXPECT_EQ(anim->get_animation(), "run_left");
    EXPECT_EQ(anim->get_frame(), 4);
    hero->step_kind = "slowwalk";
    hero->_set_walk_frame("walk_left", 0.5, false, false);
    EXPECT_EQ(anim->get_animation(), "walk_left");
    // One frame only: always frame 0; an unknown animation changes nothing.
    frames->add_animation("walk_one");
    frames->add_frame("walk_one", nullptr);
    hero->step_kind = "walk";
    hero->_set_walk_frame("walk_one", 0.7, true, true);
    EXPECT_EQ(anim->get_frame(), 0);
    hero->_set_walk_frame("walk_nowhere", 0.7, false, false);
    EXPECT_EQ(anim->get_animation(), "walk_one");
}

// The body picture is found once and kept: a picture freed, taken out, renamed or replaced
// is never answered for, and the one that now bears the name is.
TEST_F(EntityAnimation, TheBodyPictureAnsweredIsTheChildThatBearsItsNameNow) {
    const std::string NAME(Entity::ANIM_NODE);
    ASSERT_EQ(hero->anim(), anim);
    anim->free();
    EXPECT_EQ(hero->anim(), nullptr);
    auto* second = hero->add_new<engine::AnimatedSprite2D>(NAME);
    EXPECT_EQ(hero->anim(), second);
    std::unique_ptr<engine::Node> taken = hero->remove_child(second);
    EXPECT_EQ(hero->anim(), nullptr);
    hero->add_child(std::move(taken));
    EXPECT_EQ(hero->anim(), second);
    second->set_name("old_body");
    EXPECT_EQ(hero->anim(), nullptr);
    auto* third = hero->add_new<engine::AnimatedSprite2D>(NAME);
    EXPECT_EQ(hero->anim(), third);
    // Moved under another character: each answers for its own.
    auto* other = tree.get_root()->add_new<Entity>("Other");
    other->add_child(hero->remove_child(third));
    EXPECT_EQ(hero->anim(), nullptr);
    EXPECT_EQ(other->anim(), third);
}

struct Stepping : Entity {
    Stepping() : Entity("Stepper") {}
    bool walking = false;
    [[nodiscard]] bool _walking() const override { return walking; }
};

TEST_F(EntityAnimation, ActionsRefuseHurtDuringOthersLoopUntilStoppedAndTurnTowardTheirTarget) {
    auto* stepper = tree.get_root()->add_new<Stepping>();
    auto* body = stepper->add_new<engine::AnimatedSprite2D>(std::string(Entity::ANIM_NODE));
    body->set_sprite_frames(frames);

    // "hurt" during a shown step does nothing; "attack" interrupts it.
    stepper->walking = true;
    stepper->play_action("hurt");
    EXPECT_EQ(stepper->action_kind(), "");
    stepper->play_action("attack", {-3, 1});
    EXPECT_EQ(stepper->action_kind(), "attack");
    EXPECT_EQ(body->get_animation(), "attack_left");
    EXPECT_EQ(stepper->facing(), "left");
    EXPECT_TRUE(stepper->_action_playing());
    stepper->play_action("hurt");  // refused while attack plays
    EXPECT_EQ(stepper->action_kind(), "attack");
    frames_of(0.45);  // 4 frames at 10 per second
    EXPECT_FALSE(stepper->_action_playing());
    EXPECT_EQ(stepper->action_kind(), "");

    // A diagonal target takes the diagonal pose when the frame set has it.
    stepper->walking = false;
    stepper->play_action("attack", {2, -2});
    EXPECT_EQ(body->get_animation(), "attack_up_right");
    EXPECT_EQ(stepper->diagonal(), "up_right");

    // A looping cast restarts until stopped by its own kind.
    stepper->play_action("cast", {}, true);
    frames_of(1.0);
    EXPECT_TRUE(stepper->_action_playing());
    stepper->stop_action("attack");
    EXPECT_TRUE(stepper->_action_playing());
    stepper->stop_action("cast");
    EXPECT_FALSE(stepper->_action_playing());

    // Dead or playing dead: no actions at all; an unknown kind changes nothing.
    stepper->set_dead(true);
    stepper->play_action("attack");
    EXPECT_EQ(stepper->action_kind(), "");
    stepper->set_dead(false);
    stepper->play_action("dance", {1, 0});
    EXPECT_EQ(stepper->action_kind(), "");
    EXPECT_EQ(stepper->facing(), "right");  // the facing of the diagonal attack stays

    // Standing while sitting shows the sit pose once and holds it.
    stepper->is_sitting = true;
    stepper->_play_standing();
    EXPECT_EQ(body->get_animation(), "sit_up_right");
    frames_of(1.0);
    const int held = body->get_frame();
    stepper->_play_standing();
    EXPECT_EQ(body->get_frame(), held);
}

}  // namespace
