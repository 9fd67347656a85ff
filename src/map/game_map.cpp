// The window of chunks, the build queue and its order, the record reads and their
// hand-off to the main thread, the record cache, tear-down and the map change.

#include "src/map/game_map.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/tile/TileMapLayer.h"
#include "engine/tile/TileSet.h"
#include "src/map/map_atmosphere.h"
#include "src/map/water_impact_foam.h"
#include "src/stores/collision_service.h"
#include "src/core/log.h"
#include "src/world/sprite_object_db.h"
#include "src/world/tileset_utils.h"
#include "src/world/world_assets.h"

namespace game {

using engine::Value;
using engine::Vector2i;

namespace {

// With 32-cell chunks and a margin of 8, local cells 0 to 7 give -1, 24 to 31 give 1, and 8 to 23
// give 0.
int reach_of(int local) {
    if (local < GameMap::PREFETCH_MARGIN) return -1;
    if (local >= GameMap::CHUNK_SIZE - GameMap::PREFETCH_MARGIN) return 1;
    return 0;
}

}  // namespace

GameMap::GameMap() : engine::Node2D(std::string(NODE_NAME)) {
    // Each worker task takes its own copy of this reader in _start_read, so replacing it affects
    // later reads only.
    chunk_reader = [](const ChunkRecordRef& at, const OpaqueTileSet& opaque) { return MapChunk::read(at, opaque); };
    maps_root = (engine::Paths::data_root() / "data" / "maps").string();
    set_y_sort_enabled(true);
    set_process(true);
}

GameMap::~GameMap() {
    // Every worker task is waited for once, even when the map never entered a tree.
    for (auto& [key, task] : _pending_chunks)
        if (task.job && task.job->id && _pool) _pool->wait_for_task(task.job->id);
    for (auto& job : _stray_reads)
        if (job->id && _pool) _pool->wait_for_task(job->id);
}

// --- choosing the map ---

void GameMap::set_map_by_name(std::string_view map_name) {
    if (map_name.empty()) return;
    current_map_dir = std::string(map_name);
    _prime_tileset();
}

void GameMap::set_map(int map_id) {
    std::string dir;
    for (const MapDir& known : MAP_DIRS)
        if (known.id == map_id) dir = std::string(known.dir);
    if (dir.empty()) {
        dir = std::string(MAP_DIRS[0].dir);
        if (Log* log = Log::get()) log->warn("map_name_unknown", {{"map_id", map_id}, {"guessed", dir}});
    }
    current_map_dir = dir;
    if (Log* log = Log::get()) log->debug("map", "map_set", {{"map", dir}, {"map_id", map_id}});
    _prime_tileset();
}

void GameMap::set_tile_set(std::shared_ptr<engine::TileSet> tile_set) {
    _tile_set = std::move(tile_set);
    // Makes the next set_map or set_map_by_name prime again. Chunks already built are not touched
    // here.
    _tileset_primed = false;
}

void GameMap::set_opaque_tiles(OpaqueTileSet tiles) {
    if (_reads_begun) return;  // reads share the set without a lock: it never changes once they start
    _opaque_tiles = std::make_shared<const OpaqueTileSet>(std::move(tiles));
}

void GameMap::_prime_tileset() {
    if (_tileset_primed) return;
    // Set before loading, so a tileset that could not be found is not looked for again until
    // set_tile_set clears the flag.
    _tileset_primed = true;
    // Pictures and tile materials must be complete before the first chunk is drawn (writing
    // them later rebuilds every loaded layer), so what is left of the warm-up is done at once;
    // without the warm-up the packaged tileset is loaded here.
    if (!_tile_set) {
        engine::SceneTree* tree = engine::SceneTree::current();
        if (auto* assets = tree ? dynamic_cast<WorldAssets*>(tree->get_autoload(WorldAssets::NODE_NAME)) : nullptr) {
            assets->finish_now();
            _tile_set = assets->tile_set();
        }
        if (!_tile_set) _tile_set = TilesetUtils::get_master_tileset();
    }
    if (!_tile_set) {
        if (Log* log = Log::get()) log->warn_once("tileset_missing", "tileset_missing", {{"path", TilesetUtils::MASTER_TILESET_FILE}});
        return;
    }
    if (_reads_begun || !_opaque_tiles->empty()) return;  // a set handed over stays
    _opaque_tiles = std::make_shared<const OpaqueTileSet>(TilesetUtils::opaque_tiles(*_tile_set));
}

std::string GameMap::_map_folder() const { return MapChunk::map_folder(maps_root, current_map_dir); }

// --- lookups ---

ChunkRecordRef GameMap::_chunk_at(const ChunkCoord& chunk) {
    // The index is built on first use and again whenever current_map_dir differs from the map it
    // was built for. A chunk absent from it yields an empty reference, which the loading paths
    // turn into a void chunk.
    if (!_chunk_files_built || current_map_dir != _chunk_files_map) {
        const std::string folder = _map_folder();
        _chunk_files = folder.empty() ? MapIndex{} : MapChunk::map_index(folder);
        _chunk_files_map = current_map_dir;
        _chunk_files_built = true;
    }
    const auto it = _chunk_files.find(chunk);
    return it == _chunk_files.end() ? ChunkRecordRef{} : it->second;
}

ChunkNode* GameMap::_chunk_instance_for(int x, int y, int z) const {
    // Null has two meanings here: the chunk is not loaded, or it is loaded as void and has no
    // node.
    const auto it = loaded_chunk_scenes.find(ChunkCoord::of_cell(x, y, z).key());
    return it == loaded_chunk_scenes.end() ? nullptr : it->second.node.get();
}

Vector2i GameMap::_chunk_local_cell(int wx, int wy) {
    const ChunkCoord chunk = ChunkCoord::of_cell(wx, wy, 0);
    return {wx - CHUNK_SIZE * chunk.x, wy - CHUNK_SIZE * chunk.y};
}

MapObjectLayer* GameMap::_object_layer() const { return dynamic_cast<MapObjectLayer*>(sprite_objects.get()); }

CollisionService* GameMap::_collision() const {
    // Inside a tree only that tree's own autoload counts, and null comes back if it is absent;
    // get() serves only a map outside a tree.
    if (engine::SceneTree* tree = get_tree())
        return dynamic_cast<CollisionService*>(tree->get_autoload(CollisionService::NODE_NAME));
    return CollisionService::get();
}

SpriteObjectDB* GameMap::_object_db() const {
    engine::SceneTree* tree = get_tree() ? get_tree() : engine::SceneTree::current();
    return tree ? dynamic_cast<SpriteObjectDB*>(tree->get_autoload(SpriteObjectDB::NODE_NAME)) : nullptr;
}

void GameMap::_setup_chunks_container() {
    if (_chunks_container) return;
    auto container = std::make_unique<engine::Node2D>(std::string(CHUNKS_CONTAINER));
    container->set_y_sort_enabled(true);
    _chunks_container = static_cast<engine::Node2D*>(add_child(std::move(container)));
    set_y_sort_enabled(true);
}

int GameMap::chunk_priority(const ChunkCoord& chunk, Vector2i center, int center_z) {
    const int ox = chunk.x * CHUNK_SIZE;
    const int oy = chunk.y * CHUNK_SIZE;
    // Distance in cells from the centre to the chunk's nearest edge, 0 inside it. From cell (40,
    // 10), chunk (2, 0) spans x 64 to 95, so dx is 24 and dy is 0. Rows count double below, so
    // chunk (1, 1), 22 rows away, scores 44 and comes later.
    const int dx = std::max({0, ox - center.x, center.x - (ox + CHUNK_SIZE - 1)});
    const int dy = std::max({0, oy - center.y, center.y - (oy + CHUNK_SIZE - 1)});
    int distance = std::max(dx, 2 * dy);
    const int dz = chunk.z - center_z;
    int rank = dz;
    if (dz < 0) {
        rank = FLOORS_ABOVE - dz;
        distance += CHUNK_SIZE;  // a floor below shows only through gaps: one chunk further off
    }
    // Within the window rank runs from 0 to 8, below 16, so it only breaks ties between equal
    // distances. The centre's own chunk scores 0, the one above it 1, and the one directly below
    // (0 + 32) * 16 + 5 = 517.
    return distance * 16 + rank;
}

// --- the window ---

void GameMap::load_visible_chunks(int center_x, int center_y, int center_z, int view_radius, bool immediate) {
    _setup_chunks_container();
    _clear_static_layers_once();
    // Leaves before the window is stored, so the first call after a map is chosen still sees a
    // changed window.
    if (current_map_dir.empty()) return;
    if (immediate) _drain_pending_queue();

    const ChunkCoord pc = ChunkCoord::of_cell(center_x, center_y, center_z);
    const Vector2i local = _chunk_local_cell(center_x, center_y);
    const Vector2i reach{reach_of(local.x), reach_of(local.y)};
    const int r = view_radius;
    // Most steps change neither the chunk, the floor, the edge reach nor the radius, and then the
    // whole window pass is skipped. An immediate call runs it regardless and loads within the call
    // instead of queueing.
    const bool same = pc == _window && reach == _window_reach && r == _window_radius;
    if (immediate || !same) {
        _window = pc;
        _window_reach = reach;
        _window_radius = r;
        _note_window_line(immediate, {center_x, center_y});

        std::vector<ChunkCoord> needed;
        _needed_chunks.clear();
        // Reach widens only the side the character is close to. With radius 1, local x 28 and
        // local y 16, columns pc.x - 1 to pc.x + 2 and three rows are needed on nine floors: 4 * 3
        // * 9 = 108 chunks.
        for (int cz = center_z - FLOORS_BELOW; cz <= center_z + FLOORS_ABOVE; ++cz)
            for (int cx = pc.x - r + std::min(reach.x, 0); cx <= pc.x + r + std::max(reach.x, 0); ++cx)
                for (int cy = pc.y - r + std::min(reach.y, 0); cy <= pc.y + r + std::max(reach.y, 0); ++cy) {
                    needed.push_back({cx, cy, cz});
                    _needed_chunks.insert(needed.back().key());
                }

        // Reach adds at most one chunk to the radius and KEEP_MARGIN is one, so each needed chunk
        // lies inside the keep box. With a smaller margin a prefetched chunk could be wanted and
        // queued for unloading at once. The margin also stops pacing across a border from
        // reloading the same chunks.
        const int keep = r + KEEP_MARGIN;
        const auto in_keep_box = [&](const ChunkCoord& c) {
            return std::abs(c.x - pc.x) <= keep && std::abs(c.y - pc.y) <= keep && c.z >= center_z - FLOORS_BELOW &&
                   c.z <= center_z + FLOORS_ABOVE;
        };
        // Chunks waiting to be unloaded are spared when the character has come back near them, and
        // keys no longer loaded are dropped.
        std::erase_if(_unload_queue, [&](const std::string& key) {
            const auto it = loaded_chunk_scenes.find(key);
            return it == loaded_chunk_scenes.end() || in_keep_box(it->second.chunk);
        });
        for (const auto& [key, loaded] : loaded_chunk_scenes) {
            if (in_keep_box(loaded.chunk) || _pending_chunks.contains(key)) continue;
            if (std::find(_unload_queue.begin(), _unload_queue.end(), key) == _unload_queue.end())
                _unload_queue.push_back(key);
        }
        if (immediate) {
            while (!_unload_queue.empty()) _unload_chunk_by_key(_unload_queue.front());
        }
        for (const ChunkCoord& chunk : needed) {
            const std::string key = chunk.key();
            if (loaded_chunk_scenes.contains(key) || _pending_chunks.contains(key)) continue;
            if (immediate) _load_chunk(chunk.x, chunk.y, chunk.z);
            else _request_chunk(chunk);
        }
        // Distances are taken from the cell at this moment; steps that leave the window unchanged
        // do not sort the queue again.
        if (!immediate) _reorder_queue({center_x, center_y}, center_z);
    }
    // Runs on each call that has a map, because the position can change zones without changing the
    // window.
    location_zones.update_position({center_x, center_y}, center_z);
}

void GameMap::_request_chunk(const ChunkCoord& chunk) {
    // A chunk without a record needs no build stages, so it is settled here and never enters the
    // queue.
    if (_chunk_at(chunk).empty()) {
        _mark_void(chunk);
        return;
    }
    const std::string key = chunk.key();
    ChunkBuildTask task;
    task.chunk = chunk;
    // A cached record needs no read, so job stays null and the build can take the record from the
    // cache.
    if (!_chunk_cache.has(chunk)) task.job = _start_read(chunk);
    // The map and the order list must hold the same keys. The caller has checked that this key is
    // not pending: emplace would ignore a duplicate while the list still gained a second entry.
    _pending_chunks.emplace(key, std::move(task));
    _pending_order.push_back(key);
}

void GameMap::_mark_void(const ChunkCoord& chunk) {
    if (CollisionService* collision = _collision()) collision->block_chunk(chunk.x, chunk.y, chunk.z);
    // The entry without a node marks the chunk as dealt with, so later window passes do not
    // request it again.
    loaded_chunk_scenes[chunk.key()] = LoadedChunk{chunk, {}, true};
    _apply_chunk_visibility(chunk.key());
}

void GameMap::_reorder_queue(Vector2i center, int center_z) {
    if (_pending_order.empty()) return;
    auto first = _pending_order.begin();
    const auto head = _pending_chunks.find(*first);
    if (head != _pending_chunks.end() && head->second.stage > STAGE_BUILD) ++first;  // a half-built head keeps its place
    std::vector<std::pair<int, std::string>> ranked;
    ranked.reserve(static_cast<std::size_t>(_pending_order.end() - first));
    // Keys are moved out of their slots and written back sorted below. Each one must have a task,
    // since at() throws otherwise.
    for (auto it = first; it != _pending_order.end(); ++it)
        ranked.emplace_back(chunk_priority(_pending_chunks.at(*it).chunk, center, center_z), std::move(*it));
    // Stable, so chunks of equal priority keep the order they already had.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [priority, key] : ranked) *first++ = std::move(key);
}

// --- reads and their hand-off ---

std::unique_ptr<GameMap::ChunkReadJob> GameMap::_start_read(const ChunkCoord& chunk) {
    auto job = std::make_unique<ChunkReadJob>();
    job->chunk = chunk;
    job->at = _chunk_at(chunk);
    job->opaque = _opaque_tiles;
    _reads_begun = true;
    // Without worker threads id stays 0, and the read is done later, inside _collect_read.
    if (read_off_thread) {
        if (!_pool) _pool = std::make_unique<engine::WorkerPool>(READ_THREADS);
        // The task writes its own job's slot and reads only what it captured here.
        job->id = _pool->add_task([data = job->data, at = job->at, opaque = job->opaque, reader = chunk_reader] {
            *data = reader(at, *opaque);
        });
        ++_reads_started;
    }
    return job;
}

ChunkRecord GameMap::_collect_read(ChunkReadJob& job) {
    if (job.id) {
        if (_pool) _pool->wait_for_task(job.id);
        // A zero id marks the task as waited for, so the destructor and _exit_tree do not wait for
        // it again.
        job.id = 0;
        ++_reads_collected;
    } else {
        const std::uint64_t start = engine::Clock::ticks_usec();
        *job.data = chunk_reader(job.at, *job.opaque);
        note_frame_detail("chunk read", static_cast<std::int64_t>(engine::Clock::ticks_usec() - start));
    }
    ChunkRecord record;
    // A failed read leaves record null, and that null is both handed to the cache and returned.
    if (job.data->has_value()) record = std::make_shared<const DecodedChunk>(std::move(**job.data));
    job.data->reset();
    _chunk_cache.put(job.chunk, record);
    return record;
}

void GameMap::_collect_finished_strays() {
    // Going down from the end, an erase shifts only entries already visited, so none is skipped.
    for (std::size_t i = _stray_reads.size(); i-- > 0;) {  // newest first
        ChunkReadJob& job = *_stray_reads[i];
        if (!_pool || _pool->is_task_completed(job.id)) {
            _collect_read(job);
            _stray_reads.erase(_stray_reads.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void GameMap::_drop_task(const std::string& key) {
    const auto it = _pending_chunks.find(key);
    if (it == _pending_chunks.end()) return;
    // A read already given to a worker is not cancelled. Its job moves to the strays, and its
    // record still reaches the cache once collected. A job with id 0 has no task behind it and
    // goes with the entry.
    if (it->second.job && it->second.job->id) _stray_reads.push_back(std::move(it->second.job));
    _pending_chunks.erase(it);  // a built node never attached goes with its task
    const auto place = std::find(_pending_order.begin(), _pending_order.end(), key);
    if (place != _pending_order.end()) _pending_order.erase(place);
}

// --- loading at once ---

void GameMap::_load_chunk(int chunk_x, int chunk_y, int chunk_z) {
    const ChunkCoord chunk{chunk_x, chunk_y, chunk_z};
    ChunkRecord record = _chunk_cache.get(chunk);
    // The immediate path reads on the main thread even when read_off_thread is set, since the
    // chunk must stand when the call returns. No place in the index and a failed read both end as
    // a void chunk.
    if (!record) {
        const ChunkRecordRef at = _chunk_at(chunk);
        if (!at.empty()) {
            _reads_begun = true;
            const std::uint64_t start = engine::Clock::ticks_usec();
            std::optional<DecodedChunk> decoded = chunk_reader(at, *_opaque_tiles);
            note_frame_detail("chunk read", static_cast<std::int64_t>(engine::Clock::ticks_usec() - start));
            if (decoded) record = std::make_shared<const DecodedChunk>(std::move(*decoded));
            _chunk_cache.put(chunk, record);
        }
    }
    if (!record) {
        _mark_void(chunk);
        return;
    }
    _finish_chunk(chunk_x, chunk_y, chunk_z, record);
}

// --- tear-down ---

void GameMap::_unload_chunk_by_key(const std::string& key) {
    _drop_task(key);
    std::erase(_unload_queue, key);
    location_zones.remove_chunk(key);
    if (MapObjectLayer* layer = _object_layer()) layer->remove_chunk(key);
    const auto it = loaded_chunk_scenes.find(key);
    if (it == loaded_chunk_scenes.end()) return;
    // Copied out because the erase further down destroys the entry, while the column refresh and
    // the debug line still need these values.
    const ChunkCoord chunk = it->second.chunk;
    const bool was_void = it->second.is_void;
    if (MapAtmosphere* atmosphere = _atmosphere.get()) atmosphere->remove_chunk(key);
    if (WaterImpactFoam* impacts = _water_impacts.get()) impacts->remove_chunk(key);
    if (CollisionService* collision = _collision()) collision->clear_chunk(chunk.x, chunk.y, chunk.z);
    if (ChunkNode* node = it->second.node.get()) node->queue_free();  // detached and freed at the end of the frame
    loaded_chunk_scenes.erase(it);
    _refresh_column_below(chunk.x, chunk.y, chunk.z);
    _note_chunk_line(false, key, was_void ? "void" : "built");
}

void GameMap::unload_all_chunks() {
    if (MapObjectLayer* layer = _object_layer()) layer->clear();
    _drain_pending_queue();
    _unload_queue.clear();
    _needed_chunks.clear();
    _chunk_cache.clear();
    location_zones.clear();
    // The keys are copied first because _unload_chunk_by_key erases from loaded_chunk_scenes,
    // which would invalidate an iterator walking it.
    std::vector<std::string> keys;
    keys.reserve(loaded_chunk_scenes.size());
    for (const auto& [key, loaded] : loaded_chunk_scenes) keys.push_back(key);
    for (const std::string& key : keys) _unload_chunk_by_key(key);
    loaded_chunk_scenes.clear();
    if (MapAtmosphere* atmosphere = _atmosphere.get()) atmosphere->clear();
    if (WaterImpactFoam* impacts = _water_impacts.get()) impacts->clear();
}

void GameMap::_exit_tree() {
    // Pending reads are waited for and counted, but their records are thrown away with the tasks.
    // Strays go through _collect_read instead, which counts them and caches what they decoded.
    for (auto& [key, task] : _pending_chunks) {
        task.owned.reset();
        if (task.job && task.job->id && _pool) _pool->wait_for_task(task.job->id);
        if (task.job && task.job->id) ++_reads_collected;
    }
    _pending_chunks.clear();
    _pending_order.clear();
    for (auto& job : _stray_reads)
        if (job->id) _collect_read(*job);
    _stray_reads.clear();
    // The atmosphere is a separate node that may outlive this exit, so a pause still held is
    // released here. Otherwise its rebuilds would stay paused with no map streaming to resume
    // them.
    if (_atmosphere_held) {
        if (MapAtmosphere* atmosphere = _atmosphere.get()) atmosphere->set_rebuild_paused(false);
        _atmosphere_held = false;
    }
}

}  // namespace game
