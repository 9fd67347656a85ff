#pragma once
// A popup list of items: plain, with icons, check and radio items, disabled
// items, separators (with an optional caption) and submenus (child PopupMenus
// named by the item). Pointer hover or the arrow keys pick an item; a release
// or "ui_accept" activates it (id_pressed, index_pressed) and closes the menu.
// Check state is the owner's to change in its handler.

#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Popup.h"

namespace engine {

class PopupMenu : public Popup {
public:
    static constexpr int MAX_ITEMS = 1024;

    explicit PopupMenu(std::string name = "");

    // Each returns the new item's index (-1 when the menu is full). id -1: the index.
    int add_item(std::string text, int id = -1);
    int add_icon_item(TextureRef icon, std::string text, int id = -1);
    int add_check_item(std::string text, int id = -1);
    int add_radio_check_item(std::string text, int id = -1);
    int add_separator(std::string label = "", int id = -1);
    int add_submenu_item(std::string text, std::string submenu_node, int id = -1);
    void clear();
    void remove_item(int index);

    [[nodiscard]] int get_item_count() const { return static_cast<int>(_items.size()); }
    [[nodiscard]] int get_item_index(int id) const;
    [[nodiscard]] int get_item_id(int index) const;
    void set_item_text(int index, std::string text);
    [[nodiscard]] std::string get_item_text(int index) const;
    void set_item_icon(int index, TextureRef icon);
    void set_item_checked(int index, bool checked);
    [[nodiscard]] bool is_item_checked(int index) const;
    void set_item_disabled(int index, bool disabled);
    [[nodiscard]] bool is_item_disabled(int index) const;
    [[nodiscard]] bool is_item_separator(int index) const;
    [[nodiscard]] bool is_item_checkable(int index) const;
    void set_item_as_radio_checkable(int index, bool radio);
    void set_item_tooltip(int index, std::string tooltip);
    void set_item_metadata(int index, Value metadata);
    [[nodiscard]] Value get_item_metadata(int index) const;
    void set_item_accelerator_text(int index, std::string text);

    void set_hide_on_item_selection(bool hide) { _hide_on_select = hide; }
    void set_hide_on_checkable_item_selection(bool hide) { _hide_on_check = hide; }
    void set_focused_item(int index);
    [[nodiscard]] int get_focused_item() const { return _focused; }
    // Activates an item as a click would.
    void activate_item(int index);
    // The row of an item in local coordinates.
    [[nodiscard]] Rect2 get_item_rect(int index) const;
    [[nodiscard]] int get_item_at(Vector2 local) const;

    Signal<int> id_pressed;
    Signal<int> index_pressed;
    Signal<int> id_focused;

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"PopupMenu"}; }
    [[nodiscard]] std::string get_tooltip(Vector2 at) const override;

protected:
    [[nodiscard]] StyleBoxRef _panel_style() const override { return get_theme_stylebox("panel"); }
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _draw() override;
    void _gui_input(InputEvent& event) override;
    void _on_opened() override;
    void _on_mouse_exit() override;

private:
    struct Item {
        std::string text;
        TextureRef icon;
        int id = 0;
        bool separator = false;
        bool checkable = false;
        bool radio = false;
        bool checked = false;
        bool disabled = false;
        std::string submenu;
        std::string tooltip;
        std::string accelerator;
        Value metadata;
    };
    int _add(Item item, int id);
    [[nodiscard]] bool _valid(int index) const { return index >= 0 && index < static_cast<int>(_items.size()); }
    [[nodiscard]] float _row_height(const Item& item) const;
    [[nodiscard]] float _check_column() const;
    [[nodiscard]] float _icon_column() const;
    [[nodiscard]] PopupMenu* _submenu_of(int index) const;
    void _open_submenu(int index);
    void _close_tree();
    [[nodiscard]] bool _selectable(int index) const;
    void _step_focus(int direction);

    std::vector<Item> _items;
    int _focused = -1;
    bool _hide_on_select = true;
    bool _hide_on_check = true;
    PopupMenu* _parent_menu = nullptr;
};

}  // namespace engine
