/*
 * Gives all sortable children the same rectangle, the control's own size less four margins read
 * from theme constants. Measuring and sorting read the same constants, so at the reported minimum
 * size the inner rectangle matches the largest child.
 */
#include "engine/ui/MarginContainer.h"

#include <algorithm>

namespace engine {

void MarginContainer::set_margins(int left, int top, int right, int bottom) {
    add_theme_constant_override("margin_left", left);
    add_theme_constant_override("margin_top", top);
    add_theme_constant_override("margin_right", right);
    add_theme_constant_override("margin_bottom", bottom);
}

Vector2 MarginContainer::_get_minimum_size() const {
    Vector2 content;
    for (Control* c : get_sortable_children()) {
        const Vector2 m = c->get_combined_minimum_size();
        // Width and height are maximised separately, since the children overlap: minimums of 40x10
        // and 20x30 give 40x30.
        content = {std::max(content.x, m.x), std::max(content.y, m.y)};
    }
    return content + Vector2{static_cast<float>(get_theme_constant("margin_left") + get_theme_constant("margin_right")),
                             static_cast<float>(get_theme_constant("margin_top") + get_theme_constant("margin_bottom"))};
}

void MarginContainer::_sort_children() {
    const float l = static_cast<float>(get_theme_constant("margin_left"));
    const float t = static_cast<float>(get_theme_constant("margin_top"));
    const float r = static_cast<float>(get_theme_constant("margin_right"));
    const float b = static_cast<float>(get_theme_constant("margin_bottom"));
    const Vector2 size = get_size();
    // Clamped so that margins wider than the control give an empty area, not a negative one: width
    // 10 with margins 8 and 8 gives 0, not -6.
    const Rect2 inner{l, t, std::max(0.0f, size.x - l - r), std::max(0.0f, size.y - t - b)};
    for (Control* c : get_sortable_children()) fit_child_in_rect(c, inner);
}

}  // namespace engine
