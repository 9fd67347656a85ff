#pragma once
// The footer of every screen before the game: a language drop-down and, in the
// middle, the status line (a text and a 0..100 bar). Screens report what they
// are doing through it. The text is a plain label: server and service messages
// are shown exactly as they stand, never read as markup.
//
// The login and character-select screens speak in four states (`show_state`):
// each has its colour and, for a non-empty message, its sound; the text fades in.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/ui/Control.h"

namespace engine {
class Label;
class OptionButton;
class PanelContainer;
class ProgressBar;
class Tween;
}  // namespace engine

namespace game {

enum class StatusState { INFO, SUCCESS, WARNING, ERROR };

class PregameFooter : public engine::Control {
public:
    static constexpr std::string_view STATUS_STATE_COLORS[] = {"#A9A28F", "#85AD7A", "#C5A15B", "#C77870"};
    static constexpr double SWEEP_PER_SECOND = 48.0;
    static constexpr double FADE_IN_S = 0.16;
    static constexpr float HEIGHT = 44.0f;

    PregameFooter();
    ~PregameFooter() override;

    [[nodiscard]] static engine::Color state_color(StatusState state);

    // Shows `message` in `color`; the panel only with a message, the bar only
    // when busy: at `progress` (clamped to 0..100), or sweeping when it is negative.
    void show_status(const std::string& message, const engine::Color& color = engine::Color{1, 1, 1, 1},
                     bool busy = false, double progress = -1.0);
    // Moves the bar and shows it; a non-empty message replaces the text, whose colour stays.
    void set_progress(double value, const std::string& message = {});
    void clear_status() { show_status({}); }

    // The status routine of the login and character-select screens: the
    // state's colour, its sound for a non-empty message, and a short fade-in.
    void show_state(const std::string& message, StatusState state, bool busy = false, double progress = -1.0);
    // The flat look: the line sits on the screen's background without a frame.
    void use_flat_status_look();

    [[nodiscard]] engine::OptionButton* language_option() const { return _language_option; }
    [[nodiscard]] engine::PanelContainer* status_panel() const { return _status_panel; }
    [[nodiscard]] engine::Label* status_label() const { return _status_label; }
    [[nodiscard]] engine::ProgressBar* progress_bar() const { return _progress_bar; }
    [[nodiscard]] const std::string& status_text() const;
    // The state of the last `show_state` (INFO after a plain `show_status`).
    [[nodiscard]] StatusState state() const { return _state; }
    [[nodiscard]] bool is_indeterminate() const { return _indeterminate; }

    void _ready() override;
    void _process(double delta) override;

private:
    void _start_sweep();
    void _stop_sweep();
    void _on_language_selected(int index);

    engine::OptionButton* _language_option = nullptr;
    engine::PanelContainer* _status_panel = nullptr;
    engine::Label* _status_label = nullptr;
    engine::ProgressBar* _progress_bar = nullptr;
    bool _indeterminate = false;
    double _indeterminate_value = 0.0;
    StatusState _state = StatusState::INFO;
    std::shared_ptr<engine::Tween> _fade;
};

}  // namespace game
