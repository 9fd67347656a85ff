// The keypad test body at 60 physics ticks a second: which held key wins, how long
// a straight and a diagonal step take, that keys are read only between steps, and
// that it never snaps to the grid.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/input/InputEventKey.h"
#include "engine/render/AnimatedSprite2D.h"
#include "src/dev/step_test_body.h"
#include "src/dev/step_test_scenes.h"

namespace {

using engine::Key;
using engine::Vector2;
using game::StepTestBody;

constexpr double TICK = 1.0 / 60.0;

// The key goes through the Input singleton as a real press would and stays held until a matching
// call with false. The physical code is set to the same key, since the constructor is given only
// the key and its state.
void key(Key k, bool pressed) {
    engine::InputEventKey event(k, pressed);
    event.physical_keycode = k;
    engine::Input::get().parse_input_event(event);
}

class StepTestBodyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Input is shared by the whole process, so a key left held when an assertion ends a test
        // early would otherwise steer the next one.
        engine::Input::get().reset();
        game::StepTestScenes::register_scenes(tree);
        tree.get_root()->add_child(tree.instantiate(game::StepTestScenes::CHARACTER_BODY));
        body = dynamic_cast<StepTestBody*>(tree.get_root()->find_child("StepTestBody", true));
        ASSERT_NE(body, nullptr);
    }
    void TearDown() override { engine::Input::get().reset(); }
    // Ticks until the current step ends; the seconds it took.
    double finish_step() {
        // The cap of 600 ticks, ten seconds, makes a step that never ends fail on its duration
        // instead of hanging the run. A body at rest gives 0, and the tick that started the step
        // is not counted.
        int ticks = 0;
        while (body->moving && ticks < 600) {
            tree.step(TICK);
            ++ticks;
        }
        return ticks * TICK;
    }
    [[nodiscard]] std::string animation() const {
        return dynamic_cast<engine::AnimatedSprite2D*>(body->find_child("sprite", false))->get_animation();
    }

    engine::SceneTree tree;
    StepTestBody* body = nullptr;
};

TEST_F(StepTestBodyTest, TheFirstHeldKeyInKeypadOrderWinsAndDiagonalsFaceSideways) {
    // In {KP_8, KP_9} and {KP_3, KP_1} the key pressed first loses, so the order of pressing does
    // not decide.
    const struct {
        std::vector<Key> held;
        Vector2 step;
        const char* facing;
    } cases[] = {
        {{Key::KP_7, Key::KP_8}, {-32, -32}, "left"},
        {{Key::KP_8, Key::KP_9}, {32, -32}, "right"},
        {{Key::KP_3, Key::KP_1}, {-32, 32}, "left"},
        {{Key::KP_8, Key::KP_2}, {0, -32}, "up"},
        {{Key::KP_6, Key::KP_4}, {-32, 0}, "left"},
        {{Key::KP_2}, {0, 32}, "down"},
        {{Key::KP_6}, {32, 0}, "right"},
    };
    for (const auto& c : cases) {
        // The cases share one body, so each step is measured from where the last one ended.
        const Vector2 from = body->get_global_position();
        for (Key k : c.held) key(k, true);
        tree.step(TICK);
        for (Key k : c.held) key(k, false);
        ASSERT_TRUE(body->moving);
        EXPECT_EQ(body->target_position, from + c.step);
        EXPECT_EQ(body->last_direction, c.facing);
        EXPECT_EQ(animation(), std::string("walk_") + c.facing);
        finish_step();
        EXPECT_EQ(body->get_global_position(), from + c.step) << "ends exactly on its target";
        EXPECT_EQ(animation(), std::string("idle_") + c.facing);
    }
}

TEST_F(StepTestBodyTest, StepsTakeTheirLengthOverTheSpeedAndHeldKeysRestAOneTickIdle) {
    key(Key::KP_6, true);
    tree.step(TICK);
    // 32 pixels at 40 a second take 0.8 s, 48 ticks; two ticks of slack cover the uncounted
    // starting tick and rounding.
    EXPECT_NEAR(finish_step(), 32.0 / 40.0, 2 * TICK);
    tree.step(TICK);  // the one idle tick between held steps
    EXPECT_TRUE(body->moving) << "the held key starts the next step";
    key(Key::KP_6, false);
    finish_step();

    key(Key::KP_3, true);
    tree.step(TICK);
    key(Key::KP_3, false);
    // The diagonal is about 45.25 pixels long, so at the same speed it takes about 1.13 s, 68
    // ticks.
    EXPECT_NEAR(finish_step(), 32.0 * std::sqrt(2.0) / 40.0, 2 * TICK);
}

TEST_F(StepTestBodyTest, AKeyPressedDuringAStepIsForgottenAndOffGridStartsStayOffGrid) {
    body->set_global_position({305.5f, 223.25f});
    body->target_position = body->get_global_position();
    key(Key::KP_2, true);
    tree.step(TICK);
    key(Key::KP_2, false);
    key(Key::KP_4, true);  // pressed and let go mid-step
    tree.step(TICK);
    key(Key::KP_4, false);
    finish_step();
    // This idle tick would start a step west if the body had remembered the released key.
    tree.step(TICK);
    EXPECT_FALSE(body->moving);
    // 223.25 + 32 = 255.25, which a float holds exactly, so the comparison needs no tolerance.
    EXPECT_EQ(body->get_global_position(), Vector2(305.5f, 255.25f));
}

}  // namespace
