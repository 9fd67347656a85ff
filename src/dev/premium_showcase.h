#pragma once
// Root calls of the scenario scene that show the premium shop for a capture: opened from
// the menu bar's button, on its outfit page, the first offer still for sale bought (the
// confirmation answered as the player would), and the history page with the dates in
// UTC so the picture does not depend on the machine's zone.

namespace game {

class GameRoot;

class PremiumShowcase {
public:
    static void open_shop(GameRoot& root);
    static void show_outfits(GameRoot& root);
    static void buy_first_offer(GameRoot& root);
    static void show_history(GameRoot& root);
};

}  // namespace game
