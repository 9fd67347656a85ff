#pragma once
// Registers the interface scenes the game scene builds by path: the HUD, the death
// screen, the pause menu, the scoreboard and the game-master overlays.

namespace engine {
class SceneTree;
}

namespace game {

void register_game_interface_scenes(engine::SceneTree& tree);

}  // namespace game
