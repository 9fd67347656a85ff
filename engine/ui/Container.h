#pragma once
// A control that places its children: it re-lays them out (deferred, once per
// frame at most) when it is resized, when a child's minimum size, size flags
// or visibility change, or when children are added, removed or reordered.

#include <vector>

#include "engine/ui/Control.h"

namespace engine {

class Container : public Control {
public:
    explicit Container(std::string name = "");

    // Asks for a layout with the frame's deferred calls.
    void queue_sort();
    [[nodiscard]] bool is_sort_queued() const { return _sort_queued; }
    // Places a child in `rect`, honouring its size flags (fill or shrink to begin, centre, end).
    void fit_child_in_rect(Control* child, const Rect2& rect);
    // Visible children that take part in the layout (top-level children do not).
    [[nodiscard]] std::vector<Control*> get_sortable_children() const;

    Signal<> pre_sort_children;
    Signal<> sort_children;

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"Container"}; }

    // Lays out now (what the deferred call does).
    void sort_now();

protected:
    virtual void _sort_children() {}
    void _enter_tree() override;
    void _on_resized() override { queue_sort(); }
    void _theme_changed() override { queue_sort(); }
    void _child_minimum_size_changed(Control* child) override;
    void _child_visibility_changed(Control* child) override;
    void _on_child_order_changed() override;

private:
    bool _sort_queued = false;
};

}  // namespace engine
