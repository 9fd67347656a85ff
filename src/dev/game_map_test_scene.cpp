#include "src/dev/game_map_test_scene.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <filesystem>
#include <optional>
#include <tuple>
#include <system_error>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Node2D.h"
#include "src/map/game_map.h"
#include "src/game/game_root.h"
#include "src/map/sprite_object_layer.h"
#include "src/entities/entity_scenes.h"
#include "src/entities/remote_player.h"
#include "src/entities/route_walker.h"
#include "src/stores/collision_service.h"
#include "src/stores/world_clock.h"
#include "src/core/log.h"
#include "src/map/tile_stack.h"
#include "src/world/map_chunk.h"
#include "src/world/sprite_object_db.h"

namespace game {

namespace {

constexpr std::string_view USAGE = "<map> <x> <y> [<floor>] [night|close|hour=H|day=D]...";
constexpr std::size_t MAX_ARGS = 8;  // map, x, y, floor and each of the four words once
constexpr double MAX_DAY = 1e6;

bool parse_int(const std::string& text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && !text.empty();
}

std::optional<double> parse_real(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int number_or_zero(const std::vector<std::string>& args, std::size_t index) {
    int value = 0;
    return index < args.size() && parse_int(args[index], value) ? value : 0;
}

// A packaged map is a folder under data/maps; the name may not climb out of it.
bool is_packaged_map(const std::string& name) {
    if (name.empty() || !engine::Paths::is_confined(name)) return false;
    const auto dir = engine::Paths::data_path("data/maps/" + name);
    std::error_code ec;
    return dir && std::filesystem::is_directory(*dir, ec);
}

// The words after the floor: how to look and at what moment. By default noon of day 0;
// "night" is 23:00 of day 0, and "hour=" and "day=" set the clock and the calendar day.
struct Look {
    bool close = false;
    bool night = false;
    double hour = 12.0;
    double day = 0.0;
};

std::string read_words(const std::vector<std::string>& args, Look& look) {
    bool hour_set = false;
    for (std::size_t i = 4; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "close") {
            look.close = true;
        } else if (word == "night") {
            look.night = true;
            if (!hour_set) look.hour = 23.0;
        } else if (word.starts_with("hour=")) {
            const std::optional<double> hour = parse_real(std::string_view(word).substr(5));
            if (!hour || *hour < 0.0 || *hour >= 24.0) return "the hour is a number from 0 to below 24, not " + word.substr(5);
            look.hour = *hour;
            hour_set = true;
        } else if (word.starts_with("day=")) {
            const std::optional<double> day = parse_real(std::string_view(word).substr(4));
            if (!day || *day < 0.0 || *day > MAX_DAY) return "the day is a number from 0 to 1000000, not " + word.substr(4);
            look.day = *day;
        } else {
            return "unknown word " + word + "; the words after the floor are night, close, hour=H and day=D";
        }
    }
    return {};
}

std::string check_arguments(const std::vector<std::string>& args) {
    const std::string scene(GameMapTestScene::PATH);
    if (args.size() > MAX_ARGS)
        return scene + ": too many arguments (" + args[MAX_ARGS] + "); it takes " + std::string(USAGE);
    if (!args.empty() && !is_packaged_map(args[0])) return scene + ": unknown map: " + args[0];
    const char* names[] = {"", "x", "y", "floor"};
    for (std::size_t i = 1; i < std::min<std::size_t>(args.size(), 4); ++i) {
        int value = 0;
        if (!parse_int(args[i], value)) return scene + ": " + names[i] + " is not a whole number: " + args[i];
    }
    Look look;
    if (std::string fault = read_words(args, look); !fault.empty()) return scene + ": " + fault;
    return {};
}

// The game scene's world around the cell, with a camera on it.
class MapTestRoot : public GameRoot {
public:
    MapTestRoot(std::string map_name, engine::Vector2i cell, int floor_z, const Look& look)
        : GameRoot("MapTest"), _map_name(std::move(map_name)), _cell(cell), _floor(floor_z), _look(look) {
        _map = game_map();
        // A few other players walking among the map objects, stepping as the server would report them.
        const engine::Color tints[] = {{0.75f, 0.2f, 0.2f}, {0.2f, 0.45f, 0.8f}, {0.3f, 0.65f, 0.3f}, {0.8f, 0.7f, 0.25f}};
        for (int i = 0; i < 4; ++i) {
            auto player = EntityScenes::stand_in_player("Walker" + std::to_string(i), tints[i]);
            player->current_z = _floor;
            player->set_z_index(_floor * 100);
            auto* walker = player->add_new<RouteWalker>(_cell + ROUTES[i][0], _cell + ROUTES[i][1]);
            players()->add_child(std::move(player));
            _walkers.emplace_back(walker);
        }
        sprite_objects()->set_local_player(static_cast<engine::Node2D*>(players()->get_child(0)));
        auto* camera = add_new<engine::Camera2D>("Camera");
        camera->set_position({_cell.x * 32.0f + 16.0f, _cell.y * 32.0f + 16.0f});
        camera->set_zoom({0.5f, 0.5f});  // a wider look: about two chunks across
        if (look.night || look.close) camera->set_zoom({1.0f, 1.0f});  // close enough to see the characters by the fire
    }

    void _ready() override {
        _set_clock();
        _map->set_map_by_name(_map_name);
        _map->load_visible_chunks(_cell.x, _cell.y, _floor, 1, true);
        _map->check_chunk_occlusion(_cell, _floor);
        _place_walkers();
        if (Log* log = Log::get())
            log->info("map_test_scene", {{"map", _map_name},
                                         {"cell", std::to_string(_cell.x) + "," + std::to_string(_cell.y)},
                                         {"floor", _floor},
                                         {"chunks", _map->loaded_chunk_scenes.size()},
                                         {"top_visible_floor", _map->_top_visible_floor}});
    }

private:
    // The world clock held at the hour, with the server's time on the calendar day, so the
    // moon and weather of that day show.
    void _set_clock() const {
        WorldClock* clock = WorldClock::get();
        if (!clock) return;
        const double day_seconds = static_cast<double>(WorldClock::DEFAULT_DAY_SECONDS);
        const double server_now = _look.day * day_seconds;
        clock->apply_clock_state({{"day_duration_seconds", WorldClock::DEFAULT_DAY_SECONDS},
                                  {"anchor_unix", server_now},
                                  {"anchor_progress", _look.hour / 24.0},
                                  {"paused", true}},
                                 server_now);
    }
    // Ground of the walker's own floor and no collision: never a wall, water or mid-air.
    [[nodiscard]] bool _walkable(engine::Vector2i cell, int floor_z) const {
        const CollisionService* collision = CollisionService::get();
        return _map->_floor_covers_cell(cell.x, cell.y, floor_z) &&
               !(collision && collision->has_collision(cell.x, cell.y, floor_z));
    }
    // The nearest walkable cell of the floor, however far: the floor's chunks are read nearest
    // first until none can hold a nearer cell. Nothing when the whole floor has none.
    [[nodiscard]] std::optional<engine::Vector2i> _nearest_walkable(engine::Vector2i cell) {
        constexpr int SIZE = ChunkCoord::CHUNK_SIZE;
        // Steps from the cell to the nearest cell of a chunk, diagonals counting one.
        auto reach = [&](const ChunkCoord& chunk) {
            const int dx = std::max({chunk.x * SIZE - cell.x, cell.x - (chunk.x * SIZE + SIZE - 1), 0});
            const int dy = std::max({chunk.y * SIZE - cell.y, cell.y - (chunk.y * SIZE + SIZE - 1), 0});
            return std::max(dx, dy);
        };
        std::vector<std::pair<int, ChunkCoord>> chunks;
        for (const auto& entry : MapChunk::map_index(MapChunk::map_folder(_map->maps_root, _map->current_map_dir)))
            if (entry.first.z == _floor) chunks.emplace_back(reach(entry.first), entry.first);
        std::sort(chunks.begin(), chunks.end(), [](const auto& a, const auto& b) {
            return std::tie(a.first, a.second.y, a.second.x) < std::tie(b.first, b.second.y, b.second.x);
        });
        // Of cells as near, the one a ring walk meets first (top row first, then left first).
        std::optional<std::tuple<int, int, int>> best;  // steps, dy, dx
        for (const auto& [steps, chunk] : chunks) {
            if (best && steps > std::get<0>(*best)) break;
            if (!_map->loaded_chunk_scenes.contains(chunk.key())) _map->_load_chunk(chunk.x, chunk.y, chunk.z);
            for (int y = 0; y < SIZE; ++y)
                for (int x = 0; x < SIZE; ++x) {
                    const int dx = chunk.x * SIZE + x - cell.x, dy = chunk.y * SIZE + y - cell.y;
                    const std::tuple<int, int, int> rank{std::max(std::abs(dx), std::abs(dy)), dy, dx};
                    if ((!best || rank < *best) && _walkable(cell + engine::Vector2i{dx, dy}, _floor)) best = rank;
                }
        }
        if (!best) return std::nullopt;
        return cell + engine::Vector2i{std::get<2>(*best), std::get<1>(*best)};
    }
    void _place_walkers() {
        for (std::size_t i = 0; i < _walkers.size(); ++i) {
            RouteWalker* walker = _walkers[i].get();
            if (!walker) continue;
            walker->can_enter = [this](engine::Vector2i cell, int floor_z) { return _walkable(cell, floor_z); };
            const auto from = _nearest_walkable(_cell + ROUTES[i][0]);
            const auto to = _nearest_walkable(_cell + ROUTES[i][1]);
            // A floor with no ground to stand on shows no one rather than someone in the sea.
            if (auto* player = dynamic_cast<engine::CanvasItem*>(walker->get_parent())) player->set_visible(from && to);
            walker->set_process(from && to);
            if (from && to) walker->set_route(*from, *to);
        }
    }

    static constexpr engine::Vector2i ROUTES[][2] = {
        {{-9, -5}, {-9, 4}}, {{-4, 2}, {4, 2}}, {{3, -3}, {3, 4}}, {{-5, -1}, {6, -1}}};
    std::string _map_name;
    std::vector<engine::ObjectRef<RouteWalker>> _walkers;
    engine::Vector2i _cell;
    int _floor;
    Look _look;
    GameMap* _map = nullptr;
};

// The services the map reaches by name, when the client has not started them.
void ensure_services(engine::SceneTree& tree) {
    if (!tree.get_autoload("Log")) tree.add_autoload_new<Log>("Log");
    if (!tree.get_autoload(CollisionService::NODE_NAME))
        tree.add_autoload_new<CollisionService>(std::string(CollisionService::NODE_NAME));
    if (!tree.get_autoload(SpriteObjectDB::NODE_NAME))
        tree.add_autoload_new<SpriteObjectDB>(std::string(SpriteObjectDB::NODE_NAME));
    if (!tree.get_autoload("WorldClock")) tree.add_autoload_new<WorldClock>("WorldClock");
    if (!tree.get_autoload(TileStack::NODE_NAME)) tree.add_autoload_new<TileStack>(std::string(TileStack::NODE_NAME));
}

}  // namespace

void GameMapTestScene::register_scene(engine::SceneTree& tree, std::vector<std::string> args) {
    tree.register_scene(std::string(PATH), [&tree, args = std::move(args)]() -> std::unique_ptr<engine::Node> {
        ensure_services(tree);
        const std::string map_name = args.empty() ? std::string(DEFAULT_MAP) : args[0];
        Look look;
        (void)read_words(args, look);  // the registry's check has refused bad words already
        return std::make_unique<MapTestRoot>(map_name, engine::Vector2i{number_or_zero(args, 1), number_or_zero(args, 2)},
                                             number_or_zero(args, 3), look);
    }, engine::SceneArguments{std::string(USAGE), check_arguments});
}

}  // namespace game
