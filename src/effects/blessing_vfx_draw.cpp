// The four ornaments of the support-cast ring, layer by layer, each from the
// moment's opacity, scale, turn and glow.

#include <cmath>
#include <numbers>

#include "src/effects/blessing_vfx.h"
#include "src/effects/effect_kit.h"

namespace game {

using engine::Color;
using engine::Vector2;
using K = EffectKit;

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float TAU = 2.0f * PI;

// Both helpers return vectors that callers multiply by a radius or size. turned keeps the length,
// so for a unit vector the pair gives the outward direction and the direction in which the angle
// grows.
Vector2 unit(float angle) { return {std::cos(angle), std::sin(angle)}; }
Vector2 turned(Vector2 v) { return {-v.y, v.x}; }  // by +π/2

}  // namespace

// Values worked out once per _draw and shared by the ornament methods. outer and inner already
// contain the scale s, so a method multiplies by s just its own extra offsets and sizes; scaling
// the radii again would apply s twice.
struct BlessingVFX::Frame {
    double a, s, g, t;
    float rho, psi, outer, inner;
    Vector2 c;
    [[nodiscard]] Color col(const Color& color, double alpha) const { return K::at_alpha(color, alpha); }
};

void BlessingVFX::_draw() {
    if (!is_configured()) return;
    // While the effect is not finishing, -1 is passed in place of the finish time, so whatever
    // finish_elapsed holds does not reach the opacity.
    const double a = opacity_at(elapsed, finishing ? finish_elapsed : -1.0);
    if (a <= 0.0) return;
    const double s = scale_at(elapsed);
    const Frame f{a,
                  s,
                  glow_at(elapsed),
                  elapsed,
                  static_cast<float>(rotation_phase_at(elapsed)),
                  static_cast<float>(inner_rotation_phase_at(elapsed)),
                  static_cast<float>(_preset.outer_radius * s),
                  static_cast<float>(_preset.inner_radius * s),
                  RING_OFFSET};
    // Three ids are matched exactly. Any other configured id falls through to the blessing
    // ornament, so a new skill needs its own branch here.
    if (skill_id == "kyrie_eleison")
        _draw_kyrie(f);
    else if (skill_id == "increase_agi")
        _draw_increase_agi(f);
    else if (skill_id == "angelus")
        _draw_angelus(f);
    else
        _draw_blessing(f);
}

// The star turns with rho. The circles, dots and ticks use fixed angles and stand still.
void BlessingVFX::_draw_blessing(const Frame& f) {
    const Vector2 c = f.c;
    const auto s = static_cast<float>(f.s);
    // A wide faint stroke goes down first and the thin bright one covers its middle, which gives a
    // soft rim. The glow g multiplies the gold layers; the core and pale gold ones leave it out
    // and keep a steady brightness.
    K::_draw_closed_polyline(*this, K::_circle(c, f.outer, 48), f.col(GOLD, 0.16 * f.a * f.g), 5.0f, true);
    K::_draw_closed_polyline(*this, K::_circle(c, f.outer, 48), f.col(CORE, 0.96 * f.a), 1.35f, true);
    K::_draw_closed_polyline(*this, K::_circle(c, f.outer - 3.0f, 48), f.col(GOLD, 0.7 * f.a * f.g), 1.0f, true);
    K::_draw_closed_polyline(*this, K::_circle(c, f.inner, 40), f.col(PALE_GOLD, 0.9 * f.a), 1.0f, true);
    K::Points star;
    // Stepping by 3 modulo 8 visits the corners in the order 0, 3, 6, 1, 4, 7, 2, 5. As 3 and 8
    // share no factor, one closed line reaches all eight before it returns to 0, and the long
    // chords form the star. A step of 2 would repeat a square.
    for (int i = 0; i < 8; ++i) star.push_back(c + unit(f.rho + static_cast<float>((3 * i) % 8) * TAU / 8.0f) * f.inner);
    K::_draw_closed_polyline(*this, star, f.col(GOLD, 0.74 * f.a * f.g), 1.0f, true);
    for (int i = 0; i < 8; ++i) {
        const Vector2 u = unit(static_cast<float>(i) * TAU / 8.0f);
        draw_circle(c + u * f.outer, 1.35f * s, f.col(CORE, 0.96 * f.a), true, -1.0f, true);
        draw_line(c + u * (f.outer + 1.5f), c + u * (f.outer + 5.0f), f.col(GOLD, 0.34 * f.a * f.g), 1.0f, true);
    }
    draw_circle(c, 2.4f * s, f.col(GOLD, 0.22 * f.a * f.g), true, -1.0f, true);
    draw_circle(c, 1.0f * s, f.col(CORE, 0.94 * f.a), true, -1.0f, true);
}

void BlessingVFX::_draw_kyrie(const Frame& f) {
    const Vector2 c = f.c;
    const auto s = static_cast<float>(f.s);
    for (int i = 0; i < 8; ++i) {
        const float theta = f.rho + static_cast<float>(i) * TAU / 8.0f;
        // Brightness swings between 0.7 and 0.92, and each arc lags the one before by an eighth of
        // a cycle, so a bright spot runs round the ring. At t = 0 arc 0 has 0.81, arc 2 the low
        // 0.7 and arc 6 the high 0.92. Reduced motion holds a fixed 0.82.
        const double sigma = reduced_motion ? 0.82
                                            : 0.7 + 0.22 * (0.5 + 0.5 * std::sin(TAU * 1.15 * f.t - i * TAU / 8.0));
        // An eighth of a turn is 0.785 rad. Cutting 0.14 from both ends leaves an arc of about
        // 0.505 and a gap of 0.28 to its neighbour.
        const K::Points arc = K::_arc_points(c, f.outer, theta + 0.14f, theta + TAU / 8.0f - 0.14f, 8);
        draw_polyline(arc, f.col(KYRIE_VIOLET, 0.16 * f.a * f.g), 4.0f, true);
        draw_polyline(arc, f.col(KYRIE_PALE, sigma * f.a), 1.25f, true);
    }
    // The two octagons take psi with opposite signs, so they turn against each other.
    K::_draw_closed_polyline(*this, K::_regular_polygon(c, f.inner, 8, f.psi), f.col(KYRIE_VIOLET, 0.72 * f.a * f.g),
                             1.1f, true);
    K::_draw_closed_polyline(*this, K::_regular_polygon(c, f.inner - 3.2f * s, 8, -f.psi),
                             f.col(KYRIE_PALE, 0.42 * f.a * f.g), 0.9f, true);
    for (int i = 0; i < 8; ++i) {
        // The extra PI / 8 points the spoke at the middle of an arc, not at a gap. Arcs and spokes
        // share rho, so they stay lined up as the ring turns.
        const Vector2 u = unit(f.rho + PI / 8.0f + static_cast<float>(i) * TAU / 8.0f);
        draw_line(c + u * (f.inner + 1.2f), c + u * (f.outer - 2.0f), f.col(KYRIE_VIOLET, 0.38 * f.a), 1.0f, true);
        K::_draw_diamond(*this, K::upright_diamond(c + u * (f.outer - 0.1f), 1.55f * s), f.col(KYRIE_PALE, 0.94 * f.a),
                         K::DiamondFill::OUTLINE, true);
    }
    // The shield and the cross inside it use no rotation phase and stay upright while the rings
    // turn around them.
    const K::Points shield = {c + Vector2{-5.0f, -5.5f} * s, c + Vector2{0.0f, -7.0f} * s, c + Vector2{5.0f, -5.5f} * s,
                              c + Vector2{4.2f, 1.8f} * s,   c + Vector2{0.0f, 6.8f} * s,  c + Vector2{-4.2f, 1.8f} * s};
    K::_draw_closed_polyline(*this, shield, f.col(KYRIE_PALE, 0.9 * f.a), 1.15f, true);
    draw_line(c + Vector2{0.0f, -4.0f} * s, c + Vector2{0.0f, 3.3f} * s, f.col(CORE, 0.9 * f.a), 1.0f, true);
    draw_line(c + Vector2{-2.6f, -0.4f} * s, c + Vector2{2.6f, -0.4f} * s, f.col(CORE, 0.9 * f.a), 1.0f, true);
}

// The tip lies on the circle at the given angle, and the two barbs start behind it, against the
// direction of growing angle, so the head points the way an arc is swept. With size 3.2 the barbs
// end 3.2 back and 1.76 to either side. size must come in already scaled.
void BlessingVFX::_draw_arrow_head(Vector2 center, float radius, float angle, float size, const Color& color) {
    const Vector2 r = unit(angle);
    const Vector2 tip = center + r * radius;
    const Vector2 back = tip - turned(r) * size;
    draw_line(tip, back + r * (0.55f * size), color, 1.2f, true);
    draw_line(tip, back - r * (0.55f * size), color, 1.2f, true);
}

void BlessingVFX::_draw_increase_agi(const Frame& f) {
    const Vector2 c = f.c;
    const auto s = static_cast<float>(f.s);
    // SPAN is 58 degrees and INNER_SPAN 42 degrees in radians; BACK and INNER_BACK are their
    // halves. Starting half a span early centres an arc on its direction, so a span and its half
    // must change together.
    constexpr float SPAN = 1.01229f, INNER_SPAN = 0.73304f, BACK = 29.0f * PI / 180.0f, INNER_BACK = 21.0f * PI / 180.0f;
    for (int i = 0; i < 4; ++i) {
        const float start = f.rho + static_cast<float>(i) * TAU / 4.0f - BACK;
        const K::Points arc = K::_arc_points(c, f.outer, start, start + SPAN, 12);
        draw_polyline(arc, f.col(AGI_MINT, 0.15 * f.a * f.g), 4.0f, true);
        draw_polyline(arc, f.col(AGI_PALE, 0.92 * f.a), 1.25f, true);
        // The head sits at the angle where the arc ends, so it must use the same start + SPAN.
        _draw_arrow_head(c, f.outer, start + SPAN, 3.2f * s, f.col(AGI_PALE, 0.94 * f.a));
        // Inner arcs are centred on the diagonals, behind the 32 degree gaps of the outer ring.
        // Being 42 degrees long, they reach 5 degrees under the outer arcs at both ends.
        const float inner_start = f.rho + PI / 4.0f + static_cast<float>(i) * TAU / 4.0f - INNER_BACK;
        draw_polyline(K::_arc_points(c, f.inner, inner_start, inner_start + INNER_SPAN, 9),
                      f.col(AGI_MINT, 0.72 * f.a * f.g), 1.0f, true);
    }
    for (int i = 0; i < 4; ++i) {
        // The blades follow 0.35 of the ring's rotation and so lag behind the arcs.
        const Vector2 u = unit(0.35f * f.rho + static_cast<float>(i) * TAU / 4.0f);
        const Vector2 v = turned(u);
        // The three points are drawn as an open line: from near the centre out to 9, then bent
        // back to 6.5 on the other side of the axis.
        const K::Points blade = {c + u * (3.0f * s), c + u * (9.0f * s) - v * (2.4f * s), c + u * (6.5f * s) + v * (2.0f * s)};
        draw_polyline(blade, f.col(AGI_MINT, 0.82 * f.a * f.g), 1.05f, true);
    }
    K::_draw_diamond(*this, K::upright_diamond(c, 2.2f * s), f.col(CORE, 0.96 * f.a), K::DiamondFill::OUTLINE, true);
}

void BlessingVFX::_draw_angelus(const Frame& f) {
    const Vector2 c = f.c;
    const auto s = static_cast<float>(f.s);
    // One set of points serves both strokes, so the faint wide one stays exactly under the bright
    // one.
    const K::Points rosette = K::_rosette(c, f.outer - 1.4f * s, 1.4f * s, 12, 96, f.rho - PI / 24.0f);
    K::_draw_closed_polyline(*this, rosette, f.col(ANGELUS_SKY, 0.14 * f.a * f.g), 4.0f, true);
    K::_draw_closed_polyline(*this, rosette, f.col(ANGELUS_PEARL, 0.94 * f.a), 1.2f, true);
    K::_draw_closed_polyline(*this, K::_circle(c, f.inner, 40), f.col(ANGELUS_SKY, 0.72 * f.a * f.g), 1.0f, true);
    for (int i = 0; i < 4; ++i) {
        // The arc runs from 0.18 to 1.14 rad within a quarter of 1.57 rad. This keeps the lancet
        // directions below clear, because both loops start from psi.
        const float start = f.psi + static_cast<float>(i) * TAU / 4.0f + 0.18f;
        draw_polyline(K::_arc_points(c, f.outer - 3.4f * s, start, start + 0.96f, 10),
                      f.col(ANGELUS_GOLD, 0.56 * f.a * f.g), 1.0f, true);
    }
    for (int i = 0; i < 4; ++i) {
        const Vector2 u = unit(f.psi + static_cast<float>(i) * TAU / 4.0f);
        const Vector2 v = turned(u);
        const Vector2 base = c + u * (3.0f * s), tip = c + u * (11.0f * s);
        // The points go up one side, over the tip and down the other, so the closed outline does
        // not cross itself. Half the width shrinks from 3 at the base to 2 at 7.3 and to nothing
        // at 11.
        const K::Points lancet = {base + v * (3.0f * s), c + u * (7.3f * s) + v * (2.0f * s), tip,
                                  c + u * (7.3f * s) - v * (2.0f * s), base - v * (3.0f * s)};
        K::_draw_closed_polyline(*this, lancet, f.col(ANGELUS_SKY, 0.78 * f.a), 1.0f, true);
        draw_circle(c + u * f.outer, 1.25f * s, f.col(ANGELUS_GOLD, 0.94 * f.a), true, -1.0f, true);
    }
    draw_line(c + Vector2{0.0f, -5.0f} * s, c + Vector2{0.0f, 5.0f} * s, f.col(ANGELUS_PEARL, 0.96 * f.a), 1.25f, true);
    draw_line(c + Vector2{-4.0f, -1.0f} * s, c + Vector2{4.0f, -1.0f} * s, f.col(ANGELUS_PEARL, 0.96 * f.a), 1.25f, true);
    draw_circle(c, 1.4f * s, f.col(ANGELUS_GOLD, 0.9 * f.a), true, -1.0f, true);
}

}  // namespace game
