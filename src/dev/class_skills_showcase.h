#pragma once
// What the fx_class_skills scenario shows over the game: a board of the class
// skill pictures, held at fixed moments. The thirteen targeted patterns (caster
// left, target 48 px to the right) and the seven area patterns at radius 1 and at
// radius 2, each at five moments of its life and then once more as its
// reduced-motion form at mid-life.

#include <array>

namespace game {

class GameRoot;

struct ClassSkillsShowcase {
    static constexpr int LAYER = 90;  // above the HUD
    static constexpr std::array<double, 5> MOMENTS = {0.1, 0.3, 0.5, 0.7, 0.85};  // shares of each life
    static constexpr double REDUCED_MOMENT = 0.5;
    static void open_board(GameRoot& root);
};

}  // namespace game
