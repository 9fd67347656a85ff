#pragma once
// What the fx_lasting scenario shows over the game: a board of the lasting
// effects. A healing field idle at four ages and its burst at four moments; the
// stunned stars over two overhead layouts (a name alone, and a name over scaled
// bars) at two orbit phases; the own character's frame plain and frozen (also
// flipped); and a stand-in walking along a row, leaving its swift-foot trail.

namespace game {

class GameRoot;

struct LastingEffectsShowcase {
    static constexpr int LAYER = 90;  // above the HUD
    static void open_board(GameRoot& root);
};

}  // namespace game
