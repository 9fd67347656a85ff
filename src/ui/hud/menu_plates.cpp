/*
 * Paints one radial gradient image per plate kind, pixel by pixel, and wraps each in a texture
 * style box. The constructor does all the painting: for each kind it takes two alphas from ALPHAS,
 * asks gradient_at for the colour at each pixel's distance from the centre, and stores the box
 * under the kind's index.
 */
#include "src/ui/hud/menu_plates.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/ui/StyleBoxTexture.h"
#include "src/core/ui_texture.h"

namespace game {

namespace {

struct PlateAlphas {
    float centre;
    float glow;
};
// In the order of MenuPlates::Kind.
constexpr PlateAlphas ALPHAS[] = {{0.7f, 0.0f}, {0.78f, 0.18f}, {0.78f, 0.27f}, {0.82f, 0.35f}, {0.86f, 0.44f}};

engine::Color mix(const engine::Color& a, const engine::Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

engine::Color MenuPlates::gradient_at(float t, float centre_alpha, float glow_alpha) {
    const engine::Color centre{0.0f, 0.0f, 0.0f, centre_alpha};
    // A plate without glow keeps a dark ring instead of a golden one.
    const engine::Color ring = glow_alpha > 0.0f ? engine::Color{MENU_GLOW.r, MENU_GLOW.g, MENU_GLOW.b, glow_alpha}
                                                 : engine::Color{0.0f, 0.0f, 0.0f, 0.48f * centre_alpha};
    // Same hue as the glow at zero alpha, so a golden ring fades out without darkening on the way.
    const engine::Color edge{MENU_GLOW.r, MENU_GLOW.g, MENU_GLOW.b, 0.0f};
    t = std::clamp(t, 0.0f, 1.0f);
    // Two linear spans meet at GLOW_STOP: t = 0.29 is halfway from centre to ring, t = 0.79
    // halfway from ring to edge.
    return t <= GLOW_STOP ? mix(centre, ring, t / GLOW_STOP) : mix(ring, edge, (t - GLOW_STOP) / (1.0f - GLOW_STOP));
}

MenuPlates::MenuPlates() {
    constexpr float half = PLATE_SIZE / 2.0f;
    for (int kind = 0; kind < static_cast<int>(Kind::COUNT); ++kind) {
        engine::Image image(PLATE_SIZE, PLATE_SIZE);
        for (int y = 0; y < PLATE_SIZE; ++y)
            for (int x = 0; x < PLATE_SIZE; ++x) {
                // Measured at pixel centres, so x = 0 and x = 63 give -0.984 and 0.984. Corners
                // reach about 1.39, which gradient_at clamps to the transparent edge.
                const float dx = (x + 0.5f - half) / half, dy = (y + 0.5f - half) / half;
                image.set_pixel(x, y, gradient_at(std::sqrt(dx * dx + dy * dy), ALPHAS[kind].centre, ALPHAS[kind].glow));
            }
        auto box = std::make_shared<engine::StyleBoxTexture>(UiTexture::made("menu_plate_" + std::to_string(kind), image));
        for (int side = 0; side < 4; ++side) box->set_content_margin(static_cast<engine::Side>(side), 0.0f);
        _plates[kind] = std::move(box);
    }
}

}  // namespace game
