#include <gtest/gtest.h>

#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/input/InputEventAction.h"
#include "engine/input/InputEventCodec.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputEventMouseWheel.h"
#include "engine/input/InputEventScreenTouch.h"
#include "engine/input/InputMap.h"

using namespace engine;

namespace {
InputEventKey key(Key k, bool pressed, std::uint8_t mods = MOD_NONE) {
    InputEventKey e(k, pressed, mods);
    e.physical_keycode = k;
    return e;
}

// A fresh map with a few game actions stored as the project's defaults, and
// the input state following a tree.
struct InputTest : ::testing::Test {
    void SetUp() override {
        map.reset();
        input.reset();
        for (auto [name, k] : {std::pair{"move_up", Key::W}, {"move_down", Key::S}, {"move_left", Key::A},
                               {"move_right", Key::D}, {"sprint", Key::SHIFT}, {"sit", Key::X}})
            map.add_action(name), map.action_add_event(name, key(k, true));
        map.action_add_event("move_up", key(Key::UP, true));
        map.add_action("toggle_chat");
        map.action_add_event("toggle_chat", InputEventKey(Key::ENTER, true, MOD_NONE));
        map.add_action("zoom_in");
        map.action_add_event("zoom_in", InputEventMouseWheel({0, 1}));
        map.add_action("attack");
        map.action_add_event("attack", InputEventMouseButton(MouseButton::LEFT, true));
        map.add_action("touch_walk");
        map.action_add_event("touch_walk", InputEventScreenTouch(-1, true));
        map.set_defaults_from_current();
        input.attach(tree);
    }
    void TearDown() override {
        input.reset();
        map.reset();
    }
    void push(InputEvent&& event) { tree.push_input(event); }

    InputMap& map = InputMap::get();
    Input& input = Input::get();
    SceneTree tree;
};

struct Listener : Node {
    Listener() { set_process_unhandled_input(true); }
    void _unhandled_input(InputEvent& event) override {
        if (InputMap::get().event_is_action_pressed(event, "sit")) {
            ++sits;
            saw_state = Input::get().is_action_pressed("sit");
        }
    }
    int sits = 0;
    bool saw_state = false;
};
}  // namespace

TEST_F(InputTest, PressedJustPressedAndJustReleasedFollowFrames) {
    push(key(Key::W, true));
    EXPECT_TRUE(input.is_action_pressed("move_up"));
    EXPECT_TRUE(input.is_action_just_pressed("move_up"));
    tree.step(1.0 / 60.0);
    EXPECT_TRUE(input.is_action_pressed("move_up"));
    EXPECT_FALSE(input.is_action_just_pressed("move_up"));
    push(key(Key::W, false));
    EXPECT_FALSE(input.is_action_pressed("move_up"));
    EXPECT_TRUE(input.is_action_just_released("move_up"));
    tree.step(1.0 / 60.0);
    EXPECT_FALSE(input.is_action_just_released("move_up"));
}

TEST_F(InputTest, TwoKeysOfOneActionAndEchoes) {
    push(key(Key::W, true));
    push(key(Key::UP, true));
    push(key(Key::W, false));
    EXPECT_TRUE(input.is_action_pressed("move_up"));  // Up still holds it
    EXPECT_FALSE(input.is_action_just_released("move_up"));
    InputEventKey echo = key(Key::UP, true);
    echo.echo = true;
    EXPECT_FALSE(map.event_is_action_pressed(echo, "move_up"));
    EXPECT_TRUE(map.event_is_action_pressed(echo, "move_up", true));
    push(key(Key::UP, false));
    EXPECT_FALSE(input.is_action_pressed("move_up"));
}

TEST_F(InputTest, ModifiersMayBeHeldButReleasesAlwaysLetGo) {
    push(key(Key::SHIFT, true, MOD_SHIFT));
    push(key(Key::D, true, MOD_SHIFT));  // running right
    EXPECT_TRUE(input.is_action_pressed("sprint"));
    EXPECT_TRUE(input.is_action_pressed("move_right"));
    EXPECT_FALSE(map.event_is_action(key(Key::D, true, MOD_SHIFT), "move_right", true));  // exact asks more
    push(key(Key::SHIFT, false));
    push(key(Key::D, false));
    EXPECT_FALSE(input.is_action_pressed("move_right"));
    // A binding that needs Ctrl does not fire without it.
    map.add_action("save");
    map.action_add_event("save", InputEventKey(Key::S, true, MOD_CTRL));
    EXPECT_FALSE(map.event_is_action(key(Key::S, true), "save"));
    EXPECT_TRUE(map.event_is_action(key(Key::S, true, MOD_CTRL | MOD_SHIFT), "save"));
}

TEST_F(InputTest, RemapAtRunTimeAndReloadDefaults) {
    map.action_erase_events("sit");
    map.action_add_event("sit", key(Key::C, true));
    EXPECT_FALSE(map.event_is_action(key(Key::X, true), "sit"));
    push(key(Key::C, true));
    EXPECT_TRUE(input.is_action_pressed("sit"));
    // Remapped while held: the release still lets go.
    map.action_erase_events("sit");
    push(key(Key::C, false));
    EXPECT_FALSE(input.is_action_pressed("sit"));

    map.erase_action("move_left");
    map.add_action("custom");
    map.load_defaults();
    EXPECT_TRUE(map.event_is_action(key(Key::X, true), "sit"));
    EXPECT_FALSE(map.event_is_action(key(Key::C, true), "sit"));
    EXPECT_TRUE(map.has_action("move_left"));
    EXPECT_FALSE(map.has_action("custom"));
    EXPECT_EQ(map.get_actions().front(), "ui_accept");  // the engine's own actions come first
}

TEST_F(InputTest, LogicalAndPhysicalBindings) {
    map.add_action("by_position");
    InputEventKey physical;
    physical.physical_keycode = Key::Z;  // the key at Z's place, whatever the layout prints on it
    map.action_add_event("by_position", physical);
    InputEventKey german_y(Key::Y, true);
    german_y.physical_keycode = Key::Z;
    EXPECT_TRUE(map.event_is_action(german_y, "by_position"));
    InputEventKey logical_z(Key::Z, true);
    logical_z.physical_keycode = Key::Y;
    EXPECT_FALSE(map.event_is_action(logical_z, "by_position"));
    EXPECT_EQ(physical.as_text(), "Z (Physical)");
    EXPECT_EQ(InputEventKey(Key::TAB, true, MOD_CTRL | MOD_SHIFT).as_text(), "Ctrl+Shift+Tab");
    EXPECT_EQ(InputEventKey(Key::SHIFT, true, MOD_SHIFT).as_text(), "Shift");
}

TEST_F(InputTest, StrengthAndVectorWithDeadzone) {
    push(key(Key::D, true));
    push(key(Key::S, true));
    Vector2 v = input.get_vector("move_left", "move_right", "move_up", "move_down");
    EXPECT_NEAR(v.x, 0.7071f, 1e-3);
    EXPECT_NEAR(v.y, 0.7071f, 1e-3);
    EXPECT_FLOAT_EQ(input.get_axis("move_left", "move_right"), 1.0f);
    push(InputEventAction("move_left", true, 0.3f));  // under the 0.5 deadzone
    EXPECT_FALSE(input.is_action_pressed("move_left"));
    EXPECT_FLOAT_EQ(input.get_action_raw_strength("move_left"), 0.3f);
    EXPECT_FLOAT_EQ(input.get_action_strength("move_left"), 0.0f);
    push(key(Key::D, false));
    push(key(Key::S, false));
    push(InputEventAction("move_left", false));
    input.action_press("move_right", 0.75f);
    v = input.get_vector("move_left", "move_right", "move_up", "move_down");
    EXPECT_NEAR(v.x, 0.5f, 1e-5);  // (0.75 - 0.5) / (1 - 0.5)
    EXPECT_EQ(input.get_vector("move_left", "move_right", "move_up", "move_down", 0.8f), Vector2());
}

TEST_F(InputTest, MouseWheelAndTouch) {
    push(InputEventMouseButton(MouseButton::LEFT, true, {10, 20}));
    EXPECT_TRUE(input.is_action_pressed("attack"));
    EXPECT_TRUE(input.is_mouse_button_pressed(MouseButton::LEFT));
    EXPECT_EQ(input.get_mouse_position(), Vector2(10, 20));
    push(InputEventMouseButton(MouseButton::LEFT, false, {10, 20}));
    EXPECT_FALSE(input.is_action_pressed("attack"));
    InputEventMouseMotion motion;
    motion.position = {50, 60};
    push(std::move(motion));
    EXPECT_EQ(input.get_mouse_position(), Vector2(50, 60));

    push(InputEventMouseWheel({0, 1}));
    EXPECT_TRUE(input.is_action_just_pressed("zoom_in"));
    EXPECT_TRUE(input.is_action_just_released("zoom_in"));
    EXPECT_FALSE(input.is_action_pressed("zoom_in"));
    EXPECT_FALSE(map.event_is_action(InputEventMouseWheel({0, -1}), "zoom_in"));

    push(InputEventScreenTouch(0, true));
    push(InputEventScreenTouch(1, true));
    push(InputEventScreenTouch(0, false));
    EXPECT_TRUE(input.is_action_pressed("touch_walk"));  // the second finger still holds it
    push(InputEventScreenTouch(1, false));
    EXPECT_FALSE(input.is_action_pressed("touch_walk"));
}

TEST_F(InputTest, NodesSeeTheUpdatedStateAndReleaseAllLetsGo) {
    auto* listener = tree.get_root()->add_new<Listener>();
    push(key(Key::X, true));
    EXPECT_EQ(listener->sits, 1);
    EXPECT_TRUE(listener->saw_state);
    push(key(Key::W, true));
    input.release_all();
    EXPECT_FALSE(input.is_action_pressed("move_up"));
    EXPECT_FALSE(input.is_key_pressed(Key::W));
    EXPECT_TRUE(input.is_action_just_released("sit"));
}

TEST_F(InputTest, MapRecordRoundTripAndBadEntries) {
    Value record = map.to_value();
    map.load_from_value(Value::object());
    EXPECT_TRUE(map.get_actions().empty());
    map.load_from_value(record);
    EXPECT_EQ(map.to_value(), record);

    MessageCapture capture;
    map.load_from_value(Value::parse(R"({"actions": [
        {"name": "ok", "events": [{"type": "key", "keycode": 88, "shift": true},
                                  {"type": "key", "keycode": -5},
                                  {"type": "key"},
                                  {"type": "joystick"},
                                  {"type": "mouse_button", "button": 99}]},
        {"events": []}]})"));
    EXPECT_EQ(map.get_actions(), std::vector<std::string>{"ok"});
    ASSERT_EQ(map.action_get_events("ok").size(), 1u);
    EXPECT_TRUE(map.event_is_action(InputEventKey(Key::X, true, MOD_SHIFT), "ok"));
    EXPECT_EQ(capture.warnings().size(), 5u);
    // Duplicates are refused, and so is binding a kind that cannot be bound.
    EXPECT_FALSE(map.action_add_event("ok", InputEventKey(Key::X, true, MOD_SHIFT)));
    EXPECT_FALSE(map.action_add_event("ok", InputEventMouseMotion()));
    EXPECT_FALSE(map.action_add_event("missing", InputEventKey(Key::X, true)));
}

TEST(Key, NamesRoundTrip) {
    for (Key k : {Key::A, Key::KEY_7, Key::ESCAPE, Key::F1, Key::F12, Key::F24, Key::KP_0, Key::KP_9, Key::PAGE_DOWN,
                  Key::SPACE, Key::COMMA})
        EXPECT_EQ(key_from_name(key_name(k)), k) << key_name(k);
    EXPECT_EQ(key_from_name("escape"), Key::ESCAPE);
    EXPECT_EQ(key_from_name("f"), Key::F);
    EXPECT_EQ(key_from_name("F0"), Key::NONE);
    EXPECT_EQ(key_from_name("F25"), Key::NONE);
    EXPECT_EQ(key_from_name("Kp 10"), Key::NONE);
    EXPECT_EQ(key_from_name("Nonsense"), Key::NONE);
}
