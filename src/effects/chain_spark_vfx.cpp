/*
 * Places a lightning jump at its source tile and runs its shape and fade from the effect's clock.
 * configure fixes the travel vector and a parity bit hashed from source and tiles, then creates
 * two child lines. _build_shape turns travel, parity and variant into the bolt's points, which go
 * to the lines, and the branches, which the node draws itself in _draw_layers. _update_from_clock
 * fades the lines and swaps the shape once, so travel, parity and lines must be set before either
 * is called.
 */
#include "src/effects/chain_spark_vfx.h"

#include <algorithm>
#include <memory>

#include "engine/render/Line2D.h"
#include "src/effects/effect_kit.h"

namespace game {

using engine::Vector2;

// The separators keep number runs apart: 1 and 23 must not read like 12 and 3. Swapping the two
// tiles gives another text.
std::string ChainSparkVFX::seed_text(std::int64_t source, engine::Vector2i from, engine::Vector2i to) {
    return std::to_string(source) + ":" + std::to_string(from.x) + ":" + std::to_string(from.y) + ":" +
           std::to_string(to.x) + ":" + std::to_string(to.y);
}

std::uint32_t ChainSparkVFX::stable_hash(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        // Without the cast, bytes above 127 would be sign-extended where char is signed, and the
        // hash would differ between platforms. The unsigned multiplication wraps by definition.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

Vector2 ChainSparkVFX::tile_center(engine::Vector2i tile) { return EffectKit::tile_center({tile.x, tile.y, 0}); }

engine::Rect2 ChainSparkVFX::world_bounds(engine::Vector2i from, engine::Vector2i to) {
    const Vector2 a = tile_center(from), b = tile_center(to);
    const Vector2 low{std::min(a.x, b.x), std::min(a.y, b.y)}, high{std::max(a.x, b.x), std::max(a.y, b.y)};
    // The growth equals the farthest branch tip before rounding: in variant 1 an anchor can stand
    // 2 off the line and its tip 5 further to the same side, 7 together.
    return engine::Rect2{low, high - low}.grow(BOUNDS_GROWTH);
}

bool ChainSparkVFX::configure(std::int64_t new_source_id, engine::Vector2i new_from, engine::Vector2i new_to,
                              int floor, std::int64_t duration_ms) {
    // A second call is refused too; it would add another pair of lines.
    if (new_source_id == 0 || new_from == new_to || duration_ms <= 0 || is_configured()) return false;
    const Vector2 origin = tile_center(new_from).round();
    if (!_place(origin, floor, VFX_Z_OFFSET)) return false;
    source_id = new_source_id;
    from_tile = new_from;
    to_tile = new_to;
    duration = static_cast<double>(std::clamp(duration_ms, MIN_DURATION_MS, MAX_DURATION_MS)) / 1000.0;
    reduced_motion = read_reduced_motion();
    // Measured from the rounded origin, since the node stands there and the points are relative to
    // it.
    _travel = (tile_center(new_to) - origin).round();
    _seed_parity = static_cast<int>(stable_hash(seed_text(source_id, from_tile, to_tile)) % 2u);
    // Lines draw plain: no caps, sharp joints.
    auto halo = std::make_unique<engine::Line2D>("Halo");
    halo->set_width(HALO_WIDTH);
    halo->set_default_color(ELECTRIC_BLUE.with_alpha(HALO_ALPHA));
    halo->set_antialiased(false);
    auto core = std::make_unique<engine::Line2D>("Core");
    core->set_width(CORE_WIDTH);
    core->set_default_color(ELECTRIC_PALE);
    core->set_antialiased(false);
    // The references are taken before the moves, which leave the unique pointers null.
    _halo = halo.get();
    _core = core.get();
    add_child(std::move(halo));
    add_child(std::move(core));
    _build_shape(0);
    _update_from_clock();
    _finish_configure(effect_name("ChainSparkVFX", {source_id}));
    return true;
}

void ChainSparkVFX::_build_shape(int variant) {
    _variant = variant;
    const Vector2 d = _travel.normalized();
    const Vector2 p{d.y, -d.x};
    const float length = _travel.length();
    // Changing the variant flips the parity, so the re-formed bolt uses the other pattern.
    const auto& pattern = (_seed_parity + variant) % 2 == 0 ? EVEN_PATTERN : ODD_PATTERN;
    Points points;
    points.reserve(POINT_COUNT);
    for (int i = 0; i < POINT_COUNT; ++i) {
        Vector2 point = d * (length * static_cast<float>(i) / (POINT_COUNT - 1));
        // The ends get no offset, so the bolt still meets both tile centres. The last factor
        // doubles alternate offsets: in variant 0 with the even pattern, point 1 moves by -2 and
        // point 2 by 1.
        if (i > 0 && i < POINT_COUNT - 1)
            point += p * (pattern[static_cast<std::size_t>(i - 1)] * static_cast<float>(1 + (i + variant) % 2));
        points.push_back(point.round());
    }
    _branches.clear();
    for (int b = 0; b < 2; ++b) {
        // Branches leave points 2 and 4, lean back towards the source and, as b flips the parity,
        // go to opposite sides.
        const Vector2 anchor = points[static_cast<std::size_t>(2 + 2 * b)];
        const float side = (b + _seed_parity + variant) % 2 == 0 ? -1.0f : 1.0f;
        const Vector2 tip = (anchor - d * static_cast<float>(4 + b) + p * (side * static_cast<float>(4 + variant))).round();
        _branches.push_back({anchor, tip});
    }
    // The halo copies the points first; the core then takes them by move.
    if (engine::Line2D* halo = _halo.get()) halo->set_points(points);
    if (engine::Line2D* core = _core.get()) core->set_points(std::move(points));
    queue_redraw();
}

ChainSparkVFX::Points ChainSparkVFX::bolt_points() const {
    const engine::Line2D* core = _core.get();
    return core ? core->get_points() : Points{};
}

double ChainSparkVFX::opacity_at(double t) const {
    // A 200 ms jump fades in over 18 ms and out over 52; a 50 ms one uses 10 and 17.5. A zero
    // duration returns early, before the divisions.
    const double in = std::min(0.018, 0.2 * duration), out = std::min(0.052, 0.35 * duration);
    if (in <= 0.0 || out <= 0.0) return 0.0;
    return std::min(EffectKit::clamp01(t / in), EffectKit::clamp01((duration - t) / out));
}

void ChainSparkVFX::_update_from_clock() {
    // The test for variant 0 makes the switch happen once; reduced motion keeps the first shape.
    if (!reduced_motion && _variant == 0 && progress() >= SHAPE_SWITCH_PHASE) _build_shape(1);
    const auto alpha = static_cast<float>(opacity_at(elapsed));
    for (engine::Line2D* line : {_halo.get(), _core.get()})
        if (line) line->set_modulate({1, 1, 1, alpha});
}

void ChainSparkVFX::_draw_layers(double a) {
    if (!_core.get()) return;
    const auto col = [a](const engine::Color& c, double share) { return EffectKit::at_alpha(c, a * share); };
    for (const auto& branch : _branches) {
        draw_polyline(branch, col(ELECTRIC_VIOLET, 0.48), 2.0f, false);
        draw_polyline(branch, col(ELECTRIC_PALE, 0.96), 1.0f, false);
    }
    // The local origin is the source and _travel the target, which gets the larger dot and a pale
    // centre.
    draw_circle({0, 0}, 2.0f, col(ELECTRIC_BLUE, 0.32), true, -1.0f, false);
    draw_circle(_travel, 2.5f, col(ELECTRIC_BLUE, 0.38), true, -1.0f, false);
    draw_circle(_travel, 1.0f, col(ELECTRIC_PALE, 1.0), true, -1.0f, false);
}

}  // namespace game
