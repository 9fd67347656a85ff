#pragma once
// Root calls of the scenario scene that rest the pointer on something with a hover card,
// as a player's mouse would: the NPC nearest to the own character, or the nearest map
// object whose action needs a tool (else any with an action). Called again, the pointer
// follows the same NPC as it walks.

namespace game {

class GameRoot;

class HoverShowcase {
public:
    static constexpr int SEARCH_CELLS = 12;  // how far from the own character an object is looked for

    static void point_at_nearest_npc(GameRoot& root);
    static void point_at_tool_object(GameRoot& root);
};

}  // namespace game
