/*
 * Ties a game scene to the running session through two static calls that keep no state of their
 * own. One hooks the scene root to the session's completed-switch signal and swaps the scene
 * later; the other is the entry check, which reads the character record and either sends the
 * client to login or opens the chat connection. Both fetch the services anew on each call and cope
 * with missing ones.
 */
#include "src/services/game_scene_session.h"

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "src/services/chat_web_socket_service.h"
#include "src/services/config_service.h"
#include "src/services/game_session_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/singletons/global.h"
#include "src/singletons/log.h"

namespace game {

namespace val = engine::val;

void GameSceneSession::watch_channel_switch(engine::Node* scene_root, std::string scene_path) {
    GameSessionServiceNew* session = GameSessionServiceNew::get();
    if (!scene_root || !session) return;
    // Both lambdas hold this reference instead of the raw pointer, so a root freed before they run
    // reads as null.
    const engine::ObjectRef<engine::Node> root(scene_root);
    session->channel_switch_completed.connect(scene_root, [root, scene_path] {
        if (Log* log = Log::get()) log->info("channel_switch_completed");
        engine::Node* node = root.get();
        engine::SceneTree* tree = node ? node->get_tree() : nullptr;
        if (!tree) return;
        tree->call_deferred([root, scene_path] {
            engine::Node* still = root.get();
            if (still && still->is_inside_tree()) still->get_tree()->change_scene_to_file(scene_path);
        });
    });
}

bool GameSceneSession::enter_world(engine::Node* scene_root) {
    GameSessionServiceNew* session = GameSessionServiceNew::get();
    engine::SceneTree* tree = scene_root ? scene_root->get_tree() : engine::SceneTree::current();
    static const engine::Value none = engine::Value::object();
    // Bound by reference to the live record or to the static empty object; after abort_session()
    // the record is empty, so this entry fails too.
    const engine::Value& player = session ? session->get_player_data() : none;
    if (!player.is_object() || player.empty()) {
        if (Log* log = Log::get()) log->error("game_scene_without_player_data");
        if (tree && tree->has_scene(WebSocketServiceNew::LOGIN_SCENE))
            tree->change_scene_to_file(WebSocketServiceNew::LOGIN_SCENE);
        return false;
    }
    ChatWebSocketService* chat = ChatWebSocketService::get();
    const ConfigService* config = ConfigService::get();
    const Global* global = Global::get();
    if (chat && config && !chat->is_connected && !chat->is_connecting)
        chat->connect_to_chat(config->chat_ws_url, val::get_int(player, "id"), val::get_string(player, "name"),
                              global ? global->selected_channel_id : 1);
    return true;
}

}  // namespace game
