#pragma once
// A one-line text field: caret and selection by keys and pointer, clipboard
// (Ctrl+C/X/V), undo and redo (Ctrl+Z, Ctrl+Y or Ctrl+Shift+Z), a placeholder,
// a length limit, secret mode and a clear button. Text arrives as text events
// (what the keyboard layout and input method produced); while it is focused
// printable keys are used up here, so typing never triggers hotkeys.

#include <string>
#include <vector>

#include "engine/ui/Control.h"

namespace engine {

class LineEdit : public Control {
public:
    // Hard cap on the text, also when no max length is set (pasted floods).
    static constexpr int MAX_TEXT_CHARS = 65536;
    static constexpr std::size_t MAX_UNDO_STEPS = 100;

    explicit LineEdit(std::string name = "");

    // Replaces the text (no text_changed); the caret goes to the end.
    void set_text(std::string text);
    [[nodiscard]] const std::string& get_text() const { return _text; }
    void clear();
    void set_placeholder(std::string text) { _placeholder = std::move(text); queue_redraw(); }
    [[nodiscard]] const std::string& get_placeholder() const { return _placeholder; }
    // Characters kept at most (0: no limit beyond MAX_TEXT_CHARS).
    void set_max_length(int chars);
    [[nodiscard]] int get_max_length() const { return _max_length; }
    void set_editable(bool editable) { _editable = editable; queue_redraw(); }
    [[nodiscard]] bool is_editable() const { return _editable; }
    void set_secret(bool secret) { _secret = secret; _layout_dirty = true; queue_redraw(); }
    [[nodiscard]] bool is_secret() const { return _secret; }
    void set_secret_character(std::string c) { _secret_char = c.empty() ? "*" : std::move(c); _layout_dirty = true; }
    void set_clear_button_enabled(bool enabled) { _clear_button = enabled; queue_redraw(); }
    [[nodiscard]] bool is_clear_button_enabled() const { return _clear_button; }
    void set_select_all_on_focus(bool select) { _select_all_on_focus = select; }
    void set_alignment(HorizontalAlignment a) { _align = a; queue_redraw(); }

    // Caret and selection, in characters.
    void set_caret_column(int column);
    [[nodiscard]] int get_caret_column() const { return _caret; }
    void select(int from = 0, int to = -1);
    void select_all() { select(0, -1); }
    void deselect();
    [[nodiscard]] bool has_selection() const { return _sel_from != _sel_to; }
    [[nodiscard]] int get_selection_from_column() const { return std::min(_sel_from, _sel_to); }
    [[nodiscard]] int get_selection_to_column() const { return std::max(_sel_from, _sel_to); }
    [[nodiscard]] std::string get_selected_text() const;
    [[nodiscard]] int get_char_count() const { return static_cast<int>(_bounds.size()) - 1; }

    // Editing as the user would (text_changed is emitted).
    void insert_text_at_caret(std::string_view text);
    void delete_selection();
    void copy_selection();
    void cut_selection();
    void paste();
    void undo();
    void redo();

    Signal<std::string> text_changed;
    Signal<std::string> text_submitted;
    // Text that did not fit the max length.
    Signal<std::string> text_change_rejected;

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"LineEdit"}; }
    [[nodiscard]] CursorShape get_cursor_shape(Vector2 at) const override;

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _draw() override;
    void _gui_input(InputEvent& event) override;
    void _on_focus_enter() override;
    void _on_focus_exit() override { deselect(); queue_redraw(); }
    void _theme_changed() override { _layout_dirty = true; }

private:
    struct UndoStep {
        std::string text;
        int caret = 0;
    };
    void _set_text_internal(std::string text, int caret);
    void _replace_range(int from, int to, std::string_view with);
    void _push_undo();
    void _changed();
    void _update_layout() const;
    [[nodiscard]] std::string _display_text() const;
    [[nodiscard]] Rect2 _text_area() const;
    [[nodiscard]] Rect2 _clear_button_rect() const;
    [[nodiscard]] int _column_at(float x) const;
    [[nodiscard]] float _caret_x(int column) const;
    [[nodiscard]] int _word_left(int column) const;
    [[nodiscard]] int _word_right(int column) const;
    void _move_caret(int column, bool extend);
    bool _key(const class InputEventKey& key);

    std::string _text;
    std::vector<std::size_t> _bounds{0};
    std::string _placeholder;
    std::string _secret_char = "*";
    int _caret = 0;
    int _sel_from = 0;
    int _sel_to = 0;
    int _max_length = 0;
    bool _editable = true;
    bool _secret = false;
    bool _clear_button = false;
    bool _select_all_on_focus = false;
    bool _mouse_selecting = false;
    HorizontalAlignment _align = HorizontalAlignment::LEFT;
    std::vector<UndoStep> _undo;
    std::vector<UndoStep> _redo;
    mutable bool _layout_dirty = true;
    mutable std::vector<float> _xs;  // caret x per column, unscrolled
    mutable float _scroll = 0.0f;
};

}  // namespace engine
