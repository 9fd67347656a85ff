// Tooltips: the pointer rests on a control with a tooltip text for the delay;
// the tooltip (the control's custom one, built anew each time, or a label of
// the plain text) opens beside the pointer in the toolkit's tooltip popup and
// closes when the pointer leaves, a button or key is pressed, or a drag starts.
#include <algorithm>

#include "engine/render/CanvasLayer.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Label.h"
#include "engine/ui/PopupPanel.h"

namespace engine {
namespace {

// The control whose tooltip shows at a point, and its text: the control under
// the pointer, else the parents it passes the pointer to.
Control* tooltip_source(Control* over, Vector2 view_pos, std::string& text) {
    for (Control* c = over; c; c = c->get_parent_control()) {
        const Vector2 local = c->get_global_transform_with_canvas().affine_inverse().xform(view_pos);
        text = c->get_tooltip(local);
        if (!text.empty()) return c;
        if (c->get_mouse_filter() == Control::MouseFilter::STOP || c->is_set_as_top_level()) break;
    }
    text.clear();
    return nullptr;
}

void ignore_pointer(Control* c) {
    c->set_mouse_filter(Control::MouseFilter::IGNORE);
    for (const auto& child : c->children())
        if (auto* cc = dynamic_cast<Control*>(child.get())) ignore_pointer(cc);
}

}  // namespace

void Gui::_tooltip_motion(Control* over, Vector2 pos) {
    std::string text;
    Control* source = tooltip_source(over, pos, text);
    if (_tooltip_popup.get()) {
        if (source == _tooltip_owner.get() && text == _tooltip_text) return;  // the same tooltip stays
        hide_tooltip();
    }
    _tooltip_owner = source;
    _tooltip_text = text;
    // The pointer must rest: every move starts the wait again.
    _tooltip_timer = source ? _tooltip_delay : -1.0;
    if (source && _tooltip_delay <= 0.0) {
        _tooltip_timer = -1.0;
        _show_tooltip();
    }
}

void Gui::_show_tooltip() {
    Control* owner = _tooltip_owner.get();
    if (!owner || !owner->is_visible_in_tree() || _drag_active) return;
    const Vector2 local = owner->get_global_transform_with_canvas().affine_inverse().xform(_mouse_pos);
    std::string text = owner->get_tooltip(local);
    if (text.empty()) return;
    _tooltip_text = text;

    auto popup = std::make_unique<PopupPanel>("TooltipPopup");
    popup->set_theme_type_variation("TooltipPanel");
    // Inherit the owner's theme so custom tooltips look like the window they describe.
    for (Node* n = owner; n; n = n->get_parent())
        if (auto* c = dynamic_cast<Control*>(n); c && c->get_theme()) {
            popup->set_theme(c->get_theme());
            break;
        }
    PopupPanel* shown = static_cast<PopupPanel*>(_overlay->add_child(std::move(popup)));
    _tooltip_popup = shown;
    std::unique_ptr<Control> content = owner->_make_custom_tooltip(text);
    if (!content) {
        auto label = std::make_unique<Label>("TooltipLabel");
        label->set_theme_type_variation("TooltipLabel");
        label->set_text(text);
        content = std::move(label);
    }
    shown->add_child(std::move(content));
    ignore_pointer(shown);
    const Vector2 size = shown->get_combined_minimum_size();
    Vector2 at = _mouse_pos + TOOLTIP_OFFSET;
    const Rect2 view = shown->get_viewport_rect();
    if (view.has_area()) {
        if (at.x + size.x > view.size.x) at.x = std::max(0.0f, _mouse_pos.x - size.x - 2.0f);
        if (at.y + size.y > view.size.y) at.y = std::max(0.0f, _mouse_pos.y - size.y - 2.0f);
    }
    shown->set_position(at.floor());
    shown->set_size(size);
    shown->show();
    shown->sort_now();
}

void Gui::hide_tooltip() {
    _tooltip_timer = -1.0;
    if (Control* popup = _tooltip_popup.get()) popup->free();
    _tooltip_popup = {};
}

}  // namespace engine
