/*
 * Works out which tile lines, chunk borders and labels a view rectangle needs, and draws them.
 * _process looks for a camera and, once there is one, asks for a redraw each frame; _draw then
 * turns the camera into a world rectangle, passes it to plan and draws the result. plan is static
 * and reads no node state, so its output depends on the rectangle alone. _draw also leaves its
 * counts and rectangle behind for counts() and view().
 */
#include "src/world/debug_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/SceneTree.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Theme.h"

namespace game {

namespace {

std::string pair_text(const char* format, int a, int b) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

float px(int tiles) { return static_cast<float>(tiles * DebugGrid::TILE_SIZE); }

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
        // The project theme comes first, so its font wins over the default theme's; a font already
        // found is kept when the grid enters the tree again.
        for (const engine::ThemeRef& theme : {gui->get_project_theme(), gui->get_default_theme()})
            if (!_font && theme) _font = theme->get_default_font();
    }
    queue_redraw();
}

bool DebugGrid::_find_camera() {
    // A camera that is already set is kept, even if the viewport has since switched to another.
    if (camera) return true;
    if (const engine::Viewport* viewport = get_viewport()) camera = viewport->get_camera_2d();
    return static_cast<bool>(camera);
}

engine::Rect2 DebugGrid::_camera_view() const {
    const engine::Viewport* viewport = get_viewport();
    if (!camera || !viewport) return {};
    const engine::Vector2 zoom = camera->get_zoom();
    const engine::Vector2 size = viewport->get_visible_rect().size;
    // Half the visible world size: 1280 pixels at zoom 2 give 320, a view 640 wide. The lower
    // bound keeps a zero zoom from dividing by zero.
    const engine::Vector2 half{size.x / (2.0f * std::max(zoom.x, 0.001f)), size.y / (2.0f * std::max(zoom.y, 0.001f))};
    const engine::Vector2 centre = camera->get_global_position();
    return {centre - half, half * 2.0f};
}

void DebugGrid::_process(double /*delta*/) {
    // The camera may come after the grid (a scene built later): looked for each frame until found.
    if (!_find_camera()) return;
    queue_redraw();
}

DebugGrid::Plan DebugGrid::plan(const engine::Rect2& view) {
    Plan out;
    const engine::Vector2 min = view.position, max = view.position + view.size;
    // Toward zero, then one tile of margin before and two after.
    const int x0 = static_cast<int>(min.x / TILE_SIZE) - 1, x1 = static_cast<int>(max.x / TILE_SIZE) + 2;
    const int y0 = static_cast<int>(min.y / TILE_SIZE) - 1, y1 = static_cast<int>(max.y / TILE_SIZE) + 2;
    // One axis over the limit drops the tile lines and tile labels of both.
    if (x1 - x0 <= MAX_LINES_PER_AXIS && y1 - y0 <= MAX_LINES_PER_AXIS) {
        const auto style = [](int index) {
            // The remainder is 0 for negative multiples as well, so -20 is a strong line just like
            // 20.
            return index % MAJOR_EVERY == 0 ? std::pair{GRID_COLOR_MAJOR, 1.0f} : std::pair{GRID_COLOR, 0.5f};
        };
        for (int x = x0; x < x1; ++x) {
            const auto [color, width] = style(x);
            out.lines.push_back({{px(x), px(y0)}, {px(x), px(y1)}, color, width});
        }
        for (int y = y0; y < y1; ++y) {
            const auto [color, width] = style(y);
            out.lines.push_back({{px(x0), px(y)}, {px(x1), px(y)}, color, width});
        }
        for (int y = y0; y < y1; ++y) {
            if (y % MAJOR_EVERY != 0) continue;
            for (int x = x0; x < x1; ++x)
                if (x % MAJOR_EVERY == 0)
                    out.labels.push_back({{px(x) + 2.0f, px(y) + 12.0f}, pair_text("%d,%d", x, y), TILE_LABEL_SIZE, LABEL_COLOR});
        }
    }
    // Floor, not truncation: pixel -1 must fall in chunk -1, not in chunk 0.
    const int cx0 = static_cast<int>(std::floor(min.x / CHUNK_PX)), cx1 = static_cast<int>(std::floor(max.x / CHUNK_PX));
    const int cy0 = static_cast<int>(std::floor(min.y / CHUNK_PX)), cy1 = static_cast<int>(std::floor(max.y / CHUNK_PX));
    // A view this large is far past the tile limit too, so the plan returned here is empty.
    if (cx1 - cx0 > MAX_LINES_PER_AXIS || cy1 - cy0 > MAX_LINES_PER_AXIS) return out;
    // One past the last chunk, to include its far border.
    for (int cx = cx0; cx <= cx1 + 1; ++cx) {
        const float x = static_cast<float>(cx * CHUNK_PX);
        out.lines.push_back({{x, min.y}, {x, max.y}, CHUNK_COLOR, 2.0f});
    }
    for (int cy = cy0; cy <= cy1 + 1; ++cy) {
        const float y = static_cast<float>(cy * CHUNK_PX);
        out.lines.push_back({{min.x, y}, {max.x, y}, CHUNK_COLOR, 2.0f});
    }
    for (int cy = cy0; cy <= cy1; ++cy)
        for (int cx = cx0; cx <= cx1; ++cx) {
            // At the top-left of the chunk's part on screen, never nearer its right or bottom border.
            const float left = static_cast<float>(cx * CHUNK_PX), top = static_cast<float>(cy * CHUNK_PX);
            // In chunk 0, a view starting at 500 puts the label at 506; one starting at 1000 is
            // held at 934, so the label slides out with its chunk.
            const float x = std::clamp(min.x + 6.0f, left + 6.0f, left + CHUNK_PX - 90.0f);
            const float y = std::clamp(min.y + 18.0f, top + 18.0f, top + CHUNK_PX - 6.0f);
            out.labels.push_back({{x, y}, pair_text("chunk %d,%d", cx, cy), CHUNK_LABEL_SIZE, CHUNK_COLOR});
        }
    return out;
}

void DebugGrid::_draw() {
    // Reset first, so a drawing without a camera leaves zero counts and an empty rectangle.
    _counts = {};
    _view = {};
    if (!_find_camera()) return;
    _view = _camera_view();
    const Plan drawn = plan(_view);
    for (const Line& line : drawn.lines) {
        // A half-pixel quad falls between pixel centres and vanishes: the thinnest lines are hairlines.
        draw_line(line.from, line.to, line.color, line.width < 1.0f ? engine::HAIRLINE_WIDTH : line.width);
        // Sorted by the planned width, not the drawn one: tile lines are 0.5, strong ones 1 and
        // chunk borders 2.
        if (line.width >= 2.0f) ++_counts.chunk;
        else if (line.width >= 1.0f) ++_counts.strong;
        else ++_counts.tile;
    }
    // Without a font the lines are still drawn and the label count stays 0.
    if (!_font) return;
    for (const Text& label : drawn.labels) {
        draw_string(_font, label.at, label.text, engine::HorizontalAlignment::LEFT, -1.0f, label.size, label.color);
        ++_counts.labels;
    }
}

}  // namespace game
