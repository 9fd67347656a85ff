#pragma once
// A multi-line text field: typing (text events), Enter for a new line, caret
// moves by keys and pointer, selection, clipboard, undo, a placeholder, a
// length cap and a vertical scroll bar. Lines are not wrapped; long lines are
// cut at the edge. Printable keys are used up while it is focused.

#include <string>
#include <vector>

#include "engine/ui/Control.h"
#include "engine/ui/VScrollBar.h"

namespace engine {

class TextEdit : public Control {
public:
    static constexpr int MAX_TEXT_CHARS = 65536;
    static constexpr std::size_t MAX_UNDO_STEPS = 100;

    explicit TextEdit(std::string name = "");

    // Replaces the text (no text_changed).
    void set_text(std::string text);
    [[nodiscard]] const std::string& get_text() const { return _text; }
    void clear();
    void set_placeholder(std::string text) { _placeholder = std::move(text); queue_redraw(); }
    void set_editable(bool editable) { _editable = editable; queue_redraw(); }
    [[nodiscard]] bool is_editable() const { return _editable; }
    // Characters kept at most (0: MAX_TEXT_CHARS).
    void set_max_length(int chars) { _max_length = chars < 0 ? 0 : chars; }

    [[nodiscard]] int get_line_count() const { return static_cast<int>(_lines.size()); }
    [[nodiscard]] std::string get_line(int line) const;
    [[nodiscard]] int get_caret_line() const;
    [[nodiscard]] int get_caret_column() const;
    // Moves the caret to a line and column (clamped), dropping the selection.
    void set_caret(int line, int column);
    void select_all();
    void deselect() { _anchor = _caret; queue_redraw(); }
    [[nodiscard]] bool has_selection() const { return _anchor != _caret; }
    [[nodiscard]] std::string get_selected_text() const;

    void insert_text_at_caret(std::string_view text);
    void copy_selection();
    void cut_selection();
    void paste();
    void undo();
    void redo();

    Signal<> text_changed;

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"TextEdit"}; }

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _draw() override;
    void _gui_input(InputEvent& event) override;
    void _on_resized() override { _update_scroll(); }
    void _on_focus_exit() override { queue_redraw(); }
    void _on_focus_enter() override { queue_redraw(); }

private:
    struct Line {
        std::size_t begin = 0;  // char index of its first character
        std::size_t length = 0;  // characters, without the line feed
    };
    void _reindex();
    void _replace(std::size_t from, std::size_t to, std::string_view with);
    void _push_undo();
    void _move(std::size_t to, bool extend);
    [[nodiscard]] std::size_t _index_of(int line, int column) const;
    [[nodiscard]] std::size_t _index_at(Vector2 local) const;
    [[nodiscard]] float _line_height() const;
    [[nodiscard]] Rect2 _area() const;
    [[nodiscard]] float _x_of(int line, int column) const;
    void _update_scroll();
    void _ensure_caret_visible();
    bool _key(const class InputEventKey& key);

    std::string _text;
    std::vector<std::size_t> _bounds{0};  // byte offset of each char, plus the end
    std::vector<Line> _lines{Line{}};
    std::size_t _caret = 0;
    std::size_t _anchor = 0;
    std::string _placeholder;
    bool _editable = true;
    bool _mouse_selecting = false;
    int _max_length = 0;
    std::vector<std::pair<std::string, std::size_t>> _undo, _redo;
    VScrollBar* _scroll = nullptr;
};

}  // namespace engine
