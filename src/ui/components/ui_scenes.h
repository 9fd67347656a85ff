#pragma once
// Registers the packaged scenes of the interface components.

namespace engine {
class SceneTree;
}

namespace game {

void register_ui_scenes(engine::SceneTree& tree);

}  // namespace game
