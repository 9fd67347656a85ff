/*
 * Sets up one particle emitter from a list of landing points, all in its constructor. The static
 * helpers derive count, seed and launch velocity from the input alone, so equal input gives an
 * equal setup.
 */
#include "src/map/water_impact_droplets.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game {

// Adding 2 rounds the division up: 7 points give 3, while 0 to 6 give the lower limit of 2 and 28
// or more the upper limit of 10.
int WaterImpactDroplets::amount_for(std::size_t points) {
    return std::clamp(static_cast<int>((points + 2) / 3), 2, 10);
}

std::uint32_t WaterImpactDroplets::seed_for(const std::vector<engine::Vector2>& points) {
    std::uint32_t h = 2166136261u;  // FNV-1a over the coordinates' bits
    for (const engine::Vector2 p : points)
        for (const float f : {p.x, p.y}) {
            // Bytes are taken by shifting, low one first, so the seed doesn't depend on the
            // machine's byte order.
            std::uint32_t bits = 0;
            std::memcpy(&bits, &f, sizeof bits);
            for (int i = 0; i < 4; ++i) {
                h ^= (bits >> (i * 8)) & 0xffu;
                h *= 16777619u;
            }
        }
    return h;
}

// Y points down, so -54 throws upwards: normal (0, 1) gives (0, -40).
engine::Vector2 WaterImpactDroplets::launch(engine::Vector2 normal) { return {14.0f * normal.x, 14.0f * normal.y - 54.0f}; }

WaterImpactDroplets::WaterImpactDroplets(const std::vector<engine::Vector2>& points, engine::Vector2 normal,
                                         const engine::Color& color)
    : engine::CPUParticles2D(NODE_NAME) {
    const engine::Vector2 first = points.empty() ? engine::Vector2{} : points.front();
    set_position(first);
    std::vector<engine::Vector2> local;
    engine::Rect2 box{first - first, {}};
    for (const engine::Vector2 p : points) {
        local.push_back(p - first);
        box = box.merge({p - first, {}});
    }
    _visibility = box.grow(24.0f);
    set_use_local_coordinates(true);
    set_amount(amount_for(points.size()));
    set_lifetime(0.8);
    set_fixed_fps(30);
    set_interpolate(true);
    set_preprocess(0.6);
    set_randomness_ratio(0.35f);
    set_seed(seed_for(points));
    set_emission_shape(EmissionShape::POINTS);
    set_emission_points(std::move(local));
    const engine::Vector2 v = launch(normal);
    // Can't be zero for a unit normal, whose share is at most 14 against 54, so the division below
    // holds.
    const float speed = std::sqrt(v.x * v.x + v.y * v.y);
    set_direction({v.x / speed, v.y / speed});
    set_spread(9.0f);
    set_initial_velocity(speed - 3.0f, speed + 3.0f);
    set_gravity({0.0f, 135.0f});
    // Plain 2 by 2 squares (a particle without a picture is 1 by 1), so they join the draw of the
    // props' page they fall among.
    set_scale_amount(2.0f * 0.55f, 2.0f * 1.0f);
    set_color(color);
    // The ramp multiplies the colour: white, carrying only the fade.
    auto faded = [](float a) { return engine::Color{1, 1, 1, a}; };
    set_color_ramp({{0.0f, faded(0.0f)}, {0.12f, faded(0.86f)}, {0.62f, faded(0.8f)}, {1.0f, faded(0.0f)}});
    set_emitting(true);
}

}  // namespace game
