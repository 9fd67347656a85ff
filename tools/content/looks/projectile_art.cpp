/*
 * Renders a missile in eight directions by testing pixels against shapes defined along the flight
 * axis, so no picture has to be rotated. projectile_sheet turns a cell's position into a unit
 * direction, and draw_missile fills that cell.
 */
#include "tools/content/looks/projectile_art.h"

#include <algorithm>
#include <cmath>

namespace looks {

namespace {

using engine::Color;

// One missile along the unit direction (dx, dy) inside the cell at (ox, oy).
void draw_missile(engine::Image& sheet, const std::string& id, int ox, int oy, double dx, double dy) {
    const Color wood = Color::from_rgba8(150, 110, 60), steel = Color::from_rgba8(210, 214, 222);
    const Color feather = Color::from_rgba8(236, 232, 220), dark = Color::from_rgba8(40, 34, 30);
    const Color flame = Color::from_rgba8(255, 170, 40), core = Color::from_rgba8(255, 244, 190);
    // An id other than "arrow" and "fire_bolt" is drawn as the bolt.
    const bool arrow = id == "arrow";
    const double tip = arrow ? 13.0 : 10.0, tail = arrow ? -13.0 : -8.0;
    for (int y = 0; y < PROJECTILE_CELL; ++y)
        for (int x = 0; x < PROJECTILE_CELL; ++x) {
            // 15.5 is the middle of pixels 0 to 31. along grows toward the tip and across is the
            // distance from the axis, both in pixels only because (dx, dy) has length 1.
            const double px = x - 15.5, py = y - 15.5;
            const double along = px * dx + py * dy, across = std::abs(-px * dy + py * dx);
            Color c{0, 0, 0, 0};
            if (id == "fire_bolt") {
                // Behind the round head the trail widens and gains opacity from along -12 to 5:
                // halfway, at -3.5, it reaches 2.25 to either side with alpha 128.
                const double head = std::hypot(along - 5.0, across);
                if (head <= 3.0) c = core;
                else if (head <= 5.5) c = flame;
                else if (along < 5.0 && along > -12.0 && across <= 4.5 * (along + 12.0) / 17.0)
                    c = Color::from_rgba8(230, 90, 30, static_cast<std::uint8_t>(std::lround(255.0 * (along + 12.0) / 17.0)));
            } else {
                // The steel head narrows from 3.8 on either side at its base to 0.5 at the tip.
                const double head_start = tip - 6.0;
                if (along >= head_start && along <= tip && across <= (tip - along) * 0.55 + 0.5) c = steel;
                else if (along >= tail && along < head_start && across <= 0.9) c = wood;
                else if (along >= tail - 1.0 && along <= tail + 5.0 && across > 0.9 && across <= 3.5 - (along - tail) * 0.4)
                    c = arrow ? feather : dark;
            }
            if (c.a > 0.0f) sheet.set_pixel(ox + x, oy + y, c);
        }
}

}  // namespace

engine::Image projectile_sheet(const std::string& id) {
    engine::Image sheet(PROJECTILE_CELL * 3, PROJECTILE_CELL * 3);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // The centre cell has length 0 and no direction to divide out.
            if (row == 1 && col == 1) continue;
            const double dx = col - 1.0, dy = row - 1.0, length = std::hypot(dx, dy);
            draw_missile(sheet, id, col * PROJECTILE_CELL, row * PROJECTILE_CELL, dx / length, dy / length);
        }
    return sheet;
}

}  // namespace looks
