/*
 * Opens a container above the rest of the interface, registers it with the Gui while it is open
 * and moves the keyboard focus into it. The _open flag, separate from visibility, ensures that one
 * opening is matched by one removal from the Gui. Closing is handled in _on_own_visibility, which
 * reacts to the control becoming hidden, while leaving the tree has its own path in _exit_tree.
 */
#include "engine/ui/Popup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Gui.h"
#include "engine/ui/StyleBoxEmpty.h"

namespace engine {

Popup::Popup(std::string name) : Container(std::move(name)) {
    set_as_top_level(true);
    set_z_as_relative(false);
    set_z_index(POPUP_Z);
    set_mouse_filter(MouseFilter::STOP);
    set_visible(false);
    visibility_changed.connect(this, &Popup::_on_own_visibility);
}

Popup::~Popup() = default;

// The default look is an empty box; measuring, sorting and drawing all ask this method, so an
// override changes all three together.
StyleBoxRef Popup::_panel_style() const { return std::make_shared<StyleBoxEmpty>(); }

void Popup::popup(std::optional<Rect2> rect) {
    // Comes before measuring, so listeners can still change the contents.
    about_to_popup.emit();
    const Vector2 min = get_combined_minimum_size();
    if (rect) {
        set_position(rect->position);
        set_size({std::max(rect->size.x, min.x), std::max(rect->size.y, min.y)});
    } else {
        set_size({std::max(get_size().x, min.x), std::max(get_size().y, min.y)});
    }
    // Kept inside the view where it fits.
    const Rect2 view = get_viewport_rect();
    if (view.has_area()) {
        Vector2 p = get_position();
        // In a view 800 wide, a popup 200 wide asked for at 700 moves to 600. One wider than the
        // view starts at 0, as the inner max keeps the upper bound from going below the lower.
        p.x = std::clamp(p.x, 0.0f, std::max(0.0f, view.size.x - get_size().x));
        p.y = std::clamp(p.y, 0.0f, std::max(0.0f, view.size.y - get_size().y));
        set_position(p);
    }
    move_to_front();
    // Calling popup() on an open popup moves and resizes it but must not push it to the Gui twice.
    const bool was_open = _open;
    _open = true;
    show();
    if (Gui* gui = get_gui(); gui && !was_open) gui->_push_popup(this);
    // Children are laid out at once, before _on_opened may give one of them the focus.
    sort_now();
    _on_opened();
}

void Popup::popup_centered(Vector2 size) {
    const Vector2 min = get_combined_minimum_size();
    const Vector2 s{std::max(size.x, min.x), std::max(size.y, min.y)};
    const Rect2 view = get_viewport_rect();
    const Vector2 at = ((view.size - s) * 0.5f).floor();
    popup(Rect2{at, s});
}

bool Popup::focus_first_control() {
    std::vector<Control*> stack{this};
    while (!stack.empty()) {
        Control* c = stack.back();
        stack.pop_back();
        if (c != this && c->is_focusable()) {
            c->grab_focus();
            return true;
        }
        const auto& kids = c->children();
        // Pushed in reverse so that the first child is popped first, which gives depth-first tree
        // order. Hidden controls are not pushed, so their descendants are skipped as well.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (auto* cc = dynamic_cast<Control*>(it->get()); cc && cc->is_visible()) stack.push_back(cc);
    }
    return false;
}

void Popup::_on_opened() {
    Gui* gui = get_gui();
    if (!gui) return;
    Control* focus = gui->get_focus_owner();
    // Focus already inside the popup stays where it is, for instance when it is opened again.
    if (focus && (focus == this || is_ancestor_of(focus))) return;
    // With nothing focusable inside, an exclusive popup takes the focus away from the control
    // outside; others leave it there.
    if (!focus_first_control() && _exclusive && focus) focus->release_focus();
}

void Popup::_on_own_visibility() {
    // Only a change from open to hidden counts, so hiding a popup that was never opened emits no
    // popup_hide.
    if (is_visible() || !_open) return;
    _open = false;
    if (Gui* gui = get_gui()) gui->_remove_popup(this);
    popup_hide.emit();
}

void Popup::_exit_tree() {
    if (_open) {
        // Cleared before set_visible(false), so _on_own_visibility returns early: no second
        // removal, and no popup_hide when leaving the tree.
        _open = false;
        if (Gui* gui = get_gui()) gui->_remove_popup(this);
        set_visible(false);
    }
    Container::_exit_tree();
}

void Popup::_cancel_requested() {
    if (_close_on_cancel) hide_popup();
}

Vector2 Popup::_get_minimum_size() const {
    Vector2 content;
    for (Control* c : get_sortable_children()) {
        const Vector2 m = c->get_combined_minimum_size();
        content = {std::max(content.x, m.x), std::max(content.y, m.y)};
    }
    return content + _panel_style()->get_minimum_size();
}

void Popup::_sort_children() {
    const Rect2 area = _panel_style()->content_rect({Vector2{}, get_size()});
    for (Control* c : get_sortable_children()) fit_child_in_rect(c, area);
}

void Popup::_draw() { _panel_style()->draw(*this, {Vector2{}, get_size()}); }

}  // namespace engine
