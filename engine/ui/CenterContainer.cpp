/*
 * Gives each child its minimum size and centres it, either in the container or, in top-left mode,
 * on the container's origin.
 */
#include "engine/ui/CenterContainer.h"

#include <algorithm>
#include <cmath>

namespace engine {

Vector2 CenterContainer::_get_minimum_size() const {
    // Children centred on the origin do not depend on the container's size, so none is requested.
    if (_top_left) return {};
    Vector2 out;
    for (Control* c : get_sortable_children()) {
        const Vector2 m = c->get_combined_minimum_size();
        out = {std::max(out.x, m.x), std::max(out.y, m.y)};
    }
    return out;
}

void CenterContainer::_sort_children() {
    const Vector2 size = get_size();
    for (Control* c : get_sortable_children()) {
        const Vector2 m = c->get_combined_minimum_size();
        // Floored to whole pixels: a 31-wide child in 100 lands at 34, and at -16 in top-left
        // mode.
        const Vector2 at = _top_left ? (-m * 0.5f).floor() : ((size - m) * 0.5f).floor();
        fit_child_in_rect(c, {at, m});
    }
}

}  // namespace engine
