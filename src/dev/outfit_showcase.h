#pragma once
// Root calls of the scenario scene that show the outfit editor for a capture: opened
// from the own character's menu as the player opens it, stepped on to an outfit the
// account may not wear (its lock line), walking and turned to face left, in colours.

namespace game {

class GameRoot;

class OutfitShowcase {
public:
    static void open_editor(GameRoot& root);
    static void show_locked(GameRoot& root);
    static void walk_left(GameRoot& root);
};

}  // namespace game
