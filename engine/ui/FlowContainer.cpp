/*
 * Breaks children into lines that wrap at the container's current width or height, then places
 * them line by line. flow_lines() builds the lines from the children's minimum sizes; the minimum
 * size query and the sorting pass both call it with the same limit and separation, so the space
 * asked for across the flow matches what sorting fills. Since the wrapping depends on the current
 * size, that minimum can change on a resize.
 */
#include "engine/ui/FlowContainer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct Line {
    std::vector<Control*> items;
    float length = 0;  // along the flow, separations included
    float thickness = 0;
    int expanders = 0;
};

}  // namespace

// Greedy, in child order: with limit 100, sep 4 and three children 40 long, the second fits (84),
// the third would reach 128 and opens a new line.
static std::vector<Line> flow_lines(const std::vector<Control*>& kids, bool vertical, float limit, float sep) {
    std::vector<Line> lines(1);
    for (Control* c : kids) {
        const Vector2 m = c->get_combined_minimum_size();
        const float along = vertical ? m.y : m.x;
        const float across = vertical ? m.x : m.y;
        Line* line = &lines.back();
        const float needed = line->items.empty() ? along : line->length + sep + along;
        // The first child of a line is taken even when longer than the limit, so no line is left
        // empty; a limit of 0 turns wrapping off.
        if (!line->items.empty() && limit > 0 && needed > limit) {
            lines.emplace_back();
            line = &lines.back();
        }
        line->length = line->items.empty() ? along : line->length + sep + along;
        line->thickness = std::max(line->thickness, across);
        line->items.push_back(c);
        if ((vertical ? c->get_v_size_flags() : c->get_h_size_flags()) & Control::SIZE_EXPAND) ++line->expanders;
    }
    // True only when there are no children; the result is then an empty list.
    if (lines.back().items.empty()) lines.pop_back();
    return lines;
}

Vector2 FlowContainer::_get_minimum_size() const {
    const float hsep = static_cast<float>(get_theme_constant("h_separation"));
    const float vsep = static_cast<float>(get_theme_constant("v_separation"));
    const auto kids = get_sortable_children();
    // At least the widest child along the flow; across, the lines at the current size.
    float widest = 0;
    for (Control* c : kids) {
        const Vector2 m = c->get_combined_minimum_size();
        widest = std::max(widest, _vertical ? m.y : m.x);
    }
    const float limit = _vertical ? get_size().y : get_size().x;
    const auto lines = flow_lines(kids, _vertical, limit, _vertical ? vsep : hsep);
    float across = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) across += lines[i].thickness + (i ? (_vertical ? hsep : vsep) : 0.0f);
    return _vertical ? Vector2{across, widest} : Vector2{widest, across};
}

void FlowContainer::_sort_children() {
    const float hsep = static_cast<float>(get_theme_constant("h_separation"));
    const float vsep = static_cast<float>(get_theme_constant("v_separation"));
    const float sep_along = _vertical ? vsep : hsep;
    const float sep_across = _vertical ? hsep : vsep;
    const float limit = _vertical ? get_size().y : get_size().x;
    const auto lines = flow_lines(get_sortable_children(), _vertical, limit, sep_along);
    _lines = static_cast<int>(lines.size());
    float across = 0;
    for (const Line& line : lines) {
        // Rounded down, so a remainder stays at the end of the line. With limit 100 and two
        // expanders in a line of 84, each gets 8 more. A negative value, as when a lone child is
        // too long, is ignored below and the child keeps its minimum.
        const float extra = line.expanders > 0 ? std::floor((limit - line.length) / static_cast<float>(line.expanders)) : 0.0f;
        float along = 0;
        for (Control* c : line.items) {
            const Vector2 m = c->get_combined_minimum_size();
            float len = _vertical ? m.y : m.x;
            if (((_vertical ? c->get_v_size_flags() : c->get_h_size_flags()) & SIZE_EXPAND) && extra > 0) len += extra;
            const Rect2 r = _vertical ? Rect2{across, along, line.thickness, len} : Rect2{along, across, len, line.thickness};
            fit_child_in_rect(c, r);
            along += len + sep_along;
        }
        across += line.thickness + sep_across;
    }
}

}  // namespace engine
