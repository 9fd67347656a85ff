#pragma once
// Root calls of the scenario scene that show the character window for a capture: the
// attribute page with a draft (two strength, two vitality and one agility point) put in
// through the window's own allocation entry, the jobs page, and the pointer resting on
// the First Aid card of the skills page for its rich tooltip.

namespace game {

class GameRoot;

class CharacterShowcase {
public:
    static void draft_attributes(GameRoot& root);
    static void open_jobs(GameRoot& root);
    static void open_skills(GameRoot& root);
    static void hover_first_aid(GameRoot& root);
};

}  // namespace game
