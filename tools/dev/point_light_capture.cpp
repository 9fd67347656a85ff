/*
 * Takes three night pictures of one house lit by a single added lamp: lamp inside, lamp outside,
 * and lamp outside with the occlusion taken from the cell _find_outside gives. _run queues the
 * whole sequence up front: look up the two cells, capture each side, finish. _capture_side builds
 * a new world for its side and uses _place_lamp to add the lamp tile. _inside and _outside are
 * filled by the first step, so later steps read the members when they run.
 */
#include "tools/dev/point_light_capture.h"

#include "engine/core/SceneTree.h"
#include "engine/tile/TileMapLayer.h"
#include "src/effects/daynight_cycle.h"
#include "src/map/game_map.h"
#include "src/map/game_map_chunk_node.h"
#include "src/map/tile_light.h"
#include "src/stores/collision_service.h"
#include "src/world/tileset_utils.h"
#include "tools/dev/review_spots.h"

namespace tools {

using engine::Vector2i;

namespace {

std::string cell_text(Vector2i cell) { return "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")"; }

}  // namespace

void PointLightCapture::_run() {
    _make_viewport({1280, 896});
    _then([this] {
        const auto inside = find_review_spot(MAP, "house-inside");
        const auto outside = find_review_spot(MAP, "house-outside");
        if (!inside || !outside) {
            _finish_now(_run_state->fail(_tag(), std::string("no review spot ") + (inside ? "house-outside" : "house-inside")));
            return;
        }
        _inside = inside->inside.value_or(inside->cell);
        _outside = outside->cell;
    });
    _capture_side("inside");
    _capture_side("outside");
    _finish(TOOL_DONE);
}

void PointLightCapture::_capture_side(const std::string& side) {
    _then([this] {
        _free_world();
        // Both sides are centred on the inside cell with the same zoom, so their pictures show the
        // same section of the map.
        _build_world({MAP, _inside, 1.25, "house"});
        if (!_has_chunks()) _finish_now(_run_state->fail(_tag(), std::string("no chunk of ") + MAP + " around the house"));
    });
    _wait(0.5);
    _then([this, side] {
        _set_hour(23.0, 0.0);
        // Stops the cycle from moving on from 23.0. Existing tile lights go off before _place_lamp
        // runs, so the new lamp is not switched off with them.
        if (game::DayNightCycle* cycle = _cycle.get()) cycle->set_process(false);
        for (engine::Node* node : _run_state->tree.get_nodes_in_group(game::TileLight::GROUP))
            if (auto* light = dynamic_cast<game::TileLight*>(node)) light->set_lights_switch(false);
        const Vector2i cell = side == "inside" ? _inside : _outside;
        const game::CollisionService* collision = game::CollisionService::get();
        if (collision && collision->has_collision(cell.x, cell.y, 0)) {
            _run_state->err("Review fire is not on a walkable tile: " + std::string(MAP) + " " + cell_text(cell));
            _finish_now(BLOCKED_CELL);
            return;
        }
        _place_lamp(cell);
        _occlude_from(_inside);
    });
    _save(_out, std::string(MAP) + "-" + side + "-cut");
    if (side == "outside") {
        _then([this] { _occlude_from(_find_outside()); });
        _save(_out, std::string(MAP) + "-outside-roofs");
    }
}

void PointLightCapture::_place_lamp(Vector2i cell) {
    game::GameMap* map = _map.get();
    const Vector2i chunk = chunk_of(cell);
    const std::string key = std::to_string(chunk.x) + "," + std::to_string(chunk.y) + ",0";
    game::ChunkNode* node = nullptr;
    if (map) {
        const auto found = map->loaded_chunk_scenes.find(key);
        if (found != map->loaded_chunk_scenes.end()) node = found->second.node.get();
    }
    if (!node) {
        _finish_now(_run_state->fail(_tag(), "no chunk at " + cell_text(cell)));
        return;
    }
    auto layer = std::make_unique<engine::TileMapLayer>("ReviewFire");
    layer->set_tile_set(game::TilesetUtils::get_master_tileset());
    layer->set_y_sort_enabled(true);
    // Tiles are set relative to their chunk: with 32-cell chunks, cell (70, 5) in chunk (2, 0)
    // becomes (6, 5).
    const Vector2i local = cell - chunk * game::ChunkCoord::CHUNK_SIZE;
    layer->set_cell(local, LAMP_SOURCE, {0, 0});
    auto* placed = static_cast<engine::TileMapLayer*>(node->add_child(std::move(layer)));
    map->_spawn_tile_light(node, placed, local);
    // The light is looked up by the name derived from its cell; none is found when the tile did
    // not spawn one.
    auto* lamp = dynamic_cast<game::TileLight*>(node->get_node(game::GameMap::_tile_light_name(local)));
    if (!lamp) {
        _finish_now(_run_state->fail(_tag(), "the review tile makes no light at " + cell_text(cell)));
        return;
    }
    lamp->configure(lamp->color(), lamp->energy(), game::TileLight::scale_for_radius(LAMP_REACH_TILES), false);
    // With processing off, the energy set on the next line stays fixed for the pictures.
    lamp->set_process(false);
    lamp->update_light_energy(NIGHT_MULTIPLIER);
}

}  // namespace tools
