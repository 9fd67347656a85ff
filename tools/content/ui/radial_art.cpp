/*
 * Draws the context menu's icons and its close cross as lists of round strokes. A name is turned
 * into a shape, and the renderer tests sample points of each pixel against that shape's strokes in
 * order, turning the share of hits into alpha. The cross is rendered twice, as a wide dark outline
 * and a narrower light fill, and the two are blended into one picture. Stroke coordinates are
 * pixels of the finished picture, so changing a size constant does not rescale the icons.
 */
#include "tools/content/ui/radial_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "tools/content/ui/pixel_color.h"

namespace ui_art {

namespace {

using engine::Color;
using engine::Image;

struct P {
    float x, y;
};

// Distance from q to the segment a-b.
float segment_distance(P q, P a, P b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    // A stroke whose ends coincide has no direction to project on; t = 0 then measures the
    // distance to that point and avoids a division by zero.
    float t = len2 > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = q.x - (a.x + t * dx), ey = q.y - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// A round stroke of half-width w from a to b (a dot when a == b).
struct Stroke {
    P a, b;
    float w;
    bool cut = false;  // removes what the strokes before it drew
};

using Shape = std::vector<Stroke>;

// The last stroke that covers the point decides, so order matters: a cut clears only what stands
// before it, and a later stroke can fill the hole again, as the eye's pupil does.
bool inside(const Shape& shape, P q) {
    bool in = false;
    for (const Stroke& s : shape) {
        if (segment_distance(q, s.a, s.b) > s.w) continue;
        in = !s.cut;
    }
    return in;
}

// Coverage by 4 x 4 samples per pixel, as the alpha of one colour.
Image render(const Shape& shape, int size, const Color& color) {
    Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(shape, {static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f,
                                           static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f});
            // Each sample counts once however many strokes cover it, so overlaps do not darken.
            // With 8 of 16 samples hit, a colour of alpha 1 is written with 0.5.
            if (hits == 0) continue;
            Color c = color;
            c.a = color.a * static_cast<float>(hits) / 16.0f;
            image.set_pixel(x, y, c);
        }
    return image;
}

// Shapes are laid out for a 32 x 32 picture with y growing downward. Any name without a branch
// here falls through to the arrow, so a new entry in RADIAL_ICON_NAMES needs a branch of its own.
Shape icon_shape(std::string_view name) {
    if (name == "eye") {
        Shape s;
        // The almond: a fan of strokes between the two corners, thinnest at the ends.
        for (int i = 0; i <= 12; ++i) {
            const float t = static_cast<float>(i) / 12.0f;
            const float half = 8.0f * std::sin(t * 3.14159265f);
            const float x = 4.0f + 24.0f * t;
            // The upright strokes stand 2 px apart and are 2.4 px wide, so they merge into one
            // solid almond. At i = 6 the stroke is at x = 16 and runs from y = 8 to y = 24 before
            // its round ends.
            s.push_back({{x, 16.0f - half}, {x, 16.0f + half}, 1.2f});
        }
        s.push_back({{16, 16}, {16, 16}, 6.0f, true});
        s.push_back({{16, 16}, {16, 16}, 3.8f});
        return s;
    }
    if (name == "hand") {
        return {{{11, 18}, {21, 18}, 6.0f},  {{11, 19}, {21, 24}, 5.0f}, {{10.5f, 7}, {10.5f, 16}, 2.0f},
                {{15, 5}, {15, 16}, 2.0f},   {{19.5f, 6}, {19.5f, 16}, 2.0f}, {{23.5f, 9}, {23.5f, 17}, 1.9f},
                {{6, 15}, {10, 20}, 2.0f}};
    }
    if (name == "sword") {
        return {{{26, 6}, {12, 20}, 2.2f}, {{8, 16}, {16, 24}, 1.8f}, {{11, 21}, {6, 26}, 1.8f},
                {{5, 27}, {5, 27}, 2.4f}};
    }
    if (name == "shirt") {
        return {{{11, 10}, {11, 26}, 3.0f}, {{21, 10}, {21, 26}, 3.0f}, {{13, 12}, {19, 24}, 4.0f},
                {{11, 8}, {4, 14}, 2.6f},   {{21, 8}, {28, 14}, 2.6f},  {{12, 7}, {20, 7}, 2.0f},
                {{16, 7}, {16, 7}, 2.6f, true}};
    }
    if (name == "boots") {
        return {{{12, 5}, {12, 22}, 4.0f}, {{12, 24}, {25, 24}, 3.5f}, {{8, 27}, {27, 27}, 1.4f}};
    }
    if (name == "pin") {
        Shape s{{{16, 12}, {16, 12}, 8.5f}};
        for (int i = 0; i <= 8; ++i) {
            const float t = static_cast<float>(i) / 8.0f;
            // Dots shrinking from radius 7.8 at y = 14 to 0.8 at y = 28 form the pin's point.
            s.push_back({{16, 14.0f + 14.0f * t}, {16, 14.0f + 14.0f * t}, 7.0f * (1.0f - t) + 0.8f});
        }
        // The hole must come last: the first dots of the point overlap it and would close it.
        s.push_back({{16, 12}, {16, 12}, 3.5f, true});
        return s;
    }
    if (name == "tree") {
        Shape s{{{16, 22}, {16, 29}, 2.2f}};
        for (int tier = 0; tier < 3; ++tier) {
            // Each tier starts 6 px lower and is 8 px tall, so the tiers overlap. Their
            // half-widths at the foot are 4, 7 and 10 px.
            const float top = 3.0f + 6.0f * static_cast<float>(tier);
            for (int i = 0; i <= 6; ++i) {
                const float t = static_cast<float>(i) / 6.0f;
                const float half = (4.0f + 3.0f * static_cast<float>(tier)) * t;
                s.push_back({{16.0f - half, top + 8.0f * t}, {16.0f + half, top + 8.0f * t}, 1.2f});
            }
        }
        return s;
    }
    // arrow_down
    return {{{16, 4}, {16, 22}, 2.6f}, {{16, 27}, {7, 18}, 2.6f}, {{16, 27}, {25, 18}, 2.6f}};
}

Image close_cross() {
    const float e = static_cast<float>(RADIAL_CLOSE_SIZE);
    // The ends lie 5 px in from the corners, which leaves room for the 3.4 px half-width. The
    // fill's 2.0 leaves a dark edge of 1.4 px around it.
    const Shape outline{{{5, 5}, {e - 5, e - 5}, 3.4f}, {{5, e - 5}, {e - 5, 5}, 3.4f}};
    const Shape fill{{{5, 5}, {e - 5, e - 5}, 2.0f}, {{5, e - 5}, {e - 5, 5}, 2.0f}};
    Image image = render(outline, RADIAL_CLOSE_SIZE, rgb(0x1c1008, 220));
    const Image top = render(fill, RADIAL_CLOSE_SIZE, rgb(0xf2dc9e));
    for (int y = 0; y < RADIAL_CLOSE_SIZE; ++y)
        for (int x = 0; x < RADIAL_CLOSE_SIZE; ++x) {
            const Color over = top.get_pixel(x, y);
            if (over.a <= 0.0f) continue;
            const Color under = image.get_pixel(x, y);
            // Blends the fill over the outline with colours not multiplied by alpha, so each is
            // weighted by its share and divided by the total. The skip above keeps that total from
            // being zero. A half-covered fill pixel over full outline (220 of 255) ends at about
            // 0.93.
            const float a = over.a + under.a * (1.0f - over.a);
            auto mix = [&](float o, float u) { return (o * over.a + u * under.a * (1.0f - over.a)) / a; };
            image.set_pixel(x, y, {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), a});
        }
    return image;
}

}  // namespace

std::map<std::string, Image> make_radial_art() {
    std::map<std::string, Image> art;
    for (const char* name : RADIAL_ICON_NAMES)
        art[std::string("assets/ui/icons/icon_") + name + ".png"] =
            render(icon_shape(name), RADIAL_ICON_SIZE, Color{1, 1, 1, 1});
    art["assets/ui/radial_close.png"] = close_cross();
    return art;
}

}  // namespace ui_art
