#pragma once
// What the fx_area scenario shows over the game: a board of the area pictures held
// at fixed moments. The cleric's three patterns and the flame wave at radius 2, each
// at five moments of its life and as its reduced-motion form; the area flash at the
// same moments; the countdown at its start, half way, its end and in its grace; the
// aim preview valid and invalid; and the flash in each scope's colours.

#include <array>

namespace game {

class GameRoot;

struct AreaEffectsShowcase {
    static constexpr int LAYER = 90;  // above the HUD
    static constexpr std::array<double, 5> MOMENTS = {0.1, 0.3, 0.5, 0.7, 0.85};  // shares of each life
    static constexpr double REDUCED_MOMENT = 0.5;
    static void open_board(GameRoot& root);
};

}  // namespace game
