#pragma once
// What the battle-list, top-overlay, status-panel and scoreboard scenarios do through
// the HUD as a player would: the menu's crosshairs and player buttons, a row press.

namespace game {

class GameRoot;

struct CombatPanelsShowcase {
    static void open_battle_list(GameRoot& root);   // the menu's crosshairs button
    static void press_second_row(GameRoot& root);   // targets the second listed monster
    static void show_status_panel(GameRoot& root);  // the menu's player button, when the card is hidden
};

}  // namespace game
