// The mouse standing in for finger 0: which events turn into touches and which pass.

#include <gtest/gtest.h>

#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputEventScreenDrag.h"
#include "engine/input/InputEventScreenTouch.h"
#include "engine/input/MouseAsTouch.h"

namespace engine {
namespace {

InputEventMouseMotion motion_to(Vector2 at) {
    InputEventMouseMotion motion;
    motion.position = at;
    return motion;
}

TEST(MouseAsTouch, TheLeftButtonIsFingerZeroAndDragsOnlyWhileHeld) {
    MouseAsTouch bridge;
    EXPECT_EQ(bridge.convert(motion_to({5, 5})), nullptr);  // hovering stays a pointer move
    EXPECT_EQ(bridge.convert(InputEventMouseButton(MouseButton::LEFT, false, {5, 5})), nullptr);  // nothing to lift
    EXPECT_EQ(bridge.convert(InputEventMouseButton(MouseButton::RIGHT, true, {5, 5})), nullptr);

    auto down = bridge.convert(InputEventMouseButton(MouseButton::LEFT, true, {10, 20}));
    auto* touch = dynamic_cast<InputEventScreenTouch*>(down.get());
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->index, 0);
    EXPECT_TRUE(touch->pressed);
    EXPECT_EQ(touch->position, (Vector2{10, 20}));

    auto moved = bridge.convert(motion_to({30, 40}));
    auto* drag = dynamic_cast<InputEventScreenDrag*>(moved.get());
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->index, 0);
    EXPECT_EQ(drag->position, (Vector2{30, 40}));

    auto up = bridge.convert(InputEventMouseButton(MouseButton::LEFT, false, {30, 40}));
    auto* lift = dynamic_cast<InputEventScreenTouch*>(up.get());
    ASSERT_NE(lift, nullptr);
    EXPECT_FALSE(lift->pressed);
    EXPECT_EQ(bridge.convert(motion_to({50, 50})), nullptr);  // lifted: moves are the pointer's again
}

}  // namespace
}  // namespace engine
