/*
 * Builds a quantity chooser in code and runs it from open() to confirm() or close(). open() stores
 * the callback and the pile's count, gives the slider and the number field the same range, and
 * places the panel by the pointer. The two controls copy their values to each other through
 * _mirror(). confirm() reads the field, closes the dialog and then hands the number to the
 * callback; close() drops the callback uncalled. Dragging starts in the title bar's handler and
 * goes on in _input().
 */
#include "src/ui/hud/split_stack_dialog.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/i18n/TranslationServer.h"
#include "engine/input/Input.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/HSlider.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/SpinBox.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/window_skin.h"

namespace game {

namespace {

constexpr float ROW_SPACING = 8.0f;

// The value goes in last, once the new limits hold: a count of 20 gives a range of 1 to 20 with 20
// chosen.
void set_range(engine::Range& range, std::int64_t max_count) {
    range.set_min(1);
    range.set_step(1);
    range.set_max(static_cast<double>(max_count));
    range.set_value(static_cast<double>(max_count));
}

// Without a viewport the size is zero, and the clamps in place_at() and _input() then put the
// panel at the top left corner.
engine::Vector2 viewport_size(const engine::Control& control) {
    const engine::Viewport* view = control.get_viewport();
    return view ? view->get_visible_rect().size : engine::Vector2{};
}

}  // namespace

SplitStackDialog::SplitStackDialog() : engine::Control(NODE_NAME) {
    set_anchors_preset(LayoutPreset::FULL_RECT);
    set_mouse_filter(MouseFilter::IGNORE);
    auto* dim = add_new<engine::ColorRect>("Dim");
    dim->set_color({0.0f, 0.0f, 0.0f, DIM_ALPHA});
    dim->set_anchors_preset(LayoutPreset::FULL_RECT);
    dim->set_mouse_filter(MouseFilter::STOP);  // nothing beneath takes the pointer while it is shown
    auto* panel = add_new<engine::PanelContainer>("Panel");
    WindowSkin::solid(panel);
    panel->set_custom_minimum_size({MIN_PANEL_WIDTH, 0.0f});
    panel->set_mouse_filter(MouseFilter::STOP);
    _panel = panel;
    auto* column = panel->add_new<engine::VBoxContainer>("Column");
    column->add_theme_constant_override("separation", static_cast<int>(ROW_SPACING));
    auto* title = column->add_new<PanelTitleBar>("TitleBar");
    title->set_title(engine::tr(DEFAULT_TITLE));
    title->close_requested.connect(this, [this] { close(); });
    title->drag_input.connect(this, [this](engine::InputEvent* event) { _on_title_bar_input(event); });
    _title_bar = title;
    auto* row = column->add_new<engine::HBoxContainer>("AmountRow");
    auto* slider = row->add_new<engine::HSlider>("Slider");
    slider->set_h_size_flags(SIZE_EXPAND_FILL);
    slider->set_v_size_flags(SIZE_SHRINK_CENTER);
    _slider = slider;
    auto* amount = row->add_new<engine::SpinBox>("Amount");
    amount->set_rounded(true);
    _amount = amount;
    set_range(*slider, 1);
    set_range(*amount, 1);
    slider->value_changed.connect(this, [this](double v) { _mirror(v, true); });
    amount->value_changed.connect(this, [this](double v) { _mirror(v, false); });
    auto* buttons = column->add_new<engine::HBoxContainer>("Buttons");
    buttons->set_alignment(engine::BoxContainer::AlignmentMode::END);
    auto* cancel = buttons->add_new<engine::Button>("CancelButton");
    auto* ok = buttons->add_new<engine::Button>("OkButton");
    for (engine::Button* button : {cancel, ok}) WindowSkin::style_button(button);
    cancel->pressed.connect(this, [this] { close(); });
    ok->pressed.connect(this, [this] { confirm(); });
    _cancel = cancel;
    _ok = ok;
    set_process_input(true);
    hide();
}

engine::SpinBox* SplitStackDialog::amount() const { return _amount.get(); }
engine::HSlider* SplitStackDialog::slider() const { return _slider.get(); }
engine::PanelContainer* SplitStackDialog::panel() const { return _panel.get(); }
engine::Button* SplitStackDialog::get_ok_button() const { return _ok.get(); }
engine::Button* SplitStackDialog::get_cancel_button() const { return _cancel.get(); }
std::string SplitStackDialog::get_title() const { return _title_bar ? _title_bar->get_title_text() : std::string(); }
std::string SplitStackDialog::get_cancel_button_text() const { return _cancel ? _cancel->get_text() : std::string(); }

void SplitStackDialog::_mirror(double value, bool from_slider) {
    // Setting the other control can raise its own value_changed, which leads back here. With the
    // slider moved to 7, the field is set to 7, and the field's signal ends at this test.
    if (_mirroring) return;
    _mirroring = true;
    if (from_slider) {
        if (engine::SpinBox* amount = _amount.get()) amount->set_value(value);
    } else if (engine::HSlider* slider = _slider.get()) {
        slider->set_value(value);
    }
    _mirroring = false;
}

void SplitStackDialog::open(std::int64_t max_count, std::function<void(std::int64_t)> on_confirm,
                            const std::string& title_key, const std::string& ok_key) {
    // A pile of one has nothing to split. The early return leaves a dialog that is already open as
    // it was, with its count and callback.
    if (max_count < 2) return;
    _on_confirm = std::move(on_confirm);  // a second open replaces the first one's confirmation
    _max_count = max_count;
    if (PanelTitleBar* bar = _title_bar.get()) bar->set_title(engine::tr(title_key));
    if (engine::Button* ok = _ok.get()) ok->set_text(engine::tr(ok_key));
    if (engine::Button* cancel = _cancel.get()) cancel->set_text(engine::tr("CANCEL_BUTTON"));
    // Mirroring is held off while the two ranges differ. Going from a pile of 5 to one of 20, the
    // slider's 20 would otherwise be pushed into a field whose maximum is still 5.
    _mirroring = true;
    if (engine::HSlider* slider = _slider.get()) set_range(*slider, max_count);
    if (engine::SpinBox* amount = _amount.get()) set_range(*amount, max_count);
    _mirroring = false;
    show();
    move_to_front();
    place_at(engine::Input::get().get_mouse_position());
    if (engine::SpinBox* amount = _amount.get())
        if (engine::LineEdit* edit = amount->get_line_edit()) edit->grab_focus();
}

void SplitStackDialog::place_at(engine::Vector2 pointer) {
    engine::PanelContainer* panel = _panel.get();
    if (!panel) return;
    // The size is settled before the clamp, since the translated texts can change how large the
    // panel is.
    panel->set_size(panel->get_combined_minimum_size());
    const engine::Vector2 size = panel->get_size();
    const engine::Vector2 view = viewport_size(*this);
    const engine::Vector2 at = pointer + CURSOR_GAP;
    // With a view 800 wide, a panel 300 wide and a start at 700, x becomes 500. A panel larger
    // than the view gets an upper limit of 0 and keeps its top left corner visible.
    const float x = std::clamp(at.x, 0.0f, std::max(0.0f, view.x - size.x));
    const float y = std::clamp(at.y, 0.0f, std::max(0.0f, view.y - size.y));
    panel->set_position({std::floor(x), std::floor(y)});
}

void SplitStackDialog::confirm_with(std::int64_t quantity) {
    if (engine::SpinBox* amount = _amount.get()) amount->set_value(static_cast<double>(quantity));
    confirm();
}

void SplitStackDialog::confirm() {
    // What was typed but not yet applied counts: the field is read after it is applied.
    engine::SpinBox* amount = _amount.get();
    if (amount) amount->apply();
    // With a pile of 10, a field value of 12 gives 10 and 0 gives 1. The upper limit is raised to
    // at least 1 because std::clamp needs ordered bounds and _max_count can still be 0 before the
    // first open().
    const std::int64_t chosen =
        std::clamp<std::int64_t>(amount ? std::llround(amount->get_value()) : 1, 1, std::max<std::int64_t>(1, _max_count));
    // Moved out first because close() clears the member. A second confirm() without a new open()
    // finds no callback and calls nothing.
    std::function<void(std::int64_t)> done = std::move(_on_confirm);
    close();  // before the callback, which may open the dialog again
    if (done) done(chosen);
}

// Also ends a drag, so a dialog opened again does not follow the pointer.
void SplitStackDialog::close() {
    _on_confirm = nullptr;
    _dragging = false;
    hide();
}

void SplitStackDialog::_input(engine::InputEvent& event) {
    if (!is_visible_in_tree()) return;
    if (auto* key = dynamic_cast<engine::InputEventKey*>(&event);
        key && key->pressed && !key->echo && key->keycode == engine::Key::ESCAPE) {
        close();
        event.set_handled();  // no window beneath reacts to this Escape
        return;
    }
    // Motion and release are read here rather than in the title bar's handler, so a drag goes on
    // when the pointer runs ahead of the bar.
    if (!_dragging) return;
    if (auto* release = dynamic_cast<engine::InputEventMouseButton*>(&event);
        release && release->button == engine::MouseButton::LEFT && !release->pressed) {
        _dragging = false;
        return;
    }
    if (dynamic_cast<engine::InputEventMouseMotion*>(&event)) {
        engine::PanelContainer* panel = _panel.get();
        const PanelTitleBar* bar = _title_bar.get();
        if (!panel) return;
        // Kept with its title bar on screen, so it can always be taken again.
        const engine::Vector2 view = viewport_size(*this);
        const engine::Vector2 size = panel->get_size();
        const float bar_height = bar ? bar->get_size().y : 0.0f;
        // A press at (110, 60) on a panel at (100, 50) stores the offset (10, 10); with the
        // pointer at (210, 160) the panel moves to (200, 150).
        const engine::Vector2 at = engine::Input::get().get_mouse_position() - _drag_offset;
        panel->set_position({std::clamp(at.x, 0.0f, std::max(0.0f, view.x - size.x)),
                             std::clamp(at.y, 0.0f, std::max(0.0f, view.y - bar_height))});
    }
}

void SplitStackDialog::_on_title_bar_input(engine::InputEvent* event) {
    auto* press = dynamic_cast<engine::InputEventMouseButton*>(event);
    engine::PanelContainer* panel = _panel.get();
    if (!press || !panel || press->button != engine::MouseButton::LEFT) return;
    if (press->pressed) {
        _dragging = true;
        _drag_offset = engine::Input::get().get_mouse_position() - panel->get_position();
    } else {
        _dragging = false;
    }
}

}  // namespace game
