#pragma once
// What the fx_casts scenario shows over the game: a board of the cast pictures held
// at fixed moments. Each support ring at 0.05 s, 0.14 s, mid-cast and fading; the
// resurrection mid-cast, fading with its flare and fading without; charge lines of
// 2 and 5 tiles, early and late in their cast; the rain countdown at progress 0,
// 0.5 and 1 and in its grace second.

#include <array>

namespace game {

class GameRoot;

struct CastEffectsShowcase {
    static constexpr int LAYER = 90;  // above the HUD
    static constexpr std::array<double, 4> RING_MOMENTS = {0.05, 0.14, 0.75, -1.0};  // -1: fading
    static constexpr double RING_FADE_SECONDS = 0.08;
    static void open_board(GameRoot& root);
};

}  // namespace game
