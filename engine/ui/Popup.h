#pragma once
// A control that opens above everything at a given rectangle of its canvas:
// menus, drop-down lists, dialogs. While open it takes the pointer: a press
// outside closes it (and is used up), unless it is exclusive (modal), which
// keeps the pointer and keys from everything below it. "ui_cancel" closes
// the top popup. Children are laid out inside its panel box.

#include <optional>

#include "engine/ui/Container.h"

namespace engine {

class Popup : public Container {
public:
    static constexpr int POPUP_Z = 3000;

    explicit Popup(std::string name = "");
    ~Popup() override;

    // Opens at `rect` (canvas coordinates); without one, at its position with its minimum size.
    void popup(std::optional<Rect2> rect = std::nullopt);
    // Opens centred in the view, at least `size` large.
    void popup_centered(Vector2 size = {});
    void hide_popup() { hide(); }
    [[nodiscard]] bool is_open() const { return _open; }

    // Modal: blocks the interface below and is not closed by an outside press.
    void set_exclusive(bool exclusive) { _exclusive = exclusive; }
    [[nodiscard]] bool is_exclusive() const { return _exclusive; }
    void set_close_on_cancel(bool close) { _close_on_cancel = close; }
    [[nodiscard]] bool is_close_on_cancel() const { return _close_on_cancel; }

    Signal<> about_to_popup;
    Signal<> popup_hide;

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"Popup"}; }

    // --- used by the Gui ---
    // "ui_cancel" while on top.
    virtual void _cancel_requested();
    // A press outside it while it is not exclusive.
    virtual void _outside_press() { hide_popup(); }
    // Focuses its first focusable control (true when there was one).
    bool focus_first_control();

protected:
    [[nodiscard]] virtual StyleBoxRef _panel_style() const;
    // After opening: takes the focus when it holds something focusable.
    virtual void _on_opened();
    void _sort_children() override;
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _draw() override;
    void _exit_tree() override;

private:
    void _on_own_visibility();
    bool _open = false;
    bool _exclusive = false;
    bool _close_on_cancel = true;
};

}  // namespace engine
