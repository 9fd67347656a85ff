/*
 * Draws a framed card and turns a left press on it into a stored action. set_action updates the
 * cursor at once, while hover and press ask is_clickable when they happen, so the action may be
 * set or removed after construction. The border colour lives in _box, which belongs to this card
 * alone and which _light changes in place.
 */
#include "src/ui/overlays/notice_board_card.h"

#include "engine/input/InputEventMouseButton.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/overlays/notice_board_window.h"

namespace game {

using Window = NoticeBoardWindow;

NoticeBoardCard::NoticeBoardCard(std::string name, float min_height) : PanelContainer(std::move(name)) {
    set_custom_minimum_size({0.0f, min_height});
    set_h_size_flags(SIZE_EXPAND_FILL);
    set_mouse_filter(MouseFilter::STOP);
    _box = std::make_shared<engine::StyleBoxFlat>(Window::CARD_BG);
    _box->set_border_width_all(1);
    _box->set_border_color(Window::CARD_BORDER);
    _box->set_corner_radius_all(3);
    _box->set_content_margin(engine::SIDE_LEFT, 8.0f);
    _box->set_content_margin(engine::SIDE_RIGHT, 8.0f);
    _box->set_content_margin(engine::SIDE_TOP, 6.0f);
    _box->set_content_margin(engine::SIDE_BOTTOM, 6.0f);
    add_theme_stylebox_override("panel", _box);
    _column = add_new<engine::VBoxContainer>("Column");
    _column->add_theme_constant_override("separation", 2);
    // The column covers the card's inner area; if it took the pointer, presses there would not
    // reach the card.
    _column->set_mouse_filter(MouseFilter::IGNORE);
    mouse_entered.connect(this, [this] { _light(is_clickable()); });
    mouse_exited.connect(this, [this] { _light(false); });
}

void NoticeBoardCard::set_action(std::function<void()> action) {
    _action = std::move(action);
    set_default_cursor_shape(is_clickable() ? CursorShape::POINTING_HAND : CursorShape::ARROW);
    // A card that loses its action under the pointer would otherwise stay lit until the pointer
    // leaves.
    if (!is_clickable()) _light(false);
}

void NoticeBoardCard::_light(bool lit) {
    _lit = lit;
    _box->set_border_color(lit ? Window::CARD_HOVER_BORDER : Window::CARD_BORDER);
    queue_redraw();
}

void NoticeBoardCard::_gui_input(engine::InputEvent& event) {
    const auto* button = dynamic_cast<const engine::InputEventMouseButton*>(&event);
    if (!button || button->button != engine::MouseButton::LEFT || !button->pressed || !is_clickable()) return;
    // Reached only after the checks, so releases, other buttons and cards without an action leave
    // the event alone.
    accept_event();
    // The action may clear the grid this card is in: it runs on a copy.
    const std::function<void()> action = _action;
    action();
}

}  // namespace game
