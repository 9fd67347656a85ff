/*
 * Keeps a vector of rows, draws the ones in view and turns mouse, wheel and action input into
 * selection and signals. All rows share one height, so drawing, hit testing and scrolling derive a
 * row's place from its index, _row_height() and the scroll bar's value. Clicks and keyboard moves
 * go through _choose, which refuses disabled rows and emits; select marks a row silently. Code
 * that adds or removes rows must call _update_scroll so the bar's range follows the row count.
 * Setters given an index outside the list leave the rows alone.
 */
#include "engine/ui/ItemList.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputEventMouseWheel.h"
#include "engine/input/InputMap.h"
#include "engine/text/StyledText.h"
#include "engine/ui/VScrollBar.h"

namespace engine {

ItemList::ItemList(std::string name) : Control(std::move(name)) {
    set_focus_mode(FocusMode::ALL);
    set_clip_contents(true);
    // The bar's value is the only scroll state. Rows are placed from it when drawn, so a change of
    // value needs no more than a redraw.
    _scroll = add_new<VScrollBar>("_v_scroll");
    _scroll->hide();
    _scroll->value_changed.connect(this, [this](double) { queue_redraw(); });
}

int ItemList::add_item(std::string text, TextureRef icon, bool selectable) {
    // A full list refuses the row and returns -1 with nothing changed; otherwise the result is the
    // new row's index, the last one.
    if (static_cast<int>(_items.size()) >= MAX_ITEMS) return -1;
    Item item;
    item.text = std::move(text);
    item.icon = std::move(icon);
    item.selectable = selectable;
    _items.push_back(std::move(item));
    // An icon taller than the rows so far raises the height of all rows, and with it the minimum
    // size and the scroll range.
    update_minimum_size();
    _update_scroll();
    queue_redraw();
    return static_cast<int>(_items.size()) - 1;
}

void ItemList::clear() {
    _items.clear();
    _current = _hover = -1;
    _scroll->set_value(0);
    _update_scroll();
    queue_redraw();
}

void ItemList::remove_item(int index) {
    if (!_valid(index)) return;
    _items.erase(_items.begin() + index);
    // Keeps _current inside the shorter list: with three rows and the last one current, removing a
    // row leaves 1, and removing the only row leaves -1.
    if (_current >= static_cast<int>(_items.size())) _current = static_cast<int>(_items.size()) - 1;
    _update_scroll();
    queue_redraw();
}

void ItemList::set_item_text(int index, std::string text) {
    if (_valid(index)) _items[static_cast<std::size_t>(index)].text = std::move(text);
    queue_redraw();
}
std::string ItemList::get_item_text(int index) const { return _valid(index) ? _items[static_cast<std::size_t>(index)].text : ""; }
void ItemList::set_item_icon(int index, TextureRef icon) {
    if (_valid(index)) _items[static_cast<std::size_t>(index)].icon = std::move(icon);
    update_minimum_size();
    queue_redraw();
}
void ItemList::set_item_disabled(int index, bool disabled) {
    if (_valid(index)) _items[static_cast<std::size_t>(index)].disabled = disabled;
    queue_redraw();
}
bool ItemList::is_item_disabled(int index) const { return _valid(index) && _items[static_cast<std::size_t>(index)].disabled; }
void ItemList::set_item_selectable(int index, bool selectable) {
    if (_valid(index)) _items[static_cast<std::size_t>(index)].selectable = selectable;
}
void ItemList::set_item_tooltip(int index, std::string tooltip) {
    if (_valid(index)) _items[static_cast<std::size_t>(index)].tooltip = std::move(tooltip);
}
void ItemList::set_item_metadata(int index, Value metadata) {
    if (_valid(index)) _items[static_cast<std::size_t>(index)].metadata = std::move(metadata);
}
Value ItemList::get_item_metadata(int index) const { return _valid(index) ? _items[static_cast<std::size_t>(index)].metadata : Value(); }
void ItemList::set_item_custom_fg_color(int index, const Color& color) {
    if (!_valid(index)) return;
    _items[static_cast<std::size_t>(index)].fg = color;
    _items[static_cast<std::size_t>(index)].has_fg = true;
    queue_redraw();
}

std::string ItemList::get_tooltip(Vector2 at) const {
    const int i = get_item_at_position(at);
    if (_valid(i) && !_items[static_cast<std::size_t>(i)].tooltip.empty()) return _items[static_cast<std::size_t>(i)].tooltip;
    return Control::get_tooltip(at);
}

// --- selection ---

void ItemList::select(int index, bool single) {
    // Only selectable is checked here, so calling code can select a disabled row, which _choose
    // would refuse.
    if (!_valid(index) || !_items[static_cast<std::size_t>(index)].selectable) return;
    // In SINGLE mode the others are cleared even when single is false, so just this row ends up
    // selected.
    if (single || _mode == SelectMode::SINGLE)
        for (Item& i : _items) i.selected = false;
    _items[static_cast<std::size_t>(index)].selected = true;
    _current = index;
    queue_redraw();
}

void ItemList::deselect(int index) {
    if (_valid(index)) _items[static_cast<std::size_t>(index)].selected = false;
    queue_redraw();
}

void ItemList::deselect_all() {
    for (Item& i : _items) i.selected = false;
    queue_redraw();
}

bool ItemList::is_selected(int index) const { return _valid(index) && _items[static_cast<std::size_t>(index)].selected; }

std::vector<int> ItemList::get_selected_items() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < _items.size(); ++i)
        if (_items[i].selected) out.push_back(static_cast<int>(i));
    return out;
}

// Changes the selection for the user and emits after the state is updated, so handlers see the new
// selection. With toggle in MULTI mode only this row flips; otherwise it replaces the whole
// selection, and the rows that lose theirs get no signal of their own.
void ItemList::_choose(int index, bool toggle) {
    if (!_valid(index)) return;
    const Item& item = _items[static_cast<std::size_t>(index)];
    if (item.disabled || !item.selectable) return;
    if (_mode == SelectMode::MULTI && toggle) {
        const bool on = !item.selected;
        _items[static_cast<std::size_t>(index)].selected = on;
        _current = index;
        queue_redraw();
        multi_selected.emit(index, on);
        return;
    }
    select(index, true);
    if (_mode == SelectMode::MULTI) multi_selected.emit(index, true);
    else item_selected.emit(index);
}

// --- layout ---

float ItemList::_row_height() const {
    auto font = get_theme_font("font");
    float h = font ? std::ceil(font->get_height(get_theme_font_size("font_size"))) : 0.0f;
    // The tallest icon can set the height for all rows. With a 17 pixel font, a 24 pixel icon and
    // a v_separation of 2, each row is 24 + 2 * 2 = 28 high.
    for (const Item& i : _items)
        if (i.icon) h = std::max(h, i.icon->get_size().y);
    return h + static_cast<float>(get_theme_constant("v_separation")) * 2.0f;
}

Rect2 ItemList::_area() const {
    Rect2 a = get_theme_stylebox("panel")->content_rect({Vector2{}, get_size()});
    if (_scroll->is_visible()) a.size.x -= _scroll->get_combined_minimum_size().x;
    return a;
}

void ItemList::_update_scroll() {
    // The bar gets the whole content rectangle, not _area(), which may already have the bar's
    // width taken off.
    _scroll->fit_to(get_theme_stylebox("panel")->content_rect({Vector2{}, get_size()}),
                    _row_height() * static_cast<float>(_items.size()));
}

Rect2 ItemList::get_item_rect(int index) const {
    if (!_valid(index)) return {};
    const Rect2 a = _area();
    const float h = _row_height();
    // The scroll value is floored here and in get_item_at_position alike. The two must agree, or a
    // click near an edge could land on the neighbouring row.
    return {a.position.x, a.position.y + h * static_cast<float>(index) - std::floor(static_cast<float>(_scroll->get_value())), a.size.x, h};
}

int ItemList::get_item_at_position(Vector2 local) const {
    const Rect2 a = _area();
    if (!a.has_point(local)) return -1;
    const float h = _row_height();
    // No font, no icons and no separation give a zero height, which must not reach the division.
    if (h <= 0) return -1;
    // The inverse of get_item_rect: with the area's top at 4, rows of 20 and a scroll of 30.6, y =
    // 15 gives (15 - 4 + 30) / 20 = 2.05, so row 2, whose rectangle starts at 4 + 40 - 30 = 14.
    const int i = static_cast<int>(std::floor((local.y - a.position.y + std::floor(static_cast<float>(_scroll->get_value()))) / h));
    return _valid(i) ? i : -1;
}

void ItemList::ensure_current_is_visible() {
    if (!_valid(_current)) return;
    _update_scroll();
    const Rect2 a = _area();
    const Rect2 r = get_item_rect(_current);
    // Scrolls by just the hidden part: in an area from 0 to 100 with rows of 20 and no scroll, row
    // 7 ends at 160, so the value grows by 60.
    if (r.position.y < a.position.y) _scroll->set_value(_scroll->get_value() - (a.position.y - r.position.y));
    else if (r.end().y > a.end().y) _scroll->set_value(_scroll->get_value() + (r.end().y - a.end().y));
}

Vector2 ItemList::_get_minimum_size() const {
    return get_theme_stylebox("panel")->get_minimum_size() + Vector2{0, _row_height()};
}

void ItemList::_draw() {
    const Rect2 rect{Vector2{}, get_size()};
    get_theme_stylebox("panel")->draw(*this, rect);
    const Rect2 a = _area();
    auto font = get_theme_font("font");
    const int size = get_theme_font_size("font_size");
    const float hsep = static_cast<float>(get_theme_constant("h_separation"));
    const float margin = static_cast<float>(get_theme_constant("icon_margin"));
    const bool focused = has_focus();
    for (int i = 0; i < static_cast<int>(_items.size()); ++i) {
        const Rect2 r = get_item_rect(i);
        if (r.end().y < a.position.y) continue;
        // Rows run downwards in index order, so the first one below the area ends the loop.
        if (r.position.y > a.end().y) break;
        const Item& item = _items[static_cast<std::size_t>(i)];
        if (item.selected) get_theme_stylebox(focused ? "selected_focus" : "selected")->draw(*this, r);
        else if (i == _hover && !item.disabled) get_theme_stylebox("hovered")->draw(*this, r);
        float x = r.position.x + margin;
        if (item.icon) {
            const Vector2 s = item.icon->get_size();
            draw_texture_rect(item.icon, {x, std::floor(r.position.y + (r.size.y - s.y) * 0.5f), s.x, s.y}, false,
                              item.disabled ? Color{1, 1, 1, 0.5f} : Color{1, 1, 1, 1});
            x += s.x + hsep;
        }
        if (!font || item.text.empty()) continue;
        TextStyle look;
        // The first match wins: disabled, then the row's own colour, then selected, then hovered.
        look.color = item.disabled ? get_theme_color("font_disabled_color")
                     : item.has_fg ? item.fg
                     : item.selected ? get_theme_color("font_selected_color")
                     : i == _hover ? get_theme_color("font_hovered_color")
                                   : get_theme_color("font_color");
        look.shadow_color = {0, 0, 0, 0.5f};
        TextRun run;
        run.text = item.text;
        run.font_size = size;
        run.width = std::max(1.0f, r.end().x - x - margin);
        run.ellipsis = true;
        const float h = std::ceil(font->get_height(size));
        draw_styled_text(*this, font, {x, std::floor(r.position.y + (r.size.y - h) * 0.5f) + std::round(font->get_ascent(size))},
                         std::move(run), look);
    }
}

void ItemList::_gui_input(InputEvent& event) {
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&event)) {
        const int i = get_item_at_position(mm->position);
        if (i != _hover) {
            _hover = i;
            queue_redraw();
        }
        return;
    }
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (!mb->pressed) return;
        const int i = get_item_at_position(mb->position);
        accept_event();
        if (i < 0) {
            empty_clicked.emit(mb->position, static_cast<int>(mb->button));
            return;
        }
        // Other buttons leave the selection alone but still emit item_clicked below. Ctrl or Meta
        // asks for a toggle, which _choose heeds only in MULTI mode.
        if (mb->button == MouseButton::LEFT) {
            _choose(i, mb->ctrl() || mb->meta());
            if (mb->double_click && !_items[static_cast<std::size_t>(i)].disabled) item_activated.emit(i);
        }
        item_clicked.emit(i, mb->position, static_cast<int>(mb->button));
        return;
    }
    if (auto* w = dynamic_cast<InputEventMouseWheel*>(&event); w && _scroll->is_visible()) {
        const double before = _scroll->get_value();
        _scroll->set_value(before - w->delta.y * _row_height() * 3);
        // If the value did not move, as at an end of the range, the event is left unaccepted.
        if (_scroll->get_value() != before) accept_event();
        return;
    }
    const InputMap& map = InputMap::get();
    // Moves to `i`, or past it in the direction of travel to the next enabled row.
    auto move_to = [&](int i) {
        const int n = static_cast<int>(_items.size());
        i = std::clamp(i, 0, n - 1);
        // Rows that can't be chosen are skipped in the direction of travel. Going down from row 2
        // with row 3 disabled, j runs 3, 4 and picks 4; if no row qualifies, the current one
        // stays.
        const int dir = i >= _current ? 1 : -1;
        for (int j = i; j >= 0 && j < n; j += dir)
            if (!_items[static_cast<std::size_t>(j)].disabled && _items[static_cast<std::size_t>(j)].selectable) {
                _choose(j, false);
                break;
            }
        ensure_current_is_visible();
        accept_event();
    };
    // move_to needs at least one row: std::clamp with a lower bound of 0 and an upper bound of -1
    // is undefined.
    if (_items.empty()) return;
    // With no current row (-1), both down and up aim at row 0.
    if (map.event_is_action_pressed(event, "ui_down", true)) move_to(_current + 1);
    else if (map.event_is_action_pressed(event, "ui_up", true)) move_to(std::max(0, _current - 1));
    else if (map.event_is_action_pressed(event, "ui_page_down", true)) move_to(_current + 8);
    else if (map.event_is_action_pressed(event, "ui_page_up", true)) move_to(_current - 8);
    else if (map.event_is_action_pressed(event, "ui_home")) move_to(0);
    else if (map.event_is_action_pressed(event, "ui_end")) move_to(static_cast<int>(_items.size()) - 1);
    else if (map.event_is_action_pressed(event, "ui_accept") && _valid(_current) && !_items[static_cast<std::size_t>(_current)].disabled) {
        item_activated.emit(_current);
        accept_event();
    }
}

}  // namespace engine
