/*
 * Draws one small character for an animation sheet from an outfit style, a facing and a pose.
 * pose_of_row and facing_of_column turn sheet coordinates into the two inputs of draw_figure,
 * which works upwards from the ground line so that crouching, leaning and jumping only shift a few
 * numbers. Later shapes cover earlier ones, so the order of legs, body, arms, prop, head, headwear
 * and eyes matters, and the outline comes last.
 */
#include "tools/content/looks/figure_art.h"

#include <cstdlib>

namespace looks {

namespace {

constexpr Rgb OUTLINE = hex(0x26201c);
constexpr Rgb EYES = hex(0x1b1b2a);
constexpr Rgb BONE = hex(0xf0ead8);
constexpr Rgb STEEL = hex(0xb8c4cc);
constexpr Rgb WOOD = hex(0x8a5a2b);
constexpr Rgb GOLD = hex(0xe8c24a);
constexpr Rgb ORB = hex(0x9b59d6);
constexpr Rgb RUBY = hex(0xd0303a);
constexpr Rgb FEATHER = hex(0xf4f0e6);

// The weapon or tool each outfit holds, at the figure's side.
void draw_prop(LooksCanvas& c, Outfit outfit, int x, int y, int reach, bool arms_up) {
    // y is the hand's height. A reaching arm lifts the prop by the full reach; with the arms up,
    // reach is ignored.
    const int top = arms_up ? y - 10 : y - 4 - reach;
    switch (outfit) {
        case Outfit::KNIGHT:
            c.rect(x, top, 2, 12, STEEL);
            c.rect(x - 2, top + 9, 6, 1, GOLD);
            break;
        case Outfit::ARCHER:
            for (int i = 0; i < 12; ++i) c.put(x + (i > 2 && i < 9 ? 1 : 0), top + i, WOOD);
            c.rect(x - 1, top + 1, 1, 10, hex(0xdddddd));
            break;
        case Outfit::MAGE:
            c.rect(x, top - 2, 1, 16, WOOD);
            c.ellipse(x + 0.5, top - 3, 2.2, 2.2, ORB);
            break;
        case Outfit::CLERIC:
            c.rect(x, top + 2, 1, 10, WOOD);
            c.rect(x - 2, top, 5, 3, GOLD);
            break;
        case Outfit::SKELETON:
            c.rect(x, top + 2, 1, 9, BONE);
            break;
        case Outfit::NOBLE:  // a slim rapier with a cup guard
            c.rect(x, top - 1, 1, 13, STEEL);
            c.rect(x - 1, top + 9, 3, 2, GOLD);
            break;
        case Outfit::ROYAL:  // a sceptre with a jewel
            c.rect(x, top + 1, 1, 11, GOLD);
            c.ellipse(x + 0.5, top, 1.8, 1.8, RUBY);
            break;
    }
}

void draw_headwear(LooksCanvas& c, const FigureStyle& s, int cx, int cy, Facing f) {
    const Region head = Region::HEAD;
    switch (s.outfit) {
        case Outfit::KNIGHT:  // helmet with a visor slit
            c.ellipse(cx + 0.5, cy - 1, 6.5, 6, TINTABLE, head);
            // Facing away (dy below 0) shows no slit; otherwise it shifts two pixels towards the
            // side faced.
            if (f.dy >= 0) c.rect(cx - 3 + f.dx * 2, cy, 7, 1, OUTLINE);
            c.rect(cx, cy - 9, 1, 3, hex(0xc0392b));
            break;
        case Outfit::ARCHER:  // hood
            c.ellipse(cx + 0.5, cy - 2, 6.5, 5, TINTABLE, head);
            break;
        case Outfit::MAGE:  // pointed hat with a brim
            c.rect(cx - 6, cy - 4, 13, 2, TINTABLE, head);
            // The cone narrows by one pixel per row, from 9 wide at the brim to a single pixel at
            // cx.
            for (int i = 0; i < 9; ++i) c.rect(cx - 4 + i / 2, cy - 5 - i, 9 - i, 1, TINTABLE, head);
            break;
        case Outfit::CLERIC:  // circlet
            c.rect(cx - 5, cy - 4, 11, 2, TINTABLE, head);
            break;
        case Outfit::SKELETON:
            break;
        case Outfit::NOBLE:  // a wide beret with a feather
            c.ellipse(cx + 0.5 - f.dx, cy - 4, 6.5, 2.5, TINTABLE, head);
            c.rect(cx + 3 - 2 * f.dx, cy - 9, 1, 5, FEATHER);
            c.rect(cx + 4 - 2 * f.dx, cy - 10, 1, 3, FEATHER);
            break;
        case Outfit::ROYAL:  // a crown of three points over a tinted band
            c.rect(cx - 5, cy - 5, 11, 2, TINTABLE, head);
            for (int i = -1; i <= 1; ++i) c.rect(cx + i * 4, cy - 8, 1, 3, GOLD);
            c.rect(cx - 5, cy - 6, 11, 1, GOLD);
            break;
    }
}

}  // namespace

// Sets only the fields that a row changes; the rest keep the defaults of Pose.
Pose pose_of_row(int row) {
    Pose p;
    auto phase = [row](int first) { return row - first; };
    // The tests run in rising order and each counts on the ones before having failed, so a new row
    // range must shift all that follow. Rows 2 to 5 give swings of 2, -2, -2, 2; rows 8 to 10
    // lower by 4, 9, 14; rows 17 to 22 lift by 0, 2, 4, 6, 4, 2.
    if (row <= 1) p.bob = row;
    else if (row <= 5) p.swing = (phase(2) % 2 == 0 ? 2 : -2) * (phase(2) < 2 ? 1 : -1);
    else if (row <= 7) p.arm = row == 6 ? 3 : 6;
    else if (row <= 10) p.lower = 4 + phase(8) * 5;
    else if (row <= 16) { p.swing = (phase(11) % 2 ? 3 : -3); p.lean = 1; }
    else if (row <= 22) p.lift = std::abs(3 - phase(17)) < 3 ? 6 - 2 * std::abs(3 - phase(17)) : 0;
    else if (row <= 28) p.ball = true;
    else if (row <= 34) { p.lean = 2; p.swing = 3; }
    else if (row <= 40) p.swing = (phase(35) % 2 ? 1 : -1);
    else if (row <= 44) { p.lean = -1; p.bob = 1; }
    else if (row <= 50) p.arms_up = true;
    else p.lower = 5 + (row - 51);
    return p;
}

Facing facing_of_column(int column) {
    static constexpr Facing TABLE[8] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    // The mask keeps the index within the table: column 8 wraps to 0. The four straight directions
    // come first, then the diagonals; dy of -1 faces away from the viewer.
    return TABLE[column & 7];
}

void draw_figure(LooksCanvas& c, const FigureStyle& s, Facing f, const Pose& pose) {
    const int size = c.size();
    // Leaning follows dx, so a figure facing straight up or down does not lean.
    const int cx = size / 2 + pose.lean * f.dx;
    const int ground = size - 6 - pose.lift;
    const bool bones = s.outfit == Outfit::SKELETON;
    const Rgb skin = bones ? BONE : s.skin;
    // The curled pose replaces the whole figure, so it outlines itself and returns early.
    if (pose.ball) {
        c.ellipse(cx + 0.5, ground - 8, 8, 8, TINTABLE, Region::BODY);
        c.ellipse(cx + 0.5 + f.dx * 3, ground - 11, 4, 4, skin, bones ? Region::HEAD : Region::NONE);
        c.outline(OUTLINE);
        return;
    }
    const int sink = pose.lower;
    // Sinking shortens legs and body while the feet stay put. The minimums stop them from
    // vanishing: at lower 14 the legs would be 1 high and are held at 2, and the body is 11 - 4 =
    // 7.
    const int leg_h = std::max(2, 8 - sink / 2);
    const int feet_y = ground - 3;
    const int legs_y = feet_y - leg_h;
    const int body_h = std::max(4, 11 - sink / 3);
    const int body_y = legs_y - body_h + pose.bob;
    const int head_y = body_y - 6;
    // Seen from the side or diagonally, a step moves the legs apart; seen from the front or back,
    // it changes their heights instead. Either way both legs end at feet_y.
    const int spread = 2 + pose.swing * (f.dx != 0 ? 1 : 0);
    const int stride = f.dx == 0 ? pose.swing : 0;
    // Feet and legs.
    const Rgb leg_color = bones ? BONE : TINTABLE;
    c.rect(cx - spread - 3, legs_y - stride, 3, leg_h + stride, leg_color, Region::LEGS);
    c.rect(cx + spread, legs_y + stride, 3, leg_h - stride, leg_color, Region::LEGS);
    c.rect(cx - spread - 4, feet_y, 4, 3, bones ? BONE : shaded(TINTABLE, -10), Region::FEET);
    c.rect(cx + spread, feet_y, 4, 3, bones ? BONE : shaded(TINTABLE, -10), Region::FEET);
    // Body: robes for mage and cleric, a narrower waist for the female cut.
    const int half = s.female ? 5 : 6;
    if (bones) {
        c.rect(cx - 1, body_y, 2, body_h, BONE, Region::BODY);
        // Ribs on every second row; a body 11 high gets four.
        for (int y = body_y + 1; y < body_y + body_h - 2; y += 2) c.rect(cx - 5, y, 10, 1, BONE, Region::BODY);
    } else if (s.outfit == Outfit::MAGE || s.outfit == Outfit::CLERIC || s.outfit == Outfit::ROYAL) {
        // The robe widens by a pixel on each side every three rows and hides the upper half of the
        // legs. Standing upright, half 6 grows to 10 over 15 rows.
        for (int y = body_y; y < legs_y + leg_h / 2; ++y) {
            const int w = half + (y - body_y) / 3;
            c.rect(cx - w, y, 2 * w + 1, 1, TINTABLE, Region::BODY);
        }
    } else {
        c.rect(cx - half, body_y, 2 * half + 1, body_h, TINTABLE, Region::BODY);
        if (s.female) c.rect(cx - half - 1, legs_y - 2, 2 * half + 3, 3, TINTABLE, Region::BODY);
        c.rect(cx - half, legs_y - 3, 2 * half + 1, 1, hex(0x5a3a22));  // belt
        if (s.outfit == Outfit::NOBLE) c.rect(cx - 2, body_y, 5, 2, FEATHER);  // a lace collar
    }
    if (s.outfit == Outfit::ROYAL) c.rect(cx - half, body_y, 2 * half + 1, 2, FEATHER);  // an ermine collar
    // Arms and the prop on the weapon side.
    const int arm_y = body_y + (pose.arms_up ? -6 : 1);
    const int arm_len = pose.arms_up ? 8 : 7;
    c.rect(cx - half - 2, arm_y, 2, arm_len, skin);
    // The weapon arm rises by half of pose.arm, while draw_prop lifts the prop by all of it.
    c.rect(cx + half + 1, arm_y - pose.arm / 2, 2, arm_len, skin);
    draw_prop(c, s.outfit, cx + half + 3 + (f.dx > 0 ? pose.arm : 0), arm_y + 2, pose.arm, pose.arms_up);
    // Head, hair, face.
    c.ellipse(cx + 0.5, head_y, 5.5, 5.5, skin, bones ? Region::HEAD : Region::NONE);
    if (s.female && !bones) {
        c.rect(cx - 6, head_y - 3, 2, 10, s.hair);
        c.rect(cx + 5, head_y - 3, 2, 10, s.hair);
    }
    draw_headwear(c, s, cx, head_y, f);
    // Eyes are drawn after the headwear so that it cannot cover them, and not at all from behind.
    // A pure side view shows one eye.
    if (f.dy >= 0) {
        const int ex = cx + f.dx * 2;
        c.put(ex - 2, head_y + 1, EYES);
        if (f.dx == 0 || f.dy > 0) c.put(ex + 2, head_y + 1, EYES);
        if (bones) c.rect(ex - 1, head_y + 3, 3, 1, EYES);
    }
    c.shade_below(ground - 2, -18);
    c.outline(OUTLINE);
}

}  // namespace looks
