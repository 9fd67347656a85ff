#pragma once
// Every scene the client can start by path, registered in one place so the command line, its
// help and the running client read the same registry.

#include <string>
#include <vector>

namespace engine {
class SceneTree;
}

namespace client {

class Display;

inline constexpr const char* DEFAULT_SCENE = "scenes/menu/LoginScreen";
// A player's plain start goes through the updater, which leads on to the login screen.
inline constexpr const char* START_SCENE = "scenes/menu/Updater";

// `scene_args` are the words after --scene PATH; `display` may be null when nothing will be drawn
// (listing the scenes for --help).
void register_client_scenes(engine::SceneTree& tree, const Display* display, std::vector<std::string> scene_args);

}  // namespace client
