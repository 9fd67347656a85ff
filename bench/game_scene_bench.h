#pragma once
// A game scene with the services it needs and no servers, for benchmarks that feed the
// registry directly: the own character is made from `player_data` at the first frame.

#include "engine/core/SceneTree.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Viewport.h"
#include "src/game/game_root.h"
#include "src/services/game_session_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/collision_service.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/world/sprite_object_db.h"
#include "src/systems/entity_manager.h"
#include "src/map/tile_stack.h"
#include "src/ui/game_interface_scenes.h"

namespace benchsupport {

struct GameSceneBench {
    struct Options {
        bool with_global = false;  // the settings service, for what reads display settings
        engine::Vector2i view{};   // the view's size; zero keeps the default
    };
    explicit GameSceneBench(const engine::Value& player_data) : GameSceneBench(player_data, Options{}) {}
    GameSceneBench(const engine::Value& player_data, Options options) {
        tree.add_autoload_new<game::Log>("Log");
        if (options.with_global) tree.add_autoload_new<game::Global>("Global");
        tree.add_autoload_new<game::SpriteObjectDB>(std::string(game::SpriteObjectDB::NODE_NAME));
        tree.add_autoload_new<game::CollisionService>(std::string(game::CollisionService::NODE_NAME));
        tree.add_autoload_new<game::TileStack>(std::string(game::TileStack::NODE_NAME));
        ws = tree.add_autoload_new<game::WebSocketServiceNew>("WebSocketServiceNew");
        session = tree.add_autoload_new<game::GameSessionServiceNew>("GameSessionServiceNew");
        game::GameRoot::register_scene(tree);
        game::register_game_interface_scenes(tree);
        if (options.view.x > 0 && options.view.y > 0) engine::Viewport::of_tree(&tree)->set_size(options.view);
        session->player_data = player_data;
        tree.change_scene_to_file(game::GameRoot::SCENE);
        tree.step(1.0 / 60.0);
        root = dynamic_cast<game::GameRoot*>(tree.get_current_scene());
        registry = root ? root->entity_manager() : nullptr;
    }

    engine::SceneTree tree;
    game::WebSocketServiceNew* ws = nullptr;
    game::GameSessionServiceNew* session = nullptr;
    game::GameRoot* root = nullptr;
    game::EntityManager* registry = nullptr;
};

}  // namespace benchsupport
