#pragma once
// Where the effect host places effects and whether they would be seen: a node's
// place in host space (drawn or plain), the cell the server last gave it, the
// eight-way direction of an attack, a node's facing and floor, the centre of an
// area's tile, and the on-screen test with its rectangle arithmetic. Nothing here
// changes a node. Characters are read through `EffectTarget`, floors through
// `EffectFloor`; any other node takes the fallbacks.

#include <optional>

#include "engine/core/Rect2.h"
#include "engine/core/Transform2D.h"
#include "engine/core/Vector2.h"
#include "src/services/web_socket_service_links.h"

namespace engine {
class Node;
class Node2D;
}  // namespace engine

namespace game {

class EffectAnchoring {
public:
    // How far beyond the visible screen an effect still counts as on screen, px.
    static constexpr float SCREEN_BOUNDS_PAD = 2.0f;
    // How much a transformed box is grown on every side, px.
    static constexpr float AABB_GROWTH = 0.01f;
    static constexpr float TILE_SIZE_PX = 32.0f;

    // Present, a 2D node and not waiting for its deferred free.
    [[nodiscard]] static bool is_live(const engine::Node* node);
    [[nodiscard]] static bool is_finite(engine::Vector2 p);
    [[nodiscard]] static bool is_finite(const engine::Rect2& r);

    // --- anchors ---
    // The node's global position in host space while both are in the tree, else its own position.
    [[nodiscard]] static engine::Vector2 plain_position(const engine::Node2D& host, const engine::Node2D& node);
    // The same, but where a character is drawn (away from its node while a relocation is shown).
    [[nodiscard]] static engine::Vector2 _node_world_position(const engine::Node2D& host, const engine::Node2D& node);
    // The centre of the server's cell of the node, in host space; the fallback when it has none.
    [[nodiscard]] static engine::Vector2 _combat_position(const engine::Node2D& host, const engine::Node* node,
                                                          engine::Vector2 visual_fallback);
    // From attacker to target along server cells (a finite wire origin stands for the attacker's
    // cell); the attacker's facing when they share a cell; east when that fails too.
    [[nodiscard]] static engine::Vector2 _combat_direction(const engine::Node2D& host, const engine::Node* source,
                                                           const engine::Node* target, engine::Vector2 source_visual,
                                                           engine::Vector2 target_visual,
                                                           std::optional<engine::Vector2> wire_origin = std::nullopt);
    // The snapped facing of a live character; east without one; (0, 0) for an unknown word.
    [[nodiscard]] static engine::Vector2 _node_facing_direction(const engine::Node* node);
    [[nodiscard]] static int _node_floor(const engine::Node* node);
    [[nodiscard]] static engine::Vector2 _aoe_center_world(WireCell center_tile);

    // --- culling and rectangles ---
    // On screen or within the pad of it; true outside a running scene. A rectangle that is
    // not finite is never visible.
    [[nodiscard]] static bool world_bounds_visible(const engine::Node2D& host, const engine::Rect2& world_bounds);
    // Touching edges count; a negative pad counts as 0.
    [[nodiscard]] static bool rect_intersects_screen(const engine::Rect2& screen_rect, const engine::Rect2& content,
                                                     float pad = SCREEN_BOUNDS_PAD);
    [[nodiscard]] static engine::Rect2 translated_world_bounds(const engine::Rect2& local_bounds,
                                                               engine::Vector2 world_position);
    [[nodiscard]] static engine::Rect2 swept_world_bounds(const engine::Rect2& local_bounds, engine::Vector2 from_world,
                                                          engine::Vector2 to_world);
    // The box around the four transformed corners (negative sizes accepted), grown by AABB_GROWTH.
    [[nodiscard]] static engine::Rect2 transformed_rect_aabb(const engine::Rect2& rect,
                                                             const engine::Transform2D& transform);
};

}  // namespace game
