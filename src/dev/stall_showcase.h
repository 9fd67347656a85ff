#pragma once
// Root calls of the scenario scene that show the player stall for a capture, each
// through the path a player takes: the trading stall job pressed on the skill bar
// and a name confirmed in its dialog (the world opens the stall), the backpack's
// items dropped onto the manage slots and priced, the window moved aside and a
// listed slot clicked so its price prompt opens, a keeper's sign clicked (the world answers with its stall),
// and the pointer resting on the first offer so its item tooltip opens.

namespace game {

class GameRoot;

class StallShowcase {
public:
    // The job pressed and a name typed into its dialog, not confirmed.
    static void press_job_and_type(GameRoot& root);
    static void open_own_stall(GameRoot& root);
    static void list_backpack(GameRoot& root);
    static void click_first_listing(GameRoot& root);
    static void click_nearest_sign(GameRoot& root);
    static void hover_first_offer(GameRoot& root);
};

}  // namespace game
