#pragma once
// Root calls of the scenario scene that show the skill bar for a capture: an item
// slot pressed (its one-second cooldown starts), a key label's capture started as
// a click on it starts it, the first slot dropped onto the eighth as a drag drops
// it, and the pointer resting on the eighth slot so its rich tooltip opens.

namespace game {

class GameRoot;

class HotbarShowcase {
public:
    static void press_item_slot(GameRoot& root);
    static void capture_key(GameRoot& root);
    static void drag_first_to_eighth(GameRoot& root);
    static void hover_eighth_slot(GameRoot& root);
};

}  // namespace game
