/*
 * Fits a scroll bar to its view: 300 of content over an area 100 high gives a maximum of 300 and a
 * page of 100.
 */
#include "engine/ui/VScrollBar.h"

namespace engine {

void VScrollBar::fit_to(const Rect2& area, float content_height) {
    const bool show = content_height > area.size.y && area.size.y > 0;
    set_visible(show);
    if (!show) {
        set_value(0);
        return;
    }
    const float w = get_combined_minimum_size().x;
    set_rect({area.end().x - w, area.position.y, w, area.size.y});
    set_max(content_height);
    set_page(area.size.y);
}

}  // namespace engine
