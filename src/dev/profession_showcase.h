#pragma once
// Root calls of the scenario scene for the profession captures: the quest tracker's entry of
// the profession quest clicked (which opens the chooser), a profession and a node chosen in
// it, and the first ready node of the Skills page's board pressed.

#include <string>

namespace game {

class GameRoot;

class ProfessionShowcase {
public:
    // As a click on the tracker's entry of the quest: the HUD opens the chooser for it.
    static void click_tracked_quest(GameRoot& root, const std::string& quest_id);
    // In the open chooser: the profession, and the first node of its first branch.
    static void choose_in_chooser(GameRoot& root, const std::string& profession_id);
    // The elder's greeting: the talk stage of the profession quest.
    static void greet_elder(GameRoot& root);
    // The open chooser's Confirm.
    static void confirm_chooser(GameRoot& root);
    // The "+" of the first profession node that can be raised now.
    static void press_first_ready_node(GameRoot& root);
};

}  // namespace game
