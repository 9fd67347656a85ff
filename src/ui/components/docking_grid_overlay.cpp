/*
 * Computes five lane rectangles from a viewport size and paints them as tinted, outlined strips
 * with a centre line. Visibility comes from a stored setting on entering the tree, and afterwards
 * from the settings signal or a direct call. A viewport resize only asks for a redraw, because the
 * rectangles are computed afresh in each draw.
 */
#include "src/ui/components/docking_grid_overlay.h"

#include <algorithm>

#include "engine/io/ProjectSettings.h"
#include "engine/render/Viewport.h"
#include "src/core/global.h"
#include "src/core/settings_schema.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/components/window_docking.h"

namespace game {

DockingGridOverlay::DockingGridOverlay(std::string name) : engine::Control(std::move(name)) {}

// The outer four lanes use the docking's own x positions. The middle one is wider and centred by
// itself, so lanes[2] is not read: a 1920 wide viewport puts it from 660 to 1260. A viewport too
// short for both margins gives a height of 0, not a negative one.
std::array<engine::Rect2, 5> DockingGridOverlay::guide_rects(engine::Vector2 viewport_size) {
    const float w = window_docking::COLUMN_WIDTH;
    const std::array<float, 5> lanes = window_docking::grid_x_positions(viewport_size.x, w);
    const float top = window_bounds::TOP_SAFE_Y;
    const float height = std::max(0.0f, viewport_size.y - top - window_bounds::BOTTOM_SAFE_Y);
    return {engine::Rect2{lanes[0], top, w, height}, engine::Rect2{lanes[1], top, w, height},
            engine::Rect2{(viewport_size.x - CENTER_WIDTH) / 2.0f, top, CENTER_WIDTH, height},
            engine::Rect2{lanes[3], top, w, height}, engine::Rect2{lanes[4], top, w, height}};
}

void DockingGridOverlay::_enter_tree() {
    add_to_group(GROUP);
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    set_mouse_filter(MouseFilter::IGNORE);
    set_z_index(DRAW_ORDER);
    const engine::Value shown = engine::ProjectSettings::get().get_setting(
        SettingsSchema::mirror_name("test", "show_hud_panel_grid"), engine::Value(false));
    // A missing or non-boolean setting leaves the guides hidden.
    set_visible(shown.is_boolean() && shown.get<bool>());
    if (engine::Viewport* view = get_viewport())
        _view_connection = view->size_changed.connect(this, [this] { queue_redraw(); });
    // The settings window toggles it through the group; a change made elsewhere shows at once too.
    if (Global* global = Global::get(); global && !_settings_connected) {
        // The flag outlives leaving the tree, so entering again does not connect a second time.
        // The viewport connection differs: it is made on each entry and dropped on exit.
        _settings_connected = true;
        global->test_settings_changed.connect(this, [this](const std::string& key, const engine::Value& value) {
            if (key == "show_hud_panel_grid" && value.is_boolean()) set_grid_visible(value.get<bool>());
        });
    }
    queue_redraw();
}

void DockingGridOverlay::_exit_tree() {
    if (engine::Viewport* view = get_viewport()) view->size_changed.disconnect(_view_connection);
}

void DockingGridOverlay::set_grid_visible(bool enabled) {
    set_visible(enabled);
    queue_redraw();
}

void DockingGridOverlay::_draw() {
    for (const engine::Rect2& guide : guide_rects(get_size())) {
        draw_rect(guide, FILL);
        draw_rect(guide, STROKE, false, 1.0f);
        const float mid = guide.position.x + guide.size.x / 2.0f;
        draw_line({mid, guide.position.y}, {mid, guide.position.y + guide.size.y}, STROKE, 1.0f);
    }
}

}  // namespace game
