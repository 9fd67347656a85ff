/*
 * Draws all the loot bubble pictures from one table of rarities, so a row there sets the file
 * names, the size and the tint together. The map builder runs the strip painter twice per row, for
 * the back and for the front, and the painter takes its soft edges from the disc coverage. Nothing
 * random goes in, so the same build draws the same pictures again. The diameter lookup reads the
 * same table, which keeps the reported size equal to the drawn one.
 */
#include "tools/content/ui/loot_bubble_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/core/Color.h"

namespace ui_art {

namespace {

struct Rarity {
    const char* name;
    int diameter;
    engine::Color tint;
};

// A diameter above LOOT_BUBBLE_FRAME would be cut off at the frame's edge: mythic's 22 leaves one
// pixel free on each side of the 24.
constexpr std::array<Rarity, 7> RARITIES = {{
    {"poor", 14, {0.62f, 0.62f, 0.62f}},
    {"common", 15, {0.92f, 0.92f, 0.9f}},
    {"uncommon", 16, {0.35f, 0.85f, 0.4f}},
    {"rare", 17, {0.3f, 0.55f, 1.0f}},
    {"epic", 18, {0.7f, 0.35f, 0.95f}},
    {"legendary", 20, {1.0f, 0.62f, 0.15f}},
    {"mythic", 22, {1.0f, 0.25f, 0.4f}},
}};

// Coverage of a pixel by a disc (4 x 4 samples), so the rim is round at these small sizes.
float disc(float px, float py, float cx, float cy, float radius) {
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            // The samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel, evenly about its middle, so a
            // disc centred on a pixel corner comes out symmetric.
            const float dx = px + (static_cast<float>(sx) + 0.5f) / 4.0f - cx;
            const float dy = py + (static_cast<float>(sy) + 0.5f) / 4.0f - cy;
            inside += dx * dx + dy * dy <= radius * radius;
        }
    return static_cast<float>(inside) / 16.0f;
}

engine::Image strip(const Rarity& rarity, bool front) {
    constexpr int F = LOOT_BUBBLE_FRAME;
    engine::Image image(F * LOOT_BUBBLE_FRAMES, F);
    const float centre = F / 2.0f;
    const float radius = static_cast<float>(rarity.diameter) / 2.0f;
    for (int frame = 0; frame < LOOT_BUBBLE_FRAMES; ++frame) {
        // The last frame stops one step short of a full turn, so the loop runs back into frame 0
        // without showing a position twice. With the quarter turn taken off below, the glint
        // starts at the top and stands at the right in frame 4.
        const double turn = 2.0 * std::numbers::pi * frame / LOOT_BUBBLE_FRAMES;
        // The glint circles the rim; the back breathes a little with it.
        const float glint_x = centre + static_cast<float>(std::cos(turn - std::numbers::pi / 2)) * (radius - 2.5f);
        const float glint_y = centre + static_cast<float>(std::sin(turn - std::numbers::pi / 2)) * (radius - 2.5f);
        // Runs from 0 to 1: 0.5 in frame 0, 1 in frame 4 and 0 in frame 12, which moves the back's
        // opacity between 0.28 and 0.36.
        const float breath = 0.5f + 0.5f * static_cast<float>(std::sin(turn));
        for (int y = 0; y < F; ++y)
            for (int x = 0; x < F; ++x) {
                const auto px = static_cast<float>(x), py = static_cast<float>(y);
                const float body = disc(px, py, centre, centre, radius);
                engine::Color c{0, 0, 0, 0};
                if (!front) {
                    // Darker towards the rim, lighter in the upper left, as a glass ball lit from above.
                    const float dx = px + 0.5f - centre, dy = py + 0.5f - centre;
                    const float r = std::sqrt(dx * dx + dy * dy) / radius;
                    const float light = std::clamp(1.0f - 0.35f * r - 0.12f * (dx + dy) / radius, 0.3f, 1.0f);
                    c = {rarity.tint.r * light, rarity.tint.g * light, rarity.tint.b * light,
                         body * (0.28f + 0.08f * breath)};
                } else {
                    // Taking a smaller disc from the body leaves a ring 1.25 px wide, soft on both
                    // edges.
                    const float rim = body - disc(px, py, centre, centre, radius - 1.25f);
                    const float glint = disc(px, py, glint_x, glint_y, 1.6f);
                    const float highlight = disc(px, py, centre - radius * 0.38f, centre - radius * 0.38f, radius * 0.2f);
                    // Where the glint crosses the rim the sum can pass 1 (0.9 + 0.85), hence the
                    // clamp.
                    const float a = std::clamp(rim * 0.9f + glint * 0.85f + highlight * 0.45f, 0.0f, 1.0f);
                    const float white = std::clamp(glint + highlight, 0.0f, 1.0f);
                    c = {rarity.tint.r + (1.0f - rarity.tint.r) * white, rarity.tint.g + (1.0f - rarity.tint.g) * white,
                         rarity.tint.b + (1.0f - rarity.tint.b) * white, a};
                }
                // Quantised to whole bytes so the committed files compare exactly.
                image.set_pixel(frame * F + x, y, engine::Color::from_rgba8(
                    static_cast<int>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255.0f)),
                    static_cast<int>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255.0f)),
                    static_cast<int>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255.0f)),
                    static_cast<int>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255.0f))));
            }
    }
    return image;
}

}  // namespace

int loot_bubble_diameter(const std::string& rarity) {
    for (const Rarity& r : RARITIES)
        if (rarity == r.name) return r.diameter;
    // An unknown rarity gets the diameter of common; names must match the table exactly, case
    // included.
    return 15;
}

std::map<std::string, engine::Image> make_loot_bubble_art() {
    std::map<std::string, engine::Image> art;
    const std::string folder = std::string(LOOT_BUBBLE_FOLDER) + "/";
    for (const Rarity& rarity : RARITIES) {
        art[folder + rarity.name + "_back.png"] = strip(rarity, false);
        art[folder + rarity.name + "_front.png"] = strip(rarity, true);
    }
    return art;
}

}  // namespace ui_art
