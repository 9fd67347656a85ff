// The per-frame build pipeline: tear-downs first, then the head of the build queue
// one stage step at a time until the frame's budget is spent; the one-go build of
// the immediate path; the chunk node from its record; the hand-over to the effects.

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/tile/TileMapLayer.h"
#include "engine/tile/TileSet.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "src/map/chunk_water.h"
#include "src/map/game_map.h"
#include "src/map/layer_cover.h"
#include "src/map/atmosphere_noise.h"
#include "src/map/map_atmosphere.h"
#include "src/map/shore_tile_layer.h"
#include "src/map/tile_light.h"
#include "src/map/water_effects.h"
#include "src/map/water_impact_foam.h"
#include "src/map/water_shoreline.h"
#include "src/world/tileset_utils.h"

namespace game {

using engine::Value;
using engine::Vector2i;

namespace {

// Microseconds from the engine's tick counter. Durations here are differences of two readings cast
// to signed 64 bit, while deadlines stay unsigned.
std::uint64_t now_us() { return engine::Clock::ticks_usec(); }

// The layer kind of a tile layer's name: the part before "_Z".
std::string_view base_name(std::string_view name) {
    // Returns a view into the caller's string rather than a copy, so the result lasts no longer
    // than that string. "Ground_Z2" gives "Ground"; a name without the mark comes back whole.
    const auto cut = name.find("_Z");
    return cut == std::string_view::npos ? name : name.substr(0, cut);
}

// Looks at direct children only and returns borrowed pointers in child order. Because it hands
// back a separate list, callers may free or replace layers while walking it. A null node gives an
// empty list.
std::vector<engine::TileMapLayer*> tile_layers_of(engine::Node* node) {
    std::vector<engine::TileMapLayer*> layers;
    if (!node) return layers;
    for (const auto& child : node->children())
        if (auto* layer = dynamic_cast<engine::TileMapLayer*>(child.get())) layers.push_back(layer);
    return layers;
}

// Anything but an array gives an empty list, so callers can pass a meta value that was never set.
std::vector<int> ints_of(const Value& list) {
    std::vector<int> out;
    if (!list.is_array()) return out;
    out.reserve(list.size());
    for (const Value& v : list)
        if (v.is_number()) out.push_back(v.get<int>());
    return out;
}

template <class T>
Value list_value(const std::vector<T>& values) {
    Value list = Value::array();
    for (const T& v : values) list.push_back(v);
    return list;
}

// The seven labels are built once, on first use, so a build step can report its cost without
// joining strings. They are indexed by stage number, which ties the order of STAGE_NAMES to the
// order of the stages.
const std::array<std::string, 7>& stage_detail_kinds() {
    static const std::array<std::string, 7> kinds = [] {
        std::array<std::string, 7> out;
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = "stream " + std::string(GameMap::STAGE_NAMES[i]);
        return out;
    }();
    return kinds;
}

}  // namespace

// --- the frame ---

void GameMap::_process(double delta) {
    // delta comes in seconds and is noted in milliseconds: 0.016 becomes 16.
    _note_frame_delta(delta * 1000.0);
    _note_frame_summary(delta);
    _sample_draw_watch(delta);
    // The flush comes before streaming is timed, so the streaming cost noted below is picked up by
    // the next flush, one frame later.
    flush_frame_cost();
    const std::uint64_t start = now_us();
    _advance_chunk_streaming();
    const auto spent = static_cast<std::int64_t>(now_us() - start);
    if (spent > 0) note_frame_cost("streaming", spent);
}

// Runs one frame of streaming. Removals get a short slice first, then whole chunks are unloaded,
// then the head of the build queue advances, and what time is left goes back to removals. The
// deadline is checked after a unit of work, not before, so a frame with work gets something done
// even when a single step overruns the budget.
void GameMap::_advance_chunk_streaming() {
    _collect_finished_strays();
    MapObjectLayer* layer = _object_layer();
    const bool leaving = layer && layer->has_removals();
    // Pauses or resumes atmosphere rebuilds, acting only on a change. The flag is stored even
    // while no atmosphere exists; _ensure_atmosphere reads it when it creates one.
    const auto hold = [this](bool held) {
        if (held == _atmosphere_held) return;
        _atmosphere_held = held;
        if (MapAtmosphere* atmosphere = _atmosphere.get()) atmosphere->set_rebuild_paused(held);
    };
    // Nothing to unload, build or remove: the atmosphere may rebuild again and no batch is opened.
    if (_pending_order.empty() && _unload_queue.empty() && !leaving) {
        hold(false);
        return;
    }
    hold(true);
    _open_batch();
    // Entry streaming takes precedence over the other two budgets. Otherwise the frame gets the
    // urgent budget while the head chunk is on screen, and the ordinary one when it is not.
    const std::int64_t budget =
        entry_streaming ? STREAM_ENTRY_BUDGET_US : (_head_in_view() ? STREAM_URGENT_BUDGET_US : STREAM_BUDGET_US);
    const std::uint64_t deadline = now_us() + static_cast<std::uint64_t>(budget);
    // The slice is capped by the frame's deadline, so removals cannot claim more than the whole
    // budget, and normally leave time for unloads and builds.
    if (leaving) layer->advance_removals(std::min(deadline, now_us() + static_cast<std::uint64_t>(REMOVAL_SLICE_US)));

    while (!_unload_queue.empty()) {
        // The key is copied because unloading takes it off the queue. The loop depends on that
        // removal to make progress.
        const std::string key = _unload_queue.front();
        const std::uint64_t start = now_us();
        _unload_chunk_by_key(key);
        const auto spent = static_cast<std::int64_t>(now_us() - start);
        note_frame_detail("stream unload", spent);
        _note_unload(key, spent);
        // Returning here skips the release at the end, so the batch stays open and the atmosphere
        // stays paused into the next frame.
        if (now_us() >= deadline) return;  // this frame builds nothing more
    }
    while (!_pending_order.empty()) {
        const std::string key = _pending_order.front();
        // The stage is read before the step, since the step may move the task on or erase it. The
        // time is thus booked on the stage that did the work.
        const int stage = _pending_chunks.at(key).stage;
        const std::uint64_t start = now_us();
        if (!_advance_chunk_step()) break;  // the head is still being read: strict order
        const auto spent = static_cast<std::int64_t>(now_us() - start);
        note_frame_detail(stage_detail_kinds()[static_cast<std::size_t>(stage)], spent);
        _note_step(key, stage, spent);
        // A key missing after the step means the task was attached or dropped, so the chunk's time
        // in the queue ends here.
        if (!_pending_chunks.contains(key)) _note_chunk_left_queue(key);
        if (now_us() >= deadline) break;
    }
    if (layer && now_us() < deadline && layer->has_removals()) layer->advance_removals(deadline);
    // Rebuilds resume and the batch closes once both queues are empty; object removals may still
    // be running and do not hold this back.
    if (_pending_order.empty() && _unload_queue.empty()) {
        hold(false);
        _close_batch();
    }
}

// Tells whether the next chunk to build would fill a visible gap, which earns the frame a larger
// budget.
bool GameMap::_head_in_view() const {
    if (_pending_order.empty()) return false;
    const ChunkCoord& head = _pending_chunks.at(_pending_order.front()).chunk;
    // INT_MIN stands for a player floor not yet known, and then the floor is not tested. Otherwise
    // a head below the player's floor is not urgent, even inside the view.
    if (_player_floor != INT_MIN && head.z < _player_floor) return false;
    const engine::Rect2 chunk_rect{{static_cast<float>(head.x * CHUNK_PIXELS), static_cast<float>(head.y * CHUNK_PIXELS)},
                                   {static_cast<float>(CHUNK_PIXELS), static_cast<float>(CHUNK_PIXELS)}};
    return view_rect().intersects(chunk_rect);
}

engine::Rect2 GameMap::view_rect() const {
    // The inverse of the canvas transform takes the viewport's rectangle back into this node's own
    // coordinates, the space in which chunk rectangles are laid out. Camera movement and zoom are
    // thereby accounted for.
    return get_global_transform_with_canvas().affine_inverse().xform_rect(get_viewport_rect());
}

// --- one stage step of the head ---

bool GameMap::_advance_chunk_step() {
    // Does one bounded piece of work on the front task. True means the queue may go on, including
    // when the task was dropped; false means the head waits for its read, and the caller must stop
    // because later chunks may not overtake it.
    if (_pending_order.empty()) return true;
    const std::string key = _pending_order.front();
    ChunkBuildTask& task = _pending_chunks.at(key);
    const ChunkCoord chunk = task.chunk;
    const Vector2i origin{chunk.x * CHUNK_SIZE, chunk.y * CHUNK_SIZE};
    // Past the build stage the task needs its node. If the handle has gone empty, there is nothing
    // left to finish and the task is dropped.
    if (task.stage > STAGE_BUILD && !task.instance) {
        _drop_task(key);
        return true;
    }
    switch (task.stage) {
        case STAGE_BUILD: {
            // Tested anew on each build step, because the chunk may have stopped being needed, or
            // been built by another path, while its read was in flight.
            const bool wanted = _needed_chunks.contains(key) && !loaded_chunk_scenes.contains(key);
            if (task.job && task.job->id == 0) {  // no worker threads: the read happens here, as its own step
                if (wanted) _collect_read(*task.job);
                task.job.reset();
                if (!wanted) _drop_task(key);
                return true;
            }
            // Not wanted any more: dropped at once; a read still in flight is collected later and cached.
            if (!wanted) {
                _drop_task(key);
                return true;
            }
            // The cache is asked before a read is started, so a chunk read earlier goes straight
            // to building.
            ChunkRecord record = _chunk_cache.get(chunk);
            if (!record) {
                if (!task.job) {
                    task.job = _start_read(chunk);
                    task.waiting = true;
                    return false;
                }
                // Polls instead of waiting, so a slow read costs the frame almost nothing; the
                // task keeps its place at the head.
                if (_pool && !_pool->is_task_completed(task.job->id)) {
                    task.waiting = true;
                    return false;
                }
                record = _collect_read(*task.job);
                task.job.reset();
            }
            task.waiting = false;
            // A finished read without a record means there is no chunk to build here. It is marked
            // void as well as dropped.
            if (!record) {
                _drop_task(key);
                _mark_void(chunk);
                return true;
            }
            task.owned = _build_chunk(chunk.x, chunk.y, chunk.z, record);
            // The non-owning handle and the layer list are taken while the task still owns the
            // node; later stages use them, and the final attach moves the ownership away.
            task.instance = task.owned.get();
            for (engine::TileMapLayer* layer : tile_layers_of(task.owned.get())) task.layers.emplace_back(layer);
            _enter_built_chunk(key, task.owned.get(), chunk);
            task.stage = STAGE_WATER;
            return true;
        }
        case STAGE_WATER:
            // Set even for a chunk without layers, so that the shoreline stage does not run the
            // whole water pass again in one go.
            task.water.computed = true;
            if (task.layers.empty()) {
                task.stage = STAGE_SHORELINE;
                return true;
            }
            // One layer per step, taken from the back. Three layers take four steps: three to work
            // through them and a last one that finds the list empty and moves on. A layer that has
            // gone meanwhile is just popped.
            if (engine::TileMapLayer* layer = task.layers.back().get()) WaterEffects::apply_layer(layer, task.water);
            task.layers.pop_back();
            return true;
        case STAGE_SHORELINE:
            _register_chunk_water_impacts(key, task.instance.get(), origin, chunk.z, task.water);
            task.stage = STAGE_LIGHTS;
            return true;
        case STAGE_LIGHTS:
            _spawn_tile_lights_for_chunk(task.instance.get());
            task.stage = STAGE_ATMOSPHERE;
            return true;
        case STAGE_ATMOSPHERE:
            _register_chunk_atmosphere(key, task.instance.get(), origin, chunk.z);
            task.stage = STAGE_SPRITES;
            return true;
        case STAGE_SPRITES: {
            ChunkNode* node = task.instance.get();
            MapObjectLayer* layer = _object_layer();
            const auto& objects = node->record->objects;
            if (layer && objects && objects->size() >= 3) {
                const int count = static_cast<int>(objects->size());
                // add_objects starts at index task.sprites and returns the index to resume from.
                // With 300 entries and a return of 120, the task stays in this stage and the next
                // step starts at 120.
                task.sprites = layer->add_objects(key, node, chunk.x, chunk.y, chunk.z, *objects, task.sprites,
                                                  now_us() + static_cast<std::uint64_t>(SPRITE_SLICE_US));
                if (task.sprites < count) return true;
                // Falls belong to objects, which did not exist when the shoreline stage ran. The
                // water is registered a second time under the same key so that it includes them.
                if (layer->has_falls(key)) _register_chunk_water_impacts(key, node, origin, chunk.z);
            }
            // Both calls must follow the last object slice, since they work on the objects just
            // placed.
            _reapply_sprite_object_state_for_chunk(chunk.x, chunk.y, chunk.z);  // the server's piles win
            _settle_object_collision_seams(chunk.x, chunk.y, chunk.z);
            task.stage = STAGE_ATTACH;
            return true;
        }
        case STAGE_ATTACH:
        default:
            // The node joins the scene tree last, so the earlier passes work on a detached node
            // and a half-built chunk is never shown. Attaching empties task.owned, so dropping the
            // task afterwards does not destroy the node.
            _attach(task, key);
            _drop_task(key);
            _note_chunk_line(true, key, "stream");
            return true;
    }
}

// Makes a built but still unattached chunk known to the rest of the map. The entry in
// loaded_chunk_scenes has to come first, because _link_column_covers finds the column's chunks by
// walking that table.
void GameMap::_enter_built_chunk(const std::string& key, ChunkNode* node, const ChunkCoord& chunk) {
    loaded_chunk_scenes[key] = LoadedChunk{chunk, node, false};
    _link_column_covers(chunk.x, chunk.y);
    _apply_chunk_visibility(key);
    _refresh_column_below(chunk.x, chunk.y, chunk.z);
    // The zones come read with the record (on the reading thread); a record made elsewhere
    // with only the text has it read when the character first stands in the chunk.
    const engine::Vector2i origin{chunk.x * CHUNK_SIZE, chunk.y * CHUNK_SIZE};
    if (node->record && node->record->location_zone_cells)
        location_zones.set_chunk_cells(key, node->record->location_zone_cells, origin, chunk.z);
    else if (node->record && node->record->location_zones_text)
        location_zones.set_chunk_text(key, node->record->location_zones_text, origin, chunk.z);
    else
        location_zones.set_chunk(key, Value::array(), origin, chunk.z);
    _compute_chunk_collision(chunk.x, chunk.y, chunk.z, node);
}

void GameMap::_link_column_covers(int chunk_x, int chunk_y) {
    // Every floor of the column: a roof above hides the ground under it as an overlay does.
    std::vector<engine::TileMapLayer*> ground;
    // The whole column is gathered again whenever a chunk enters it, since a new floor changes
    // what the floors already loaded have above them. Entries whose node is gone are passed over,
    // as are layers of kinds outside TILE_LAYER_TYPES.
    for (const auto& [key, loaded] : loaded_chunk_scenes) {
        if (loaded.chunk.x != chunk_x || loaded.chunk.y != chunk_y || !loaded.node.get()) continue;
        for (engine::TileMapLayer* layer : tile_layers_of(loaded.node.get()))
            if (const std::string_view kind = base_name(layer->get_name());
                std::find(TILE_LAYER_TYPES.begin(), TILE_LAYER_TYPES.end(), kind) != TILE_LAYER_TYPES.end())
                ground.push_back(layer);
    }
    LayerCover::link(ground, LayerCover::opaque_test(_opaque_tiles));
}

void GameMap::_attach(ChunkBuildTask& task, const std::string& key) {
    _setup_chunks_container();
    // The raw pointer is taken first because the move below leaves task.owned empty, while the
    // timing note still needs the node. Only add_child is timed, and the microseconds are turned
    // into milliseconds.
    ChunkNode* node = task.owned.get();
    if (!node) return;
    const std::uint64_t start = now_us();
    _chunks_container->add_child(std::move(task.owned));
    _note_attach(key, static_cast<double>(now_us() - start) / 1000.0, node);
}

// --- building the node ---

int GameMap::floor_z_index(std::string_view base_name, int z) {
    // Floors are stacked in bands of FLOOR_Z_BAND, and the kind sets the place within the band. A
    // name that is not in TILE_LAYER_TYPES keeps offset 0, the base of its floor.
    int offset = 0;
    for (std::size_t i = 0; i < TILE_LAYER_TYPES.size(); ++i)
        if (TILE_LAYER_TYPES[i] == base_name) offset = LAYER_Z_OFFSET[i];
    return offset + z * FLOOR_Z_BAND;
}

// Turns a record into a detached node: position, metadata, tile layers, draw order and first
// visibility. The caller owns the result and must enter and attach it. The record must not be
// null, as it is dereferenced unchecked.
std::unique_ptr<ChunkNode> GameMap::_build_chunk(int chunk_x, int chunk_y, int chunk_z, const ChunkRecord& data) {
    const ChunkCoord chunk{chunk_x, chunk_y, chunk_z};
    auto node = std::make_unique<ChunkNode>(chunk, data);
    node->set_position({static_cast<float>(chunk_x * CHUNK_PIXELS), static_cast<float>(chunk_y * CHUNK_PIXELS)});
    const DecodedChunk& record = *data;
    // The bytes are copied so that the record, which the chunk cache may also hold, stays
    // unchanged. Optional parts that are absent set no meta at all, and the readers take that as
    // empty.
    if (record.collision) node->set_meta("collision", Value::binary(std::vector<std::uint8_t>(*record.collision)));
    if (record.manual_collision) node->set_meta("manual_collision", list_value(*record.manual_collision));
    // The entries pass through a vector of 64-bit unsigned values, so they reach the meta list in
    // one fixed integer type.
    if (record.cover) node->set_meta("cover", list_value(std::vector<std::uint64_t>(record.cover->begin(), record.cover->end())));
    if (record.floor_transitions) node->set_meta("floor_transitions", list_value(*record.floor_transitions));
    if (record.fog_cells) node->set_meta("fog_cells", list_value(*record.fog_cells));
    if (record.weather_cells) node->set_meta("weather_cells", list_value(*record.weather_cells));
    if (record.objects) node->set_meta("sprite_objects", list_value(*record.objects));

    for (const DecodedLayer& source : record.layers) {
        // Shore layers draw as plain ones until the shoreline pass finds water over a bank.
        auto layer = std::make_unique<ShoreTileLayer>(source.name);
        layer->set_collision_enabled(false);
        layer->set_tile_set(_tile_set);
        layer->set_tile_map_data_from_array(source.data);
        // The overrides are a flat list of triples, so fewer than three numbers hold none.
        if (source.ysort.size() >= 3) layer->set_meta("ysort", list_value(source.ysort));
        node->add_child(std::move(layer));
    }
    for (engine::TileMapLayer* layer : tile_layers_of(node.get())) {
        layer->set_rendering_quadrant_size(TERRAIN_QUADRANT_SIZE);
        layer->set_z_index(floor_z_index(base_name(layer->get_name()), chunk_z));
        // Must run after the cell data is loaded, since an override looks up the tile already
        // standing in its cell.
        _apply_ysort_overrides(layer);
    }
    // A chunk starts hidden when it lies above the highest visible floor or is covered, so it does
    // not flash up on being attached.
    node->set_visible(chunk_z <= _top_visible_floor && !_chunk_covered(chunk_x, chunk_y, chunk_z));
    return node;
}

void GameMap::_apply_ysort_overrides(engine::TileMapLayer* layer) {
    const Value& triples = layer->get_meta("ysort");
    if (!triples.is_array() || !_tile_set) return;
    // Each triple is cell x, cell y and the value handed to alternative_for_y_sort. The bound
    // drops an incomplete tail: with seven numbers, i takes 0 and 3, and the seventh is ignored.
    for (std::size_t i = 0; i + 2 < triples.size(); i += 3) {
        const Vector2i cell{triples[i].get<int>(), triples[i + 1].get<int>()};
        const int source = layer->get_cell_source_id(cell);
        // A negative source id means the cell is empty, so there is no tile to override.
        if (source < 0) continue;
        const Vector2i atlas = layer->get_cell_atlas_coords(cell);
        const int alternative =
            TilesetUtils::alternative_for_y_sort(_tile_set.get(), source, atlas, triples[i + 2].get<int>());
        // Alternative 0 is the plain tile, so the cell is left as it is.
        if (alternative != 0) layer->set_cell(cell, source, atlas, alternative);
    }
}

// Runs the stages of _advance_chunk_step in the same order within a single call, with no budget. A
// new stage has to be added in both places. The task is local and never enters the queue; it
// merely carries the node to _attach.
void GameMap::_finish_chunk(int chunk_x, int chunk_y, int chunk_z, const ChunkRecord& data) {
    const ChunkCoord chunk{chunk_x, chunk_y, chunk_z};
    const std::string key = chunk.key();
    const Vector2i origin{chunk_x * CHUNK_SIZE, chunk_y * CHUNK_SIZE};
    ChunkBuildTask task;
    task.chunk = chunk;
    task.owned = _build_chunk(chunk_x, chunk_y, chunk_z, data);
    ChunkNode* node = task.owned.get();
    _enter_built_chunk(key, node, chunk);
    // Computes the water of all layers at once, where the streamed path spreads it over steps.
    _register_chunk_water(key, node, origin, chunk_z);
    _spawn_tile_lights_for_chunk(node);
    _register_chunk_atmosphere(key, node, origin, chunk_z);
    MapObjectLayer* layer = _object_layer();
    if (layer && data->objects && data->objects->size() >= 3) {
        const int count = static_cast<int>(data->objects->size());
        // UINT64_MAX as the deadline sets no time limit. The loop ends once add_objects returns an
        // index at or past the end of the list.
        for (int next = 0; next < count;)
            next = layer->add_objects(key, node, chunk_x, chunk_y, chunk_z, *data->objects, next, UINT64_MAX);
        if (layer->has_falls(key)) _register_chunk_water_impacts(key, node, origin, chunk_z);
    }
    _reapply_sprite_object_state_for_chunk(chunk_x, chunk_y, chunk_z);
    _settle_object_collision_seams(chunk_x, chunk_y, chunk_z);
    _attach(task, key);
    _note_chunk_line(true, key, "immediate");
}

// Works the build queue down to empty in one call, blocking on reads that the streamed path would
// only poll. Queue order is kept.
void GameMap::_drain_pending_queue() {
    while (!_pending_order.empty()) {
        const std::string key = _pending_order.front();
        ChunkBuildTask& task = _pending_chunks.at(key);
        // Reads ahead only for a chunk that the build stage would really build: still needed, not
        // loaded and not in the cache. Other tasks go directly to the step below.
        if (task.stage == STAGE_BUILD && !_chunk_cache.has(task.chunk) && _needed_chunks.contains(key) &&
            !loaded_chunk_scenes.contains(key)) {
            if (!task.job) task.job = _start_read(task.chunk);
            const ChunkRecord record = _collect_read(*task.job);  // waits for its worker task
            task.job.reset();
            if (!record) {
                _drop_task(key);
                _mark_void(task.chunk);
                continue;
            }
        }
        // A false result would leave the same head in front for ever, so the task is taken out and
        // the loop moves on.
        if (!_advance_chunk_step()) {
            const ChunkCoord chunk = task.chunk;
            _drop_task(key);
            _mark_void(chunk);
        }
    }
}

// --- holes on screen ---

std::vector<std::string> GameMap::unbuilt_chunks_in(const engine::Rect2& rect, int z) {
    std::vector<std::string> holes;
    // Rounding down matters left of and above the origin: an edge half a chunk below zero gives
    // -1, where a plain cast would give 0. The loops include both ends, so a rectangle ending
    // exactly on a chunk border also takes in the next chunk.
    const int x0 = static_cast<int>(std::floor(rect.position.x / CHUNK_PIXELS));
    const int y0 = static_cast<int>(std::floor(rect.position.y / CHUNK_PIXELS));
    const int x1 = static_cast<int>(std::floor(rect.end().x / CHUNK_PIXELS));
    const int y1 = static_cast<int>(std::floor(rect.end().y / CHUNK_PIXELS));
    const int top = std::min(z + FLOORS_ABOVE, _top_visible_floor);
    engine::Node2D* container = _chunks_container.get();
    for (int cz = z; cz <= top; ++cz)
        for (int cx = x0; cx <= x1; ++cx)
            for (int cy = y0; cy <= y1; ++cy) {
                const ChunkCoord chunk{cx, cy, cz};
                // A place without chunk data has nothing to draw and is no hole.
                if (_chunk_at(chunk).empty()) continue;
                const auto it = loaded_chunk_scenes.find(chunk.key());
                ChunkNode* node = it == loaded_chunk_scenes.end() ? nullptr : it->second.node.get();
                // Being in loaded_chunk_scenes is not enough: a streamed chunk is entered there at
                // its first stage but gets its parent at the last. Until then it counts as a hole.
                if (!node || !container || node->get_parent() != container) holes.push_back(chunk.key());
            }
    return holes;
}

// --- the effects ---

MapAtmosphere* GameMap::_ensure_atmosphere() {
    if (MapAtmosphere* existing = _atmosphere.get()) return existing;
    auto* atmosphere = static_cast<MapAtmosphere*>(add_child(std::make_unique<MapAtmosphere>()));
    atmosphere->set_clock_node(_daynight_cycle.get());
    atmosphere->set_top_visible_floor(_top_visible_floor);
    // Streaming announces a pause only when it changes, so an atmosphere created in the middle of
    // one has to be told here.
    if (_atmosphere_held) atmosphere->set_rebuild_paused(true);
    _atmosphere = atmosphere;
    return atmosphere;
}

void GameMap::_register_chunk_atmosphere(const std::string& key, engine::Node* instance, Vector2i origin, int floor_z) {
    if (!instance) return;
    MapAtmosphere* atmosphere = _ensure_atmosphere();
    // The cell lists come from the metadata set by _build_chunk; a node without them, such as the
    // map itself, yields empty lists.
    std::vector<int> fog = ints_of(instance->get_meta("fog_cells"));
    std::vector<int> weather = ints_of(instance->get_meta("weather_cells"));
    std::vector<Vector2i> ground;
    std::vector<Vector2i> covering;
    for (engine::TileMapLayer* layer : tile_layers_of(instance)) {
        const std::string_view kind = base_name(layer->get_name());
        if (kind == "ManualFog") {
            // The layer serves as data, not as a picture: it is hidden, and its used cells join
            // the fog list as triples of x, y and a fixed third value.
            layer->set_visible(false);
            for (const Vector2i cell : layer->get_used_cells()) fog.insert(fog.end(), {cell.x, cell.y, 65});
        } else if (kind == "Ground") {
            for (const Vector2i cell : layer->get_used_cells()) {
                ground.push_back(cell);
                covering.push_back(cell);
            }
        }
    }
    atmosphere->set_chunk(key, floor_z, origin, std::move(fog), std::move(ground), std::move(covering),
                          std::move(weather));
}

void GameMap::_register_chunk_water(const std::string& key, engine::Node* instance, Vector2i origin, int floor_z) {
    _register_chunk_water_impacts(key, instance, origin, floor_z, WaterEffects::apply_instance(instance));
}

void GameMap::_register_chunk_water_impacts(const std::string& key, engine::Node* instance, Vector2i origin,
                                            int floor_z, ChunkWater water) {
    if (!instance) return;
    // Streaming passes in water already computed layer by layer; a value not marked as computed
    // has the whole pass run here.
    if (!water.computed) water = WaterEffects::apply_instance(instance);
    MapObjectLayer* layer = _object_layer();
    water.falls = layer ? layer->falls_for_chunk(key) : std::vector<ObjectFall>{};
    // Names are noted before the shoreline pass, because it may replace a layer's node and empty
    // its handle. A blank entry stands for a handle already empty, which keeps both lists aligned
    // by index.
    std::vector<std::string> names;
    for (const auto& held : water.layers) names.push_back(held ? held->get_name() : std::string());
    WaterShoreline::apply(instance);
    // A plain layer the pass turned into a shore layer is the same layer under its name.
    for (std::size_t i = 0; i < water.layers.size(); ++i)
        if (!water.layers[i] && !names[i].empty())
            water.layers[i] = instance->get_node_as<engine::TileMapLayer>(names[i]);
    WaterImpactFoam* impacts = _water_impacts.get();
    if (!impacts) {
        // The foam node is created with the first chunk that has water layers or falls. Once it
        // exists, chunks without either are passed to it too.
        if (water.layers.empty() && water.falls.empty()) return;
        impacts = static_cast<WaterImpactFoam*>(add_child(std::make_unique<WaterImpactFoam>()));
        _water_impacts = impacts;
    }
    impacts->set_chunk(key, instance, origin, floor_z, water);
}

// --- tile lights ---

std::string GameMap::_tile_light_name(Vector2i cell) {
    // The cell alone makes the name, as in "TileLight_3_-2", so one chunk holds at most one light
    // per cell, whichever layer it comes from.
    return "TileLight_" + std::to_string(cell.x) + "_" + std::to_string(cell.y);
}

void GameMap::_spawn_tile_lights_for_chunk(ChunkNode* instance) {
    if (!instance) return;
    for (engine::TileMapLayer* layer : tile_layers_of(instance)) {
        const auto& tile_set = layer->get_tile_set();
        // Without the energy data layer no tile in this set can give light, so its cells need not
        // be visited.
        if (!tile_set || !tile_set->has_custom_data_layer_by_name(TilesetUtils::TILE_LIGHT_ENERGY_CUSTOM_DATA)) continue;
        for (const Vector2i cell : layer->get_used_cells())
            if (tile_set->has_source(layer->get_cell_source_id(cell))) _spawn_tile_light(instance, layer, cell);
    }
}

void GameMap::_spawn_tile_light(ChunkNode* instance, engine::TileMapLayer* layer, Vector2i cell) {
    engine::TileData* data = layer->get_cell_tile_data(cell);
    // Zero or negative energy means the tile is not a light.
    if (!data || TilesetUtils::get_tile_light_energy(data) <= 0.0f) return;
    // The tile the placement derives from draws unaffected by the lights; the warm-up
    // normally did this already, so streaming does not write to the shared tileset.
    engine::TileSet* tile_set = layer->get_tile_set().get();
    const int source = layer->get_cell_source_id(cell);
    const Vector2i atlas = layer->get_cell_atlas_coords(cell);
    if (engine::TileData* authored = TilesetUtils::runtime_source_tile(tile_set, source, atlas, data)) {
        const auto emitter = TileLight::emitter_material();
        // The material is compared first, so tiles that share an authored tile write to the
        // tileset once. The runtime tile is then refreshed from it, and the light below reads the
        // refreshed data.
        if (authored->get_material() != emitter) authored->set_material(emitter);
        data = TilesetUtils::refresh_runtime_tile(tile_set, source, atlas, data);
    }
    const std::string name = _tile_light_name(cell);
    // An earlier light for the same cell is freed before the new one is added, so registering
    // again does not stack lights. With lights on two layers at one cell, the later layer wins.
    if (engine::Node* old = instance->get_node(name)) old->free();
    auto light = std::make_unique<TileLight>(name);
    // Reverses floor_z_index. Adding 5 keeps a layer whose offset is as low as -5 on its own floor
    // instead of the one below.
    light->set_floor(ChunkCoord::floor_div(layer->get_z_index() + 5, FLOOR_Z_BAND));
    // The centre of the tile relative to the chunk: cell 2 lies two and a half tiles from the
    // chunk's edge.
    light->set_position({static_cast<float>(cell.x * TILE_SIZE_PX + TILE_SIZE_PX / 2),
                         static_cast<float>(cell.y * TILE_SIZE_PX + TILE_SIZE_PX / 2)});
    light->configure(TilesetUtils::get_tile_light_color(data), TilesetUtils::get_tile_light_energy(data),
                     TilesetUtils::get_tile_light_scale(data), TilesetUtils::get_tile_light_flicker(data));
    instance->add_child(std::move(light));
}

// --- static layers of the map's own scene ---

void GameMap::_ready() {
    AtmosphereNoise::prepare();  // made aside while the first chunks are read
    if (engine::Node* objects = get_node("WorldObjects")) objects->free();
    // The cycle node is looked for beside the map, then one level higher. It may be missing from
    // both places.
    engine::Node* cycle = get_node("../DayNightCycle");
    if (!cycle) cycle = get_node("../../DayNightCycle");
    _daynight_cycle = cycle;
    bool has_static = false;
    for (engine::TileMapLayer* layer : tile_layers_of(this)) {
        const std::string_view kind = base_name(layer->get_name());
        if (std::find(TILE_LAYER_TYPES.begin(), TILE_LAYER_TYPES.end(), kind) == TILE_LAYER_TYPES.end()) continue;
        layer->set_z_index(floor_z_index(kind, 0));
        // The first Ground layer with a tile set supplies it for built chunks, unless one is
        // already set.
        if (kind == "Ground" && !_tile_set && layer->get_tile_set()) _tile_set = layer->get_tile_set();
        has_static = true;
    }
    if (!has_static) return;
    // The scene's own layers are registered like a chunk at the origin on floor 0, under reserved
    // keys. _clear_static_layers_once relies on these to take them out again.
    _register_chunk_atmosphere("legacy", this, {0, 0}, 0);
    _register_chunk_water("legacy:0", this, {0, 0}, 0);
}

// The flag makes later calls return at once. Effects are withdrawn along with the tiles, or fog
// and foam would remain over emptied ground. The layer nodes stay.
void GameMap::_clear_static_layers_once() {
    if (_static_layers_cleared) return;
    _static_layers_cleared = true;
    if (MapAtmosphere* atmosphere = _atmosphere.get()) atmosphere->remove_chunk("legacy");
    if (WaterImpactFoam* impacts = _water_impacts.get()) impacts->clear_legacy();
    for (engine::TileMapLayer* layer : tile_layers_of(this)) layer->clear();
}

// Clears zones, effects and the tile layers directly under the map. Layers with "_Z" in their name
// are freed, while the scene's own are just emptied and stay usable.
void GameMap::clear_chunks() {
    location_zones.clear();
    std::vector<engine::Node*> doomed;
    for (engine::TileMapLayer* layer : tile_layers_of(this)) {
        const std::string_view kind = base_name(layer->get_name());
        if (std::find(TILE_LAYER_TYPES.begin(), TILE_LAYER_TYPES.end(), kind) != TILE_LAYER_TYPES.end()) {
            layer->clear();
        }
        if (layer->get_name().find("_Z") != std::string::npos) doomed.push_back(layer);
    }
    for (engine::Node* node : doomed) node->free();
    if (MapAtmosphere* atmosphere = _atmosphere.get()) atmosphere->clear();
    if (WaterImpactFoam* impacts = _water_impacts.get()) impacts->clear();
}

}  // namespace game
