#pragma once
// Root calls of the scenario scene that show the quests and the bestiary for a capture: the
// tracker opened beside the character window's journal, and the bestiary page with one card open.

#include <string>

namespace game {

class GameRoot;

class QuestShowcase {
public:
    // The tracker open and the journal on the first completed quest (else the first active).
    static void show_journal(GameRoot& root);
    // The character window on its bestiary page with the monster's card open.
    static void show_bestiary(GameRoot& root, const std::string& monster_id);
};

}  // namespace game
