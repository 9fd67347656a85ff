/*
 * Turns raw ping entries into screen markers and draws them. update_markers rebuilds _shown from
 * nothing on each call, and _draw only walks that list. Age and remaining time are therefore as
 * old as the last update, and an expired ping leaves only when update_markers or clear runs again.
 */
#include "src/ui/components/minimap_ping_overlay.h"

#include <algorithm>
#include <cmath>

#include "src/ui/components/team_ping_visual.h"

namespace game {

using engine::Vector2;

MinimapPingOverlay::MinimapPingOverlay() : engine::Control("TeamPingOverlay") {
    // Lets the mouse through to what lies beneath.
    set_mouse_filter(MouseFilter::IGNORE);
    set_clip_contents(true);
}

void MinimapPingOverlay::update_markers(const std::deque<engine::Value>& markers, Vector2 world_center, double zoom,
                                        Vector2 aperture_size, const PingContext& context, int floor_z,
                                        double now_seconds) {
    _shown.clear();
    // An unusable view or an empty map id leaves the list empty instead of keeping old markers.
    if (!std::isfinite(zoom) || zoom <= 0.0 || !std::isfinite(world_center.x) || !std::isfinite(world_center.y) ||
        context.map_id.empty()) {
        queue_redraw();
        return;
    }
    const float margin = MARKER_RADIUS + 4.0f;
    for (const engine::Value& entry : markers) {
        // Counts accepted pings, so entries filtered out below do not use up the limit.
        if (_shown.size() >= MAX_SHOWN) break;
        if (!entry.is_object()) continue;
        const std::string kind = engine::val::get_string(entry, "kind");
        if (!TeamPings::is_kind(kind)) continue;
        // A ping without its map or channel belongs to no context.
        if (!engine::val::has(entry, "channel_id") ||
            engine::val::get_int(entry, "channel_id") != context.channel_id ||
            std::to_string(engine::val::get_int(entry, "map_id", -1)) != context.map_id ||
            engine::val::get_int(entry, "z", 0) != floor_z)
            continue;
        const double remaining = engine::val::get_float(entry, "expires", 0.0) - now_seconds;
        if (!std::isfinite(remaining) || remaining <= 0.0) continue;
        // The half tile aims at the tile's centre: x = 10 gives 336. With a world centre of 320, a
        // zoom of 0.5 and an aperture 200 wide, sx is 100 + 8 = 108.
        const double wx = (static_cast<double>(engine::val::get_int(entry, "x")) + 0.5) * TILE_SIZE;
        const double wy = (static_cast<double>(engine::val::get_int(entry, "y")) + 0.5) * TILE_SIZE;
        const double sx = aperture_size.x / 2.0 + (wx - world_center.x) * zoom;
        const double sy = aperture_size.y / 2.0 + (wy - world_center.y) * zoom;
        if (!std::isfinite(sx) || !std::isfinite(sy) || sx < -margin || sy < -margin ||
            sx > aperture_size.x + margin || sy > aperture_size.y + margin)
            continue;
        // Without a creation time the age is 0, and one in the future is also held at 0.
        const double created = engine::val::get_float(entry, "created", now_seconds);
        _shown.push_back({kind, Vector2{static_cast<float>(sx), static_cast<float>(sy)},
                          std::max(0.0, now_seconds - created), remaining});
    }
    queue_redraw();
}

void MinimapPingOverlay::clear() {
    if (_shown.empty()) return;
    _shown.clear();
    queue_redraw();
}

void MinimapPingOverlay::_draw() {
    for (const Shown& ping : _shown) TeamPingVisual::draw_marker(*this, ping.position, ping.kind, ping.age, ping.remaining, MARKER_RADIUS);
}

}  // namespace game
