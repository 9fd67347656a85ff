/*
 * Measures, places and draws from the same "panel" style box, so the room its margins take is
 * counted in the minimum size and left free around the children.
 */
#include "engine/ui/PanelContainer.h"

#include <algorithm>

namespace engine {

PanelContainer::PanelContainer(std::string name) : Container(std::move(name)) { set_mouse_filter(MouseFilter::STOP); }

Vector2 PanelContainer::_get_minimum_size() const {
    Vector2 content;
    for (Control* c : get_sortable_children()) {
        const Vector2 m = c->get_combined_minimum_size();
        // Children share one area, so the largest width and the largest height count, not their
        // sums.
        content = {std::max(content.x, m.x), std::max(content.y, m.y)};
    }
    return content + get_theme_stylebox("panel")->get_minimum_size();
}

void PanelContainer::_sort_children() {
    const Rect2 area = get_theme_stylebox("panel")->content_rect({Vector2{}, get_size()});
    for (Control* c : get_sortable_children()) fit_child_in_rect(c, area);
}

void PanelContainer::_draw() { get_theme_stylebox("panel")->draw(*this, {Vector2{}, get_size()}); }

}  // namespace engine
