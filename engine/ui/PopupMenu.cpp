/*
 * Keeps a flat list of items and measures, draws and hit-tests them as rows stacked below the
 * panel's top margin. Row positions are not cached: drawing, hit testing and submenu placement
 * each add up the same theme-based row heights, so a change to a row's height belongs in
 * _row_height alone. Pointer and key events meet in _gui_input, which moves _focused, the index of
 * the lit row, and hands activation to activate_item. That either opens a child menu or emits the
 * pressed signals and then hides the chain of menus linked by _parent_menu.
 */
#include "engine/ui/PopupMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ObjectRef.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputMap.h"
#include "engine/text/StyledText.h"
#include "engine/ui/TextUtil.h"

namespace engine {

// Focusable, so that _on_opened can take the keyboard focus and the arrow keys reach _gui_input.
PopupMenu::PopupMenu(std::string name) : Popup(std::move(name)) { set_focus_mode(FocusMode::ALL); }

// Common end of all the add methods. A negative id becomes the index the item is about to get, so
// the fourth item added gets 3. Ids are not checked for duplicates: with ids 0, 1, 2 and item 0
// removed, the next automatic id is 2 again.
int PopupMenu::_add(Item item, int id) {
    if (static_cast<int>(_items.size()) >= MAX_ITEMS) return -1;
    item.id = id >= 0 ? id : static_cast<int>(_items.size());
    _items.push_back(std::move(item));
    update_minimum_size();
    queue_redraw();
    return static_cast<int>(_items.size()) - 1;
}

int PopupMenu::add_item(std::string text, int id) {
    Item i;
    i.text = std::move(text);
    return _add(std::move(i), id);
}
int PopupMenu::add_icon_item(TextureRef icon, std::string text, int id) {
    Item i;
    i.text = std::move(text);
    i.icon = std::move(icon);
    return _add(std::move(i), id);
}
int PopupMenu::add_check_item(std::string text, int id) {
    Item i;
    i.text = std::move(text);
    i.checkable = true;
    return _add(std::move(i), id);
}
int PopupMenu::add_radio_check_item(std::string text, int id) {
    Item i;
    i.text = std::move(text);
    i.checkable = true;
    i.radio = true;
    return _add(std::move(i), id);
}
// A separator takes an index and an id like any other item, so it counts when callers work out
// indices.
int PopupMenu::add_separator(std::string label, int id) {
    Item i;
    i.text = std::move(label);
    i.separator = true;
    return _add(std::move(i), id);
}
// Only the node's name is stored. It is looked up at each use, so the child menu may be added
// after the item that names it.
int PopupMenu::add_submenu_item(std::string text, std::string submenu_node, int id) {
    Item i;
    i.text = std::move(text);
    i.submenu = std::move(submenu_node);
    return _add(std::move(i), id);
}

// Drops the items only; child menus that served as submenus stay in the tree.
void PopupMenu::clear() {
    _items.clear();
    _focused = -1;
    update_minimum_size();
    queue_redraw();
}

void PopupMenu::remove_item(int index) {
    if (!_valid(index)) return;
    _items.erase(_items.begin() + index);
    // An index past the new end names no row, so nothing stays lit.
    if (_focused >= static_cast<int>(_items.size())) _focused = -1;
    update_minimum_size();
    queue_redraw();
}

// With duplicate ids the lowest index wins.
int PopupMenu::get_item_index(int id) const {
    for (std::size_t i = 0; i < _items.size(); ++i)
        if (_items[i].id == id) return static_cast<int>(i);
    return -1;
}
int PopupMenu::get_item_id(int index) const { return _valid(index) ? _items[static_cast<std::size_t>(index)].id : -1; }
void PopupMenu::set_item_text(int index, std::string text) {
    if (!_valid(index)) return;
    _items[static_cast<std::size_t>(index)].text = std::move(text);
    update_minimum_size();
    queue_redraw();
}
std::string PopupMenu::get_item_text(int index) const {
    return _valid(index) ? _items[static_cast<std::size_t>(index)].text : std::string();
}
void PopupMenu::set_item_icon(int index, TextureRef icon) {
    if (!_valid(index)) return;
    _items[static_cast<std::size_t>(index)].icon = std::move(icon);
    update_minimum_size();
    queue_redraw();
}
// Touches this item alone: checking a radio item does not uncheck the others, so the owner has to
// clear them.
void PopupMenu::set_item_checked(int index, bool checked) {
    if (!_valid(index)) return;
    _items[static_cast<std::size_t>(index)].checked = checked;
    queue_redraw();
}
bool PopupMenu::is_item_checked(int index) const { return _valid(index) && _items[static_cast<std::size_t>(index)].checked; }
void PopupMenu::set_item_disabled(int index, bool disabled) {
    if (!_valid(index)) return;
    _items[static_cast<std::size_t>(index)].disabled = disabled;
    queue_redraw();
}
bool PopupMenu::is_item_disabled(int index) const { return _valid(index) && _items[static_cast<std::size_t>(index)].disabled; }
bool PopupMenu::is_item_separator(int index) const { return _valid(index) && _items[static_cast<std::size_t>(index)].separator; }
bool PopupMenu::is_item_checkable(int index) const { return _valid(index) && _items[static_cast<std::size_t>(index)].checkable; }
// Makes the item checkable whatever `radio` is; false gives it a check box, it does not turn it
// back into a plain item.
void PopupMenu::set_item_as_radio_checkable(int index, bool radio) {
    if (!_valid(index)) return;
    _items[static_cast<std::size_t>(index)].checkable = true;
    _items[static_cast<std::size_t>(index)].radio = radio;
    queue_redraw();
}
void PopupMenu::set_item_tooltip(int index, std::string tooltip) {
    if (_valid(index)) _items[static_cast<std::size_t>(index)].tooltip = std::move(tooltip);
}
void PopupMenu::set_item_metadata(int index, Value metadata) {
    if (_valid(index)) _items[static_cast<std::size_t>(index)].metadata = std::move(metadata);
}
Value PopupMenu::get_item_metadata(int index) const {
    return _valid(index) ? _items[static_cast<std::size_t>(index)].metadata : Value();
}
void PopupMenu::set_item_accelerator_text(int index, std::string text) {
    if (!_valid(index)) return;
    _items[static_cast<std::size_t>(index)].accelerator = std::move(text);
    update_minimum_size();
}

// Over a row the item's own tooltip is used even when it is empty; the control's tooltip shows
// only where there is no row.
std::string PopupMenu::get_tooltip(Vector2 at) const {
    const int i = get_item_at(at);
    return _valid(i) ? _items[static_cast<std::size_t>(i)].tooltip : Popup::get_tooltip(at);
}

// --- layout ---

float PopupMenu::_row_height(const Item& item) const {
    const float vsep = static_cast<float>(get_theme_constant("v_separation"));
    auto font = get_theme_font("font");
    const float text_h = font ? std::ceil(font->get_height(get_theme_font_size("font_size"))) : 0.0f;
    // A separator without a caption is only as tall as its line, one with a caption also has to
    // fit the text. With a line of 4, text of 16 and v_separation 4 that makes 8 and 20.
    if (item.separator) {
        const float line = get_theme_stylebox("separator")->get_minimum_size().y;
        return item.text.empty() ? line + vsep : std::max(line, text_h) + vsep;
    }
    float h = text_h;
    if (item.icon) h = std::max(h, item.icon->get_size().y);
    return h + vsep;
}

// One checkable item reserves the column for every row, so that all texts start at the same x. The
// width comes from the "checked" icon, or 12 when the theme has none.
float PopupMenu::_check_column() const {
    bool any = false;
    for (const Item& i : _items) any = any || i.checkable;
    if (!any) return 0.0f;
    const TextureRef mark = get_theme_icon("checked");
    return (mark ? mark->get_size().x : 12.0f) + static_cast<float>(get_theme_constant("h_separation"));
}

// As wide as the widest icon plus a gap, or 0 when no item has one. Separators are left out
// because _draw never paints their icon.
float PopupMenu::_icon_column() const {
    float w = 0.0f;
    for (const Item& i : _items)
        if (i.icon && !i.separator) w = std::max(w, i.icon->get_size().x);
    return w > 0.0f ? w + static_cast<float>(get_theme_constant("h_separation")) : 0.0f;
}

// Each column is sized by its own widest entry, which need not come from the same row. With
// paddings of 2, no marks or icons, a widest text of 80, a widest accelerator of 40 and
// h_separation 4, the width is 2 + 80 + 2 + 12 + 40 = 136 before the panel's own size is added.
Vector2 PopupMenu::_get_minimum_size() const {
    auto font = get_theme_font("font");
    const int size = get_theme_font_size("font_size");
    float text_w = 0.0f, accel_w = 0.0f, height = 0.0f;
    bool submenus = false;
    for (const Item& i : _items) {
        text_w = std::max(text_w, std::ceil(ui_text::width_of(font.get(), i.text, size)));
        if (!i.accelerator.empty()) accel_w = std::max(accel_w, std::ceil(ui_text::width_of(font.get(), i.accelerator, size)));
        submenus = submenus || !i.submenu.empty();
        height += _row_height(i);
    }
    const float hsep = static_cast<float>(get_theme_constant("h_separation"));
    float width = static_cast<float>(get_theme_constant("item_start_padding")) + _check_column() + _icon_column() + text_w +
                  static_cast<float>(get_theme_constant("item_end_padding"));
    if (accel_w > 0.0f) width += hsep * 3 + accel_w;
    if (submenus) {
        const TextureRef arrow = get_theme_icon("submenu");
        width += hsep + (arrow ? arrow->get_size().x : 6.0f);
    }
    return Vector2{width, height} + get_theme_stylebox("panel")->get_minimum_size();
}

// Spans the width between the panel's side margins; its top is the sum of the heights of all rows
// above it. An invalid index gives an empty rectangle.
Rect2 PopupMenu::get_item_rect(int index) const {
    if (!_valid(index)) return {};
    const StyleBoxRef panel = get_theme_stylebox("panel");
    float y = panel->get_margin(SIDE_TOP);
    for (int i = 0; i < index; ++i) y += _row_height(_items[static_cast<std::size_t>(i)]);
    const float left = panel->get_margin(SIDE_LEFT);
    return {left, y, get_size().x - left - panel->get_margin(SIDE_RIGHT), _row_height(_items[static_cast<std::size_t>(index)])};
}

// Rows are half-open: a point exactly on the border of two rows belongs to the lower one. The side
// margins count as part of the row, the top margin does not. Separators and disabled rows are
// returned too, so callers filter them through _selectable or the disabled flag.
int PopupMenu::get_item_at(Vector2 local) const {
    const StyleBoxRef panel = get_theme_stylebox("panel");
    if (local.x < 0 || local.x >= get_size().x) return -1;
    float y = panel->get_margin(SIDE_TOP);
    for (std::size_t i = 0; i < _items.size(); ++i) {
        const float h = _row_height(_items[i]);
        if (local.y >= y && local.y < y + h) return static_cast<int>(i);
        y += h;
    }
    return -1;
}

void PopupMenu::_draw() {
    const Vector2 size = get_size();
    get_theme_stylebox("panel")->draw(*this, {Vector2{}, size});
    auto font = get_theme_font("font");
    const int fsize = get_theme_font_size("font_size");
    const float hsep = static_cast<float>(get_theme_constant("h_separation"));
    const float start = static_cast<float>(get_theme_constant("item_start_padding"));
    const float check_col = _check_column();
    const float icon_col = _icon_column();
    const float text_h = font ? std::ceil(font->get_height(fsize)) : 0.0f;
    const float ascent = font ? std::round(font->get_ascent(fsize)) : 0.0f;
    // Shared by all rows: the shadow stays, while the colour has to be set again before each text
    // is drawn.
    TextStyle look;
    look.shadow_color = {0, 0, 0, 0.6f};
    for (int idx = 0; idx < static_cast<int>(_items.size()); ++idx) {
        const Item& item = _items[static_cast<std::size_t>(idx)];
        const Rect2 row = get_item_rect(idx);
        if (item.separator) {
            const StyleBoxRef line = get_theme_stylebox("separator");
            const float lh = line->get_minimum_size().y;
            const float y = std::floor(row.position.y + (row.size.y - lh) * 0.5f);
            if (item.text.empty() || !font) {
                line->draw(*this, {row.position.x, y, row.size.x, lh});
            } else {
                const float w = std::ceil(ui_text::width_of(font.get(), item.text, fsize));
                // The caption is centred and the line is drawn in two pieces, each ending 4 short
                // of the text and 2 short of the row's edge. In a row from 0 to 100 with a caption
                // of 40, the text starts at 30 and the pieces cover 2 to 26 and 74 to 98.
                const float tx = std::floor(row.position.x + (row.size.x - w) * 0.5f);
                line->draw(*this, {row.position.x + 2, y, tx - row.position.x - 6, lh});
                line->draw(*this, {tx + w + 4, y, row.end().x - tx - w - 6, lh});
                TextRun run;
                run.text = item.text;
                run.font_size = fsize;
                look.color = get_theme_color("font_separator_color");
                draw_styled_text(*this, font, {tx, std::floor(row.position.y + (row.size.y - text_h) * 0.5f) + ascent}, run, look);
            }
            continue;
        }
        // The pointer can rest on a disabled row, which then is _focused but gets no highlight.
        if (idx == _focused && !item.disabled) get_theme_stylebox("hover")->draw(*this, row);
        float x = row.position.x + start;
        if (item.checkable) {
            const char* name = item.radio ? (item.checked ? "radio_checked" : "radio_unchecked")
                                          : (item.checked ? "checked" : "unchecked");
            if (TextureRef mark = get_theme_icon(name)) {
                const Vector2 s = mark->get_size();
                draw_texture_rect(mark, {x, std::floor(row.position.y + (row.size.y - s.y) * 0.5f), s.x, s.y}, false,
                                  item.disabled ? Color{1, 1, 1, 0.5f} : Color{1, 1, 1, 1});
            }
        }
        // Advances even for rows without a mark, and likewise below for the icon, which keeps the
        // texts aligned.
        x += check_col;
        if (item.icon) {
            const Vector2 s = item.icon->get_size();
            draw_texture_rect(item.icon, {x, std::floor(row.position.y + (row.size.y - s.y) * 0.5f), s.x, s.y}, false,
                              item.disabled ? Color{1, 1, 1, 0.5f} : Color{1, 1, 1, 1});
        }
        x += icon_col;
        if (font) {
            // Text is placed by its baseline, so the ascent is added to the top of the vertically
            // centred line.
            const float baseline = std::floor(row.position.y + (row.size.y - text_h) * 0.5f) + ascent;
            look.color = item.disabled ? get_theme_color("font_disabled_color")
                                       : (idx == _focused ? get_theme_color("font_hover_color") : get_theme_color("font_color"));
            TextRun run;
            run.text = item.text;
            run.font_size = fsize;
            draw_styled_text(*this, font, {x, baseline}, run, look);
            if (!item.accelerator.empty()) {
                const float w = ui_text::width_of(font.get(), item.accelerator, fsize);
                TextRun accel;
                accel.text = item.accelerator;
                accel.font_size = fsize;
                look.color = get_theme_color("font_disabled_color");
                draw_styled_text(*this, font, {std::floor(row.end().x - w - static_cast<float>(get_theme_constant("item_end_padding"))), baseline},
                                 accel, look);
            }
        }
        if (!item.submenu.empty())
            if (TextureRef arrow = get_theme_icon("submenu")) {
                const Vector2 s = arrow->get_size();
                draw_texture_rect(arrow, {row.end().x - s.x - hsep, std::floor(row.position.y + (row.size.y - s.y) * 0.5f), s.x, s.y});
            }
    }
}

// --- behaviour ---

bool PopupMenu::_selectable(int index) const {
    // Disabled items pass here, since they can be hovered; activate_item and _step_focus test the
    // flag themselves.
    return _valid(index) && !_items[static_cast<std::size_t>(index)].separator;
}

// Separators and invalid indices count as no row. The signal comes last, when the state is already
// updated, and is sent only for a real row, not when the focus is cleared.
void PopupMenu::set_focused_item(int index) {
    if (!_selectable(index)) index = -1;
    if (index == _focused) return;
    _focused = index;
    queue_redraw();
    if (index >= 0) id_focused.emit(_items[static_cast<std::size_t>(index)].id);
}

// Null when the item names no submenu or when the node is not a PopupMenu. An index of -1 is fine,
// so callers can pass _focused unchecked.
PopupMenu* PopupMenu::_submenu_of(int index) const {
    if (!_valid(index) || _items[static_cast<std::size_t>(index)].submenu.empty()) return nullptr;
    return dynamic_cast<PopupMenu*>(get_node(_items[static_cast<std::size_t>(index)].submenu));
}

// The parent link is set before opening, since _close_tree and "ui_left" in the child depend on
// it. The child overlaps this menu by 2 at the right edge and is raised by its own top margin, so
// that its first row lines up with the item: for a row at 40 and a margin of 4 it opens at 36, and
// its first row lands on 40.
void PopupMenu::_open_submenu(int index) {
    PopupMenu* sub = _submenu_of(index);
    if (!sub || sub->is_open()) return;
    sub->_parent_menu = this;
    const Rect2 row = get_item_rect(index);
    const Vector2 at = get_global_position() + Vector2{get_size().x - 2, row.position.y - sub->get_theme_stylebox("panel")->get_margin(SIDE_TOP)};
    sub->popup(Rect2{at, sub->get_combined_minimum_size()});
}

// Hides this menu and then each ancestor, ending at the one without a parent menu.
void PopupMenu::_close_tree() {
    for (PopupMenu* m = this; m; m = m->_parent_menu) m->hide_popup();
}

// An item with a submenu only opens it and emits nothing. Separators, disabled items and invalid
// indices are ignored, so a release outside all rows leaves the menu open.
void PopupMenu::activate_item(int index) {
    if (!_selectable(index) || _items[static_cast<std::size_t>(index)].disabled) return;
    if (!_items[static_cast<std::size_t>(index)].submenu.empty()) {
        _open_submenu(index);
        return;
    }
    const Item& item = _items[static_cast<std::size_t>(index)];
    // Everything needed later is copied before emitting: a handler may clear or change the items,
    // which would leave `item` dangling.
    const int id = item.id;
    const bool close = item.checkable ? _hide_on_check : _hide_on_select;
    // A handler may also delete the menu, so its existence is checked again after each signal
    // before a member is used.
    ObjectRef<PopupMenu> self(this);
    id_pressed.emit(id);
    if (!self.get()) return;
    index_pressed.emit(index);
    if (self.get() && close) _close_tree();
}

// Moves to the next enabled item and wraps around: with 5 items, down from 4 gives (4 + 1 + 5) % 5
// = 0 and up from 0 gives 4. Adding n keeps the remainder from going negative there. At most n
// tries are made, so a menu of only separators and disabled items ends the loop with the focus
// unchanged.
void PopupMenu::_step_focus(int direction) {
    const int n = static_cast<int>(_items.size());
    if (n == 0) return;
    int i = _focused;
    for (int tries = 0; tries < n; ++tries) {
        i = (i + direction + n) % n;
        if (i < 0) i = direction > 0 ? 0 : n - 1;
        if (_selectable(i) && !_items[static_cast<std::size_t>(i)].disabled) {
            set_focused_item(i);
            return;
        }
    }
}

// A reopened menu starts with no row lit, whatever was lit when it closed.
void PopupMenu::_on_opened() {
    grab_focus();
    _focused = -1;
}

// _focused is also how _gui_input finds the submenu to close when another row is hovered, so it
// must survive the pointer's trip into the open child.
void PopupMenu::_on_mouse_exit() {
    // Keep the row of an open submenu lit.
    if (PopupMenu* sub = _submenu_of(_focused); sub && sub->is_open()) return;
    set_focused_item(-1);
}

void PopupMenu::_gui_input(InputEvent& event) {
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&event)) {
        const int i = get_item_at(mm->position);
        if (i != _focused) {
            // Moving off a submenu's row closes it.
            if (PopupMenu* old = _submenu_of(_focused)) old->hide_popup();
            set_focused_item(i);
            // Runs after the old submenu was hidden, so two rows of this menu do not show their
            // children at once.
            if (_submenu_of(i)) _open_submenu(i);
        }
        accept_event();
        return;
    }
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&event)) {
        accept_event();
        // Every mouse button event is used up, but only the release of the left button activates
        // an item.
        if (mb->button == MouseButton::LEFT && !mb->pressed) activate_item(get_item_at(mb->position));
        return;
    }
    const InputMap& map = InputMap::get();
    if (map.event_is_action_pressed(event, "ui_down", true)) {
        _step_focus(1);
        accept_event();
    } else if (map.event_is_action_pressed(event, "ui_up", true)) {
        _step_focus(-1);
        accept_event();
    } else if (map.event_is_action_pressed(event, "ui_right", true)) {
        if (PopupMenu* sub = _submenu_of(_focused)) {
            // The step has to follow the opening, because _on_opened resets the child's lit row.
            // From -1 it lands on the child's first enabled item.
            _open_submenu(_focused);
            sub->_step_focus(1);
        }
        accept_event();
    } else if (map.event_is_action_pressed(event, "ui_left", true)) {
        // Closes just this level and gives the keys back to the menu that opened it. A menu
        // without a parent stays open, though the key is still used up.
        if (_parent_menu) {
            hide_popup();
            _parent_menu->grab_focus();
        }
        accept_event();
    } else if (map.event_is_action_pressed(event, "ui_accept")) {
        activate_item(_focused);
        accept_event();
    }
}

}  // namespace engine
