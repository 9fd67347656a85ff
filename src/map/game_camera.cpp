/*
 * Turns a number of visible tiles into a camera zoom, and each frame computes an offset that lands
 * the view on whole screen pixels. Wheel input, viewport resizes and entering the tree all end in
 * update_camera_zoom, which sizes a tile through tile_screen_size. _process then snaps with
 * whatever zoom is current.
 */
#include "src/map/game_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/input/InputEventMouseWheel.h"
#include "engine/render/Viewport.h"

namespace game {

GameCamera::GameCamera() : engine::Camera2D(std::string(NODE_NAME)) {
    set_process(true);
    set_process_unhandled_input(true);
}

void GameCamera::_enter_tree() {
    engine::Camera2D::_enter_tree();
    set_process_priority(PRIORITY);
    if (engine::Viewport* view = get_viewport()) view->size_changed.connect(this, [this] { update_camera_zoom(); });
    update_camera_zoom();
}

void GameCamera::change_zoom_level(int delta) {
    visible_tiles = std::clamp(visible_tiles + delta, min_visible_tiles, max_visible_tiles);
    update_camera_zoom();
}

float GameCamera::screen_scale() const {
    const engine::Viewport* view = get_viewport();
    return view ? view->get_final_transform().get_scale().x : 1.0f;
}

float GameCamera::tile_screen_size(engine::Vector2 viewport_size, float scale) const {
    const double width = static_cast<double>(viewport_size.x) * scale;
    const double height = static_cast<double>(viewport_size.y) * scale;
    // At 1152 x 648, scale 1 and 13 tiles, fit is floor(648 / 13) = 49 and aoi is ceil(1152 / 35)
    // = 33, so a tile gets 49 pixels. At 2400 x 600, aoi is 69 and beats fit's 46: a wide view
    // shows fewer tiles rather than exceed the limit.
    const double fit = std::floor(std::min(width, height) / std::max(1, visible_tiles));
    const double aoi = std::ceil(std::max(width / AOI_TILES_X, height / AOI_TILES_Y));
    return static_cast<float>(std::max(1.0, std::max(fit, aoi)));
}

float GameCamera::zoom_for_viewport(engine::Vector2 viewport_size, float scale) const {
    return tile_screen_size(viewport_size, scale) / (TILE_SIZE * scale);
}

engine::Rect2 GameCamera::visible_world_rect() const {
    if (view_rect.size.x > 0 && view_rect.size.y > 0) return view_rect;
    const engine::Viewport* view = get_viewport();
    return view ? view->get_visible_rect() : engine::Rect2{0, 0, 1152, 648};
}

void GameCamera::update_camera_zoom() {
    const float zoom = zoom_for_viewport(visible_world_rect().size, screen_scale());
    set_zoom({zoom, zoom});
}

void GameCamera::snap_to_screen_pixels() {
    const float scale = screen_scale();
    const engine::Vector2 px = get_zoom() * scale;
    if (px.x <= 0 || px.y <= 0) return;
    const engine::Viewport* view = get_viewport();
    const engine::Vector2 size = view ? view->get_visible_rect().size : engine::Vector2{1152, 648};
    const engine::Vector2 half = size * 0.5f * scale;
    const engine::Vector2 centre = visible_world_rect().center() * scale;
    // Moves the followed point from the middle of the whole view to the middle of view_rect; zero
    // when the two centres coincide.
    const engine::Vector2 shift{std::round(half.x - centre.x), std::round(half.y - centre.y)};
    const engine::Vector2 base = get_global_position();
    // r is the view's corner in whole screen pixels. With zoom 1.53125, scale 1, base.x 100,
    // half.x 576 and no shift, -422.875 rounds to -423 and the offset becomes 153 / 1.53125 - 100,
    // about -0.08.
    const engine::Vector2 r{std::round(base.x * px.x - half.x), std::round(base.y * px.y - half.y)};
    set_offset({(r.x + half.x + shift.x) / px.x - base.x, (r.y + half.y + shift.y) / px.y - base.y});
}

void GameCamera::_process(double /*delta*/) { snap_to_screen_pixels(); }

void GameCamera::_unhandled_input(engine::InputEvent& event) {
    const auto* wheel = dynamic_cast<const engine::InputEventMouseWheel*>(&event);
    if (!wheel) return;
    const auto direction = wheel->direction();
    // Up shows fewer tiles, so it zooms in. Other directions return with the event still
    // unhandled.
    if (direction == engine::InputEventMouseWheel::Direction::UP) change_zoom_level(-1);
    else if (direction == engine::InputEventMouseWheel::Direction::DOWN) change_zoom_level(1);
    else return;
    event.set_handled(true);
}

}  // namespace game
