/*
 * Places children in cells by index, with track sizes taken from the children's minimum sizes.
 * _tracks() collects a minimum and an expand flag per column and row; the minimum size query adds
 * the minimums up, while sorting first passes them through distribute() to hand out spare room.
 * Both count separations only between tracks in use.
 */
#include "engine/ui/GridContainer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

// At least one column, since the count is used as a divisor and a modulus.
GridContainer::GridContainer(std::string name, int columns)
    : Container(std::move(name)), _columns(std::max(1, columns)) {}

void GridContainer::set_columns(int columns) {
    _columns = std::max(1, columns);
    update_minimum_size();
    queue_sort();
}

GridContainer::Tracks GridContainer::_tracks(const std::vector<Control*>& kids) const {
    Tracks t;
    const auto cols = static_cast<std::size_t>(_columns);
    // Rounds up: 5 children in 3 columns give (5 + 2) / 3 = 2 rows. With fewer children than
    // columns the unused columns get no track below, so they add no separation either.
    const std::size_t rows = (kids.size() + cols - 1) / cols;
    t.col_min.assign(std::min(cols, kids.size()), 0.0f);
    t.col_expand.assign(t.col_min.size(), false);
    t.row_min.assign(rows, 0.0f);
    t.row_expand.assign(rows, false);
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const std::size_t c = i % cols, r = i / cols;
        const Vector2 m = kids[i]->get_combined_minimum_size();
        t.col_min[c] = std::max(t.col_min[c], m.x);
        t.row_min[r] = std::max(t.row_min[r], m.y);
        if (kids[i]->get_h_size_flags() & SIZE_EXPAND) t.col_expand[c] = true;
        if (kids[i]->get_v_size_flags() & SIZE_EXPAND) t.row_expand[r] = true;
    }
    return t;
}

Vector2 GridContainer::_get_minimum_size() const {
    const auto kids = get_sortable_children();
    // Needed before the sums: size() - 1 on an empty track list would wrap to a huge unsigned
    // number.
    if (kids.empty()) return {};
    const Tracks t = _tracks(kids);
    const float hsep = static_cast<float>(get_theme_constant("h_separation"));
    const float vsep = static_cast<float>(get_theme_constant("v_separation"));
    const float w = std::accumulate(t.col_min.begin(), t.col_min.end(), 0.0f) + hsep * static_cast<float>(t.col_min.size() - 1);
    const float h = std::accumulate(t.row_min.begin(), t.row_min.end(), 0.0f) + vsep * static_cast<float>(t.row_min.size() - 1);
    return {w, h};
}

namespace {

// Tracks at their minimum, the space left shared equally by the expanding ones
// (an expanding track never shrinks below its minimum).
std::vector<float> distribute(const std::vector<float>& mins, const std::vector<bool>& expand, float available) {
    std::vector<float> sizes = mins;
    std::vector<bool> stretching = expand;
    // A round that finds the share below some track's minimum pins that track and shares again
    // among the rest. Minimums 20, 80 and 10, all expanding in 150: the share of 50 is too small
    // for 80, so the next round gives (150 - 80) / 2 = 35 to the other two.
    for (int round = 0; round < 64; ++round) {
        float fixed = 0.0f;
        int count = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            if (stretching[i]) ++count;
            else fixed += mins[i];
        }
        if (count == 0) break;
        const float share = std::floor((available - fixed) / static_cast<float>(count));
        bool again = false;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            if (!stretching[i]) continue;
            // A negative share, from too little space, also ends here, so the track keeps its
            // minimum and the grid overflows.
            if (share < mins[i]) {
                stretching[i] = false;
                sizes[i] = mins[i];
                again = true;
            } else {
                sizes[i] = share;
            }
        }
        if (!again) break;
    }
    return sizes;
}

}  // namespace

void GridContainer::_sort_children() {
    const auto kids = get_sortable_children();
    if (kids.empty()) return;
    const Tracks t = _tracks(kids);
    const float hsep = static_cast<float>(get_theme_constant("h_separation"));
    const float vsep = static_cast<float>(get_theme_constant("v_separation"));
    const Vector2 size = get_size();
    const auto widths = distribute(t.col_min, t.col_expand, size.x - hsep * static_cast<float>(t.col_min.size() - 1));
    const auto heights = distribute(t.row_min, t.row_expand, size.y - vsep * static_cast<float>(t.row_min.size() - 1));
    const auto cols = static_cast<std::size_t>(_columns);
    float y = 0.0f;
    for (std::size_t r = 0; r < heights.size(); ++r) {
        float x = 0.0f;
        for (std::size_t c = 0; c < widths.size(); ++c) {
            const std::size_t i = r * cols + c;
            // The last row may be only partly filled.
            if (i >= kids.size()) break;
            fit_child_in_rect(kids[i], {x, y, widths[c], heights[r]});
            x += widths[c] + hsep;
        }
        y += heights[r] + vsep;
    }
}

}  // namespace engine
