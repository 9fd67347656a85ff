#pragma once
// The drawing kit of the world effects: easings, point sets and strokes that many
// effects share. Where effects draw the same figure a little differently (rounded
// or not, antialiased or not, how many points an arc takes) the difference is a
// parameter here, so each effect passes its own values instead of keeping a copy.
// Drawn points are whole pixels, halves away from zero.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "src/services/web_socket_service_links.h"

namespace engine {
class CanvasItem;
}

namespace game {

// How one effect draws its segmented ring, and its glow ring.
struct SegmentedRingStyle {
    int points_per_arc = 8;
    bool antialiased = false;
    bool skip_nonpositive_radius = false;
};
struct GlowRingStyle {
    int segments = 64;
    float glow_factor = 0.13f;
    bool skip_nonpositive_radius = false;
};

class EffectKit {
public:
    using SegmentedRing = SegmentedRingStyle;
    using GlowRing = GlowRingStyle;
    using Points = std::vector<engine::Vector2>;
    static constexpr float TILE_SIZE_PX = 32.0f;
    // Edges closer than this count as one in `_smoothstep`.
    static constexpr double SMOOTHSTEP_EDGE_TOLERANCE = 1e-6;

    // --- easing ---
    [[nodiscard]] static double _smoothstep(double edge_start, double edge_end, double value);
    [[nodiscard]] static double _smoothstep(double value);  // the edges 0 and 1
    [[nodiscard]] static double _ease_out_cubic(double value);
    [[nodiscard]] static double _ease_out_quint(double value);
    // Overshoots above 1 before it settles.
    [[nodiscard]] static double _ease_out_back(double value);
    [[nodiscard]] static double lerp(double a, double b, double s) { return a + (b - a) * s; }
    [[nodiscard]] static double clamp01(double v);

    // --- positions and point sets ---
    [[nodiscard]] static engine::Vector2 round_px(engine::Vector2 p) { return p.round(); }
    [[nodiscard]] static Points round_px(Points points);
    [[nodiscard]] static engine::Vector2 tile_center(WireCell tile);
    // `segments` points from angle 0, the first not repeated; none for segments <= 0.
    [[nodiscard]] static Points _circle(engine::Vector2 center, float radius, int segments);
    [[nodiscard]] static Points _regular_polygon(engine::Vector2 center, float radius, int sides, float phase = 0.0f,
                                                 bool rounded = false);
    // Lobes follow the unturned angle; the whole figure is turned by `phase`.
    [[nodiscard]] static Points _rosette(engine::Vector2 center, float base_radius, float amplitude, int lobes,
                                         int segments, float phase = 0.0f);
    // Top left, top right, bottom right, bottom left.
    [[nodiscard]] static Points _square(engine::Vector2 center, float extent, bool rounded = false);
    // `count` points evenly spaced in angle from start to end, both included.
    [[nodiscard]] static Points _arc_points(engine::Vector2 center, float radius, float start, float end, int count);
    // The first `fraction` of a polyline by point index, its head between two points.
    [[nodiscard]] static Points partial_points(std::span<const engine::Vector2> points, double fraction);

    // --- diamonds ---
    // Corners on the diagonals: an upright square of half side radius × 0.7071.
    [[nodiscard]] static Points upright_diamond(engine::Vector2 center, float radius, bool rounded = false);
    // Corners straight up, right, down and left: a square standing on a corner.
    [[nodiscard]] static Points corner_diamond(engine::Vector2 center, float radius, bool rounded = false);
    enum class DiamondFill { OUTLINE, FILLED };
    static void _draw_diamond(engine::CanvasItem& canvas, std::span<const engine::Vector2> corners,
                              const engine::Color& color, DiamondFill fill, bool antialiased = true);

    // --- strokes ---
    // Nothing for fewer than 2 points; otherwise through every point and back to the first.
    static void _draw_closed_polyline(engine::CanvasItem& canvas, std::span<const engine::Vector2> points,
                                      const engine::Color& color, float width, bool antialiased);
    // The closed (or open) polyline twice, shadow under core, not antialiased.
    static void _draw_layered_polyline(engine::CanvasItem& canvas, std::span<const engine::Vector2> points,
                                       const engine::Color& shadow, const engine::Color& core, float shadow_width,
                                       float core_width, bool closed = true);

    // n arcs around the centre, a gap of `gap` radians between neighbours.
    static void _draw_segmented_ring(engine::CanvasItem& canvas, engine::Vector2 center, float radius, int n,
                                     float phase, const engine::Color& color, float alpha, float width, float gap,
                                     SegmentedRing style = {});
    // The swing's ring: max(segments, 3) straight chords with a 0.2 rad gap, rounded, the colour's own alpha.
    static void _draw_chord_ring(engine::CanvasItem& canvas, engine::Vector2 center, float radius,
                                 const engine::Color& color, int segments, float width);

    // A wide faint ring under a narrow one of the same colour, antialiased.
    static void _draw_glow_ring(engine::CanvasItem& canvas, engine::Vector2 center, float radius,
                                const engine::Color& color, float alpha, float core_width, float glow_width,
                                GlowRing style = {});

    // Text without surrounding white space.
    [[nodiscard]] static std::string trimmed(std::string_view text);
    [[nodiscard]] static engine::Color at_alpha(const engine::Color& color, double alpha);
};

}  // namespace game
