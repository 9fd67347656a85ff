#pragma once
// Shows part of one larger child and scrolls it: by the wheel, by its scroll
// bars, by dragging the content (touch, or the mouse when asked), and to keep
// a given control (or the focused one) in view. Its content is clipped.

#include "engine/ui/Container.h"
#include "engine/ui/HScrollBar.h"
#include "engine/ui/VScrollBar.h"

namespace engine {

class ScrollContainer : public Container {
public:
    enum class ScrollMode { DISABLED, AUTO, SHOW_ALWAYS, SHOW_NEVER };

    explicit ScrollContainer(std::string name = "");

    void set_horizontal_scroll_mode(ScrollMode mode);
    void set_vertical_scroll_mode(ScrollMode mode);
    [[nodiscard]] ScrollMode get_horizontal_scroll_mode() const { return _h_mode; }
    [[nodiscard]] ScrollMode get_vertical_scroll_mode() const { return _v_mode; }

    void set_scroll_horizontal(float offset);
    void set_scroll_vertical(float offset);
    [[nodiscard]] float get_scroll_horizontal() const;
    [[nodiscard]] float get_scroll_vertical() const;
    // Scrolls the least that puts `control` (a descendant) wholly in view.
    void ensure_control_visible(Control* control);
    // Keeps the focused descendant in view.
    void set_follow_focus(bool follow) { _follow_focus = follow; }
    [[nodiscard]] bool is_following_focus() const { return _follow_focus; }
    // The mouse (not only touch) drags the content.
    void set_drag_to_scroll(bool drag) { _drag_to_scroll = drag; }

    [[nodiscard]] HScrollBar* get_h_scroll_bar() const { return _h_bar; }
    [[nodiscard]] VScrollBar* get_v_scroll_bar() const { return _v_bar; }
    // The scrolled child (null when none).
    [[nodiscard]] Control* get_content() const;

    Signal<> scroll_started;
    Signal<> scroll_ended;

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"ScrollContainer"}; }

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _sort_children() override;
    void _draw() override;
    void _gui_input(InputEvent& event) override;
    void _enter_tree() override;

private:
    [[nodiscard]] Rect2 _view_rect() const;
    void _on_focus_changed(Control* focus);

    HScrollBar* _h_bar = nullptr;
    VScrollBar* _v_bar = nullptr;
    ScrollMode _h_mode = ScrollMode::AUTO;
    ScrollMode _v_mode = ScrollMode::AUTO;
    bool _follow_focus = false;
    bool _drag_to_scroll = false;
    bool _dragging = false;
    bool _drag_moved = false;
    Vector2 _drag_last;
    bool _in_sort = false;
};

}  // namespace engine
