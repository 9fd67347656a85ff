#pragma once
// The screens before the game, registered as packaged scenes under their paths.

namespace engine {
class SceneTree;
}

namespace game {

// Registers the login screen, character select, the updater, registration and
// character creation.
void register_menu_scenes(engine::SceneTree& tree);

}  // namespace game
