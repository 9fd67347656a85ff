#pragma once
// Root calls of the scenario scene that show the menu bar for a capture: the
// hamburger pressed so the row slides in, the party window opened from its button
// (the button glows), the pointer resting on the character book's button (its
// hover plate), and the logout button pressed so its confirmation shows.

namespace game {

class GameRoot;

class MenuShowcase {
public:
    static void open_menu(GameRoot& root);
    static void open_party_window(GameRoot& root);
    static void hover_library_button(GameRoot& root);
    static void press_logout(GameRoot& root);
};

}  // namespace game
