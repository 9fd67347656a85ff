#pragma once
// Two children side by side (HSplit) or stacked (VSplit) with a dragger
// between them that moves the split.

#include "engine/ui/Container.h"

namespace engine {

class SplitContainer : public Container {
public:
    SplitContainer(std::string name, bool vertical);

    // Where the dragger sits beyond the first child's minimum size.
    void set_split_offset(int offset);
    [[nodiscard]] int get_split_offset() const { return _offset; }
    void set_collapsed(bool collapsed) { _collapsed = collapsed; queue_sort(); }
    void set_dragger_visible(bool visible) { _dragger_visible = visible; queue_redraw(); }
    [[nodiscard]] Rect2 get_dragger_rect() const;

    Signal<int> dragged;

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override {
        if (_vertical) return {"VSplitContainer", "SplitContainer"};
        return {"HSplitContainer", "SplitContainer"};
    }
    [[nodiscard]] CursorShape get_cursor_shape(Vector2 at) const override;

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _sort_children() override;
    void _draw() override;
    void _gui_input(InputEvent& event) override;

private:
    [[nodiscard]] float _sep() const { return static_cast<float>(std::max(1, get_theme_constant("separation"))); }
    [[nodiscard]] float _split_position() const;
    bool _vertical;
    int _offset = 0;
    bool _collapsed = false;
    bool _dragger_visible = true;
    bool _dragging = false;
    float _drag_from = 0;
    int _drag_offset_start = 0;
};

}  // namespace engine
