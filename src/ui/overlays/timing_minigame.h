#pragma once
// The player's side of a timing minigame the server runs for some tile actions:
// a card near the bottom of the screen with the action's title and icon, a bar
// whose marker travels back and forth over a target zone, the hits so far as
// pips and a count, and the key to press. Each strike sends the marker's place
// for the current round; the server alone judges it, counts hits and ends the
// session, so the card shows only what the server reports. One instance lives
// in the HUD for the whole game scene; it never takes a click.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Control.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/PanelContainer.h"
#include "src/ui/overlays/timing_track.h"

namespace engine {
class Label;
class TextureRect;
}  // namespace engine

namespace game {

struct NoticeFonts;

class TimingMinigame : public engine::Control {
public:
    static constexpr std::string_view NODE_NAME = "TimingMinigame";
    static constexpr std::string_view INPUT_ACTION = "minigame_strike";
    static constexpr std::string_view FALLBACK_ICON = "fa:solid/hand-pointer";
    static constexpr engine::Vector2 CARD_SIZE{408.0f, 78.0f};
    static constexpr float CARD_BOTTOM_MARGIN = 156.0f;
    static constexpr double ENTER_DURATION = 0.16;
    static constexpr double EXIT_DURATION = 0.12;
    static constexpr double RESULT_HOLD_DURATION = 0.34;
    static constexpr double MIN_TRAVEL_SECONDS = 0.2;
    static constexpr int MAX_PIPS = 8;
    static constexpr int DRAW_ORDER = 80;
    static constexpr double FEEDBACK_TEXT_HOLD = 0.24;
    static constexpr double FEEDBACK_TEXT_FADE = 0.18;
    // A server can ask for no more than this; larger values would freeze the card for good.
    static constexpr std::int64_t MAX_ROUND_MS = 60000;
    static constexpr std::int64_t MAX_REQUIRED_HITS = 1000;

    static constexpr engine::Color COLOR_TEXT{0.93f, 0.91f, 0.84f};
    static constexpr engine::Color COLOR_MUTED{0.62f, 0.61f, 0.57f};
    static constexpr engine::Color COLOR_GOLD{0.74f, 0.57f, 0.27f};
    static constexpr engine::Color COLOR_GREEN{0.31f, 0.77f, 0.32f};
    static constexpr engine::Color COLOR_HIT{0.47f, 0.91f, 0.43f};
    static constexpr engine::Color COLOR_MISS{0.93f, 0.34f, 0.25f};

    using StrikeSender = std::function<void(std::int64_t session_id, std::int64_t round, double marker_position)>;

    TimingMinigame();
    ~TimingMinigame() override;

    // The server's three messages and the loss of the connection.
    void start_session(const engine::Value& data);
    void apply_update(const engine::Value& data);
    void close_session(const engine::Value& data = engine::Value::object());
    void cancel_session();

    [[nodiscard]] bool is_active() const { return _active; }
    [[nodiscard]] bool is_waiting_for_server() const { return _waiting; }
    [[nodiscard]] bool is_closing() const { return _closing; }
    [[nodiscard]] double get_marker_position() const { return _marker_position; }
    [[nodiscard]] std::int64_t get_displayed_hits() const { return _hits; }
    [[nodiscard]] double get_displayed_progress() const;
    [[nodiscard]] std::int64_t get_current_round() const { return _round; }
    [[nodiscard]] std::int64_t get_session_id() const { return _session_id; }
    [[nodiscard]] std::string get_title() const;
    [[nodiscard]] std::string get_icon_glyph() const;
    [[nodiscard]] bool is_marker_in_target() const;
    [[nodiscard]] double target_start() const { return _target_start; }
    [[nodiscard]] double target_width() const { return _target_width; }
    [[nodiscard]] double travel_seconds() const { return _travel_seconds; }
    [[nodiscard]] std::string keycap_text() const;
    [[nodiscard]] std::string progress_text() const;
    [[nodiscard]] std::string feedback_text() const;
    [[nodiscard]] engine::PanelContainer* card() const { return _card.get(); }
    [[nodiscard]] TimingTrack* track() const { return _track.get(); }
    [[nodiscard]] engine::HBoxContainer* pips() const { return _pips.get(); }

    // Replacement hooks: the marker held at a place (until the next round data or a release),
    // and strikes handed to `sender` instead of the game socket (counted as sent).
    void pin_marker(double position);
    void set_strike_sender(StrikeSender sender) { _strike_sender = std::move(sender); }

    // True while a text field, a settings window or the hotbar waits for keys.
    [[nodiscard]] bool keyboard_captured_elsewhere() const;

    void _enter_tree() override;
    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;

private:
    enum class Motion { NONE, ENTER, HOLD, EXIT };

    // timing_minigame_card.cpp
    void _build_card();
    void _rebuild_pips();
    void _light_pips();
    void _show_action(std::int64_t action_id);
    void _show_glyph(std::string_view icon);
    void _refresh_keycap();
    void _place_card();

    void _connect_services();
    void _read_round_data(const engine::Value& data);
    void _reset_marker();
    void _refresh_progress();
    void _push_track();
    void _show_feedback(bool hit);
    void _stop_feedback_text();
    void _set_feedback(const std::string& text, const engine::Color& color);
    void _strike();
    void _play_entrance();
    void _play_exit(double hold);
    void _step_motion(double delta);
    void _step_feedback_text(double delta);
    void _set_card_look(float opacity, float scale);

    // Session state; the round data is kept from message to message and session to session.
    std::int64_t _session_id = 0;
    std::int64_t _action_id = 0;
    std::int64_t _round = 0;
    std::int64_t _hits = 0;
    std::int64_t _required_hits = 4;
    double _target_start = 0.35;
    double _target_width = 0.16;
    double _travel_seconds = 1.0;
    double _timeout_seconds = 2.0;
    double _marker_position = 0.0;
    double _marker_time = 0.0;
    bool _active = false;
    bool _waiting = false;
    bool _closing = false;
    bool _marker_pinned = false;
    std::int64_t _display_generation = 0;
    StrikeSender _strike_sender;
    bool _services_connected = false;

    Motion _motion = Motion::NONE;
    double _motion_time = 0.0;
    double _hold_left = 0.0;
    std::int64_t _exit_generation = 0;
    // The judged strike's text: shown for FEEDBACK_TEXT_HOLD, then fading; negative when still.
    double _feedback_text_time = -1.0;
    engine::Color _feedback_color = COLOR_MUTED;

    std::shared_ptr<const NoticeFonts> _fonts;
    engine::ObjectRef<engine::PanelContainer> _card;
    engine::ObjectRef<engine::Control> _icon_frame;
    engine::ObjectRef<engine::TextureRect> _icon;
    engine::ObjectRef<engine::Label> _glyph;
    engine::ObjectRef<engine::Label> _title;
    engine::ObjectRef<engine::Label> _feedback;
    engine::ObjectRef<engine::Label> _progress;
    engine::ObjectRef<TimingTrack> _track;
    engine::ObjectRef<engine::HBoxContainer> _pips;
    engine::ObjectRef<engine::Label> _keycap;
};

}  // namespace game
