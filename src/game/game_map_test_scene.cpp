/*
 * Registers a scene that shows one map around one cell without the whole game root. The arguments
 * are the map name, x, y and floor, and they are read each time the scene is built. The factory
 * first adds the services that are not there yet, then makes a MapTestRoot, whose constructor
 * builds the nodes and whose _ready loads the map.
 */
#include "src/game/game_map_test_scene.h"

#include <charconv>

#include "engine/core/SceneTree.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Node2D.h"
#include "src/game/game_map.h"
#include "src/singletons/collision_service.h"
#include "src/singletons/log.h"
#include "src/world/sprite_object_db.h"

namespace game {

namespace {

// The whole text must be a number that fits an int: "12" gives 12 and "-3" gives -3, but "12a",
// "+5" or a missing argument gives 0.
int number_or_zero(const std::vector<std::string>& args, std::size_t index) {
    if (index >= args.size()) return 0;
    int value = 0;
    const std::string& text = args[index];
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() ? value : 0;
}

// The world of the scene: the map under "World" streamed around the cell, a camera on it.
class MapTestRoot : public engine::Node2D {
public:
    MapTestRoot(std::string map_name, engine::Vector2i cell, int floor_z)
        : engine::Node2D("MapTest"), _map_name(std::move(map_name)), _cell(cell), _floor(floor_z) {
        auto* world = add_new<engine::Node2D>("World");
        _map = world->add_new<GameMap>();
        auto* camera = add_new<engine::Camera2D>("Camera");
        // The half tile puts the camera on the middle of the cell: x 10 gives 10 * 32 + 16 = 336.
        camera->set_position({_cell.x * 32.0f + 16.0f, _cell.y * 32.0f + 16.0f});
        camera->set_zoom({0.5f, 0.5f});  // a wider look: about two chunks across
    }

    void _ready() override {
        _map->set_map_by_name(_map_name);
        // The map is named before its chunks are asked for. The last argument asks for them at
        // once, as the game root's unstaged entry does, so the occlusion check and the logged
        // count come after the load.
        _map->load_visible_chunks(_cell.x, _cell.y, _floor, 1, true);
        _map->check_chunk_occlusion(_cell, _floor);
        if (Log* log = Log::get())
            log->info("map_test_scene", {{"map", _map_name},
                                         {"cell", std::to_string(_cell.x) + "," + std::to_string(_cell.y)},
                                         {"floor", _floor},
                                         {"chunks", _map->loaded_chunk_scenes.size()},
                                         {"top_visible_floor", _map->_top_visible_floor}});
    }

private:
    std::string _map_name;
    engine::Vector2i _cell;
    int _floor;
    GameMap* _map = nullptr;
};

// The services the map reaches by name, when the client has not started them.
void ensure_services(engine::SceneTree& tree) {
    // Each service is checked by itself, so a partly started client gets only what it lacks and
    // nothing twice.
    if (!tree.get_autoload("Log")) tree.add_autoload_new<Log>("Log");
    if (!tree.get_autoload(CollisionService::NODE_NAME))
        tree.add_autoload_new<CollisionService>(std::string(CollisionService::NODE_NAME));
    if (!tree.get_autoload(SpriteObjectDB::NODE_NAME))
        tree.add_autoload_new<SpriteObjectDB>(std::string(SpriteObjectDB::NODE_NAME));
}

}  // namespace

void GameMapTestScene::register_scene(engine::SceneTree& tree, std::vector<std::string> args) {
    // The closure owns the arguments, so the scene can be built again from the same ones; the tree
    // is held by reference and must outlive it.
    tree.register_scene(std::string(PATH), [&tree, args = std::move(args)]() -> std::unique_ptr<engine::Node> {
        ensure_services(tree);
        const std::string map_name = args.empty() ? std::string(DEFAULT_MAP) : args[0];
        return std::make_unique<MapTestRoot>(map_name, engine::Vector2i{number_or_zero(args, 1), number_or_zero(args, 2)},
                                             number_or_zero(args, 3));
    });
}

}  // namespace game
