/*
 * Builds and runs a modal dialog from one vertical layout holding message, content and button row.
 * The constructor creates these children and wires OK, which emits confirmed and then may hide the
 * popup; the close mark goes through _cancel_requested, which emits canceled and then hides.
 * Sizing, child placement, drawing and the close mark's hit test all reserve the same title strip
 * through _title_height, so they have to stay in step.
 */
#include "engine/ui/AcceptDialog.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ObjectRef.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/text/StyledText.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/TextUtil.h"
#include "engine/ui/VBoxContainer.h"

namespace engine {

AcceptDialog::AcceptDialog(std::string name) : Popup(std::move(name)) {
    set_exclusive(true);
    _layout = add_new<VBoxContainer>("_layout");
    _layout->add_theme_constant_override("separation", 8);
    _label = _layout->add_new<Label>("_text");
    _label->set_autowrap_mode(Label::AutowrapMode::WORD);
    _label->hide();
    _content = _layout->add_new<VBoxContainer>("_content");
    _content->set_v_size_flags(SIZE_EXPAND_FILL);
    _buttons = _layout->add_new<HBoxContainer>("_buttons");
    _buttons->set_alignment(BoxContainer::AlignmentMode::CENTER);
    _ok = _buttons->add_new<Button>("OkButton", "OK");
    _ok->set_custom_minimum_size({72, 0});
    _ok->pressed.connect(this, [this] {
        // A confirmed handler may destroy the dialog. The reference is tested before _hide_on_ok
        // is read, since that member would be gone too.
        ObjectRef<AcceptDialog> self(this);
        confirmed.emit();
        if (self.get() && _hide_on_ok) hide_popup();
    });
}

void AcceptDialog::set_text(std::string text) {
    _label->set_text(std::move(text));
    // Read back from the label because text has been moved from. Hiding an empty label also drops
    // the 240 minimum width in _get_minimum_size.
    _label->set_visible(!_label->get_text().empty());
    update_minimum_size();
}

Button* AcceptDialog::add_button(std::string text, bool right, std::string action) {
    auto* b = _buttons->add_new<Button>("", std::move(text));
    b->set_custom_minimum_size({72, 0});
    // Each left button goes to the very front, so adding A and then B on the left gives B, A, OK.
    if (!right) _buttons->move_child(b, 0);
    b->pressed.connect(this, [this, action] { custom_action.emit(action); });
    return b;
}

// Hides regardless of _hide_on_ok, unless a canceled handler has destroyed the dialog.
void AcceptDialog::_cancel_requested() {
    ObjectRef<AcceptDialog> self(this);
    canceled.emit();
    if (self.get()) hide_popup();
}

void AcceptDialog::_on_opened() {
    // Looked up at each opening, so the row follows the theme in force then.
    _buttons->add_theme_constant_override("separation", get_theme_constant("buttons_separation"));
    _ok->grab_focus();
}

Vector2 AcceptDialog::_get_minimum_size() const {
    Vector2 m = _layout->get_combined_minimum_size() + get_theme_stylebox("panel")->get_minimum_size();
    m.y += _title_height();
    // Room for the title.
    if (auto font = get_theme_font("title_font")) {
        const float w = ui_text::width_of(font.get(), _title, get_theme_font_size("title_font_size"));
        // Rounded up so a fractional width cannot clip the title: 300.4 asks for 301 + 48 = 349.
        m.x = std::max(m.x, std::ceil(w) + 48.0f);
    }
    // A message wraps; it asks for a sensible width rather than none.
    if (_label->is_visible()) m.x = std::max(m.x, 240.0f);
    return m;
}

void AcceptDialog::_sort_children() {
    // The strip is cut from the top of the panel's content area: with a 24 high title, y 8 and
    // height 200 become y 32 and height 176.
    Rect2 area = get_theme_stylebox("panel")->content_rect({Vector2{}, get_size()});
    area.position.y += _title_height();
    area.size.y -= _title_height();
    fit_child_in_rect(_layout, area);
    // Controls added directly to the dialog get the same area as the layout and overlap it;
    // get_content() is the place that stacks them.
    for (Control* c : get_sortable_children())
        if (c != _layout) fit_child_in_rect(c, area);
}

Rect2 AcceptDialog::_close_rect() const {
    const TextureRef icon = get_theme_icon("close");
    const Vector2 s = icon ? icon->get_size() : Vector2{8, 8};
    const float th = _title_height();
    const int h_offset = get_theme_constant("close_h_offset");
    const int v_offset = get_theme_constant("close_v_offset");
    // With no offset the icon's side gap matches its vertical one, plus 2: for width 300, a 24
    // high strip and an 8 by 8 icon, x is 300 - 8 - 8 - 2 = 282 and y is 8.
    const float x = h_offset > 0 ? get_size().x - static_cast<float>(h_offset) : get_size().x - s.x - std::floor((th - s.y) * 0.5f) - 2;
    // A vertical offset places the icon's top that far above the title strip's lower edge.
    const float y = v_offset > 0 ? th - static_cast<float>(v_offset) : std::floor((th - s.y) * 0.5f);
    return {x, y, s.x, s.y};
}

void AcceptDialog::_draw() {
    const Rect2 rect{Vector2{}, get_size()};
    const float th = _title_height();
    // The border frames the body below the title strip; a border that also
    // covers the strip reaches up over it (an expand margin or its own outset).
    if (has_theme_stylebox("embedded_border")) {
        get_theme_stylebox("embedded_border")->draw(*this, {0, th, rect.size.x, rect.size.y - th});
        get_theme_stylebox("panel")->draw(*this, rect);
    } else {
        get_theme_stylebox("panel")->draw(*this, rect);
    }
    if (th > 0 && has_theme_stylebox("title_bar")) get_theme_stylebox("title_bar")->draw(*this, {2, 2, rect.size.x - 4, th - 2});
    auto font = get_theme_font("title_font");
    if (font && !_title.empty() && th > 0) {
        const int size = get_theme_font_size("title_font_size");
        const float w = ui_text::width_of(font.get(), _title, size);
        const float h = std::ceil(font->get_height(size));
        TextStyle look;
        look.color = get_theme_color("title_color");
        look.outline_size = get_theme_constant("title_outline_size");
        look.outline_color = {0, 0, 0, 1};
        look.shadow_color = {0, 0, 0, 0.9f};
        TextRun run;
        run.text = _title;
        run.font_size = size;
        run.width = rect.size.x - 48;
        run.ellipsis = true;
        run.width = -1;
        draw_styled_text(*this, font, {std::floor((rect.size.x - w) * 0.5f), std::floor((th - h) * 0.5f) + std::round(font->get_ascent(size)) + 1},
                         std::move(run), look);
    }
    if (_close_visible)
        if (TextureRef close = get_theme_icon("close")) draw_texture_rect(close, _close_rect());
}

void AcceptDialog::_gui_input(InputEvent& event) {
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&event)) {
        // Acts on release, within 3 units around the icon, and only while the mark is shown.
        if (_close_visible && mb->button == MouseButton::LEFT && !mb->pressed && _close_rect().grow(3).has_point(mb->position)) {
            // Accepted first, because a canceled handler may destroy the dialog during the next
            // call.
            accept_event();
            _cancel_requested();
        }
    }
}

}  // namespace engine
