#pragma once
// Root calls of the scenario scene that show the depot window for a capture: a
// sort mode chosen from its menu, the guild stash tab chosen, and the town's chest
// used the way a player does (its menu opened with a right click, its first choice clicked).

namespace game {

class GameRoot;

class DepotShowcase {
public:
    static void sort_by_name(GameRoot& root);
    static void show_guild_tab(GameRoot& root);
    static void open_chest_menu(GameRoot& root);
    static void click_first_menu_choice(GameRoot& root);
};

}  // namespace game
