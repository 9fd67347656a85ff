/*
 * Keeps a copy of a planned path, cut to its first MAX_POINTS cells, and paints it as tile
 * squares. Both update_path forms end in the vector one, which replaces the stored cells and asks
 * for a redraw, and _draw reads them from there. _process undoes movement inherited from the
 * parent, so a cell times TILE_SIZE is a world position.
 */
#include "src/world/path_overlay.h"

#include <limits>

namespace game {

PathOverlay::PathOverlay() : engine::Node2D("PathOverlay") {
    set_z_index(DRAW_ORDER);
    set_z_as_relative(false);
    set_process(true);
}

void PathOverlay::update_path(const std::vector<engine::Vector2i>& path) {
    _points.assign(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(std::min(path.size(), MAX_POINTS)));
    queue_redraw();
}

void PathOverlay::update_path(const engine::Value& path) {
    std::vector<engine::Vector2i> cells;
    if (path.is_array()) {
        for (const engine::Value& entry : path) {
            if (cells.size() >= MAX_POINTS) break;
            if (!entry.is_array() || entry.size() != 2 || !entry[0].is_number_integer() || !entry[1].is_number_integer())
                continue;
            const auto x = entry[0].get<std::int64_t>(), y = entry[1].get<std::int64_t>();
            // Keeps a cell times the tile size within int: 2147483647 / 32 = 67108863, and a cell
            // beyond that on either axis is skipped.
            constexpr std::int64_t LIMIT = std::numeric_limits<int>::max() / TILE_SIZE;
            if (x < -LIMIT || x > LIMIT || y < -LIMIT || y > LIMIT) continue;
            cells.push_back({static_cast<int>(x), static_cast<int>(y)});
        }
    }
    update_path(cells);
}

void PathOverlay::_process(double /*delta*/) {
    // The parent walks; the overlay stays where the world's cells are.
    if (get_global_position() != engine::Vector2{0.0f, 0.0f}) set_global_position({0.0f, 0.0f});
}

void PathOverlay::_draw() {
    constexpr auto SIDE = static_cast<float>(TILE_SIZE);
    for (const engine::Vector2i cell : _points) {
        const engine::Rect2 square{{cell.x * SIDE, cell.y * SIDE}, {SIDE, SIDE}};
        draw_rect(square, HIGHLIGHT_COLOR, true);
        draw_rect(square, OUTLINE_COLOR, false, OUTLINE_WIDTH);
    }
}

}  // namespace game
