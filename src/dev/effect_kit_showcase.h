#pragma once
// What the fx_kit scenario shows over the game: a board of the effects' drawing
// kit in screen pixels. Every stroke primitive at the widths 1, 1.25, 5 and 8,
// each without and with antialiasing; the ring, glow-ring and diamond variants
// the effects draw; and the swing's ribbon at four reveals (0.1 draws nothing:
// too few points are revealed yet).

namespace game {

class GameRoot;

struct EffectKitShowcase {
    static constexpr int LAYER = 90;  // above the HUD
    static void open_board(GameRoot& root);
};

}  // namespace game
