#pragma once
// Root calls of the scenario scene that show a trade with the companion for a capture,
// each through the path a player takes: the companion's menu opened and its Trade
// chosen (the world's companion answers and offers), then the first backpack stack
// dropped on the own first offer slot.

namespace game {

class GameRoot;

class TradeShowcase {
public:
    static void trade_with_lyra(GameRoot& root);
    static void offer_first_backpack_item(GameRoot& root);
};

}  // namespace game
