#pragma once
// The game scene's part in the session: after a channel switch the scene
// reloads itself, and a (re)loaded scene takes the character from the session
// service and connects the chat socket again. The scene's root calls these.

#include <string>
#include <string_view>

namespace engine {
class Node;
}

namespace game {

struct GameSceneSession {
    static constexpr std::string_view GAME_SCENE = "scenes/game/Game";

    // On `channel_switch_completed`: the info line "channel_switch_completed" and,
    // at the end of the frame and only while the root is still in the tree, the
    // scene at `scene_path` replaces the current one.
    static void watch_channel_switch(engine::Node* scene_root, std::string scene_path = std::string(GAME_SCENE));

    // False without a character (the error line "game_scene_without_player_data"
    // and the login screen); otherwise connects the chat socket when it is
    // neither connected nor connecting, as the character on the selected channel.
    static bool enter_world(engine::Node* scene_root);
};

}  // namespace game
