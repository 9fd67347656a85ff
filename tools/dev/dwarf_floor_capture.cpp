/*
 * Checks a saved map for a connected stair route and covered halls, then photographs a player
 * actor at the cells it found. The walkable cells come from the export and the running game
 * together, and the route, the hall search and the great hall path all work on that one set. The
 * review fills a list of shots, and each shot streams its chunks, checks the cell again and queues
 * the next. The manifest is written last, and only if the export is still the one that was read.
 */
#include "tools/dev/dwarf_floor_capture.h"

#include <filesystem>
#include <set>

#include "engine/render/Camera2D.h"
#include "engine/render/Node2D.h"
#include "engine/render/SubViewport.h"
#include "engine/tile/TileMapLayer.h"
#include "src/dev/review/hall_search.h"
#include "src/dev/review/stair_flights.h"
#include "src/entities/entity.h"
#include "src/map/game_map.h"
#include "src/map/game_map_chunk_node.h"
#include "src/stores/collision_service.h"
#include "tools/dev/map_names.h"
#include "tools/dev/review_actor.h"

namespace tools {

namespace fs = std::filesystem;
using engine::Value;
using engine::Vector2i;
using game::FloorCell;
using game::FloorWalk;
using game::StairFlights;

namespace {

Value cell_value(FloorCell cell) { return Value::array({cell.x, cell.y, cell.z}); }

Value walk_value(const FloorWalk::Walk& walk) {
    Value cells = Value::array();
    for (const FloorCell cell : walk) cells.push_back(cell_value(cell));
    return cells;
}

// Without a collision service nothing counts as blocked here, and the decision rests on the export
// and the ground tile.
bool client_blocked(FloorCell cell) {
    const game::CollisionService* collision = game::CollisionService::get();
    return collision && collision->has_collision(cell.x, cell.y, cell.z);
}

// The floor's Ground layer of the chunk built at the cell.
const engine::TileMapLayer* ground_layer(const game::GameMap& map, FloorCell cell) {
    // The result is null when no chunk is built at the cell or when the chunk has no ground layer;
    // the caller treats both as a hidden ground.
    const game::ChunkNode* chunk = map._chunk_instance_for(cell.x, cell.y, cell.z);
    if (!chunk) return nullptr;
    for (const auto& child : chunk->children()) {
        const auto* layer = dynamic_cast<const engine::TileMapLayer*>(child.get());
        if (!layer) continue;
        const std::string& name = layer->get_name();
        if (name == "Ground" || name.starts_with("Ground_Z")) return layer;
    }
    return nullptr;
}

}  // namespace

void DwarfFloorCapture::_run() {
    const std::vector<std::string>& args = _run_state->args;
    // A relative path is refused because the pictures would otherwise land wherever the process
    // was started.
    if (args.size() != 1 || !fs::path(args[0]).is_absolute()) return _fail("Expected one absolute output directory");
    if (!_require_renderer() || !_require_map_folder()) return;
    // The failure text is handed to the read itself, so an empty result returns here without a
    // second message.
    _export = _read_export("Expected the actual saved gpt-atra map 7 export with 32-cell chunks", true);
    if (!_export) return;
    std::string why;
    const auto folder = make_output_folder(args[0], &why);
    if (!folder) return _fail("Cannot create output directory");
    _out = folder->string();
    if (game::CollisionService* collision = game::CollisionService::get()) collision->clear();
    _make_viewport(VIEW_SIZE);
    _build_world({_map_name, FOCUS, ZOOM, "dwarf-city"});
    if (!_has_chunks()) return _fail("No saved chunk was built around the dwarf city");
    _set_hour(12.0, CALENDAR_DAY);
    _calm_weather();
    // The review asks the live map for ground tiles and collisions, so it has to wait until the
    // chunks have streamed in.
    _after_streaming("dwarf city", [this] { _review(); });
}

// A cell counts as standable only if the export and the client both leave it free and the map has
// a ground tile there; a negative source id means an empty cell.
bool DwarfFloorCapture::_can_stand(FloorCell cell) const {
    const game::GameMap* map = _map.get();
    if (!map || _export->blocked(cell) || client_blocked(cell)) return false;
    const auto ground = map->ground_cell_at(cell.x, cell.y, cell.z);
    return ground && ground->source_id >= 0;
}

void DwarfFloorCapture::_review() {
    const game::GameMap* map = _map.get();
    const StairFlights::Bounds city = StairFlights::CITY_BOUNDS;
    std::set<FloorCell> walkable;
    // Floors 0 to 3 are both included, while the city bounds are half-open. Stair cells are left
    // out, so no walk found on this set passes over one.
    for (int z = FIRST_FLOOR; z <= LAST_FLOOR; ++z)
        for (int y = city.y; y < city.y + city.height; ++y)
            for (int x = city.x; x < city.x + city.width; ++x)
                if (const FloorCell cell{x, y, z}; _can_stand(cell) && !_export->is_stair(cell)) walkable.insert(cell);
    const FloorWalk walk(std::move(walkable));
    const StairFlights flights(*_export, walk, client_blocked);
    // Three legs are needed to climb from floor 0 to floor 3. Leg 0 lands on floor 1, leg 1 on
    // floor 2 and leg 2 on floor 3, and the indices used below rely on this order.
    const auto route = flights.route(FIRST_FLOOR, {0, 0, 0});
    if (!route || route->size() != 3)
        return _fail("Saved dwarf city has no verified connected stair route from floor 0 to floor 3");
    const game::HallSearch halls(
        walk, [map](FloorCell c) { return map->_compute_top_visible_floor({c.x, c.y}, c.z); },
        [map](int x, int y, int z) { return map->_floor_covers_cell(x, y, z); });
    // The search starts at the landing on floor 3, so a hall it returns can be reached from the
    // end of the stair route.
    const auto hall = halls.find((*route)[2].flight.landing);
    if (!hall) return _fail("No reachable floor-3 hall with an actual covering floor/roof");
    // The great hall is on floor 2, hence the walk from the second leg's landing. Its cover is
    // looked for one floor higher, at z 3.
    const auto great_hall = walk.path((*route)[1].flight.landing, GREAT_HALL);
    if (!great_hall || !map->_floor_covers_cell(GREAT_HALL.x, GREAT_HALL.y, GREAT_HALL.z + 1))
        return _fail("Great Hall west wing is not reachable and covered in the saved map");

    engine::Node* world = _scene->find_child("World", false);
    const FloorCell start = (*route)[0].flight.approach;
    game::Entity* actor = ReviewActor::build(*world, *_map.get(), ACTOR_NAME, {start.x, start.y}, start.z);
    _actor = actor;
    _actor_sprite = actor->anim();
    // Each leg adds two shots, its approach and its landing, named after their floors: the first
    // leg gives "floor-0-approach" and "floor-1-landing". Three legs make six, and the two halls
    // bring the list to eight. The titles become file names, so they must stay distinct.
    for (const StairFlights::Leg& leg : *route) {
        const StairFlights::Flight& f = leg.flight;
        _flights.push_back(Value{{"up_trigger", cell_value(f.up)},
                                 {"up_move", cell_value(f.up_move)},
                                 {"down_trigger", cell_value(f.down)},
                                 {"down_move", cell_value(f.down_move)},
                                 {"approach", cell_value(f.approach)},
                                 {"landing", cell_value(f.landing)},
                                 {"walk_from_previous_landing", walk_value(leg.walk)}});
        _shots.push_back({"floor-" + std::to_string(f.approach.z) + "-approach", f.approach});
        _shots.push_back({"floor-" + std::to_string(f.landing.z) + "-landing", f.landing});
    }
    _great_hall_path = walk_value(*great_hall);
    _shots.push_back({"floor-2-great-hall", GREAT_HALL});
    _citadel_path = walk_value(hall->walk);
    _shots.push_back({"floor-3-citadel-interior", hall->cell});
    _capture_cell(0);
}

// Steps hold the index and look the shot up when they run. The next cell is queued only after this
// one has asked for its picture, so the actor and the chunks do not move on before the save.
void DwarfFloorCapture::_capture_cell(std::size_t index) {
    if (index >= _shots.size()) return _finish_run();
    const FloorCell cell = _shots[index].cell;
    // The game's own streaming window around the player: chunks come and go over the next frames.
    _map->load_visible_chunks(cell.x, cell.y, cell.z);
    _after_streaming(_shots[index].title, [this, index] {
        _picture_cell(_shots[index].title, _shots[index].cell);
        _then([this, index] { _capture_cell(index + 1); });
    });
}

void DwarfFloorCapture::_picture_cell(const std::string& title, FloorCell cell) {
    game::GameMap* map = _map.get();
    // Occlusion is worked out for this cell before the visibility checks below, which would
    // otherwise judge the floors as the previous shot left them.
    map->check_chunk_occlusion({cell.x, cell.y}, cell.z);
    // The cell passed this test during the review, but chunks have been loaded and dropped since
    // then, so it is asked again against the present state.
    if (!_can_stand(cell)) return _fail("Invalid actual standing cell after streaming: " + cell.text());
    const engine::TileMapLayer* ground = ground_layer(*map, cell);
    if (!ground || !ground->is_visible_in_tree()) return _fail("Ground beneath player is hidden: " + cell.text());
    game::Entity* actor = _actor.get();
    ReviewActor::place(*actor, *map, {cell.x, cell.y}, cell.z);
    // The camera follows only after the actor has been placed, because it copies the actor's new
    // position.
    if (engine::Camera2D* camera = _camera()) camera->set_position(actor->get_position());
    // Several chunks can share a floor; the set keeps each floor once and in rising order.
    std::set<int> floors;
    for (const auto& [key, loaded] : map->loaded_chunk_scenes)
        if (const game::ChunkNode* node = loaded.node.get(); node && node->is_visible_in_tree()) floors.insert(loaded.chunk.z);
    Value shown = Value::array();
    for (const int floor : floors) shown.push_back(floor);
    const auto tile = map->ground_cell_at(cell.x, cell.y, cell.z);
    // The three constant flags at the end of the record hold because the checks above have already
    // returned for a blocked cell or hidden ground. The same checks make it valid to read the tile
    // without testing it.
    _captures.push_back(Value{{"file", title + ".png"},
                              {"player", cell_value(cell)},
                              {"pixel_position", Value::array({actor->get_position().x, actor->get_position().y})},
                              {"actor_z_index", actor->get_z_index()},
                              {"top_visible_floor", map->_top_visible_floor},
                              {"visible_chunk_floors", shown},
                              {"ground_source", tile->source_id},
                              {"ground_atlas", Value::array({tile->atlas.x, tile->atlas.y})},
                              {"ground_visible", true},
                              {"client_blocked", false},
                              {"server_blocked", false}});
    _save(_out, title);
}

void DwarfFloorCapture::_finish_run() {
    // Compared before the manifest is written, so no manifest describes an export that changed
    // while the pictures were being taken.
    if (!_export_unchanged()) return _fail("Map export changed during capture; repeat against the final saved version");
    const Value manifest{{"map", _map_name},
                         {"map_id", game::MapExport::MAP_ID},
                         {"flights", _flights},
                         {"captures", _captures},
                         {"saved_export_sha256", _export_sha256},
                         {"great_hall_path", _great_hall_path},
                         {"citadel_interior_path", _citadel_path}};
    if (!_write_manifest(std::string(MANIFEST), manifest)) return _fail("Cannot write floor review manifest");
    // The fixed numbers in this line match the three legs demanded by the review and the eight
    // shots built from them; a change to either must be carried over here.
    _run_state->out(std::string(TAG) +
                    " PASS: 3 reciprocal flights; 8 standing cells; reachable covered interiors; real runtime floor culling");
    // The references into the world are dropped before the world itself is freed.
    _actor = nullptr;
    _actor_sprite = nullptr;
    _free_world();
    _finish(TOOL_DONE);
}

}  // namespace tools
