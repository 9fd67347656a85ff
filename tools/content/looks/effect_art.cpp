#include "tools/content/looks/effect_art.h"

#include <algorithm>
#include <cmath>

namespace looks {

engine::Image selection_ring_soft() {
    // A flattened ellipse (seen from above at an angle): full at the ring line,
    // fading over a few pixels inside and out.
    engine::Image ring(RING_SIZE, RING_SIZE);
    const double c = (RING_SIZE - 1) / 2.0;
    const double outer = RING_SIZE / 2.0 - 2.0;
    for (int y = 0; y < RING_SIZE; ++y) {
        for (int x = 0; x < RING_SIZE; ++x) {
            const double dx = (x - c) / outer, dy = (y - c) / (outer * 0.55);
            const double d = std::sqrt(dx * dx + dy * dy);  // 1 on the ring line
            const double band = std::abs(d - 0.86) * outer;  // px from the line
            const double a = std::clamp(1.0 - band / 4.0, 0.0, 1.0);
            const auto alpha = static_cast<std::uint8_t>(std::lround(255.0 * a * a));
            ring.set_pixel(x, y, engine::Color::from_rgba8(255, 255, 255, alpha));
        }
    }
    return ring;
}

engine::Image death_body() {
    // A small mound of earth with a pale cross, 32 px, centred on its cell.
    engine::Image body(32, 32);
    const engine::Color earth = engine::Color::from_rgba8(96, 72, 48);
    const engine::Color dark = engine::Color::from_rgba8(64, 46, 30);
    const engine::Color stone = engine::Color::from_rgba8(200, 196, 186);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double dx = (x - 15.5) / 12.0, dy = (y - 21.5) / 6.0;
            const double d = dx * dx + dy * dy;
            if (d <= 1.0) body.set_pixel(x, y, d > 0.7 || y > 24 ? dark : earth);
        }
    for (int y = 6; y < 22; ++y) body.fill_rect({14, y, 3, 1}, stone);
    body.fill_rect({10, 10, 11, 3}, stone);
    return body;
}

std::string selection_ring_shader() {
    return "// Selection ring under a character: the soft white ring picture coloured by\n"
           "// ring_color (attack, support or follow), its alpha kept.\n"
           "uniform vec4 ring_color : source_color = vec4(1.0, 1.0, 1.0, 1.0);\n"
           "\n"
           "void fragment() {\n"
           "    vec4 ring = texture(TEXTURE, UV);\n"
           "    COLOR = vec4(ring_color.rgb, ring.a * ring_color.a * COLOR.a);\n"
           "}\n";
}

}  // namespace looks
