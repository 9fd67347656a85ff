/*
 * Toggles a popup menu, created in the constructor, that is placed along the button's bottom edge.
 */
#include "engine/ui/MenuButton.h"

#include <algorithm>

namespace engine {

MenuButton::MenuButton(std::string name, std::string text) : Button(std::move(name), std::move(text)) {
    set_flat(true);
    set_action_mode(ActionMode::BUTTON_PRESS);
    _popup = add_new<PopupMenu>("_popup");
}

void MenuButton::show_popup() {
    if (_popup->is_open()) {
        _popup->hide_popup();
        return;
    }
    // Emitted before the menu is measured, so items added by a listener count towards its size.
    about_to_popup.emit();
    const Rect2 r = get_global_rect();
    const Vector2 min = _popup->get_combined_minimum_size();
    _popup->popup(Rect2{{r.position.x, r.end().y}, {std::max(min.x, r.size.x), min.y}});
}

}  // namespace engine
