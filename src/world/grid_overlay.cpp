/*
 * Turns a camera position, zoom and viewport size into grid lines and chunk labels, then draws
 * them. Entering the tree settles the camera and the font; after that each processed frame asks
 * for a redraw as long as there is a camera. Drawing runs plan() afresh and only passes its result
 * on, so the geometry can be checked without a screen. Positions are in world units, and lengths
 * meant to look constant on screen are divided by the zoom.
 */
#include "src/world/grid_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Theme.h"

namespace game {

GridOverlay::GridOverlay(std::string name) : engine::Node2D(std::move(name)) { set_process(true); }

void GridOverlay::_enter_tree() {
    engine::Node2D::_enter_tree();
    if (engine::Node* parent = get_parent())
        for (int i = 0; i < parent->get_child_count() && !_camera; ++i)
            if (auto* camera = dynamic_cast<engine::Camera2D*>(parent->get_child(i))) _camera = camera;
    // A scene whose camera rides on a character attaches the overlay to the world instead: it
    // then follows the view's camera.
    if (!_camera)
        if (const engine::Viewport* viewport = get_viewport()) _camera = viewport->get_camera_2d();
    // The project theme is asked before the default one, and the first that yields a font wins.
    // With neither, lines are still drawn but no labels.
    if (const engine::Gui* gui = engine::Gui::find(get_tree()))
        for (const engine::ThemeRef& theme : {gui->get_project_theme(), gui->get_default_theme()})
            if (!_font && theme) _font = theme->get_default_font();
}

void GridOverlay::_process(double /*delta*/) {
    if (_camera) queue_redraw();
}

GridOverlay::Plan GridOverlay::plan(engine::Vector2 centre, float zoom, engine::Vector2 viewport) const {
    Plan out;
    // The negated comparison refuses NaN along with zero and negative zoom; the divisions below
    // need a finite positive value.
    if (!(zoom > 0.0f) || !std::isfinite(zoom)) return out;
    const engine::Vector2 size{viewport.x / zoom, viewport.y / zoom};
    const float grow = static_cast<float>(CHUNK_PIXEL_SIZE);
    const engine::Vector2 min{centre.x - size.x / 2.0f - grow, centre.y - size.y / 2.0f - grow};
    const engine::Vector2 max{centre.x + size.x / 2.0f + grow, centre.y + size.y / 2.0f + grow};
    const float base = 1.0f / zoom;
    const auto lines = [&](int step, const engine::Color& color, float width, int& count) {
        const double first_x = std::floor(min.x / step) * step, first_y = std::floor(min.y / step) * step;
        // Tested before the first push, so a grid that is too dense adds nothing at all. At zoom
        // 0.16 a viewport 1920 wide spans 12000 + 2048 = 14048 units, about 439 tile steps, and
        // the tile lines are left out.
        if ((max.x - first_x) / step > MAX_LINES_PER_AXIS || (max.y - first_y) / step > MAX_LINES_PER_AXIS) return false;
        for (double x = first_x; x < max.x; x += step, ++count)
            out.lines.push_back({{static_cast<float>(x), min.y}, {static_cast<float>(x), max.y}, color, width});
        for (double y = first_y; y < max.y; y += step, ++count)
            out.lines.push_back({{min.x, static_cast<float>(y)}, {max.x, static_cast<float>(y)}, color, width});
        return true;
    };
    if (show_grid && zoom > MIN_TILE_ZOOM) lines(TILE_SIZE_PX, TILE_COLOR, base, out.tile_lines);
    if (show_chunk_grid && lines(CHUNK_PIXEL_SIZE, CHUNK_COLOR, base * 2.0f, out.chunk_lines)) {
        // Floor, not truncation, numbers the chunks left of or above the origin: x = -2304 gives
        // chunk -3, whose corner is at -3072.
        const int cx0 = static_cast<int>(std::floor(min.x / CHUNK_PIXEL_SIZE)), cy0 = static_cast<int>(std::floor(min.y / CHUNK_PIXEL_SIZE));
        for (int cy = cy0; cy * CHUNK_PIXEL_SIZE < max.y && out.labels.size() < MAX_LABELS; ++cy)
            for (int cx = cx0; cx * CHUNK_PIXEL_SIZE < max.x && out.labels.size() < MAX_LABELS; ++cx) {
                char text[48];
                std::snprintf(text, sizeof text, "Chunk: %d, %d", cx, cy);
                out.labels.emplace_back(engine::Vector2{static_cast<float>(cx * CHUNK_PIXEL_SIZE) + 10.0f / zoom,
                                                        static_cast<float>(cy * CHUNK_PIXEL_SIZE) + 24.0f / zoom},
                                        text);
            }
    }
    return out;
}

void GridOverlay::_draw() {
    const engine::Viewport* viewport = get_viewport();
    if (!_camera || !viewport) return;
    const Plan drawn = plan(_camera->get_global_position(), _camera->get_zoom().x, viewport->get_visible_rect().size);
    for (const Plan::Line& line : drawn.lines) draw_line(line.from, line.to, line.color, line.width);
    if (!_font) return;
    for (const auto& [at, text] : drawn.labels)
        draw_string(_font, at, text, engine::HorizontalAlignment::LEFT, -1.0f, 16, LABEL_COLOR);
}

}  // namespace game
