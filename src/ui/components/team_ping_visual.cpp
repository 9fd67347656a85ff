/*
 * Draws a team ping from its kind, age and remaining time, keeping no state between calls.
 * `draw_marker` takes the kind's colour, fades it by the remaining time, and paints the ring, the
 * dark disc, the rim and the symbol in that order. The age drives only the ring and the remaining
 * time only the opacity. Each call reads the reduced motion setting afresh, so a change shows at
 * the next draw.
 */
#include "src/ui/components/team_ping_visual.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "engine/render/CanvasItem.h"
#include "src/core/global.h"

namespace game {

namespace {

using engine::Color;
using engine::Vector2;

struct KindLook {
    std::string_view kind;
    std::uint32_t rgb;
};
constexpr KindLook LOOKS[] = {
    {"on_my_way", 0x66c7ff}, {"assist", 0x67dda3}, {"retreat", 0xefbd61}, {"danger", 0xff695c}};

Color hex(std::uint32_t rgb) {
    // Takes the bytes from high to low: 0x66c7ff gives red 102, green 199 and blue 255.
    return Color::from_rgba8(static_cast<int>((rgb >> 16) & 0xff), static_cast<int>((rgb >> 8) & 0xff),
                             static_cast<int>(rgb & 0xff));
}

Color with_alpha(Color c, float a) {
    c.a = a;
    return c;
}

// Without a Global, or when the setting is not a boolean, motion stays on.
bool reduced_motion() {
    const Global* global = Global::get();
    const engine::Value value = global ? global->setting("general", "reduced_motion") : engine::Value();
    return value.is_boolean() && value.get<bool>();
}

}  // namespace

Color TeamPingVisual::color_for(std::string_view kind) {
    for (const KindLook& look : LOOKS)
        if (look.kind == kind) return hex(look.rgb);
    return {1, 1, 1, 1};
}

std::string TeamPingVisual::label_key(std::string_view kind) {
    std::string key = "TEAM_PING_";
    // `std::toupper` is undefined for negative values, hence the cast through unsigned char.
    // "on_my_way" becomes "TEAM_PING_ON_MY_WAY".
    for (const char c : kind) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

// With 5 seconds left the result is 1, with 0.25 left it is 0.25, and past the end it stays 0.
float TeamPingVisual::fade(double remaining) { return static_cast<float>(std::clamp(remaining, 0.0, 1.0)); }

float TeamPingVisual::pulse(double age) {
    if (reduced_motion()) return 0.0f;
    // Only the fraction of the age counts: 2.25 gives 0.25. A negative age counts as 0, since
    // `fmod` would keep its sign.
    const double p = std::fmod(std::max(age, 0.0), 1.0);
    return static_cast<float>(p);
}

void TeamPingVisual::draw_marker(engine::CanvasItem& canvas, Vector2 centre, std::string_view kind, double age,
                                 double remaining, float radius) {
    Color c = color_for(kind);
    c.a = fade(remaining);
    const float p = pulse(age);
    // The ring grows as it fades. With radius 10 and p = 0.5 it has radius 18 and 0.325 of the
    // marker's opacity; with reduced motion it stays at radius 13 and 0.65.
    canvas.draw_arc(centre, radius + 3.0f + 10.0f * p, 0.0f, 2.0f * static_cast<float>(M_PI), CIRCLE_POINTS,
                    with_alpha(c, c.a * (1.0f - p) * 0.65f), 2.0f, true);
    canvas.draw_circle(centre, radius, Color{0.04f, 0.07f, 0.07f, c.a * 0.96f});
    canvas.draw_arc(centre, radius, 0.0f, 2.0f * static_cast<float>(M_PI), CIRCLE_POINTS, c, 1.5f, true);
    draw_symbol(canvas, centre, kind, 0.57f * radius, c);
}

void TeamPingVisual::draw_symbol(engine::CanvasItem& canvas, Vector2 centre, std::string_view kind, float s,
                                 const Color& colour) {
    // The stroke never gets thinner than 2 pixels: at radius 10, s is 5.7 and 0.3 * s would be
    // only 1.71.
    const float w = std::max(2.0f, 0.3f * s);
    const auto at = [&](float x, float y) { return centre + Vector2{x, y}; };
    if (kind == "assist") {
        canvas.draw_line(at(-s, 0), at(s, 0), colour, w);
        canvas.draw_line(at(0, -s), at(0, s), colour, w);
    } else if (kind == "danger") {
        canvas.draw_line(at(0, -s), at(0, 0.25f * s), colour, w);
        canvas.draw_circle(at(0, 0.82f * s), 0.55f * w, colour);
    } else if (kind == "on_my_way") {
        canvas.draw_line(at(-s, s), at(s, -s), colour, w, true);
        const std::array<Vector2, 3> head{at(-0.5f * s, -s), at(s, -s), at(s, 0.5f * s)};
        canvas.draw_polyline(head, colour, w, true);
    } else if (kind == "retreat") {
        // Two chevrons side by side, each with its tip to the left; `o` is the horizontal middle
        // of each.
        for (const float o : {-0.45f * s, 0.65f * s}) {
            const std::array<Vector2, 3> chevron{at(o + 0.4f * s, -s), at(o - 0.4f * s, 0), at(o + 0.4f * s, s)};
            canvas.draw_polyline(chevron, colour, w, true);
        }
    }
}

}  // namespace game
