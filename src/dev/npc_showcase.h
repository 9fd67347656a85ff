#pragma once
// Root calls of the scenario scene that show the NPC window for a capture, each through
// the path a player takes: a greeting of the local world's merchant (as a click on it
// would ask), a click on the rail's trade entry (the world answers with the shop), a
// click on an offer so its quantity dialog opens, and a double click that sells a
// carried item.

namespace game {

class GameRoot;

class NpcShowcase {
public:
    static void greet_merchant(GameRoot& root);
    static void click_trade_page(GameRoot& root);
    // The offer of the first kind the shop sells whose id is `torch`, else the first.
    static void click_torch_offer(GameRoot& root);
    static void sell_first_potion(GameRoot& root);
};

}  // namespace game
