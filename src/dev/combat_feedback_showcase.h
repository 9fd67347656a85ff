#pragma once
// What the fx_melee and fx_combat scenarios show over the game: boards of the
// combat feedback pictures held at fixed moments. fx_melee: the seven swing
// families, each for both hands, in the eight directions, at 0.2, 0.4, 0.6 and
// 0.8 of the swing. fx_combat: the blade whirl, the cooldown puff, the death
// dissolve of the own character's current frame and both chain spark shapes, each
// at four moments.

#include <array>

namespace game {

class GameRoot;

struct CombatFeedbackShowcase {
    static constexpr int LAYER = 90;  // above the HUD
    static constexpr std::array<double, 4> SWING_MOMENTS = {0.2, 0.4, 0.6, 0.8};  // shares of a swing
    static void open_melee_board(GameRoot& root);
    static void open_combat_board(GameRoot& root);
};

}  // namespace game
