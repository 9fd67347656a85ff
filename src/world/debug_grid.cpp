#include "src/world/debug_grid.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Theme.h"

namespace game {

namespace {

int floor_div(int value, int by) { return value >= 0 ? value / by : -((-value + by - 1) / by); }

}  // namespace

DebugGrid::DebugGrid() : engine::Node2D(std::string(NODE_NAME)) {
    set_z_index(DRAW_ORDER);
    set_z_as_relative(false);
    set_process(true);
}

void DebugGrid::_enter_tree() {
    engine::Node2D::_enter_tree();
    add_to_group(GROUP);
    if (const engine::Gui* gui = engine::Gui::find(get_tree())) {
        for (const engine::ThemeRef& theme : {gui->get_project_theme(), gui->get_default_theme()})
            if (!_font && theme) _font = theme->get_default_font();
    }
    queue_redraw();
}

engine::Rect2 DebugGrid::_visible_world() const {
    if (const engine::Viewport* viewport = get_viewport()) return viewport->get_world_visible_rect();
    return {0.0f, 0.0f, 1280.0f, 720.0f};
}

void DebugGrid::_process(double /*delta*/) {
    const engine::Rect2 view = _visible_world();
    if (view.position == _view.position && view.size == _view.size) return;
    _view = view;
    queue_redraw();
}

void DebugGrid::_draw() {
    _counts = {};
    const engine::Rect2 view = _view.size.x > 0.0f ? _view : _visible_world();
    const int x0 = static_cast<int>(std::floor(view.position.x / TILE_SIZE));
    const int y0 = static_cast<int>(std::floor(view.position.y / TILE_SIZE));
    const int x1 = static_cast<int>(std::ceil((view.position.x + view.size.x) / TILE_SIZE));
    const int y1 = static_cast<int>(std::ceil((view.position.y + view.size.y) / TILE_SIZE));
    if (x1 - x0 > MAX_LINES_PER_AXIS || y1 - y0 > MAX_LINES_PER_AXIS) return;
    const auto px = [](int tiles) { return static_cast<float>(tiles * TILE_SIZE); };
    const auto line_of = [&](int index, Counts& counts, float& width) -> engine::Color {
        width = 1.0f;
        if (index % CHUNK_TILES == 0) {
            ++counts.chunk;
            width = 2.0f;
            return CHUNK_COLOR;
        }
        if (index % STRONG_EVERY == 0) {
            ++counts.strong;
            return STRONG_COLOR;
        }
        ++counts.tile;
        return TILE_COLOR;
    };
    for (int x = x0; x <= x1; ++x) {
        float width = 1.0f;
        const engine::Color color = line_of(x, _counts, width);
        draw_line({px(x), px(y0)}, {px(x), px(y1)}, color, width);
    }
    for (int y = y0; y <= y1; ++y) {
        float width = 1.0f;
        const engine::Color color = line_of(y, _counts, width);
        draw_line({px(x0), px(y)}, {px(x1), px(y)}, color, width);
    }
    if (!_font) return;
    for (int cy = floor_div(y0, CHUNK_TILES); cy * CHUNK_TILES <= y1; ++cy) {
        for (int cx = floor_div(x0, CHUNK_TILES); cx * CHUNK_TILES <= x1; ++cx) {
            const std::string label = std::to_string(cx) + "," + std::to_string(cy);
            // In the corner of the chunk's part in view, so a chunk that starts off screen is named too.
            const float left = std::max(px(cx * CHUNK_TILES), view.position.x);
            const float top = std::max(px(cy * CHUNK_TILES), view.position.y);
            draw_string(_font, {left + 4.0f, top + 14.0f}, label,
                        engine::HorizontalAlignment::LEFT, -1.0f, 12, CHUNK_COLOR);
            ++_counts.labels;
        }
    }
}

}  // namespace game
