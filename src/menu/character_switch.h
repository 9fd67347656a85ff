#pragma once
// The game's way back to character select: the pause menu's character-select choice
// opens character select as an overlay in the game's overlay layer (overlay mode set
// before it enters), where picking a character reconnects and reloads the game. The game scene cannot reach the menus, so this side listens for its pause
// menu and connects itself.

#include <string_view>

namespace engine {
class Node;
class SceneTree;
}  // namespace engine

namespace game {

class PlayerSelect;

class CharacterSwitch {
public:
    static constexpr std::string_view PAUSE_MENU_NAME = "PauseMenu";
    static constexpr std::string_view OVERLAY_LAYER = "OverlayLayer";

    // From now on every game pause menu that enters the tree opens the overlay on its choice.
    static void watch(engine::SceneTree& tree);
    // Opens the overlay over `game` (the game scene's root, with its overlay layer); the screen,
    // or the one already open, or null when the game has no overlay layer.
    static PlayerSelect* open_overlay(engine::Node& game);
};

}  // namespace game
