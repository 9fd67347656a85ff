#pragma once
// A standing figure in one pose and facing, drawn into a tinted-sheet frame:
// the player outfits and the skeleton monster share it.

#include "tools/content/looks/looks_canvas.h"

namespace looks {

enum class Outfit { KNIGHT, ARCHER, MAGE, CLERIC, SKELETON, NOBLE, ROYAL };

struct Pose {
    int bob = 0;        // breathing, pixels down
    int swing = 0;      // legs apart while stepping
    int arm = 0;        // weapon arm reach
    int lift = 0;       // off the ground (jump)
    int lower = 0;      // sunk toward the ground (death, sit)
    bool ball = false;  // curled up (roll)
    bool arms_up = false;
    int lean = 0;       // forward lean along the facing
};

// The pose of a sheet row (rows follow the outfit sheet's animation table).
[[nodiscard]] Pose pose_of_row(int row);

struct Facing {
    int dx = 0;  // -1 left, 1 right
    int dy = 1;  // -1 away from the viewer, 1 toward
};
// The facing of a direction column: up, right, down, left, up_right, down_right, down_left, up_left.
[[nodiscard]] Facing facing_of_column(int column);

struct FigureStyle {
    Outfit outfit = Outfit::KNIGHT;
    bool female = false;
    Rgb skin = hex(0xe8b996);
    Rgb hair = hex(0x6b4226);
};

void draw_figure(LooksCanvas& canvas, const FigureStyle& style, Facing facing, const Pose& pose);

}  // namespace looks
