/*
 * Keeps a row of tabs, lays them out from the theme, draws them and turns mouse, keyboard and drag
 * input into selection changes and signals. Drawing and hit testing both go through get_tab_rect,
 * so what is shown and what is clickable agree. Tabs are addressed by index, and operations that
 * add, remove or move tabs must keep _current pointing at the right one, with -1 meaning no tab.
 * Input paths end in set_current_tab or move_tab, which change the state before emitting.
 */
#include "engine/ui/TabBar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ObjectRef.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputMap.h"
#include "engine/text/StyledText.h"
#include "engine/ui/TextUtil.h"

namespace engine {

TabBar::TabBar(std::string name) : Control(std::move(name)) {
    set_focus_mode(FocusMode::ALL);
    set_mouse_filter(MouseFilter::STOP);
}

// Returns the new tab's index, or -1 when the bar already holds MAX_TABS.
int TabBar::add_tab(std::string title, TextureRef icon) {
    if (static_cast<int>(_tabs.size()) >= MAX_TABS) return -1;
    Tab t;
    t.title = std::move(title);
    t.icon = std::move(icon);
    _tabs.push_back(std::move(t));
    // The first tab is selected at once; it is already in the list when tab_changed handlers run.
    if (_current < 0) {
        _current = 0;
        tab_changed.emit(0);
    }
    update_minimum_size();
    queue_redraw();
    return static_cast<int>(_tabs.size()) - 1;
}

void TabBar::remove_tab(int index) {
    if (!_valid(index)) return;
    _tabs.erase(_tabs.begin() + index);
    const int before = _current;
    if (_tabs.empty()) _current = -1;
    else if (_current >= index && _current > 0) --_current;
    update_minimum_size();
    queue_redraw();
    // The first test catches removal of a current tab 0, where the index stays the same but the
    // tab behind it differs.
    if (before == index || _current != before) tab_changed.emit(_current);
}

void TabBar::clear_tabs() {
    _tabs.clear();
    // Back at -1, so the next add_tab selects its tab again.
    _current = -1;
    update_minimum_size();
    queue_redraw();
}

void TabBar::move_tab(int from, int to) {
    if (!_valid(from) || !_valid(to) || from == to) return;
    Tab t = std::move(_tabs[static_cast<std::size_t>(from)]);
    _tabs.erase(_tabs.begin() + from);
    // Since the tab was erased first, `to` is its final index: moving 0 to 2 in A B C D gives B C
    // A D.
    _tabs.insert(_tabs.begin() + to, std::move(t));
    // The selection follows its tab, hence no tab_changed. In that example a current B goes from 1
    // to 0; moving 3 to 1 instead would push it from 1 to 2.
    if (_current == from) _current = to;
    else if (from < _current && to >= _current) --_current;
    else if (from > _current && to <= _current) ++_current;
    queue_redraw();
    tab_moved.emit(from, to);
}

void TabBar::set_tab_title(int index, std::string title) {
    if (!_valid(index)) return;
    _tabs[static_cast<std::size_t>(index)].title = std::move(title);
    update_minimum_size();
    queue_redraw();
}
std::string TabBar::get_tab_title(int index) const { return _valid(index) ? _tabs[static_cast<std::size_t>(index)].title : ""; }
void TabBar::set_tab_icon(int index, TextureRef icon) {
    if (!_valid(index)) return;
    _tabs[static_cast<std::size_t>(index)].icon = std::move(icon);
    update_minimum_size();
    queue_redraw();
}
void TabBar::set_tab_disabled(int index, bool disabled) {
    if (_valid(index)) _tabs[static_cast<std::size_t>(index)].disabled = disabled;
    // A redraw is enough, as _tab_size does not depend on the disabled flag.
    queue_redraw();
}
bool TabBar::is_tab_disabled(int index) const { return _valid(index) && _tabs[static_cast<std::size_t>(index)].disabled; }
void TabBar::set_tab_hidden(int index, bool hidden) {
    if (_valid(index)) _tabs[static_cast<std::size_t>(index)].hidden = hidden;
    // Hidden tabs take no width, so the bar's minimum size changes.
    update_minimum_size();
    queue_redraw();
}
bool TabBar::is_tab_hidden(int index) const { return _valid(index) && _tabs[static_cast<std::size_t>(index)].hidden; }
void TabBar::set_tab_metadata(int index, Value metadata) {
    if (_valid(index)) _tabs[static_cast<std::size_t>(index)].metadata = std::move(metadata);
}
Value TabBar::get_tab_metadata(int index) const { return _valid(index) ? _tabs[static_cast<std::size_t>(index)].metadata : Value(); }
void TabBar::set_tab_tooltip(int index, std::string tooltip) {
    if (_valid(index)) _tabs[static_cast<std::size_t>(index)].tooltip = std::move(tooltip);
}

// A tab's own tooltip wins; an empty one, or a point beside the tabs, falls back to the control's.
std::string TabBar::get_tooltip(Vector2 at) const {
    const int i = get_tab_idx_at_point(at);
    if (_valid(i) && !_tabs[static_cast<std::size_t>(i)].tooltip.empty()) return _tabs[static_cast<std::size_t>(i)].tooltip;
    return Control::get_tooltip(at);
}

// Does not check for disabled or hidden tabs; the input code filters those. It emits tab_changed
// only, while tab_selected is left to user input.
void TabBar::set_current_tab(int index) {
    if (!_valid(index) || index == _current) return;
    _current = index;
    queue_redraw();
    tab_changed.emit(index);
}

// --- layout ---

bool TabBar::_shows_close(int index) const {
    return _close_policy == CloseButtonPolicy::SHOW_ALWAYS ||
           (_close_policy == CloseButtonPolicy::SHOW_ACTIVE_ONLY && index == _current);
}

// Indexes without a check, so callers must pass a valid index. Nothing is cached: title, icon and
// theme are measured on each call.
Vector2 TabBar::_tab_size(int index) const {
    const Tab& t = _tabs[static_cast<std::size_t>(index)];
    auto font = get_theme_font("font");
    const int size = get_theme_font_size("font_size");
    const float hsep = static_cast<float>(get_theme_constant("h_separation"));
    Vector2 content{std::ceil(ui_text::width_of(font.get(), t.title, size)), font ? std::ceil(font->get_height(size)) : 0.0f};
    if (t.icon) {
        content.x += t.icon->get_size().x + (t.title.empty() ? 0.0f : hsep);
        content.y = std::max(content.y, t.icon->get_size().y);
    }
    // Space for the close button is reserved even on tabs that do not show it now, so with
    // SHOW_ACTIVE_ONLY a tab keeps its width when selected.
    if (_close_policy != CloseButtonPolicy::SHOW_NEVER)
        if (TextureRef close = get_theme_icon("close")) content.x += close->get_size().x + hsep;
    Vector2 style;
    // Taking the largest of the three styles stops tabs from resizing on hover or selection.
    for (const char* n : {"tab_selected", "tab_unselected", "tab_hovered"}) {
        const Vector2 m = get_theme_stylebox(n)->get_minimum_size();
        style = {std::max(style.x, m.x), std::max(style.y, m.y)};
    }
    return content + style;
}

// Sums the widths of the visible tabs before this one, starting at the side margin: margin 4 and
// widths 50 and 60 put tab 2 at x 114. Invalid or hidden tabs give an empty rectangle.
Rect2 TabBar::get_tab_rect(int index) const {
    if (!_valid(index) || _tabs[static_cast<std::size_t>(index)].hidden) return {};
    float x = static_cast<float>(get_theme_constant("side_margin"));
    for (int i = 0; i < index; ++i)
        if (!_tabs[static_cast<std::size_t>(i)].hidden) x += _tab_size(i).x;
    return {x, 0, _tab_size(index).x, get_size().y};
}

int TabBar::get_tab_idx_at_point(Vector2 local) const {
    for (int i = 0; i < static_cast<int>(_tabs.size()); ++i)
        if (get_tab_rect(i).has_point(local)) return i;
    return -1;
}

Rect2 TabBar::_close_rect(int index) const {
    const TextureRef close = get_theme_icon("close");
    if (!close) return {};
    const Rect2 r = get_tab_rect(index);
    const Vector2 s = close->get_size();
    // The button ends where the style's right margin begins: a tab ending at 90 with margin 8 and
    // a 10 pixel icon puts it at x 72.
    const float right = _tab_style(index)->get_margin(SIDE_RIGHT);
    return {r.end().x - right - s.x, std::floor(r.position.y + (r.size.y - s.y) * 0.5f), s.x, s.y};
}

Vector2 TabBar::_get_minimum_size() const {
    Vector2 m;
    for (int i = 0; i < static_cast<int>(_tabs.size()); ++i) {
        if (_tabs[static_cast<std::size_t>(i)].hidden) continue;
        const Vector2 s = _tab_size(i);
        m = {m.x + s.x, std::max(m.y, s.y)};
    }
    // Counted once, matching the single margin on the left in get_tab_rect.
    m.x += static_cast<float>(get_theme_constant("side_margin"));
    return m;
}

// The order matters: disabled beats selected, and selected beats hovered. The text colour in _draw
// follows the same order.
StyleBoxRef TabBar::_tab_style(int index) const {
    const Tab& t = _tabs[static_cast<std::size_t>(index)];
    if (t.disabled) return get_theme_stylebox("tab_disabled");
    if (index == _current) return get_theme_stylebox("tab_selected");
    if (index == _hover) return get_theme_stylebox("tab_hovered");
    return get_theme_stylebox("tab_unselected");
}

void TabBar::_draw() {
    get_theme_stylebox("tabbar_background")->draw(*this, {Vector2{}, get_size()});
    auto font = get_theme_font("font");
    const int size = get_theme_font_size("font_size");
    const float hsep = static_cast<float>(get_theme_constant("h_separation"));
    for (int i = 0; i < static_cast<int>(_tabs.size()); ++i) {
        const Tab& t = _tabs[static_cast<std::size_t>(i)];
        if (t.hidden) continue;
        const Rect2 r = get_tab_rect(i);
        const StyleBoxRef style = _tab_style(i);
        style->draw(*this, r);
        // The focus box goes over the tab's background but under its icon and title.
        if (i == _current && has_focus()) get_theme_stylebox("tab_focus")->draw(*this, r);
        const Rect2 content = style->content_rect(r);
        float x = content.position.x;
        if (t.icon) {
            const Vector2 s = t.icon->get_size();
            draw_texture_rect(t.icon, {x, std::floor(content.position.y + (content.size.y - s.y) * 0.5f), s.x, s.y});
            x += s.x + hsep;
        }
        if (font && !t.title.empty()) {
            const float h = std::ceil(font->get_height(size));
            TextStyle look;
            look.color = t.disabled ? get_theme_color("font_disabled_color")
                                    : i == _current ? get_theme_color("font_selected_color")
                                                    : i == _hover ? get_theme_color("font_hovered_color")
                                                                  : get_theme_color("font_unselected_color");
            look.shadow_color = {0, 0, 0, 0.6f};
            TextRun run;
            run.text = t.title;
            run.font_size = size;
            // The text position is a baseline, so the ascent is added to the top of the centred
            // line; rounding keeps it on whole pixels.
            draw_styled_text(*this, font, {x, std::floor(content.position.y + (content.size.y - h) * 0.5f) + std::round(font->get_ascent(size))},
                             std::move(run), look);
        }
        if (_shows_close(i))
            if (TextureRef close = get_theme_icon("close")) draw_texture_rect(close, _close_rect(i));
    }
}

// --- input ---

void TabBar::_gui_input(InputEvent& event) {
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&event)) {
        const int i = get_tab_idx_at_point(mm->position);
        // Acting only on a change avoids a redraw for each mouse move. Leaving the tabs sets -1
        // and emits nothing.
        if (i != _hover) {
            _hover = i;
            queue_redraw();
            if (i >= 0) tab_hovered.emit(i);
        }
        return;
    }
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (mb->button != MouseButton::LEFT) return;
        const int i = get_tab_idx_at_point(mb->position);
        accept_event();
        if (mb->pressed) {
            // A press on a close button only arms it; closing needs a release on the same button.
            // Any other left press disarms it. The 2 pixel margin makes the button easier to hit.
            _pressed_close = (i >= 0 && _shows_close(i) && _close_rect(i).grow(2).has_point(mb->position)) ? i : -1;
            if (_pressed_close >= 0 || i < 0 || _tabs[static_cast<std::size_t>(i)].disabled) return;
            // A tab_clicked handler may delete this bar, so the reference is tested before members
            // are used again.
            ObjectRef<TabBar> self(this);
            tab_clicked.emit(i);
            if (!self.get()) return;
            set_current_tab(i);
            // Emitted even if the tab was already current, when set_current_tab stays silent.
            tab_selected.emit(i);
        } else if (_pressed_close >= 0) {
            const int closing = _pressed_close;
            // Cleared before emitting, so a handler finds no close still pending.
            _pressed_close = -1;
            if (i == closing && _close_rect(i).grow(2).has_point(mb->position)) tab_close_pressed.emit(closing);
        }
        return;
    }
    const InputMap& map = InputMap::get();
    // Walks from the current tab past disabled and hidden ones and stops at the ends without
    // wrapping: from 1, with 2 disabled, a step right selects 3.
    auto step = [&](int dir) {
        for (int i = _current + dir; i >= 0 && i < static_cast<int>(_tabs.size()); i += dir)
            if (!_tabs[static_cast<std::size_t>(i)].disabled && !_tabs[static_cast<std::size_t>(i)].hidden) {
                set_current_tab(i);
                tab_selected.emit(i);
                return;
            }
    };
    if (map.event_is_action_pressed(event, "ui_right", true)) {
        step(1);
        accept_event();
    } else if (map.event_is_action_pressed(event, "ui_left", true)) {
        step(-1);
        accept_event();
    }
}

// --- rearranging by drag ---

Value TabBar::_get_drag_data(Vector2 at) {
    if (!_rearrange) return Control::_get_drag_data(at);
    const int i = get_tab_idx_at_point(at);
    if (i < 0) return Value();
    // The instance id lets the drop side recognise tabs from this same bar.
    return Value{{"type", "tab"}, {"tab_bar", get_instance_id()}, {"index", i}};
}

// The bar's own tabs are accepted at any position; _drop_data works out the target.
bool TabBar::_can_drop_data(Vector2 at, const Value& data) {
    if (_rearrange && data.is_object() && data.value("type", "") == "tab" &&
        data.value("tab_bar", std::uint64_t{0}) == get_instance_id())
        return true;
    return Control::_can_drop_data(at, data);
}

void TabBar::_drop_data(Vector2 at, const Value& data) {
    if (!(_rearrange && data.is_object() && data.value("type", "") == "tab" &&
          data.value("tab_bar", std::uint64_t{0}) == get_instance_id())) {
        Control::_drop_data(at, data);
        return;
    }
    // A missing index becomes -1 and fails the _valid test below.
    const int from = data.value("index", -1);
    int to = get_tab_idx_at_point(at);
    // A drop beside the tabs moves the tab to the end.
    if (to < 0) to = static_cast<int>(_tabs.size()) - 1;
    if (!_valid(from) || from == to) return;
    move_tab(from, to);
    // Follows the tab_moved signal already sent by move_tab.
    active_tab_rearranged.emit(to);
}

}  // namespace engine
