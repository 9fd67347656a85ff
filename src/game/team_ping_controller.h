#pragma once
// The team-ping gesture: with the ping key held, a left press on a world tile (or
// on a point of the minimap) opens the ping wheel under the pointer, a drag picks
// one of its four kinds and the release asks the server for that ping. Cancelled
// by the cancel key, a right button, letting go of the key, a change of floor, map
// or channel, the pause, a drag, the radial menu, a text field, a key capture or
// the chat panel, and the window losing focus. It also shows the live markers on
// the world (a layer of its own at 3) and writes the game-log lines for pings
// that arrive and for the server's refusals.
//
// A screen-space layer at 1001, above the hover card; the scene root's last child,
// so it sees every input event before the interface and the world do.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/render/CanvasLayer.h"
#include "src/stores/team_pings.h"

namespace engine {
class InputEvent;
}

namespace game {

class GameRoot;
class TeamPingWheel;
class TeamPingWorldOverlay;

class TeamPingController : public engine::CanvasLayer {
public:
    static constexpr std::string_view NODE_NAME = "TeamPingController";
    static constexpr int LAYER = 1001;
    static constexpr int MARKER_LAYER = 3;

    TeamPingController();
    ~TeamPingController() override;

    // Set before the controller enters the scene.
    engine::ObjectRef<GameRoot> game;
    [[nodiscard]] TeamPingWheel* wheel() const;
    [[nodiscard]] TeamPingWorldOverlay* world_overlay() const;

    // Whether a gesture is under way (hover and world drags stand back while it is).
    [[nodiscard]] bool is_gesture_active() const;
    // What else may be in the way of a gesture: a world drag and the radial menu
    // (connected by the scene root to the drag manager and the menu).
    std::function<bool()> is_world_dragging;
    std::function<bool()> is_radial_menu_shown;
    // A gesture began: the press is not the start of a walk or attack click.
    engine::Signal<> gesture_started;

    // True when the event was the gesture's (then nothing else sees it).
    bool handle_input(engine::InputEvent& event);
    void begin(engine::Vector2 screen_pos, const PingTarget& target);
    void cancel();
    // The ping target at a point of the screen: the minimap's, the world tile's, or none over the interface.
    [[nodiscard]] std::optional<PingTarget> target_at(engine::Vector2 screen_pos) const;
    [[nodiscard]] bool may_start() const;
    [[nodiscard]] bool gesture_valid() const;
    void sync_context();

    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;

private:
    void _on_ping_added(const engine::Value& marker);
    void _on_ping_rejected(const std::string& reason);
    void _log(const std::string& line, const std::string& type) const;
    [[nodiscard]] bool _text_field_focused() const;
    [[nodiscard]] bool _hud_captures_keys() const;
    [[nodiscard]] int _local_floor() const;

    engine::ObjectRef<TeamPingWheel> _wheel;
    engine::ObjectRef<TeamPingWorldOverlay> _overlay;
    std::optional<PingTarget> _target;
    int _start_floor = 0;
    bool _consume_left_release = false;
    bool _consume_right_release = false;
    bool _built = false;
};

}  // namespace game
