#pragma once
// Root calls of the scenario scene that show the NPC window for a capture, each through
// the path a player takes: a greeting of the local world's merchant (as a click on it
// would ask), a click on the rail's trade entry (the world answers with the shop), a
// click on an offer so its quantity dialog opens, and a double click that sells a
// carried item; the dungeon page chosen on the rail and a dungeon chosen on it.

namespace game {

class GameRoot;

class NpcShowcase {
public:
    static void greet_merchant(GameRoot& root);
    static void click_trade_page(GameRoot& root);
    // The offer of the first kind the shop sells whose id is `torch`, else the first.
    static void click_torch_offer(GameRoot& root);
    static void sell_first_potion(GameRoot& root);
    // The rail's dungeon entry, a row of the dungeon page, and the run summary's close button.
    static void click_dungeon_page(GameRoot& root);
    static void click_dungeon_row(GameRoot& root, int index);
    static void close_dungeon_summary(GameRoot& root);
    // The external id of the NPC the window holds (0 for none), for scripted replies.
    [[nodiscard]] static long long open_npc_id();
};

}  // namespace game
