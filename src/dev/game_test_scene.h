#pragma once
// The scripted game scene: a scenario of data/dev_scenarios played against the local
// world started in this process, into the real game scene.
//
//   client --scene scenes/test/GameTest <scenario>        (for example: crowd)
//
// A scenario that cannot be read or played is reported on the log and stderr and ends
// the run with exit code 2.

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SceneTree;
}

namespace game {

class GameTestScene {
public:
    static constexpr std::string_view PATH = "scenes/test/GameTest";
    static constexpr std::string_view USAGE = "scenes/test/GameTest <scenario>";

    // Registers the scene under PATH; args[0] names the scenario.
    static void register_scene(engine::SceneTree& tree, std::vector<std::string> args);
};

}  // namespace game
