// The touch layer: its landscape geometry, the chat box it leaves, the zoom pair beside the
// minimap, and the stick and held buttons driven by injected fingers over a real HUD.

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputEventAction.h"
#include "engine/input/InputEventScreenDrag.h"
#include "engine/input/InputEventScreenTouch.h"
#include "engine/io/ProjectSettings.h"
#include "engine/ui/BaseButton.h"
#include "engine/ui/Label.h"
#include "src/ui/hud/touch_action_button.h"
#include "src/ui/hud/touch_controls.h"
#include "src/ui/hud/touch_joystick.h"
#include "tests/src/ui/hud/hud_test_kit.h"

namespace {

using engine::Vector2;
using game::TouchControls;
using game::TouchJoystick;

TEST(TouchControls, ArcCentresFromTheBottomRightCorner) {
    // Offsets from the bottom right corner, so negative means left and up. The first is the main
    // button; the next five lie 160 from its centre and the last seven 247, so moving the main
    // button moves both arcs. For the second entry, -281.44 + 123 and -124.73 + 147 give (-158.44,
    // 22.27), which is 160 long.
    const Vector2 expected[] = {{-123.00f, -147.00f}, {-281.44f, -124.73f}, {-275.17f, -196.44f}, {-238.09f, -258.15f},
                                {-177.72f, -297.35f}, {-106.28f, -306.12f}, {-369.06f, -125.47f}, {-364.90f, -196.95f},
                                {-340.41f, -264.23f}, {-297.66f, -321.66f}, {-240.23f, -364.41f}, {-172.95f, -388.90f},
                                {-101.47f, -393.06f}};
    const std::vector<Vector2> centres = TouchControls::arc_centres();
    ASSERT_EQ(centres.size(), std::size(expected));
    for (std::size_t i = 0; i < centres.size(); ++i) {
        SCOPED_TRACE(i);
        // The expected values are rounded to two decimals, so half of the last digit is the
        // tightest fair tolerance.
        EXPECT_NEAR(centres[i].x, expected[i].x, 0.005);
        EXPECT_NEAR(centres[i].y, expected[i].y, 0.005);
    }
}

TEST(TouchControls, ChatBoxKeepsAPositiveHalfWidthOnNarrowScreens) {
    struct Row {
        float width, desktop_half, half;
    };
    // The half width is half the screen less 414, at most the desktop value: 1000 gives 500 - 414
    // = 86, and 1920 gives 546, cut to 270. Below zero, as at 827, it becomes 120 instead, or half
    // the screen where that is less, so 200 gives 100.
    const Row rows[] = {{1920, 270, 270}, {1000, 270, 86}, {828, 270, 0}, {827, 270, 120}, {600, 270, 120},
                        {200, 270, 100}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        const auto [half, bottom] = TouchControls::chat_box({row.width, 720}, row.desktop_half);
        EXPECT_FLOAT_EQ(half, row.half);
        EXPECT_EQ(bottom, TouchControls::LANDSCAPE_CHAT_BOTTOM);
    }
}

TEST(TouchControls, PortraitOnlyWhenTallerThanWide) {
    EXPECT_TRUE(TouchControls::is_portrait({720, 1280}));
    // A square screen counts as landscape, so the comparison has to be strict.
    EXPECT_FALSE(TouchControls::is_portrait({800, 800}));
    EXPECT_FALSE(TouchControls::is_portrait({1280, 720}));
}

// A HUD on a touch device: the force-touch setting is on before the HUD starts.
class TouchHud : public hud_test::HudFixture {
protected:
    void add_services() override {
        engine::ProjectSettings::get().set_setting(TouchControls::FORCE_TOUCH_SETTING, true);
        // Input is one object for the whole process, so actions still held from another test are
        // dropped first. It is then attached to this tree, so that pushed touches and the queries
        // about held actions meet in the same place.
        engine::Input::get().reset();
        engine::Input::get().attach(*tree);
        // Keeps just the action events that pass through the tree. An action held directly in
        // Input leaves no trace here, which is how the tests tell the buttons from the stick.
        tree->input_event_received.connect([this](engine::InputEvent* event) {
            if (auto* action = dynamic_cast<engine::InputEventAction*>(event))
                actions.push_back(action->action + (action->pressed ? " down" : " up"));
        });
    }
    // Held input and the setting are cleared before the base class takes the HUD down, so the next
    // fixture starts without either.
    void TearDown() override {
        engine::Input::get().reset();
        engine::ProjectSettings::get().set_setting(TouchControls::FORCE_TOUCH_SETTING, false);
        HudFixture::TearDown();
    }
    TouchControls* layer() const { return node<TouchControls>("Control/TouchControls"); }
    TouchJoystick* stick() const { return layer()->joystick; }
    Vector2 stick_centre() const {
        const engine::Rect2 r = stick()->get_global_rect();
        return r.position + r.size * 0.5f;
    }
    // Returns whether something in the HUD took the touch. False means it went through to the
    // world beneath.
    bool touch(int index, bool pressed, Vector2 at) {
        engine::InputEventScreenTouch event(index, pressed, at);
        tree->push_input(event);
        return event.is_handled();
    }
    void drag(int index, Vector2 at) {
        engine::InputEventScreenDrag event;
        event.index = index;
        event.position = at;
        tree->push_input(event);
    }
    // Counts the direction actions held right now. The stick must keep this at 0 or 1, because
    // each diagonal has an action of its own rather than two straight ones together.
    int held_moves() const {
        int n = 0;
        for (const auto& row : TouchJoystick::DIRECTION_ACTIONS) n += engine::Input::get().is_action_pressed(row.action);
        return n;
    }
    // Screen y grows downwards, so 90 degrees points south and -90 north.
    static Vector2 at_angle(float degrees, float length) {
        return Vector2::from_angle(degrees * std::numbers::pi_v<float> / 180.0f) * length;
    }
    // Lays out for a screen 720 wide: the first rectangle takes the hotbar row, and the second,
    // starting where the first ends, takes the action buttons. The calls that follow need a step()
    // before positions are read.
    void portrait() { layer()->layout_portrait({0, 1230, 720, 88}, {0, 1318, 720, 220}); }

    std::vector<std::string> actions;
};

TEST_F(TouchHud, TheLayerTakesTheHotbarButtonsInTheHudsOrder) {
    ASSERT_NE(layer(), nullptr);
    ASSERT_EQ(layer()->hotbar_buttons.size(), 13u);
    EXPECT_EQ(layer()->hotbar_buttons[0]->get_name(), "LeftHandAttack");
    EXPECT_EQ(layer()->hotbar_buttons[6]->get_name(), "ProfessionSkill");
    EXPECT_EQ(layer()->hotbar_buttons[12]->get_name(), "Slot12");
    // The buttons now belong to the touch layer, so the bar they came from must not be drawn as
    // well.
    EXPECT_FALSE(node("Control/SkillBar")->is_visible());
    const engine::Rect2 main = layer()->hotbar_buttons[0]->get_global_rect();
    EXPECT_EQ(main.size, (Vector2{144, 144}));
    // The first arc offset applied to a 1280 by 720 view, with the button's centre, not its
    // corner, on that point.
    EXPECT_EQ(main.position + main.size * 0.5f, (Vector2{1280 - 123, 720 - 147}));
    for (const auto& button : layer()->hotbar_buttons) {
        SCOPED_TRACE(button->get_name());
        // Without a focus mode a tap cannot take keyboard focus away from another control.
        EXPECT_EQ(button->get_focus_mode(), engine::Control::FocusMode::NONE);
        if (auto* key = button->get_node_as<engine::Label>("HotkeyLabel")) {
            EXPECT_FALSE(key->is_visible());
        }
    }
    EXPECT_EQ(stick_centre(), (Vector2{180, 720 - 193}));
}

TEST_F(TouchHud, LandscapeHidesTheActionButtonsAndPortraitShowsThemInAGrid) {
    for (auto* button : layer()->move_buttons) EXPECT_FALSE(button->is_visible());
    portrait();
    step();
    // Two columns and two rows with 90 between their origins, filled row by row. The first row
    // starts at 1343, 25 below the top of the area at 1318.
    const Vector2 origins[] = {{534, 1343}, {624, 1343}, {534, 1433}, {624, 1433}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(layer()->move_buttons[i]->get_name());
        EXPECT_TRUE(layer()->move_buttons[i]->is_visible());
        EXPECT_EQ(layer()->move_buttons[i]->get_global_rect().position, origins[i]);
    }
    EXPECT_EQ(layer()->move_buttons[0]->get_name(), "MoveSprint");
    // The main button sits at the row's centre, six buttons on each side.
    const engine::Rect2 main = layer()->hotbar_buttons[0]->get_global_rect();
    // 360 is half of 720, and 1274 is the row's top at 1230 plus half its height of 88.
    EXPECT_EQ(main.position + main.size * 0.5f, (Vector2{360, 1274}));
    EXPECT_EQ(layer()->hotbar_buttons[1]->get_global_rect().position.x, 8);
}

TEST_F(TouchHud, APortraitRowOnANarrowScreenStaysOnScreen) {
    // Same layout with 120 less width. All 13 buttons have to fit between 0 and 600, the width
    // passed in, and not the 1280 of the view.
    layer()->layout_portrait({0, 1230, 600, 88}, {0, 1318, 600, 220});
    step();
    for (const auto& button : layer()->hotbar_buttons) {
        SCOPED_TRACE(button->get_name());
        const engine::Rect2 r = button->get_global_rect();
        EXPECT_GE(r.position.x, 0);
        EXPECT_LE(r.end().x, 600);
    }
}

TEST_F(TouchHud, TheZoomPairSitsUnderTheMinimapOrAtFifty) {
    auto top_of = [this](engine::Control* c) { return c->get_global_rect().position.y; };
    // The minimap at its first-opening place, the top right: the pair goes 8 px under it.
    auto* minimap = node("Control/Minimap");
    minimap->set_global_position({1280 - 220, 20});
    step();
    // Taken from the minimap's real bottom edge after the step, so the test holds whatever height
    // the minimap has.
    const float under = minimap->get_global_rect().end().y + 8;
    EXPECT_EQ(top_of(layer()->zoom_in), under);
    EXPECT_EQ(top_of(layer()->zoom_out), under + 48);
    EXPECT_EQ(layer()->zoom_in->get_global_rect().position.x + 20, 1280 - 28);
    // Once the minimap is hidden it no longer counts as an anchor, and the pair goes to the fixed
    // height of 50. The second button keeps its distance of 48 in both places.
    node("Control/Minimap")->hide();
    step();
    EXPECT_EQ(top_of(layer()->zoom_in), 50);
    EXPECT_EQ(top_of(layer()->zoom_out), 98);
}

TEST_F(TouchHud, TheStickSteersEightWaysOutsideTheDeadZone) {
    struct Row {
        float degrees, length;
        const char* direction;
    };
    // Lengths 29 and 31 lie on either side of the dead zone's edge. Each direction covers 45
    // degrees, so the borders fall at 22.5 and 67.5: 20 is E, 25 and 65 are SE, 70 is S. 170 and
    // -170 must both give W, across the jump from 180 to -180.
    const Row rows[] = {{0, 29, ""},     {0, 31, "E"},    {20, 60, "E"},   {25, 60, "SE"},  {65, 60, "SE"},
                        {70, 60, "S"},   {-30, 60, "NE"}, {-90, 60, "N"},  {170, 60, "W"},  {-170, 60, "W"},
                        {135, 60, "SW"}, {-135, 60, "NW"}};
    const Vector2 c = stick_centre();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.degrees);
        SCOPED_TRACE(row.length);
        // Each row is a full press, drag and release, so no direction carries over into the next
        // one.
        ASSERT_TRUE(touch(0, true, c));
        drag(0, c + at_angle(row.degrees, row.length));
        EXPECT_EQ(stick()->direction(), row.direction);
        const std::string_view action = TouchJoystick::action_of(row.direction);
        EXPECT_EQ(held_moves(), action.empty() ? 0 : 1);
        if (!action.empty()) {
            EXPECT_TRUE(engine::Input::get().is_action_pressed(action));
        }
        // Letting go must release the action and bring the knob back to the centre, or the
        // character would walk on.
        touch(0, false, c);
        EXPECT_EQ(held_moves(), 0);
        EXPECT_EQ(stick()->knob_offset(), (Vector2{}));
    }
}

TEST_F(TouchHud, APressInTheSquaresCornerStartsNothingAndReachesNothingBeneath) {
    const engine::Rect2 r = stick()->get_global_rect();
    // The corner is inside the control's square but outside the round stick. The touch is taken,
    // so nothing below reacts to it, yet no finger is assigned and the index stays -1.
    EXPECT_TRUE(touch(0, true, r.position + Vector2{4, 4}));
    EXPECT_EQ(stick()->touch_index(), -1);
    EXPECT_TRUE(touch(0, false, r.position + Vector2{4, 4}));
    EXPECT_EQ(held_moves(), 0);
    // Beside the square the touch is the world's.
    EXPECT_FALSE(touch(0, true, r.end() + Vector2{300, -100}));
    touch(0, false, r.end() + Vector2{300, -100});
}

TEST_F(TouchHud, ADragFarOutsideKeepsTheKnobOnTheRimAndSteering) {
    const Vector2 c = stick_centre();
    touch(0, true, c);
    drag(0, c + Vector2{600, 0});
    // The finger is 600 away while the knob stops at 100. The direction still follows the finger,
    // so sliding off the stick does not stop the movement.
    EXPECT_EQ(stick()->knob_offset(), (Vector2{100, 0}));
    EXPECT_TRUE(engine::Input::get().is_action_pressed("move_right"));
    // From E to SE in one step: one action let go, the other held, never two.
    drag(0, c + at_angle(45, 400));
    EXPECT_FALSE(engine::Input::get().is_action_pressed("move_right"));
    EXPECT_TRUE(engine::Input::get().is_action_pressed("move_down_right"));
    EXPECT_EQ(held_moves(), 1);
    // On a diagonal the offset is computed from rounded sines, so its length is compared with a
    // tolerance.
    EXPECT_NEAR(stick()->knob_offset().length(), 100, 0.01);
}

TEST_F(TouchHud, TwoFingersWorkAtOnceAndEachLetsGoOnItsOwn) {
    portrait();
    step();
    const Vector2 c = stick_centre();
    // The rectangle is read after the portrait layout and a step, because in landscape the sprint
    // button is hidden.
    const engine::Rect2 sprint = layer()->move_buttons[0]->get_global_rect();
    const Vector2 on_sprint = sprint.position + sprint.size * 0.5f;
    touch(0, true, c);
    drag(0, c + Vector2{0, -80});
    EXPECT_TRUE(touch(1, true, on_sprint));
    EXPECT_TRUE(engine::Input::get().is_action_pressed("move_up"));
    EXPECT_TRUE(engine::Input::get().is_action_pressed("sprint"));
    EXPECT_TRUE(layer()->move_buttons[0]->is_pressed());
    // A press of the other finger on the stick starts nothing there.
    touch(2, true, c);
    touch(2, false, c);
    EXPECT_TRUE(engine::Input::get().is_action_pressed("move_up"));
    touch(1, false, on_sprint);
    EXPECT_FALSE(engine::Input::get().is_action_pressed("sprint"));
    EXPECT_FALSE(layer()->move_buttons[0]->is_pressed());
    EXPECT_TRUE(engine::Input::get().is_action_pressed("move_up"));
    touch(0, false, c);
    EXPECT_FALSE(engine::Input::get().is_action_pressed("move_up"));
    // Just sprint shows up in the stream: the stick holds its actions in Input without sending
    // action events, while the button sends both.
    EXPECT_EQ(actions, (std::vector<std::string>{"sprint down", "sprint up"}));
}

TEST_F(TouchHud, HidingTheLayerLetsTheStickAndAHeldButtonGo) {
    portrait();
    step();
    const Vector2 c = stick_centre();
    const engine::Rect2 jump = layer()->move_buttons[3]->get_global_rect();
    touch(0, true, c);
    drag(0, c + Vector2{80, 0});
    touch(1, true, jump.position + jump.size * 0.5f);
    EXPECT_TRUE(engine::Input::get().is_action_pressed("jump"));
    // Both fingers are still down and no release will reach a hidden layer, so hiding has to let
    // everything go itself. Otherwise the actions would stay held.
    layer()->hide();
    EXPECT_EQ(held_moves(), 0);
    EXPECT_FALSE(engine::Input::get().is_action_pressed("jump"));
    EXPECT_EQ(stick()->touch_index(), -1);
    // The HUD's hotkeys get both the press and the release in the input stream.
    EXPECT_EQ(actions, (std::vector<std::string>{"jump down", "jump up"}));
}

TEST_F(TouchHud, TheChatNarrowsBetweenTheThumbControls) {
    step();
    const engine::Rect2 chat = node("Control/ChatPanel")->get_global_rect();
    // The chat_box rule on the real HUD: half of 1280 less 414 leaves 226 on each side of the
    // centre, so the panel is 452 wide and ends 20 above the bottom edge.
    EXPECT_FLOAT_EQ(chat.size.x, 2 * (640 - 414));
    EXPECT_FLOAT_EQ(chat.end().y, 720 - 20);
}

}  // namespace
