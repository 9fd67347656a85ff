#include "src/dev/depot_showcase.h"

#include "src/dev/showcase_input.h"
#include "src/game/game_root.h"
#include "src/ui/hud/hud.h"
#include "src/ui/overlays/depot_entries.h"
#include "src/ui/overlays/depot_panel.h"

namespace game {

namespace {

DepotPanel* window_of(const GameRoot& root) {
    HUD* hud = showcase::hud_of(root);
    return hud ? hud->get_node_as<DepotPanel>(std::string(DepotPanel::NODE_NAME)) : nullptr;
}

}  // namespace

void DepotShowcase::sort_by_name(GameRoot& root) {
    if (DepotPanel* window = window_of(root)) window->choose_sort(DepotEntries::NAME_ASC);
}

void DepotShowcase::show_guild_tab(GameRoot& root) {
    if (DepotPanel* window = window_of(root)) window->choose_tab(DepotPanel::TAB_GUILD);
}

}  // namespace game
