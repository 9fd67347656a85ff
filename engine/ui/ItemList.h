/*
 * Holds the rows by value in one vector and names them by index, so an index is good only until a
 * row before it is removed. Selection is a flag on each row, kept apart from _current, the row
 * keyboard moves start from, and _hover, the row under the pointer.
 */
#pragma once
// A scrolling list of rows with text and an icon; one or many selected,
// disabled rows, activation by double click or "ui_accept", keyboard moves,
// and scrolling to keep the current row in view.

#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Control.h"
#include "engine/ui/VScrollBar.h"

namespace engine {

class ItemList : public Control {
public:
    enum class SelectMode { SINGLE, MULTI };
    static constexpr int MAX_ITEMS = 10000;

    explicit ItemList(std::string name = "");

    int add_item(std::string text, TextureRef icon = nullptr, bool selectable = true);
    void clear();
    // Rows after index move down by one, so indexes held elsewhere need adjusting.
    void remove_item(int index);
    [[nodiscard]] int get_item_count() const { return static_cast<int>(_items.size()); }
    void set_item_text(int index, std::string text);
    [[nodiscard]] std::string get_item_text(int index) const;
    void set_item_icon(int index, TextureRef icon);
    void set_item_disabled(int index, bool disabled);
    [[nodiscard]] bool is_item_disabled(int index) const;
    void set_item_selectable(int index, bool selectable);
    void set_item_tooltip(int index, std::string tooltip);
    void set_item_metadata(int index, Value metadata);
    [[nodiscard]] Value get_item_metadata(int index) const;
    void set_item_custom_fg_color(int index, const Color& color);

    // Only later choices follow the new mode; rows already selected stay so.
    void set_select_mode(SelectMode mode) { _mode = mode; }
    [[nodiscard]] SelectMode get_select_mode() const { return _mode; }
    // Selects without signals; `single` clears the others first.
    void select(int index, bool single = true);
    void deselect(int index);
    void deselect_all();
    [[nodiscard]] bool is_selected(int index) const;
    [[nodiscard]] std::vector<int> get_selected_items() const;
    [[nodiscard]] int get_current() const { return _current; }
    void ensure_current_is_visible();
    // In the control's own coordinates with the scroll applied, so it may lie outside the visible
    // area; empty for an index outside the list.
    [[nodiscard]] Rect2 get_item_rect(int index) const;
    [[nodiscard]] int get_item_at_position(Vector2 local) const;
    [[nodiscard]] VScrollBar* get_v_scroll_bar() const { return _scroll; }

    // Emitted for user choices in SINGLE mode; MULTI mode uses multi_selected instead.
    Signal<int> item_selected;
    // The flag is false when a toggle took the row out of the selection.
    Signal<int, bool> multi_selected;
    Signal<int> item_activated;
    Signal<int, Vector2, int> item_clicked;  // index, local position, mouse button
    Signal<Vector2, int> empty_clicked;

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"ItemList"}; }
    [[nodiscard]] std::string get_tooltip(Vector2 at) const override;

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _draw() override;
    void _gui_input(InputEvent& event) override;
    // A new height changes how many rows fit, so the bar is fitted again.
    void _on_resized() override { _update_scroll(); }
    void _on_mouse_exit() override { _hover = -1; queue_redraw(); }

private:
    struct Item {
        std::string text;
        TextureRef icon;
        std::string tooltip;
        Value metadata;
        Color fg;
        // Whether fg replaces the theme's text colours; a disabled row still shows the disabled
        // one.
        bool has_fg = false;
        bool disabled = false;
        bool selectable = true;
        bool selected = false;
    };
    [[nodiscard]] bool _valid(int i) const { return i >= 0 && i < static_cast<int>(_items.size()); }
    [[nodiscard]] float _row_height() const;
    [[nodiscard]] Rect2 _area() const;
    void _update_scroll();
    void _choose(int index, bool toggle);

    std::vector<Item> _items;
    SelectMode _mode = SelectMode::SINGLE;
    // -1 for none. select and _choose move it; deselect and deselect_all leave it.
    int _current = -1;
    int _hover = -1;
    VScrollBar* _scroll = nullptr;
};

}  // namespace engine
