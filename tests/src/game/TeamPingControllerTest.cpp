// The team-ping gesture through the real game scene against the stand-in world:
// keys and the pointer go through the tree's input path, the ping request is read
// by the server, and pings and refusals the server sends come back as markers and
// game-log lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/Input.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputMap.h"
#include "engine/platform/FakeWindowControl.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gui.h"
#include "src/entities/local_player.h"
#include "src/stores/team_pings.h"
#include "src/game/team_ping_controller.h"
#include "src/ui/components/team_ping_visual.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/minimap_ping_source.h"
#include "src/ui/overlays/team_ping_wheel.h"
#include "src/ui/overlays/team_ping_world_overlay.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::MouseButton;
using engine::Value;
using engine::Vector2;

// A minimap that answers the tile (3, 4) on the floor it shows (2) anywhere on it
// but its one button.
class StandInMinimap : public engine::Control, public game::MinimapPingSource {
public:
    // The button covers 4 to 28 on both axes of the 160 x 160 map, so the map's centre at (80, 80)
    // lies well clear of it and a press there is a press on the map.
    StandInMinimap() : engine::Control("StandInMinimap") {
        set_position({700, 20});
        set_size({160, 160});
        button = add_new<engine::Button>("ZoomIn");
        button->set_position({4, 4});
        button->set_size({24, 24});
    }
    [[nodiscard]] std::optional<game::PingTarget> get_ping_target_at_screen(Vector2 at) const override {
        // No target is given off the map or over the button. That empty answer is what leaves a
        // press on the button to the button instead of opening the wheel.
        if (!get_global_rect().has_point(at) || button->get_global_rect().has_point(at)) return std::nullopt;
        // The store is used without a check, so it has to be registered before a gesture asks for
        // a target; the fixture's SetUp does that.
        const game::TeamPings* pings = game::TeamPings::get();
        game::PingTarget target;
        target.context = pings->get_current_context();
        target.x = 3;
        target.y = 4;
        target.z = 2;
        return target;
    }
    // Not owned here: it points at the child made in the constructor, and is open so that a test
    // can aim at it and count its clicks.
    engine::Button* button = nullptr;
};

class TeamPingGesture : public testfixture::GameSceneFixture {
protected:
    // The ping store, the window and the input state are in place before the scene is entered, so
    // the scene finds them from its first frame. The pointers to its nodes are taken only after it
    // has settled.
    void SetUp() override {
        GameSceneFixture::SetUp();
        pings = tree->add_autoload_new<game::TeamPings>("TeamPings");
        global->set_window(&window);
        engine::Input::get().attach(*tree);
        auto& map = engine::InputMap::get();
        // The input map is shared by the whole process, so the action may be left over from an
        // earlier test. It is added only when missing, then stripped of its events, which leaves G
        // as its one binding in either case.
        if (!map.has_action(game::TeamPings::ACTION)) map.add_action(game::TeamPings::ACTION);
        map.action_erase_events(game::TeamPings::ACTION);
        map.action_add_event(game::TeamPings::ACTION, engine::InputEventKey(engine::Key::G, true));
        ASSERT_TRUE(spawn());
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        settle(3);
        controller = scene->team_ping_controller();
        ASSERT_NE(controller, nullptr);
        hud = dynamic_cast<game::HUD*>(scene->get_node("UI/HUD"));
        ASSERT_NE(hud, nullptr);
    }
    void TearDown() override {
        // The input object outlives the test but was attached to this test's tree, so it is reset
        // before the base fixture takes the world down. Tests may therefore end with G still held.
        engine::Input::get().reset();
        GameSceneFixture::TearDown();
    }

    void key(engine::Key code, bool pressed) {
        engine::InputEventKey event(code, pressed);
        tree->push_input(event);
    }
    // A mouse button at a point; true when something took the event.
    bool button(MouseButton which, bool pressed, Vector2 at) {
        // The event is a local that the tree handles during the call, so its handled flag can be
        // read straight afterwards.
        engine::InputEventMouseButton event(which, pressed, at);
        tree->push_input(event);
        return event.is_handled();
    }
    void move(Vector2 at) {
        engine::InputEventMouseMotion motion;
        motion.position = at;
        tree->push_input(motion);
    }
    // The world point of the own character's cell centre, on the screen.
    [[nodiscard]] Vector2 own_cell() const {
        // Going through the world's canvas transform keeps the point right wherever the camera
        // stands.
        return scene->world()->get_canvas_transform().xform(game::Entity::cell_centre({SPAWN_X, SPAWN_Y}));
    }
    [[nodiscard]] bool wheel_shown() const { return controller->wheel()->is_visible(); }
    // Every `team_ping` the server has read, once `expected` of them came and a while passed for more.
    std::vector<Value> sent_pings(std::size_t expected) {
        // The count runs from the start of the test, not from the last call. A failure here does
        // not stop the test, because the function returns a value, so callers check the size
        // before they index the result.
        EXPECT_TRUE(arrived("team_ping", expected)) << sent("team_ping").size() << " team pings, not " << expected;
        return sent("team_ping");
    }
    // Counts whole lines that match exactly, so a line written twice shows up as 2.
    [[nodiscard]] int log_count(const std::string& line) const {
        return static_cast<int>(std::count(hud->game_log.begin(), hud->game_log.end(), line));
    }

    // The global object keeps this address, so the window is a member and outlasts the test body
    // and TearDown.
    engine::FakeWindowControl window;
    game::TeamPings* pings = nullptr;
    game::GameRoot* scene = nullptr;
    game::TeamPingController* controller = nullptr;
    game::HUD* hud = nullptr;
};

TEST_F(TeamPingGesture, HoldingTheKeyADragDownAndTheReleaseAskForAnAssistPingOnTheTile) {
    const Vector2 at = own_cell();
    button(MouseButton::LEFT, true, at);
    EXPECT_FALSE(wheel_shown()) << "without the key a press is the world's";
    button(MouseButton::LEFT, false, at);
    key(engine::Key::G, true);
    // G stays down from here to the end of the test, so the second press below opens the wheel
    // without another key event.
    ASSERT_TRUE(button(MouseButton::LEFT, true, at));
    EXPECT_TRUE(wheel_shown());
    EXPECT_TRUE(controller->is_gesture_active());
    // The pointer has not moved yet, so no direction is chosen and a release now would cancel.
    EXPECT_EQ(controller->wheel()->caption(), engine::tr("TEAM_PING_CANCEL"));
    move(at + Vector2{0, 30});
    step(1.0 / 60.0);
    EXPECT_EQ(controller->wheel()->selected, "assist");
    EXPECT_EQ(controller->wheel()->caption(), engine::tr("TEAM_PING_ASSIST"));
    EXPECT_TRUE(button(MouseButton::LEFT, false, at + Vector2{0, 30})) << "the release is no walk";
    EXPECT_FALSE(wheel_shown());
    EXPECT_FALSE(pings->is_gesture_active());
    const std::vector<Value> sent = sent_pings(1);
    ASSERT_EQ(sent.size(), 1u);
    // The tile is the one under the press, although the release came 30 units lower.
    EXPECT_EQ(sent[0], Value({{"kind", "assist"}, {"x", SPAWN_X}, {"y", SPAWN_Y}, {"z", SPAWN_Z}, {"map_id", 1}}));

    // A release within the dead zone sends nothing.
    ASSERT_TRUE(button(MouseButton::LEFT, true, at));
    // 19 units is still inside the dead zone, where the 30 used above is outside it. The total
    // therefore stays at the one ping already sent.
    EXPECT_TRUE(button(MouseButton::LEFT, false, at + Vector2{0, 19}));
    EXPECT_EQ(sent_pings(1).size(), 1u);
}

TEST_F(TeamPingGesture, AHudWindowAndAMinimapButtonKeepTheirPressAndTheMinimapGivesItsFloor) {
    // The HUD's control takes ownership; the pointer kept here only observes. The scene must also
    // be told of the minimap, or it would not be asked for a target.
    auto* minimap = static_cast<StandInMinimap*>(hud->control()->add_child(std::make_unique<StandInMinimap>()));
    scene->set_minimap(minimap);
    auto* panel = dynamic_cast<engine::Control*>(hud->get_node("Control/PlayerStatusPanel"));
    ASSERT_NE(panel, nullptr);
    step(1.0 / 60.0);
    key(engine::Key::G, true);

    const Vector2 on_panel = panel->get_global_rect().center();
    // Makes sure the interface really has something at this point. Otherwise the press would fall
    // through to the world and the check below would test the wrong thing.
    ASSERT_NE(engine::Gui::find(tree.get())->get_control_at(on_panel), nullptr);
    button(MouseButton::LEFT, true, on_panel);
    EXPECT_FALSE(wheel_shown()) << "the window's press";
    button(MouseButton::LEFT, false, on_panel);
    const Vector2 on_button = minimap->button->get_global_rect().center();
    int pressed = 0;
    minimap->button->pressed.connect([&pressed] { ++pressed; });
    button(MouseButton::LEFT, true, on_button);
    button(MouseButton::LEFT, false, on_button);
    EXPECT_FALSE(wheel_shown());
    EXPECT_EQ(pressed, 1) << "the button got its click";

    const Vector2 on_map = minimap->get_global_rect().center();
    ASSERT_TRUE(button(MouseButton::LEFT, true, on_map));
    move(on_map + Vector2{-30, 0});
    ASSERT_TRUE(button(MouseButton::LEFT, false, on_map + Vector2{-30, 0}));
    const std::vector<Value> sent = sent_pings(1);
    ASSERT_EQ(sent.size(), 1u);
    // Tile and floor come from the minimap's answer, not from the character's position, and 30
    // units to the left means retreat. That it is the only ping also shows that the presses on the
    // panel and the button sent none.
    EXPECT_EQ(sent[0], Value({{"kind", "retreat"}, {"x", 3}, {"y", 4}, {"z", 2}, {"map_id", 1}}));
}

TEST_F(TeamPingGesture, EveryWayOfCancellingSendsNothingAndLeavesNoWalkPauseOrMenu) {
    const Vector2 at = own_cell();
    struct Case {
        const char* what;
        std::function<void()> cancel;
    };
    // Letting go of the key, changing floor and pausing are checked after one more frame. The
    // cancel key, the right press and the lost focus have to close the wheel at once, with no
    // frame in between.
    const Case cases[] = {
        {"the cancel key", [&t = *this] { t.key(engine::Key::ESCAPE, true), t.key(engine::Key::ESCAPE, false); }},
        {"a right press", [&t = *this] {
             EXPECT_TRUE(t.button(MouseButton::RIGHT, true, t.own_cell()));
             EXPECT_TRUE(t.button(MouseButton::RIGHT, false, t.own_cell())) << "its release opens no menu";
         }},
        {"letting go of the key", [&t = *this] { t.key(engine::Key::G, false), t.step(1.0 / 60.0); }},
        {"another floor", [&t = *this] { t.scene->local_player()->current_z = 1, t.step(1.0 / 60.0); }},
        {"the window's focus lost", [&t = *this] { t.window.simulate_focus(false); }},
        {"the pause", [&t = *this] { t.scene->_toggle_pause(), t.step(1.0 / 60.0); }},
    };
    for (const Case& c : cases) {
        key(engine::Key::G, true);
        ASSERT_TRUE(button(MouseButton::LEFT, true, at)) << c.what;
        // 30 units is past the dead zone, so a direction is chosen and an uncancelled release
        // would send a ping. Without this move the case would prove nothing.
        move(at + Vector2{30, 0});
        c.cancel();
        EXPECT_FALSE(wheel_shown()) << c.what;
        // The left button is still down after the cancel. Its release belongs to the gesture and
        // must be swallowed, or the world would take it as a click and walk.
        EXPECT_TRUE(button(MouseButton::LEFT, false, at + Vector2{30, 0})) << c.what << ": the release is still taken";
        EXPECT_FALSE(pings->is_gesture_active()) << c.what;
        // Put back what the case changed.
        if (scene->is_paused) scene->_toggle_pause();
        // Floor, focus and key are put back after each case, whichever one it changed, so the next
        // starts from the same state. A second release of G does no harm.
        scene->local_player()->current_z = SPAWN_Z;
        window.simulate_focus(true);
        key(engine::Key::G, false);
    }
    EXPECT_FALSE(scene->is_paused) << "the cancel key did not pause";
    EXPECT_TRUE(sent_pings(0).empty());
}

TEST_F(TeamPingGesture, PingsFromTheServerShowOnTheirFloorAndWriteALineAsRefusalsDo) {
    // Only id, floor and kind vary; the tile is one to the east of the own character and the ping
    // lasts 4000 ms.
    const auto ping = [](int id, int z, const char* kind) -> Value {
        return {{"id", id}, {"kind", kind}, {"x", SPAWN_X + 1}, {"y", SPAWN_Y}, {"z", z}, {"map_id", 1},
                {"channel_id", 1}, {"player_name", "Bo"}, {"created_at_ms", 1000}, {"expires_at_ms", 5000}};
    };
    ASSERT_TRUE(servers[0]->send({{"team_ping", ping(101, SPAWN_Z, "danger")}, {"team_ping", ping(102, 1, "assist")},
                                  {"team_ping_rejected", Value{{"reason", "rate_limited"}}},
                                  {"team_ping_rejected", Value{{"reason", "too_far"}}}}));
    // The store keeps the markers of both floors, hence 2; leaving out the other floor is up to
    // the overlay when it draws.
    ASSERT_TRUE(pump_until([&] { return pings->get_active_markers().size() == 2; }));
    settle(3);
    game::TeamPingWorldOverlay* overlay = controller->world_overlay();
    // Asks for a redraw and runs it at once, so that the marker count comes from a drawing made
    // after both pings arrived.
    overlay->queue_redraw();
    overlay->update_draw();
    EXPECT_EQ(overlay->drawn_markers(), 1) << "only the own floor's";
    EXPECT_EQ(game::TeamPingWorldOverlay::caption_of("Bo", "danger"), "Bo · " + engine::tr("TEAM_PING_DANGER"));
    EXPECT_EQ(log_count(engine::TextFormat::format(engine::tr("TEAM_PING_MESSAGE"),
                                                   Value::array({"Bo", engine::tr("TEAM_PING_DANGER")}))),
              1);
    EXPECT_EQ(log_count(engine::tr("TEAM_PING_RATE_LIMIT")), 1);
    // The reason "too_far" has no line of its own here: it is reported as an invalid target, while
    // "rate_limited" gets its own text.
    EXPECT_EQ(log_count(engine::tr("TEAM_PING_INVALID_TARGET")), 1);

    // Reduced motion stills the ring; the fade stays.
    global->save_general_setting("reduced_motion", true);
    // Halfway through, the pulse is 0 with reduced motion and 0.5 without it, while the fade is
    // 0.5 under reduced motion too.
    EXPECT_EQ(game::TeamPingVisual::pulse(0.5), 0.0f);
    EXPECT_EQ(game::TeamPingVisual::fade(0.5), 0.5f);
    global->save_general_setting("reduced_motion", false);
    EXPECT_EQ(game::TeamPingVisual::pulse(0.5), 0.5f);
}

}  // namespace
