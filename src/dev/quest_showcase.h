#pragma once
// Root calls of the scenario scene that show the quests for a capture: the tracker opened
// beside the character window's journal, which shows the named quest.

namespace game {

class GameRoot;

class QuestShowcase {
public:
    // The tracker open and the journal on the first completed quest (else the first active).
    static void show_journal(GameRoot& root);
};

}  // namespace game
