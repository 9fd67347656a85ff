#pragma once
// Registers the packaged scenes of the interface components.

#include <string>
#include <vector>

namespace engine {
class SceneTree;
}

namespace game {

// `args`: the words after the scene path on the command line.
void register_ui_scenes(engine::SceneTree& tree, const std::vector<std::string>& args = {});

}  // namespace game
