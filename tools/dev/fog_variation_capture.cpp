/*
 * Plans the whole session up front as a queue of steps: the functions handed to _then run only
 * after the waits before them, so each world is built before a later step changes it. The town
 * gets fog cells attached to its chunks, the house a painted storm, and each world is freed once
 * its pictures are queued. An early stop goes through _finish_now, the normal end through the
 * queued _finish.
 */
#include "tools/dev/fog_variation_capture.h"

#include "engine/core/SceneTree.h"
#include "engine/core/Value.h"
#include "engine/render/Viewport.h"
#include "engine/tile/TileMapLayer.h"
#include "src/map/game_map.h"
#include "src/map/map_atmosphere.h"
#include "tools/dev/review_spots.h"

namespace tools {

namespace {

constexpr int FOG_STRENGTH = 65;

// The first matching direct child wins, so child order decides when a chunk has several; null when
// none matches.
engine::TileMapLayer* ground_of(engine::Node& chunk) {
    for (int i = 0; i < chunk.get_child_count(); ++i) {
        auto* layer = dynamic_cast<engine::TileMapLayer*>(chunk.get_child(i));
        if (layer && (layer->get_name() == "Ground" || layer->get_name().starts_with("Ground_Z"))) return layer;
    }
    return nullptr;
}

}  // namespace

void FogVariationCapture::_run() {
    const auto* root = dynamic_cast<const engine::Viewport*>(_run_state->tree.get_root_view());
    if (!root || root->get_render_info().renderer_name == "recording") {
        _finish_now(TOOL_USAGE);
        return;
    }
    const std::optional<ReviewSpot> town = find_review_spot(MAP, "town");
    const std::optional<ReviewSpot> house = find_review_spot(MAP, "house-inside");
    if (!town || !house) {
        _finish_now(_run_state->fail(TAG, "no review spots town and house-inside"));
        return;
    }
    _make_viewport({1440, 960});
    // The spot is captured by value because this step runs after _run has returned.
    _then([this, town] {
        _build_world({MAP, town->cell, 1.0, "town"});
        _fog_every_ground_cell();
    });
    _wait(1.0);
    _then([this] {
        _occlude_from(_find_outside());
        _set_hour(7.0, 0.0);
    });
    _save(_out, "fog-fullscreen-dawn");
    // Only the hour changes between these two pictures; the third changes nothing but the four
    // seconds that pass.
    _then([this] { _set_hour(12.0, 0.0); });
    _save(_out, "fog-fullscreen-noon");
    _wait(4.0);
    _save(_out, "fog-fullscreen-later");
    _then([this] { _free_world(); });

    _then([this, house] { _build_world({MAP, house->cell, 1.0, "house-inside"}); });
    _wait(0.6);
    _then([this] {
        _paint_weather(3);
        // Rain and snow stay as the clock gives them; the storm flashes at its height.
        if (game::MapAtmosphere* atmosphere = _map ? _map->atmosphere() : nullptr)
            atmosphere->preview_weather = {{"animation_time", 123.0}, {"lightning", 1.0}, {"storm", 1.0}};
        _occlude_from(_find_interior());
        _set_hour(23.0, 0.0);
    });
    _save(_out, "storm-flash-soft-shelter-edge");
    _then([this] { _free_world(); });
    _finish(TOOL_DONE);
}

void FogVariationCapture::_fog_every_ground_cell() {
    game::GameMap* map = _map.get();
    if (!map) return;
    for (const auto& [key, entry] : map->loaded_chunk_scenes) {
        // Other floors, emptied chunk nodes and chunks without a ground layer are skipped.
        engine::Node* chunk = entry.node.get();
        engine::TileMapLayer* ground = chunk && entry.chunk.z == 0 ? ground_of(*chunk) : nullptr;
        if (!ground) continue;
        engine::Value cells = engine::Value::array();
        // A flat list of triples: cells (3,4) and (4,4) become 3, 4, 65, 4, 4, 65.
        for (const engine::Vector2i cell : ground->get_used_cells()) {
            cells.push_back(cell.x);
            cells.push_back(cell.y);
            cells.push_back(FOG_STRENGTH);
        }
        // Attached before the registration, which receives this same node.
        chunk->set_meta("fog_cells", std::move(cells));
        const engine::Vector2i origin{entry.chunk.x * game::ChunkCoord::CHUNK_SIZE,
                                      entry.chunk.y * game::ChunkCoord::CHUNK_SIZE};
        map->_register_chunk_atmosphere(key, chunk, origin, 0);
    }
}

}  // namespace tools
