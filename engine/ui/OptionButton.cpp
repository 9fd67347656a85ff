/*
 * Keeps three things in step: the checked radio item in the popup, the _selected index and the
 * button's text. Changes of choice go through select(), which updates all three and emits nothing;
 * a pick in the menu arrives at _on_index_pressed, which calls select() and then emits
 * item_selected. Methods that alter the items also refresh the minimum size, since it depends on
 * the texts of the whole list.
 */
#include "engine/ui/OptionButton.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/TextUtil.h"

namespace engine {

OptionButton::OptionButton(std::string name) : Button(std::move(name)) {
    set_text_alignment(HorizontalAlignment::LEFT);
    set_action_mode(ActionMode::BUTTON_PRESS);
    _popup = add_new<PopupMenu>("_popup");
    _popup->index_pressed.connect(this, &OptionButton::_on_index_pressed);
    // The popup reports an id here, while item_focused carries an index, so it is converted.
    _popup->id_focused.connect(this, [this](int id) { item_focused.emit(_popup->get_item_index(id)); });
}

int OptionButton::add_item(std::string text, int id) {
    const int i = _popup->add_radio_check_item(std::move(text), id);
    // With nothing selected, a newly added item becomes the choice, so a filled list starts on its
    // first item.
    if (_selected < 0 && i >= 0) select(i);
    update_minimum_size();
    return i;
}

int OptionButton::add_icon_item(TextureRef icon, std::string text, int id) {
    const int i = add_item(std::move(text), id);
    _popup->set_item_icon(i, std::move(icon));
    return i;
}

int OptionButton::add_separator(std::string label) { return _popup->add_separator(std::move(label)); }

void OptionButton::clear() {
    _popup->clear();
    // Reset directly instead of through select(-1), because the item that was checked no longer
    // exists.
    _selected = -1;
    set_text("");
    update_minimum_size();
}

void OptionButton::remove_item(int index) {
    _popup->remove_item(index);
    if (_selected == index) select(-1);
    else if (_selected > index) --_selected;
    update_minimum_size();
}

void OptionButton::set_item_text(int index, std::string text) {
    _popup->set_item_text(index, std::move(text));
    // The button shows a copy of the item's text, so renaming the selected item must refresh it.
    if (index == _selected) set_text(_popup->get_item_text(index));
    update_minimum_size();
}

void OptionButton::select(int index) {
    // An index past the end or on a separator leaves the current choice as it is; a negative index
    // passes and clears it.
    if (index >= _popup->get_item_count() || (index >= 0 && _popup->is_item_separator(index))) return;
    if (_selected >= 0) _popup->set_item_checked(_selected, false);
    _selected = index;
    if (index >= 0) _popup->set_item_checked(index, true);
    set_text(index >= 0 ? _popup->get_item_text(index) : std::string());
}

void OptionButton::_on_index_pressed(int index) {
    // Selected before emitting, so listeners already see the new choice in get_selected().
    select(index);
    item_selected.emit(index);
}

void OptionButton::show_popup() {
    if (_popup->is_open()) {
        _popup->hide_popup();
        return;
    }
    const Rect2 r = get_global_rect();
    const Vector2 min = _popup->get_combined_minimum_size();
    _popup->popup(Rect2{{r.position.x, r.end().y}, {std::max(min.x, r.size.x), min.y}});
    // Done after opening, so that the list starts with the current choice focused.
    _popup->set_focused_item(_selected);
}

Vector2 OptionButton::_get_minimum_size() const {
    Vector2 m = Button::_get_minimum_size();
    // Wide enough for the longest item, plus the arrow.
    auto font = get_theme_font("font");
    const int size = get_theme_font_size("font_size");
    float widest = 0.0f;
    for (int i = 0; i < _popup->get_item_count(); ++i)
        widest = std::max(widest, std::ceil(ui_text::width_of(font.get(), _popup->get_item_text(i), size)));
    const float current = std::ceil(ui_text::width_of(font.get(), get_text(), size));
    // Only the shortfall against the text now shown is added: a widest item of 120 and a current
    // text of 80 add 40, and nothing is added while the widest item is selected.
    m.x += std::max(0.0f, widest - current);
    if (TextureRef arrow = get_theme_icon("arrow"))
        m.x += arrow->get_size().x + static_cast<float>(get_theme_constant("arrow_margin"));
    return m;
}

void OptionButton::_draw() {
    Button::_draw();
    TextureRef arrow = get_theme_icon("arrow");
    if (!arrow) return;
    const Vector2 s = arrow->get_size();
    const Vector2 size = get_size();
    const float right = _state_style()->get_margin(SIDE_RIGHT);
    const Color tint = is_disabled() ? Color{1, 1, 1, 0.5f} : Color{1, 1, 1, 1};
    // The arrow sits inside the style's right margin, and its y is floored to a whole pixel:
    // height 31 with an arrow of 16 gives 7, not 7.5.
    draw_texture_rect(arrow, {size.x - right - s.x, std::floor((size.y - s.y) * 0.5f), s.x, s.y}, false, tint);
}

}  // namespace engine
