#pragma once
// The scripted game scene: a scenario of data/dev_scenarios played against the local
// world started in this process, into the real game scene.
//
//   client --scene scenes/test/GameTest <scenario>        (for example: crowd)
//
// A scenario that cannot be read or played is refused with one line naming the fault
// (the command line checks it before the run; started otherwise, the run ends with exit code 2).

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
    static constexpr std::string_view USAGE = "<scenario>";

    // Registers the scene under PATH with its argument, the scenario's name; the check reads
    // the scenario, so one that cannot be played is refused before anything starts.
    static void register_scene(engine::SceneTree& tree, std::vector<std::string> args);
    // Why these arguments name no playable scenario, or empty.
    [[nodiscard]] static std::string check_arguments(const std::vector<std::string>& args);
};

}  // namespace game
