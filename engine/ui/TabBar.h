/*
 * Keeps the strip's tabs in one vector and refers to them by position, so an index means the tab
 * at that place now, not a lasting identity. The current tab, the hovered tab and the pressed
 * close mark are separate indices into that vector, starting at -1 for none. Changes are reported
 * through signals that carry such indices; TabContainer connects to three of them to switch and
 * reorder its pages.
 */
#pragma once
// A strip of tabs: one is current; tabs can be disabled or hidden, show a
// close mark (never, on the current tab, or always) and be dragged into
// another order when enabled.

#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Control.h"

namespace engine {

class TabBar : public Control {
public:
    enum class CloseButtonPolicy { SHOW_NEVER, SHOW_ACTIVE_ONLY, SHOW_ALWAYS };
    static constexpr int MAX_TABS = 256;

    explicit TabBar(std::string name = "");

    int add_tab(std::string title, TextureRef icon = nullptr);
    void remove_tab(int index);
    void clear_tabs();
    void move_tab(int from, int to);
    [[nodiscard]] int get_tab_count() const { return static_cast<int>(_tabs.size()); }
    void set_tab_title(int index, std::string title);
    [[nodiscard]] std::string get_tab_title(int index) const;
    void set_tab_icon(int index, TextureRef icon);
    void set_tab_disabled(int index, bool disabled);
    [[nodiscard]] bool is_tab_disabled(int index) const;
    void set_tab_hidden(int index, bool hidden);
    [[nodiscard]] bool is_tab_hidden(int index) const;
    void set_tab_metadata(int index, Value metadata);
    [[nodiscard]] Value get_tab_metadata(int index) const;
    void set_tab_tooltip(int index, std::string tooltip);

    void set_current_tab(int index);
    [[nodiscard]] int get_current_tab() const { return _current; }
    // The policy bears on the room a tab needs as well as its look, so a new minimum size is asked
    // for along with the redraw.
    void set_tab_close_display_policy(CloseButtonPolicy policy) { _close_policy = policy; update_minimum_size(); queue_redraw(); }
    void set_drag_to_rearrange_enabled(bool enabled) { _rearrange = enabled; }
    [[nodiscard]] bool is_drag_to_rearrange_enabled() const { return _rearrange; }
    [[nodiscard]] Rect2 get_tab_rect(int index) const;
    [[nodiscard]] int get_tab_idx_at_point(Vector2 local) const;

    Signal<int> tab_changed;    // the current tab changed
    Signal<int> tab_selected;   // a tab was chosen (also the current one again)
    Signal<int> tab_clicked;
    Signal<int> tab_hovered;
    Signal<int> tab_close_pressed;
    Signal<int> active_tab_rearranged;
    // TabContainer uses both indices to look up the page to move and the page whose place it
    // takes.
    Signal<int, int> tab_moved;  // from, to (every move_tab)

    // The view points at a string literal, which lives as long as the program, so the caller may
    // keep it.
    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"TabBar"}; }
    [[nodiscard]] std::string get_tooltip(Vector2 at) const override;

    [[nodiscard]] Value _get_drag_data(Vector2 at) override;
    [[nodiscard]] bool _can_drop_data(Vector2 at, const Value& data) override;
    void _drop_data(Vector2 at, const Value& data) override;

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _draw() override;
    void _gui_input(InputEvent& event) override;
    // No tab is under the pointer once it has left, so the index goes back to -1 and the redraw
    // shows the strip without a hovered tab.
    void _on_mouse_exit() override { _hover = -1; queue_redraw(); }

private:
    struct Tab {
        std::string title;
        TextureRef icon;
        std::string tooltip;
        Value metadata;
        bool disabled = false;
        bool hidden = false;
    };
    // With three tabs this accepts 0 to 2; with none it rejects every index, and -1 fails in both
    // cases.
    [[nodiscard]] bool _valid(int i) const { return i >= 0 && i < static_cast<int>(_tabs.size()); }
    [[nodiscard]] Vector2 _tab_size(int index) const;
    [[nodiscard]] bool _shows_close(int index) const;
    [[nodiscard]] Rect2 _close_rect(int index) const;
    [[nodiscard]] StyleBoxRef _tab_style(int index) const;

    // The position here is the tab index that callers use. TabContainer pairs tab i with its i-th
    // page, so both orders have to change together.
    std::vector<Tab> _tabs;
    int _current = -1;
    int _hover = -1;
    int _pressed_close = -1;
    CloseButtonPolicy _close_policy = CloseButtonPolicy::SHOW_NEVER;
    bool _rearrange = false;
};

}  // namespace engine
