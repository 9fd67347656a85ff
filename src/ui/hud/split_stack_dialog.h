#pragma once
// The HUD's quantity chooser for moving, dropping or picking up part of a stack
// (HUD/SplitStackDialog): a full-screen layer that dims the game and catches the
// pointer, with one panel at the pointer holding a slider and a number field kept
// equal, from 1 to the stack's count and starting at the whole stack. Only OK
// confirms (Enter in the field only applies the typed number); Cancel, the close
// button and Escape call nothing. A second open replaces the first one's confirmation.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/ObjectRef.h"
#include "engine/ui/Control.h"
#include "src/entities/split_stack_opener.h"

namespace engine {
class Button;
class HSlider;
class PanelContainer;
class SpinBox;
}  // namespace engine

namespace game {

class PanelTitleBar;

class SplitStackDialog : public engine::Control, public SplitStackOpener {
public:
    static constexpr const char* NODE_NAME = "SplitStackDialog";
    static constexpr float MIN_PANEL_WIDTH = 260.0f;
    static constexpr engine::Vector2 CURSOR_GAP{12.0f, 12.0f};
    static constexpr float DIM_ALPHA = 0.5f;

    SplitStackDialog();

    void open(std::int64_t max_count, std::function<void(std::int64_t)> on_confirm,
              const std::string& title_key = DEFAULT_TITLE, const std::string& ok_key = DEFAULT_OK) override;
    // As the OK button does, with the number field at this number (tests and scripted scenes).
    void confirm_with(std::int64_t quantity);
    // The OK button: applies what is typed, closes, then confirms.
    void confirm();
    // Cancel, the close button and Escape: closes and calls nothing.
    void close();

    [[nodiscard]] engine::SpinBox* amount() const;
    [[nodiscard]] engine::HSlider* slider() const;
    [[nodiscard]] engine::PanelContainer* panel() const;
    [[nodiscard]] engine::Button* get_ok_button() const;
    [[nodiscard]] engine::Button* get_cancel_button() const;
    [[nodiscard]] std::string get_title() const;
    [[nodiscard]] std::string get_cancel_button_text() const;
    [[nodiscard]] std::int64_t max_count() const { return _max_count; }
    [[nodiscard]] bool is_pending() const { return static_cast<bool>(_on_confirm); }

    // Places the panel at this screen point plus the gap, inside the viewport, on whole pixels.
    void place_at(engine::Vector2 pointer);

    void _input(engine::InputEvent& event) override;

private:
    void _mirror(double value, bool from_slider);
    void _on_title_bar_input(engine::InputEvent* event);

    engine::ObjectRef<engine::PanelContainer> _panel;
    engine::ObjectRef<PanelTitleBar> _title_bar;
    engine::ObjectRef<engine::HSlider> _slider;
    engine::ObjectRef<engine::SpinBox> _amount;
    engine::ObjectRef<engine::Button> _ok;
    engine::ObjectRef<engine::Button> _cancel;
    std::int64_t _max_count = 0;
    std::function<void(std::int64_t)> _on_confirm;
    bool _mirroring = false;  // set while one control is set from the other
    bool _dragging = false;
    engine::Vector2 _drag_offset;
};

}  // namespace game
