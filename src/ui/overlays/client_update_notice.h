#pragma once
// The announcement of a new client version while in the game: a small movable
// panel at the top of the screen with the version, the time left before the
// server disconnects, the background download's progress and a button to update
// at once. It lets the pointer through everywhere but on its panel, and a drag
// by its title bar never takes the panel off the screen.
//
//   ClientUpdateNotice (full screen, pointer passes)
//     Panel (solid skin, >= 340 wide) / Column: TitleBar, Margin / Rows:
//       Body, Countdown, Progress (hidden until progress), UpdateButton

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/ui/Control.h"
#include "src/ui/overlays/overlay_title_drag.h"

namespace engine {
class Button;
class Label;
class PanelContainer;
}  // namespace engine

namespace game {

class ClientUpdateNotice : public engine::Control {
public:
    static constexpr std::string_view NODE_NAME = "ClientUpdateNotice";
    static constexpr float MIN_WIDTH = 340.0f;
    static constexpr float TOP_MARGIN = 24.0f;

    ClientUpdateNotice();

    // Shows (or shows again) the notice for an announcement; placed at the top two frames later.
    void open(const std::string& version, std::int64_t seconds);
    // "%d:%02d" of the seconds, not below 0.
    [[nodiscard]] static std::string format_countdown(std::int64_t seconds);

    void on_progress(std::int64_t done, std::int64_t total);
    void update_now();

    [[nodiscard]] engine::PanelContainer* panel() const;
    [[nodiscard]] engine::Button* update_button() const;
    [[nodiscard]] std::string body_text() const;
    [[nodiscard]] std::string countdown_text() const;
    [[nodiscard]] std::string progress_text() const;
    [[nodiscard]] bool progress_visible() const;
    [[nodiscard]] double seconds_left() const { return _seconds_left; }

    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;

private:
    void refresh();
    void place();
    void keep_on_screen();

    engine::ObjectRef<engine::PanelContainer> _panel;
    engine::ObjectRef<engine::Label> _body;
    engine::ObjectRef<engine::Label> _countdown;
    engine::ObjectRef<engine::Label> _progress;
    engine::ObjectRef<engine::Button> _button;
    OverlayTitleDrag _drag;
    double _seconds_left = -1.0;
    std::int64_t _seconds_shown = -1;
    bool _requested = false;
    int _place_frames = 0;
    bool _connected = false;
};

}  // namespace game
