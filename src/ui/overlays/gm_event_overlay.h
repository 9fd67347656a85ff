#pragma once
// GMEventOverlay (HUD Control/GMEventOverlay): what every player sees of a running
// monster-wave event — its announcements in large text in the middle of the screen and a
// small tracker with the event's name, its wave and the countdown or the monsters still
// alive — and, for a game master, the tracker's next-wave and stop buttons (stop asks for
// a second press). Refused event commands become error toasts. It only shows the server's
// messages: every text from them goes into plain labels, cut and filled once.
//   GMEventOverlay (covers the HUD, lets the mouse through)
//     Announcement: Head, Text, Sub
//     Tracker: Column: Title, Status, StaffRow: NextButton, StopButton

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Value.h"
#include "engine/ui/Control.h"
#include "src/ui/hud/gm_text.h"

namespace engine {
class Button;
class HBoxContainer;
class Label;
class PanelContainer;
class Tween;
class VBoxContainer;
}  // namespace engine

namespace game {

class GMEventOverlay : public engine::Control {
public:
    static constexpr std::string_view SCENE = "scenes/ui/GMEventOverlay";
    static constexpr double ANNOUNCE_HOLD = 5.0;
    static constexpr double FADE = 0.35;
    static constexpr double STOP_CONFIRM_SEC = 3.0;
    static constexpr std::int64_t MAX_STARTS_IN = 86400;
    static constexpr float ANNOUNCE_TOP = 0.22f;  // of the overlay's height
    static constexpr engine::Color PANEL_BG{0.035f, 0.047f, 0.063f, 0.92f};
    static constexpr engine::Color PANEL_BORDER{0.541f, 0.427f, 0.231f};
    static constexpr engine::Color GOLD{0.784f, 0.627f, 0.29f};
    static constexpr engine::Color GOLD_HI{0.941f, 0.863f, 0.651f};
    static constexpr engine::Color MUTED{0.61f, 0.57f, 0.49f};
    static constexpr engine::Color TEXT_WHITE{1.0f, 0.96f, 0.84f};
    // The refusal codes the server gives, each with its own text.
    static constexpr std::array<std::string_view, 15> KNOWN_REASONS = {
        "forbidden",  "dungeon",       "wrong_map",        "already_running", "no_event",
        "no_waves",   "too_many_waves", "bad_name",        "message_too_long", "empty_wave",
        "too_many_monsters", "bad_delay", "unknown_monster", "no_character",   "queue_full"};

    GMEventOverlay();

    // Replaces how commands go out (tests); WebSocketServiceNew by default.
    void set_sender(GmSend send) { _send = std::move(send); }

    [[nodiscard]] static std::string error_key(std::string_view reason);
    [[nodiscard]] bool is_running() const;

    void on_state(const engine::Value& state);
    void on_announce(const engine::Value& announce);
    void on_result(const engine::Value& result);
    void press_next();
    void press_stop();
    void refresh_tracker();

    [[nodiscard]] engine::VBoxContainer* announcement() const { return _announce; }
    [[nodiscard]] engine::Label* head_label() const { return _head; }
    [[nodiscard]] engine::Label* text_label() const { return _text; }
    [[nodiscard]] engine::Label* sub_label() const { return _sub; }
    [[nodiscard]] engine::PanelContainer* tracker() const { return _tracker; }
    [[nodiscard]] engine::Label* title_label() const { return _title; }
    [[nodiscard]] engine::Label* status_label() const { return _status; }
    [[nodiscard]] engine::HBoxContainer* staff_row() const { return _staff_row; }
    [[nodiscard]] engine::Button* next_button() const { return _next; }
    [[nodiscard]] engine::Button* stop_button() const { return _stop; }
    [[nodiscard]] bool stop_armed() const { return _stop_armed_until != 0; }
    [[nodiscard]] int announcements_shown() const { return _announcements; }

    void _ready() override;
    void _process(double delta) override;

private:
    void _show_announcement(const std::string& head, const std::string& text, const std::string& sub);
    void _place();
    bool _command(const std::string& command);

    GmSend _send;
    engine::Value _state = engine::Value::object();
    std::uint64_t _countdown_end = 0;     // monotonic ms; 0: no countdown
    std::uint64_t _stop_armed_until = 0;  // monotonic ms; 0: not armed
    int _announcements = 0;
    std::shared_ptr<engine::Tween> _fade;

    engine::VBoxContainer* _announce = nullptr;
    engine::Label* _head = nullptr;
    engine::Label* _text = nullptr;
    engine::Label* _sub = nullptr;
    engine::PanelContainer* _tracker = nullptr;
    engine::Label* _title = nullptr;
    engine::Label* _status = nullptr;
    engine::HBoxContainer* _staff_row = nullptr;
    engine::Button* _next = nullptr;
    engine::Button* _stop = nullptr;
};

}  // namespace game
