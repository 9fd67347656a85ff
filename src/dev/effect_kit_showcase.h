#pragma once
// What the fx_kit scenario shows over the game: a board of the effects' drawing
// kit in screen pixels. Every stroke primitive at the widths 1, 1.25, 5 and 8,
// each without and with antialiasing; the ring, glow-ring and diamond variants
// the effects draw; and a swing's ribbon revealed to 0.1, 0.4, 0.62 and 1 over
// its faint path.

namespace game {

class GameRoot;

struct EffectKitShowcase {
    static constexpr int LAYER = 90;  // above the HUD
    static void open_board(GameRoot& root);
};

}  // namespace game
