#pragma once
// Droplets thrown up along a waterfall's landing line: a particle emitter whose
// particles start at the line's sample points over water.

#include <cstdint>
#include <vector>

#include "engine/core/Rect2.h"
#include "engine/render/CPUParticles2D.h"

namespace game {

class WaterImpactDroplets : public engine::CPUParticles2D {
public:
    static constexpr const char* NODE_NAME = "WaterImpactDroplets";

    // `points` in world pixels (the first becomes the emitter's place), `normal` the
    // foam's direction, `color` the foam colour of the water below.
    WaterImpactDroplets(const std::vector<engine::Vector2>& points, engine::Vector2 normal, const engine::Color& color);

    // 2 to 10: one particle for every three points.
    [[nodiscard]] static int amount_for(std::size_t points);
    // The same points always give the same seed.
    [[nodiscard]] static std::uint32_t seed_for(const std::vector<engine::Vector2>& points);
    // The launch velocity (pixels a second) before spread and randomness.
    [[nodiscard]] static engine::Vector2 launch(engine::Vector2 normal);
    // The particles' area in the emitter's space: the points' box grown by 24 pixels.
    [[nodiscard]] const engine::Rect2& visibility_rect() const { return _visibility; }

private:
    engine::Rect2 _visibility;
};

}  // namespace game
