#pragma once
// Root calls of the scenario scene that show the depot window for a capture: a
// sort mode chosen from its menu, and the guild stash tab chosen.

namespace game {

class GameRoot;

class DepotShowcase {
public:
    static void sort_by_name(GameRoot& root);
    static void show_guild_tab(GameRoot& root);
};

}  // namespace game
