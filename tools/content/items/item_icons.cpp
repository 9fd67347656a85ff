/*
 * Paints each icon from fixed coordinates on a 32 by 32 frame, with y growing downwards. Shapes
 * are laid from back to front, a later one replacing the pixels under it, and painting with alpha
 * 0 cuts a hole. The outline comes last in each painter because it follows whatever shape is left
 * by then. The torch and the bonfire repeat this for each frame of their strip.
 */
#include "tools/content/items/item_icons.h"

#include <algorithm>

namespace content::items::icons {

namespace {

const Rgba OUTLINE = hex(0x1a1410);
const Rgba WOOD = hex(0x8a5a2b);
const Rgba STEEL = hex(0xb8c0c8);
const Rgba LEATHER = hex(0x7a4a26);
const Rgba GOLD = hex(0xd8a838);
const Rgba CLOTH = hex(0xc8b48a);

// A flame of a given height whose tip leans by `lean` pixels.
void flame(Pixels& p, int cx, int base, int height, int lean) {
    // A height of 0 means no flame, which is how the burnt-out frames are drawn.
    if (height <= 0) return;
    // The body's radius is a third of the height: a flame 13 high gets r = 4, so a body 5 to each
    // side and 4 up and down, with its lowest row on base.
    const int r = std::max(1, height / 3);
    p.ellipse(cx, base - r, r + 1, r, hex(0xe0401c));
    p.line(cx, base - r, cx + lean, base - height, hex(0xe0401c), 2);
    p.ellipse(cx, base - r + 1, r, std::max(1, r - 1), hex(0xf89a2a));
    // The bright core goes two thirds of the way up. A lean of 1 or -1 halves to 0 in integer
    // division, so the core stays upright while the tip sways.
    p.line(cx, base - r, cx + lean / 2, base - height * 2 / 3, hex(0xffd25a), 1);
    p.dot(cx, base - 1, hex(0xfff2b0));
}

}  // namespace

void sword(Pixels& p, Rgba blade, Rgba hilt, int length) {
    // Hilt at the lower left, the blade rising to the upper right.
    const int tip_x = 10 + length, tip_y = 21 - length;
    p.line(10, 21, tip_x, tip_y, blade, 2);
    // Runs along the right-hand pixels of the two pixel wide blade, so it lightens an edge without
    // making the blade wider.
    p.line(11, 21, tip_x, tip_y + 1, shade(blade, 45), 1);
    p.line(6, 18, 12, 24, hilt, 2);
    p.line(5, 26, 8, 23, LEATHER, 2);
    p.rect(3, 27, 2, 2, hilt);
    p.outline(OUTLINE);
}

void great_axe(Pixels& p) {
    p.line(7, 28, 22, 5, WOOD, 2);
    p.ellipse(23, 9, 6, 6, STEEL);
    // Cuts a bite out of the steel disc to leave a crescent. It has to come before the outline,
    // which then follows the cut edge too.
    p.ellipse(26, 12, 3, 3, Rgba{0, 0, 0, 0});
    p.line(18, 6, 22, 14, shade(STEEL, -40), 1);
    p.rect(20, 7, 3, 3, shade(STEEL, 30));
    p.outline(OUTLINE);
}

void staff(Pixels& p, Rgba orb) {
    p.line(9, 29, 21, 8, WOOD, 2);
    p.ring(22, 6, 4, 4, 1, GOLD);
    p.ellipse(22, 6, 3, 3, orb);
    p.dot(21, 5, shade(orb, 80));
    p.outline(OUTLINE);
}

void shield(Pixels& p) {
    p.ellipse(16, 15, 10, 12, WOOD);
    p.ring(16, 15, 10, 12, 2, STEEL);
    p.line(16, 4, 16, 26, shade(WOOD, -30), 1);
    p.ellipse(16, 15, 3, 3, shade(STEEL, 20));
    p.outline(OUTLINE);
}

void cap(Pixels& p) {
    p.ellipse(16, 17, 10, 9, LEATHER);
    // Erases the disc from row 17 down, leaving the dome; the brim is then drawn over the first
    // three cleared rows.
    p.rect(5, 17, 23, 10, Rgba{0, 0, 0, 0});
    p.rect(5, 17, 22, 3, shade(LEATHER, -25));
    p.line(10, 12, 14, 10, shade(LEATHER, 30), 1);
    p.outline(OUTLINE);
}

void mail(Pixels& p) {
    p.rect(9, 8, 14, 17, STEEL);
    p.rect(5, 8, 5, 8, STEEL);
    p.rect(22, 8, 5, 8, STEEL);
    // The neck opening, cut out of the finished body.
    p.rect(13, 8, 6, 3, Rgba{0, 0, 0, 0});
    // Every other row of dots starts one pixel further right (x = 10 at y = 12, x = 11 at y = 14),
    // which staggers them like links.
    for (int y = 12; y < 25; y += 2)
        for (int x = 10 + (y / 2) % 2; x < 22; x += 2) p.dot(x, y, shade(STEEL, -45));
    p.outline(OUTLINE);
}

void trousers(Pixels& p) {
    p.rect(9, 6, 14, 5, CLOTH);
    p.rect(9, 10, 6, 17, CLOTH);
    p.rect(17, 10, 6, 17, CLOTH);
    p.rect(9, 6, 14, 1, shade(CLOTH, -40));
    p.line(12, 12, 12, 25, shade(CLOTH, -25), 1);
    p.line(20, 12, 20, 25, shade(CLOTH, -25), 1);
    p.outline(OUTLINE);
}

void boots(Pixels& p) {
    for (int side : {0, 1}) {
        // The boots start at x = 6 and x = 17. Each foot is 9 wide, so two columns stay free
        // between them for the outline of either boot.
        const int x = 6 + side * 11;
        p.rect(x, 8, 6, 14, LEATHER);
        p.rect(x, 20, 9, 5, LEATHER);
        p.rect(x, 24, 9, 1, shade(LEATHER, -40));
        p.rect(x, 9, 6, 1, shade(LEATHER, 30));
    }
    p.outline(OUTLINE);
}

void backpack(Pixels& p) {
    p.rect(8, 8, 16, 18, hex(0x6e7a3a));
    p.ellipse(16, 9, 8, 4, hex(0x6e7a3a));
    p.rect(8, 11, 16, 6, hex(0x58622c));
    p.rect(15, 14, 3, 4, GOLD);
    p.rect(10, 20, 12, 4, shade(hex(0x6e7a3a), 20));
    p.outline(OUTLINE);
}

void amulet(Pixels& p) {
    p.ring(16, 11, 8, 8, 1, GOLD);
    // Removes the ring from row 11 down so that only the upper arc is left; the two lines carry
    // the chain on from its ends to the pendant.
    p.rect(7, 11, 19, 9, Rgba{0, 0, 0, 0});
    p.line(8, 11, 14, 20, GOLD, 1);
    p.line(24, 11, 18, 20, GOLD, 1);
    p.ellipse(16, 22, 4, 4, hex(0xe08a1a));
    p.dot(15, 21, hex(0xffd88a));
    p.outline(OUTLINE);
}

void arrows(Pixels& p) {
    for (int i = 0; i < 3; ++i) {
        // Each arrow is the same drawing moved 4 pixels right; the third one's head ends at x =
        // 29, still inside the frame.
        const int o = i * 4;
        p.line(6 + o, 26, 20 + o, 6, WOOD, 1);
        p.rect(19 + o, 5, 3, 3, STEEL);
        p.line(5 + o, 24, 7 + o, 28, hex(0xe8e0d0), 1);
    }
    p.outline(OUTLINE);
}

void ring(Pixels& p) {
    p.ring(16, 18, 8, 7, 2, hex(0xc8ccd4));
    p.ellipse(16, 10, 3, 3, hex(0x4aa8e8));
    p.dot(15, 9, hex(0xc8ecff));
    p.outline(OUTLINE);
}

void pouch(Pixels& p) {
    p.ellipse(16, 19, 9, 8, LEATHER);
    p.rect(12, 8, 8, 5, LEATHER);
    p.rect(11, 12, 10, 2, GOLD);
    p.line(12, 17, 14, 15, shade(LEATHER, 30), 1);
    p.outline(OUTLINE);
}

void belt(Pixels& p) {
    p.rect(3, 13, 26, 6, LEATHER);
    p.rect(3, 14, 26, 1, shade(LEATHER, 30));
    p.ring(16, 16, 4, 4, 1, GOLD);
    p.rect(15, 13, 2, 6, STEEL);
    p.outline(OUTLINE);
}

void shard(Pixels& p, Rgba gem) {
    for (int y = 0; y < 20; ++y) {
        // The half width grows by one a row to 7, is 8 at y = 8 and then shrinks back to 0 over
        // the last 12 rows. Row 8 is thus 10 pixels wide, and the two points are 2 wide.
        const int half = y < 8 ? y : (20 - y) * 8 / 12;
        p.rect(16 - half / 2 - 1, 5 + y, half + 2, 1, y < 8 ? shade(gem, 40) : gem);
    }
    p.line(16, 6, 16, 23, shade(gem, -40), 1);
    p.outline(OUTLINE);
}

void potion(Pixels& p, Rgba liquid) {
    p.ellipse(16, 20, 8, 7, hex(0xd8e8ec, 200));
    // The liquid replaces the glass pixels instead of mixing with them. It is smaller and set
    // lower, so glass still shows as a rim and above the surface.
    p.ellipse(16, 21, 7, 5, liquid);
    p.rect(13, 8, 6, 7, hex(0xd8e8ec, 200));
    p.rect(13, 5, 6, 3, WOOD);
    p.dot(12, 18, hex(0xffffff));
    p.outline(OUTLINE);
}

void pickaxe(Pixels& p) {
    p.line(9, 28, 19, 9, WOOD, 2);
    p.line(8, 9, 16, 5, STEEL, 2);
    p.line(16, 5, 26, 12, STEEL, 2);
    p.outline(OUTLINE);
}

void hatchet(Pixels& p) {
    p.line(9, 28, 19, 8, WOOD, 2);
    p.rect(18, 6, 7, 7, STEEL);
    p.line(25, 5, 25, 14, shade(STEEL, 40), 1);
    p.outline(OUTLINE);
}

void fishing_rod(Pixels& p) {
    p.line(5, 28, 25, 4, WOOD, 1);
    p.line(6, 28, 9, 25, LEATHER, 2);
    p.line(25, 4, 26, 18, hex(0xe8e8e8), 1);
    p.dot(25, 19, STEEL);
    p.dot(26, 20, STEEL);
    p.outline(OUTLINE);
}

void torch(Pixels& p) {
    // One entry for each frame, read together with LEANS. The heights flicker, drop in two stages
    // and end at 0.
    static constexpr int HEIGHTS[TORCH_FRAMES] = {13, 14, 12, 15, 8, 9, 4, 5, 0};
    static constexpr int LEANS[TORCH_FRAMES] = {0, 1, -1, 1, 0, -1, 0, 1, 0};
    for (int f = 0; f < TORCH_FRAMES; ++f) {
        p.frame(f);
        p.line(13, 29, 17, 16, WOOD, 2);
        p.rect(15, 14, 5, 3, hex(0x4a3a2a));
        flame(p, 17, 14, HEIGHTS[f], LEANS[f]);
        // Two faint smoke dots for the last frame. Any alpha above 0 counts as solid, so the
        // outline gives them a rim as well.
        if (f == TORCH_FRAMES - 1) {
            p.dot(17, 11, hex(0x888888, 160));
            p.dot(18, 8, hex(0x888888, 120));
        }
        // Inside the loop because the outline covers only the selected frame.
        p.outline(OUTLINE);
    }
}

void bonfire(Pixels& p) {
    static constexpr int HEIGHTS[BONFIRE_FRAMES] = {16, 18, 15, 17, 6, 7, 0};
    static constexpr int LEANS[BONFIRE_FRAMES] = {0, 1, -1, 0, 0, 1, 0};
    for (int f = 0; f < BONFIRE_FRAMES; ++f) {
        p.frame(f);
        p.line(6, 27, 24, 22, WOOD, 3);
        p.line(7, 22, 25, 27, shade(WOOD, -20), 3);
        // Five stones at x = 5, 10, 15, 20 and 25, drawn over the logs.
        for (int s = 0; s < 5; ++s) p.rect(5 + s * 5, 27, 3, 2, hex(0x7a7a7a));
        flame(p, 16, 23, HEIGHTS[f], LEANS[f]);
        // The glow of the ember frames 4 and 5, painted over the low flame and so after it.
        if (f >= 4 && f < 6) p.rect(12, 21, 8, 2, hex(0xe0401c));
        p.outline(OUTLINE);
    }
}

void unknown(Pixels& p) {
    p.ellipse(16, 16, 11, 11, hex(0x5a5a66));
    const Rgba mark = hex(0xe8e8f0);
    // Five bars form a question mark: top, right side, middle, stem and dot.
    p.rect(12, 9, 8, 2, mark);
    p.rect(19, 10, 2, 5, mark);
    p.rect(15, 15, 5, 2, mark);
    p.rect(15, 17, 2, 3, mark);
    p.rect(15, 22, 2, 2, mark);
    p.outline(OUTLINE);
}

}  // namespace content::items::icons
