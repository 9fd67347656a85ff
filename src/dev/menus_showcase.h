#pragma once
// Root calls of the scenario scene that show the context menus for a capture: the
// own character leads a party with the first other player, that player's menu opens
// and the pointer rests on one of its segments; or the first monster's menu opens
// (the monster stands on a door, so the menu ends with the door's action).

namespace game {

class GameRoot;

class MenusShowcase {
public:
    static void lead_party_with_first_player(GameRoot& root);
    static void open_first_player_menu(GameRoot& root);
    static void open_first_monster_menu(GameRoot& root);
    // The pointer moves onto the menu's second segment.
    static void hover_second_segment(GameRoot& root);
};

}  // namespace game
