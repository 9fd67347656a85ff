/*
 * Places effects in the host's own coordinates and decides whether their boxes reach the screen.
 * Placement starts from a node's drawn or plain position; for combat the server's cell takes
 * precedence, with the caller's visual position as the fallback. An attack's direction comes from
 * the difference of two such positions, with the source's facing handed along for when that gives
 * none. Culling carries a box through the host's canvas transform, boxes it again and compares it
 * with the viewport. The methods are static and keep no state between calls.
 */
#include "src/effects/effect_anchoring.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Node2D.h"
#include "engine/render/Viewport.h"
#include "src/effects/combat_vfx_direction.h"
#include "src/effects/effect_target.h"

namespace game {

using engine::Rect2;
using engine::Vector2;

namespace {

// Outside the tree the point comes back unchanged.
Vector2 into_host(const engine::Node2D& host, Vector2 global) {
    return host.is_inside_tree() ? host.get_global_transform_inverse().xform(global) : global;
}

// A normalised copy: position the min corner, size not negative.
Rect2 normalised(const Rect2& r) {
    // A box at x 10 with width -4 has its end at 6, so it becomes x 6 with width 4.
    const Vector2 far = r.end();
    const Vector2 lo{std::min(r.position.x, far.x), std::min(r.position.y, far.y)};
    const Vector2 hi{std::max(r.position.x, far.x), std::max(r.position.y, far.y)};
    return {lo, hi - lo};
}

}  // namespace

bool EffectAnchoring::is_live(const engine::Node* node) {
    return node && !node->is_queued_for_deletion() && dynamic_cast<const engine::Node2D*>(node) != nullptr;
}

bool EffectAnchoring::is_finite(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool EffectAnchoring::is_finite(const Rect2& r) { return is_finite(r.position) && is_finite(r.size); }

Vector2 EffectAnchoring::plain_position(const engine::Node2D& host, const engine::Node2D& node) {
    if (host.is_inside_tree() && node.is_inside_tree()) return into_host(host, node.get_global_position());
    return node.get_position();
}

Vector2 EffectAnchoring::_node_world_position(const engine::Node2D& host, const engine::Node2D& node) {
    // With either one outside the tree there is no shared global space, so the node's own position
    // is used unconverted.
    if (!host.is_inside_tree() || !node.is_inside_tree()) return node.get_position();
    const auto* character = dynamic_cast<const EffectTarget*>(&node);
    return into_host(host, character ? character->presentation_world_position() : node.get_global_position());
}

Vector2 EffectAnchoring::_combat_position(const engine::Node2D& host, const engine::Node* node, Vector2 visual_fallback) {
    const auto* character = dynamic_cast<const EffectTarget*>(node);
    // A dead character takes the visual fallback even if it still has a server cell.
    if (!is_live(node) || !character || character->is_dead()) return visual_fallback;
    // Cells are tried in the order given and the first one set wins; cell (3, 2) yields world
    // (112, 80) before conversion to host space.
    for (const auto& cell : character->server_cells()) {
        if (!cell) continue;
        const Vector2 centre{static_cast<float>(cell->x) * TILE_SIZE_PX + TILE_SIZE_PX / 2.0f,
                             static_cast<float>(cell->y) * TILE_SIZE_PX + TILE_SIZE_PX / 2.0f};
        return into_host(host, centre);
    }
    return visual_fallback;
}

Vector2 EffectAnchoring::_combat_direction(const engine::Node2D& host, const engine::Node* source,
                                           const engine::Node* target, Vector2 source_visual, Vector2 target_visual,
                                           std::optional<Vector2> wire_origin) {
    // A NaN or infinite wire origin is ignored, because it would spoil the subtraction below.
    const Vector2 origin = wire_origin && is_finite(*wire_origin) ? *wire_origin
                                                                  : _combat_position(host, source, source_visual);
    const Vector2 delta = _combat_position(host, target, target_visual) - origin;
    return CombatVFXDirection::from_delta(delta, _node_facing_direction(source));
}

Vector2 EffectAnchoring::_node_facing_direction(const engine::Node* node) {
    const auto* character = dynamic_cast<const EffectTarget*>(node);
    if (!is_live(node) || !character) return {1, 0};
    return CombatVFXDirection::from_facing(character->effect_facing());
}

int EffectAnchoring::_node_floor(const engine::Node* node) {
    // There is no liveness test here: a node waiting to be freed still reports its floor, and null
    // casts to null, giving 0.
    const auto* floor = dynamic_cast<const EffectFloor*>(node);
    return floor ? floor->effect_floor() : 0;
}

Vector2 EffectAnchoring::_aoe_center_world(WireCell center_tile) {
    return {static_cast<float>(center_tile.x) * TILE_SIZE_PX + TILE_SIZE_PX / 2.0f,
            static_cast<float>(center_tile.y) * TILE_SIZE_PX + TILE_SIZE_PX / 2.0f};
}

bool EffectAnchoring::world_bounds_visible(const engine::Node2D& host, const Rect2& world_bounds) {
    // Needed before the overlap test: comparisons with NaN are false, so such a box would pass as
    // visible.
    if (!is_finite(world_bounds)) return false;
    const engine::Viewport* view = host.is_inside_tree() ? host.get_viewport() : nullptr;
    if (!view) return true;
    // The host's transform is applied, so the bounds are read as host coordinates.
    const Rect2 on_screen = transformed_rect_aabb(world_bounds, host.get_global_transform_with_canvas());
    return rect_intersects_screen(view->get_visible_rect(), on_screen, SCREEN_BOUNDS_PAD);
}

bool EffectAnchoring::rect_intersects_screen(const Rect2& screen_rect, const Rect2& content, float pad) {
    const float p = std::max(pad, 0.0f);
    const Rect2 screen = normalised(screen_rect).grow(p);
    const Rect2 box = normalised(content);
    // Strict comparisons let touching edges count: with the screen ending at 640 and a pad of 2, a
    // box starting at 642 passes and one at 643 does not.
    if (box.position.x > screen.end().x || box.end().x < screen.position.x) return false;
    if (box.position.y > screen.end().y || box.end().y < screen.position.y) return false;
    return true;
}

Rect2 EffectAnchoring::translated_world_bounds(const Rect2& local_bounds, Vector2 world_position) {
    return {local_bounds.position + world_position, local_bounds.size};
}

Rect2 EffectAnchoring::swept_world_bounds(const Rect2& local_bounds, Vector2 from_world, Vector2 to_world) {
    const Rect2 a = translated_world_bounds(local_bounds, from_world);
    const Rect2 b = translated_world_bounds(local_bounds, to_world);
    // A local box from (-8, -8) to (8, 8) moved from (0, 0) to (100, 0) gives (-8, -8) to (108,
    // 8).
    const Vector2 lo{std::min(a.position.x, b.position.x), std::min(a.position.y, b.position.y)};
    const Vector2 hi{std::max(a.end().x, b.end().x), std::max(a.end().y, b.end().y)};
    return {lo, hi - lo};
}

Rect2 EffectAnchoring::transformed_rect_aabb(const Rect2& rect, const engine::Transform2D& transform) {
    const Rect2 r = normalised(rect);
    const Vector2 lo = r.position, hi = r.end();
    const Vector2 corners[4] = {transform.xform(lo), transform.xform({hi.x, lo.y}), transform.xform(hi),
                                transform.xform({lo.x, hi.y})};
    // Rotation can make any corner the extreme one, so all four are compared; a 10 by 10 square
    // turned 45 degrees gives a box about 14.14 wide, 14.16 after growth.
    Vector2 min = corners[0], max = corners[0];
    for (const Vector2& c : corners) {
        min = {std::min(min.x, c.x), std::min(min.y, c.y)};
        max = {std::max(max.x, c.x), std::max(max.y, c.y)};
    }
    return Rect2{min, max - min}.grow(AABB_GROWTH);
}

}  // namespace game
