#pragma once
// What the fx_caster scenario shows over the game: the relocation pictures of the
// own character's frame, each held at six moments of its time. A one-tile and a
// five-tile dash, a three-tile blink, and a two-tile dash under reduced motion; then
// the Swift Foot pulse, the Renewal aura (moving and still) and the asleep layers.

namespace game {

class GameRoot;

struct CasterEffectsShowcase {
    static constexpr int LAYER = 90;  // above the HUD
    static void open_board(GameRoot& root);
};

}  // namespace game
