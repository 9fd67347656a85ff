#pragma once
// Root calls of the scenario scene that show the combining window for a capture:
// the skill bar's combining job pressed as a player presses it, then the first
// backpack item that can be a base chosen and each copy place filled by its "+",
// and the combine button pressed (the local world answers).

namespace game {

class GameRoot;

class CombineShowcase {
public:
    static void press_combine_skill(GameRoot& root);
    static void choose_base_and_copies(GameRoot& root);
    static void press_combine_button(GameRoot& root);
};

}  // namespace game
