/*
 * Lays sortable children out along one axis and stretches them across the other. _get_minimum_size
 * adds the children's minimums and separations along the main axis and takes the largest across
 * it. _sort_children measures the children, shares the spare length among the expanding ones,
 * rounds to whole pixels and then places them in order. Both read the same "separation" constant
 * and the same child list, so the minimum size reported is what the layout needs.
 */
#include "engine/ui/BoxContainer.h"

#include <algorithm>
#include <cmath>

namespace engine {

BoxContainer::BoxContainer(std::string name, bool vertical) : Container(std::move(name)), _vertical(vertical) {}

std::vector<std::string_view> BoxContainer::get_theme_class_types() const {
    if (_vertical) return {"VBoxContainer", "BoxContainer"};
    return {"HBoxContainer", "BoxContainer"};
}

void BoxContainer::set_vertical(bool vertical) {
    _vertical = vertical;
    update_minimum_size();
    queue_sort();
}

void BoxContainer::set_alignment(AlignmentMode mode) {
    _alignment = mode;
    queue_sort();
}

Vector2 BoxContainer::_get_minimum_size() const {
    const float sep = static_cast<float>(get_theme_constant("separation"));
    Vector2 total;
    bool first = true;
    for (Control* c : get_sortable_children()) {
        const Vector2 m = c->get_combined_minimum_size();
        if (_vertical) {
            // The gap is added before each child but the first, so n children have n - 1 gaps.
            total.y += m.y + (first ? 0.0f : sep);
            total.x = std::max(total.x, m.x);
        } else {
            total.x += m.x + (first ? 0.0f : sep);
            total.y = std::max(total.y, m.y);
        }
        first = false;
    }
    return total;
}

void BoxContainer::_sort_children() {
    const std::vector<Control*> kids = get_sortable_children();
    if (kids.empty()) return;
    const float sep = static_cast<float>(get_theme_constant("separation"));
    const Vector2 size = get_size();
    const float length = _vertical ? size.y : size.x;
    const float cross = _vertical ? size.x : size.y;

    // One child's measure along the main axis: min is its minimum, final_size the length it will
    // get, and stretch tells whether it still takes part in the sharing.
    struct Slot {
        float min = 0;
        float final_size = 0;
        bool stretch = false;
    };
    std::vector<Slot> slots(kids.size());
    float stretch_min = 0.0f, stretch_avail = 0.0f, ratio_total = 0.0f;
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const Vector2 m = kids[i]->get_combined_minimum_size();
        Slot& s = slots[i];
        s.min = _vertical ? m.y : m.x;
        s.final_size = s.min;
        s.stretch = ((_vertical ? kids[i]->get_v_size_flags() : kids[i]->get_h_size_flags()) & SIZE_EXPAND) != 0;
        stretch_min += s.min;
        if (s.stretch) {
            stretch_avail += s.min;
            ratio_total += kids[i]->get_stretch_ratio();
        }
    }
    // Taken before the loop below lowers ratio_total, so alignment stays off even if each
    // expanding child falls back to its minimum.
    const bool any_expands = ratio_total > 0.0f;
    const float stretch_max = length - sep * static_cast<float>(kids.size() - 1);
    // The pool to share is the expanding children's own minimums plus the space nobody needs.
    // Nothing is added when the container is too short, and the children then run past its end.
    stretch_avail += std::max(0.0f, stretch_max - stretch_min);

    // Give every expanding child its share; one below its minimum keeps the
    // minimum and the others share again without it.
    while (ratio_total > 0.0f) {
        bool fitted = true;
        for (std::size_t i = 0; i < kids.size(); ++i) {
            Slot& s = slots[i];
            if (!s.stretch) continue;
            const float share = stretch_avail * kids[i]->get_stretch_ratio() / ratio_total;
            if (share < s.min) {
                s.stretch = false;
                ratio_total -= kids[i]->get_stretch_ratio();
                stretch_avail -= s.min;
                s.final_size = s.min;
                fitted = false;
                // The pool and the ratio total have changed, so shares already handed out in this
                // pass are stale and the pass restarts.
                break;
            }
            s.final_size = share;
        }
        if (fitted) break;
    }
    // Whole pixels; the rounding remainder goes to the last stretching child.
    float used = 0.0f;
    int last_stretch = -1;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].stretch) {
            slots[i].final_size = std::floor(slots[i].final_size);
            last_stretch = static_cast<int>(i);
        }
        used += slots[i].final_size;
    }
    const float free_space = stretch_max - used;
    if (last_stretch >= 0 && free_space > 0.0f) slots[static_cast<std::size_t>(last_stretch)].final_size += free_space;

    float pos = 0.0f;
    if (!any_expands && free_space > 0.0f) {
        // Floored so that an odd remainder does not put the children on half pixels.
        if (_alignment == AlignmentMode::CENTER) pos = std::floor(free_space * 0.5f);
        else if (_alignment == AlignmentMode::END) pos = free_space;
    }
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const float s = slots[i].final_size;
        const Rect2 rect = _vertical ? Rect2{0.0f, pos, cross, s} : Rect2{pos, 0.0f, s, cross};
        fit_child_in_rect(kids[i], rect);
        pos += s + sep;
    }
}

}  // namespace engine
