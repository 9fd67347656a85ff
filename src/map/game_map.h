#pragma once
// The streamed tile world. Around the local character's cell it keeps a window of
// chunks on nine floors, reads their records on worker threads, builds them a stage
// at a time under a per-frame time budget, tears down what leaves a wider keep box,
// decides which floors may draw, fills the collision service and books the client's
// per-frame costs. Main thread only, except the record reads.
//
// Implementation by stage: game_map.cpp (window, queue, reads, cache, tear-down,
// map change), game_map_build.cpp (the per-frame build stages), game_map_floors.cpp
// (draw bands and floor visibility), game_map_collision.cpp, game_map_frame_cost.cpp
// and game_map_diagnostics.cpp (cost tally and debug lines).

#include <array>
#include <climits>
#include <map>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Rect2.h"
#include "engine/core/Vector2i.h"
#include "engine/core/WorkerPool.h"
#include "engine/render/Node2D.h"
#include "src/map/chunk_water.h"
#include "src/map/game_map_cache.h"
#include "src/map/game_map_chunk_node.h"
#include "src/map/game_map_object_layer.h"
#include "src/map/location_zones.h"
#include "src/map/map_atmosphere.h"
#include "src/map/water_impact_foam.h"
#include "src/world/chunk_coord.h"
#include "src/world/map_chunk.h"

namespace engine {
class TileMapLayer;
class TileSet;
}  // namespace engine

namespace game {

class CollisionService;
class SpriteObjectDB;
class SpriteObjectLayer;
struct SpriteObjectHit;

class GameMap : public engine::Node2D {
public:
    static constexpr std::string_view NODE_NAME = "GameMap";
    static constexpr std::string_view CHUNKS_CONTAINER = "ChunkScenes";

    // --- the window ---
    static constexpr int CHUNK_SIZE = 32;
    static constexpr int TILE_SIZE_PX = 32;
    static constexpr int CHUNK_PIXELS = CHUNK_SIZE * TILE_SIZE_PX;
    static constexpr int FLOORS_BELOW = 4;
    static constexpr int FLOORS_ABOVE = 4;
    static constexpr int PREFETCH_MARGIN = 8;
    static constexpr int KEEP_MARGIN = 1;
    static constexpr std::size_t CHUNK_CACHE_LIMIT = 64;
    static constexpr unsigned READ_THREADS = 2;
    // Maps chosen by number: 1, 2, 3, and 8 the main map.
    struct MapDir {
        int id;
        std::string_view dir;
    };
    static constexpr std::array<MapDir, 4> MAP_DIRS = {
        MapDir{1, "radezedore"}, MapDir{2, "olimp"}, MapDir{3, "bigdungeon"}, MapDir{8, "quelmark-world"}};

    // --- build stages and budgets ---
    enum Stage : int {
        STAGE_BUILD = 0,
        STAGE_WATER,
        STAGE_SHORELINE,
        STAGE_LIGHTS,
        STAGE_ATMOSPHERE,
        STAGE_SPRITES,
        STAGE_ATTACH,
    };
    static constexpr std::array<std::string_view, 7> STAGE_NAMES = {"BUILD",      "WATER",   "SHORELINE", "LIGHTS",
                                                                    "ATMOSPHERE", "SPRITES", "ATTACH"};
    static constexpr std::int64_t STREAM_BUDGET_US = 1500;
    static constexpr std::int64_t STREAM_URGENT_BUDGET_US = 6000;
    // Under the entry's cover: a frame's building leaves room for its drawing within 24 ms.
    static constexpr std::int64_t STREAM_ENTRY_BUDGET_US = 8000;
    static constexpr std::int64_t REMOVAL_SLICE_US = 500;
    static constexpr std::int64_t SPRITE_SLICE_US = 500;
    static constexpr int TERRAIN_QUADRANT_SIZE = 8;

    // --- floors and draw bands ---
    static constexpr int FLOOR_Z_BAND = 100;
    static constexpr std::array<std::string_view, 5> TILE_LAYER_TYPES = {"Ground", "GroundOverlay", "GroundOverlay2",
                                                                         "GroundOverlay3", "GroundOverlay4"};
    static constexpr std::array<int, 5> LAYER_Z_OFFSET = {-5, -4, -3, -2, -1};  // by TILE_LAYER_TYPES
    static constexpr std::array<engine::Vector2i, 5> OCCLUSION_PROBES = {
        engine::Vector2i{0, 0}, engine::Vector2i{1, 0}, engine::Vector2i{-1, 0}, engine::Vector2i{0, 1},
        engine::Vector2i{0, -1}};
    static constexpr int COVER_WORDS = 16;
    using CoverWords = std::array<std::uint64_t, COVER_WORDS>;

    // --- frame costs ---
    static constexpr double SLOW_FRAME_MS = 20.0;
    static constexpr double FRAME_SUMMARY_SECONDS = 5.0;
    static constexpr std::int64_t FRAME_REPORT_US = 6000;
    static constexpr int DRAW_WATCH_FRAMES = 6;

    // Decodes one record; runs on a worker thread and must touch nothing else.
    using ChunkReader = std::function<std::optional<DecodedChunk>(const ChunkRecordRef&, const OpaqueTileSet&)>;
    using FrameCostObserver = std::function<void(std::string_view kind, std::int64_t spent_us, bool nested)>;

    // One record read. With worker threads `id` names the task that writes `data`
    // and nothing else; without, `at` and `opaque` are read on the main thread.
    struct ChunkReadJob {
        ChunkCoord chunk;
        std::shared_ptr<std::optional<DecodedChunk>> data = std::make_shared<std::optional<DecodedChunk>>();
        engine::WorkerPool::TaskId id = 0;  // 0: no worker task
        ChunkRecordRef at;
        std::shared_ptr<const OpaqueTileSet> opaque;
    };

    // One chunk on its way into the scene.
    struct ChunkBuildTask {
        ChunkCoord chunk;
        std::unique_ptr<ChunkReadJob> job;  // null: cached at request time, or collected
        int stage = STAGE_BUILD;
        std::unique_ptr<ChunkNode> owned;  // the built node until it is attached
        engine::ObjectRef<ChunkNode> instance;
        bool waiting = false;
        ChunkWater water;
        std::vector<engine::ObjectRef<engine::TileMapLayer>> layers;  // still to receive water materials
        int sprites = 0;                                              // next object value to place
    };

    // An entry of `loaded_chunk_scenes`: the node (null reference for a void chunk).
    struct LoadedChunk {
        ChunkCoord chunk;
        engine::ObjectRef<ChunkNode> node;
        bool is_void = false;
    };

    GameMap();
    ~GameMap() override;

    // --- choosing the map ---
    void set_map_by_name(std::string_view map_name);
    void set_map(int map_id);
    // Hands the master tileset over (the world-asset warm-up normally does); the opaque
    // tiles are taken from it at the next priming. Before the first chunk only.
    void set_tile_set(std::shared_ptr<engine::TileSet> tile_set);
    [[nodiscard]] const std::shared_ptr<engine::TileSet>& get_tile_set() const { return _tile_set; }
    // The opaque-tile set handed to every read; fixed once the first read started.
    void set_opaque_tiles(OpaqueTileSet tiles);
    [[nodiscard]] const OpaqueTileSet& opaque_tiles() const { return *_opaque_tiles; }

    // --- the window and the queue ---
    void load_visible_chunks(int center_x, int center_y, int center_z, int view_radius = 1, bool immediate = false);
    void unload_all_chunks();
    [[nodiscard]] int streaming_backlog() const {
        return static_cast<int>(_pending_order.size() + _unload_queue.size());
    }
    void _load_chunk(int chunk_x, int chunk_y, int chunk_z);
    [[nodiscard]] ChunkRecordRef _chunk_at(const ChunkCoord& chunk);
    [[nodiscard]] ChunkNode* _chunk_instance_for(int x, int y, int z) const;
    [[nodiscard]] static engine::Vector2i _chunk_local_cell(int wx, int wy);
    void _setup_chunks_container();
    [[nodiscard]] static int chunk_priority(const ChunkCoord& chunk, engine::Vector2i center, int center_z);
    void _unload_chunk_by_key(const std::string& key);

    // --- the per-frame pipeline ---
    virtual void _advance_chunk_streaming();
    virtual bool _advance_chunk_step();
    [[nodiscard]] std::unique_ptr<ChunkNode> _build_chunk(int chunk_x, int chunk_y, int chunk_z, const ChunkRecord& data);
    void _finish_chunk(int chunk_x, int chunk_y, int chunk_z, const ChunkRecord& data);
    void _drain_pending_queue();
    // The screen in the map's coordinates.
    [[nodiscard]] virtual engine::Rect2 view_rect() const;
    [[nodiscard]] std::vector<std::string> unbuilt_chunks_in(const engine::Rect2& rect, int z);
    // `instance`: a chunk node, or the map node itself for its static layers.
    void _register_chunk_atmosphere(const std::string& key, engine::Node* instance, engine::Vector2i origin, int floor_z);
    void _register_chunk_water(const std::string& key, engine::Node* instance, engine::Vector2i origin, int floor_z);
    void _register_chunk_water_impacts(const std::string& key, engine::Node* instance, engine::Vector2i origin,
                                       int floor_z, ChunkWater water = {});
    void clear_chunks();
    void _spawn_tile_lights_for_chunk(ChunkNode* instance);
    void _spawn_tile_light(ChunkNode* instance, engine::TileMapLayer* layer, engine::Vector2i cell);
    [[nodiscard]] static std::string _tile_light_name(engine::Vector2i cell);

    // --- floors ---
    [[nodiscard]] static int floor_z_index(std::string_view base_name, int z);
    void check_chunk_occlusion(engine::Vector2i player_grid_pos, int player_z);
    [[nodiscard]] bool is_floor_visible_to_player(int floor_z) const { return floor_z <= _top_visible_floor; }
    [[nodiscard]] int _compute_top_visible_floor(engine::Vector2i player_cell, int player_z) const;
    [[nodiscard]] bool _floor_covers_cell(int wx, int wy, int z) const;
    [[nodiscard]] static bool covers_whole(std::span<const CoverWords* const> covers);
    [[nodiscard]] bool _chunk_covered(int cx, int cy, int cz) const;
    void _apply_chunk_visibility(const std::string& key);
    void _refresh_column_below(int cx, int cy, int cz);

    // --- collision ---
    void _compute_chunk_collision(int chunk_x, int chunk_y, int chunk_z, ChunkNode* instance);
    void _settle_object_collision_seams(int cx, int cy, int cz);
    void _recompute_object_collision(std::span<const engine::Vector2i> cells, int floor_z);

    // --- terrain speed, server piles, object picking (game_map_objects.cpp) ---
    // Remembered server piles at most; past it new cells are not remembered (warned once).
    static constexpr std::size_t MAX_REMEMBERED_PILES = 1u << 17;
    // (flat speed points, percent) of the Ground tile at a world cell; (0, 0) when not built.
    [[nodiscard]] std::pair<int, int> terrain_speed_at(int wx, int wy, int wz) const;
    // One cell of a chunk's Ground layer: its tileset source and atlas coordinates (-1 and (-1, -1) when empty).
    struct GroundCell {
        int source_id = -1;
        engine::Vector2i atlas{-1, -1};
    };
    // The Ground cell at a world cell from the chunk built there; none without a chunk or a Ground layer.
    [[nodiscard]] std::optional<GroundCell> ground_cell_at(int wx, int wy, int wz) const;
    // The server's whole pile on a cell: [{"o": object id} | {"i": item id}, ...], bottom first.
    void apply_tile_stack(int x, int y, int z, const engine::Value& stack);
    void clear_sprite_object_state();
    [[nodiscard]] SpriteObjectHit find_sprite_object_at(engine::Vector2 world_pos, int z) const;
    bool set_sprite_object_highlight(engine::Vector2 world_pos, int z);
    void clear_sprite_object_highlight();
    // The packaged shader of that name on the object at the cell (names outside shaders/ are refused).
    bool show_object_shader(int x, int y, int z, const std::string& shader_name);
    void hide_object_shader();
    // The packaged path of a shader name, or none for a name that could leave the shaders folder.
    [[nodiscard]] static std::optional<std::string> packaged_shader_path(std::string_view shader_name);
    void _put_object_stack(const std::string& chunk_key, engine::Vector2i cell, int z, const engine::Value& stack);
    void _reapply_sprite_object_state_for_chunk(int cx, int cy, int cz);
    [[nodiscard]] SpriteObjectLayer* _sprite_layer() const;
    // Chunk key -> (cell x, y, floor) -> the pile the server last sent.
    std::unordered_map<std::string, std::map<std::tuple<int, int, int>, engine::Value>> _sprite_object_state;
    std::size_t _remembered_piles = 0;

    // --- frame costs, shared by every caller ---
    static FrameCostObserver frame_cost_observer;
    static void note_frame_cost(std::string_view kind, std::int64_t spent_us);
    static void note_frame_detail(std::string_view kind, std::int64_t spent_us);
    static void flush_frame_cost();
    // Forgets the open tally and the summary window (a fresh recording, a new tree in tests).
    static void reset_frame_costs();

    // --- node ---
    void _ready() override;
    void _exit_tree() override;
    void _process(double delta) override;

    // --- state read by the developer tools, the minimap and the tests ---
    std::string current_map_dir;
    // The packaged maps folder (data/maps under the data root unless set).
    std::string maps_root;
    bool read_off_thread = true;
    ChunkReader chunk_reader;
    bool entry_streaming = false;
    engine::ObjectRef<engine::Node> sprite_objects;  // the map-object layer, when the game scene has one
    LocationZones location_zones;

    std::unordered_map<std::string, LoadedChunk> loaded_chunk_scenes;
    std::unordered_map<std::string, ChunkBuildTask> _pending_chunks;
    std::vector<std::string> _pending_order;
    std::vector<std::unique_ptr<ChunkReadJob>> _stray_reads;
    std::vector<std::string> _unload_queue;
    std::unordered_set<std::string> _needed_chunks;
    ChunkRecordCache _chunk_cache{CHUNK_CACHE_LIMIT};
    MapIndex _chunk_files;
    std::string _chunk_files_map;
    bool _chunk_files_built = false;
    ChunkCoord _window{INT_MAX, INT_MAX, 0};
    engine::Vector2i _window_reach{0, 0};
    int _window_radius = -1;
    bool _atmosphere_held = false;
    int _top_visible_floor = INT_MAX;
    int _player_floor = INT_MIN;

    [[nodiscard]] engine::Node2D* chunks_container() const { return _chunks_container.get(); }
    [[nodiscard]] MapAtmosphere* atmosphere() const { return _atmosphere.get(); }
    [[nodiscard]] WaterImpactFoam* water_impacts() const { return _water_impacts.get(); }
    [[nodiscard]] engine::WorkerPool* worker_pool() const { return _pool.get(); }
    // Reads started on worker threads and collections made, for tests.
    [[nodiscard]] std::uint64_t reads_started() const { return _reads_started; }
    [[nodiscard]] std::uint64_t reads_collected() const { return _reads_collected; }

protected:
    // A read job for the chunk: its place and the opaque set, and with worker threads its task.
    [[nodiscard]] std::unique_ptr<ChunkReadJob> _start_read(const ChunkCoord& chunk);
    // Waits for (or performs) the read, caches its record and returns it (null: unreadable).
    ChunkRecord _collect_read(ChunkReadJob& job);
    void _collect_finished_strays();
    void _drop_task(const std::string& key);
    void _mark_void(const ChunkCoord& chunk);
    void _request_chunk(const ChunkCoord& chunk);
    void _reorder_queue(engine::Vector2i center, int center_z);
    [[nodiscard]] bool _head_in_view() const;
    [[nodiscard]] MapObjectLayer* _object_layer() const;
    [[nodiscard]] CollisionService* _collision() const;
    [[nodiscard]] SpriteObjectDB* _object_db() const;
    void _prime_tileset();
    void _apply_ysort_overrides(engine::TileMapLayer* layer);
    // Hands the ground layers of every loaded floor of the column the ones drawn over them.
    void _link_column_covers(int chunk_x, int chunk_y);
    static void _note_frame_delta(double ms);
    void _clear_static_layers_once();
    MapAtmosphere* _ensure_atmosphere();
    void _attach(ChunkBuildTask& task, const std::string& key);
    void _enter_built_chunk(const std::string& key, ChunkNode* node, const ChunkCoord& chunk);
    [[nodiscard]] std::string _map_folder() const;

    // --- diagnostics of this map (game_map_diagnostics.cpp) ---
    void _note_window_line(bool immediate, engine::Vector2i tile) const;
    void _note_chunk_line(bool attached, const std::string& key, std::string_view how) const;
    void _note_step(const std::string& key, int stage, std::int64_t spent_us);
    void _note_unload(const std::string& key, std::int64_t spent_us);
    void _note_chunk_left_queue(const std::string& key);
    void _note_attach(const std::string& key, double attach_ms, ChunkNode* node);
    void _open_batch();
    void _close_batch();
    void _note_frame_summary(double delta);
    void _sample_draw_watch(double delta);

private:
    struct ChunkCost {
        std::array<std::int64_t, 7> stages{};
        std::array<bool, 7> stepped{};
        int steps = 0;
        std::int64_t total = 0;
        std::uint64_t frame = 0;
    };
    struct Batch {
        bool open = false;
        int chunks = 0;
        std::int64_t us = 0;
        std::uint64_t frame = 0;
        std::int64_t worst = 0;
        std::string worst_what;
    };
    struct DrawWatch {
        bool active = false;
        std::string key;
        int left = 0;
        std::vector<double> ms;
        double attach_ms = 0.0;
        int layers = 0;
        std::size_t cells = 0;
        std::size_t nodes = 0;
        std::uint64_t draws = 0;
    };

    std::shared_ptr<engine::TileSet> _tile_set;
    std::shared_ptr<const OpaqueTileSet> _opaque_tiles = std::make_shared<const OpaqueTileSet>();
    bool _tileset_primed = false;
    bool _reads_begun = false;
    std::unique_ptr<engine::WorkerPool> _pool;
    engine::ObjectRef<engine::Node2D> _chunks_container;
    engine::ObjectRef<MapAtmosphere> _atmosphere;
    engine::ObjectRef<WaterImpactFoam> _water_impacts;
    engine::ObjectRef<engine::Node> _daynight_cycle;
    bool _static_layers_cleared = false;
    std::uint64_t _reads_started = 0;
    std::uint64_t _reads_collected = 0;
    std::unordered_map<std::string, ChunkCost> _chunk_cost;
    Batch _batch;
    DrawWatch _draw_watch;
};

}  // namespace game
