/*
 * The items themselves live in the PopupMenu, and most methods here simply forward to it; the
 * button adds only the index of the current choice. Indices count separators too, because they are
 * rows of the same menu, so an index may shift when rows are removed whereas lookups by id go
 * through the popup.
 */
#pragma once
// A drop-down choice: the button shows the selected item and opens a list of
// radio items (with separators) below itself; picking one selects it.

#include "engine/core/Value.h"
#include "engine/ui/Button.h"
#include "engine/ui/PopupMenu.h"

namespace engine {

class OptionButton : public Button {
public:
    explicit OptionButton(std::string name = "");

    // Returns the index the popup gave the new item. May also change the selection, when there is
    // none yet.
    int add_item(std::string text, int id = -1);
    int add_icon_item(TextureRef icon, std::string text, int id = -1);
    int add_separator(std::string label = "");
    void clear();
    void remove_item(int index);
    [[nodiscard]] int get_item_count() const { return _popup->get_item_count(); }
    [[nodiscard]] std::string get_item_text(int index) const { return _popup->get_item_text(index); }
    void set_item_text(int index, std::string text);
    [[nodiscard]] int get_item_id(int index) const { return _popup->get_item_id(index); }
    [[nodiscard]] int get_item_index(int id) const { return _popup->get_item_index(id); }
    void set_item_disabled(int index, bool disabled) { _popup->set_item_disabled(index, disabled); }
    [[nodiscard]] bool is_item_disabled(int index) const { return _popup->is_item_disabled(index); }
    void set_item_metadata(int index, Value metadata) { _popup->set_item_metadata(index, std::move(metadata)); }
    [[nodiscard]] Value get_item_metadata(int index) const { return _popup->get_item_metadata(index); }

    // -1 clears the choice. Emits nothing (a choice by the user emits item_selected).
    void select(int index);
    [[nodiscard]] int get_selected() const { return _selected; }
    [[nodiscard]] int get_selected_id() const { return _popup->get_item_id(_selected); }
    [[nodiscard]] PopupMenu* get_popup() const { return _popup; }
    void show_popup();

    // Carries the item's index, not its id, and is emitted even if the user picks the item already
    // selected.
    Signal<int> item_selected;
    Signal<int> item_focused;

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"OptionButton", "Button"}; }

protected:
    void _pressed() override { show_popup(); }
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _draw() override;

private:
    void _on_index_pressed(int index);
    // Created in the constructor; the forwarding methods use it without a null check.
    PopupMenu* _popup = nullptr;
    // Index into the popup's rows, or -1 for no choice. remove_item lowers it when an earlier row
    // goes: 3 becomes 2 after removing row 1.
    int _selected = -1;
};

}  // namespace engine
