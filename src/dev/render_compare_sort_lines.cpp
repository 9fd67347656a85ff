/*
 * Walks the scene's objects in list order to outline their rectangles and key cells, and draws the
 * character's cell last so that it lies over them.
 */
#include "src/dev/render_compare_sort_lines.h"

#include "src/dev/render_compare_scene.h"

namespace game::render_compare {

namespace {

constexpr engine::Color SELECTED{1.0f, 0.9f, 0.2f, 0.9f};
constexpr engine::Color KEY_CELL{1.0f, 0.4f, 0.2f, 0.9f};
constexpr engine::Color PICTURE{1.0f, 1.0f, 1.0f, 0.15f};
constexpr engine::Color CHARACTER{1.0f, 1.0f, 0.2f, 0.9f};

engine::Rect2 cell_rect(engine::Vector2i cell) {
    constexpr float T = RenderCompareRules::TILE;
    return {cell.x * T, cell.y * T, T, T};
}

}  // namespace

void SortLineOverlay::_draw() {
    if (!scene) return;
    for (const PlacedObject& object : scene->_objects) {
        // The catalogue object has index -1, the same value as no selection, so without the >= 0
        // test it would be outlined whenever nothing is selected.
        if (scene->_selected >= 0 && object.index == scene->_selected) {
            draw_rect(object.rect, SELECTED, false, 1.0f);
            draw_rect(cell_rect(object.key_cell), SELECTED, false, 2.0f);
        }
        if (scene->_show_lines) {
            draw_rect(cell_rect(object.key_cell), KEY_CELL, false, 1.0f);
            draw_rect(object.rect, PICTURE, false, 1.0f);
        }
    }
    if (scene->_show_lines) draw_rect(cell_rect(scene->_player.grid), CHARACTER, false, 2.0f);
}

}  // namespace game::render_compare
