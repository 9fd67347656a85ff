/*
 * Runs the benchmark as a queue of small tasks that advances with the drawn frames. run reads the
 * options, connects a handler that measures each drawn frame into _last, builds the scene and
 * queues the chosen mode, then the finish. resume works through the queue: a task that gives true
 * hands over to the next at once, and one that gives false waits for another frame. Samples, step
 * notes and costs gather in members that the modes clear and read, and _report collects the
 * results for metrics.json. The first status set through _stop ends the run, whatever is still
 * queued.
 */
#include "tools/dev/map_render_benchmark.h"

#include <malloc.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/SceneTree.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/platform/WindowControl.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/Camera2D.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/CanvasModulate.h"
#include "engine/render/SubViewport.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/map/sprite_object_layer.h"
#include "src/map/tile_light.h"
#include "src/stores/world_clock.h"
#include "src/ui/hud/minimap_window.h"
#include "tools/dev/map_names.h"
#include "tools/dev/map_render_benchmark_cycle.h"
#include "tools/dev/map_render_benchmark_map.h"
#include "tools/dev/map_render_benchmark_plan.h"
#include "tools/dev/map_render_benchmark_stubs.h"
#include "tools/dev/measuring_setup.h"
#include "tools/dev/tool_main_loop.h"
#include "tools/dev/sorted_json.h"

namespace tools {

using engine::Value;
using engine::Vector2i;
using Plan = MapRenderBenchmarkPlan;

namespace {

constexpr double MIB = 1024.0 * 1024.0;
constexpr engine::Vector2 MINIMAP_AT{1704, 16};

Value cell_list(std::array<int, 3> cell) {
    return Value::array({cell[0], cell[1], cell[2]});
}


}  // namespace

// Both callbacks capture this, and the observer is static and so outlives the object. Left in
// place, either could call into a destroyed benchmark.
MapRenderBenchmark::~MapRenderBenchmark() {
    if (_root_view && _drawn_connection) _root_view->frame_post_draw.disconnect(_drawn_connection);
    game::GameMap::frame_cost_observer = nullptr;
}

int MapRenderBenchmark::run(ToolRun& run) {
    _run = &run;
    _root_view = dynamic_cast<engine::Viewport*>(run.tree.get_root_view());
    const std::string renderer = run.renderer_name();
    const std::string maps_root = (engine::Paths::data_root() / "data" / "maps").string();
    std::string why;
    auto options = read_map_render_benchmark_options(run.args, renderer, maps_root, &why);
    if (!options) {
        run.fail(TAG, why);
        return TOOL_USAGE;
    }
    _options = std::move(*options);
    _software = RendererFacts::is_software(renderer);
    std::string folder_error;
    // Comes after the option check and before the scene is built, so bad input ends with
    // TOOL_USAGE without a map being loaded. The returned path serves only as a check; later
    // writes use _options.out.
    if (!make_output_folder(_options.out, &folder_error)) {
        run.fail(TAG, folder_error);
        return TOOL_USAGE;
    }
    // Time runs from one draw end to the next, so it includes all that the loop did in between.
    // The first draw has no predecessor and gives 0.0. A negative gpu_usec becomes -1.0, the mark
    // that _count skips.
    _drawn_connection = _root_view->frame_post_draw.connect([this] {
        const Clock::time_point now = Clock::now();
        _last.frame_ms =
            _last_draw_end ? std::chrono::duration<double, std::milli>(now - *_last_draw_end).count() : 0.0;
        _last_draw_end = now;
        _last.stats = _root_view->get_render_stats();
        _last.render_cpu_ms = _viewport ? _viewport->get_render_cpu_usec() / 1000.0 : 0.0;
        _last.render_gpu_ms = _last.stats.gpu_usec >= 0.0 ? _last.stats.gpu_usec / 1000.0 : -1.0;
        ++_draws;
    });
    _build();
    if (_options.mode == "stand")
        _queue_stand();
    else if (_options.mode == "walk")
        _queue_walk();
    else
        _queue_fly();
    _queue_finish();
    // The first tasks already run within this call: _front_waiting starts false, so no draw is
    // needed yet.
    return resume(run, 0.0);
}

int MapRenderBenchmark::resume(ToolRun& run, double /*delta*/) {
    _run = &run;
    // Several calls between two draws see the same number, so a waiting task is not asked twice
    // about one frame. Several draws between two calls count as one new frame.
    const bool new_frame = _draws != _draws_seen;
    _draws_seen = _draws;
    // A task that waits is asked again only once a frame has been drawn since.
    if (_front_waiting && !new_frame) return _status;
    // The status is tested again after each finished task, so one that calls _stop and gives true
    // still keeps those behind it from running.
    while (!_tasks.empty() && _status == TOOL_PENDING) {
        _front_waiting = !_tasks.front()();
        if (_front_waiting) return _status;
        _tasks.pop_front();
    }
    if (_status != TOOL_PENDING) return _status;
    return _tasks.empty() ? TOOL_DONE : TOOL_PENDING;
}

// The first outcome wins: a later call changes neither the status nor the reported message. An
// empty message reports no failure, which is how a normal end passes through here.
int MapRenderBenchmark::_stop(int status, const std::string& message) {
    if (_status != TOOL_PENDING) return _status;
    if (!message.empty()) _run->fail(TAG, message);
    _status = status;
    return status;
}

// Wraps an action as a task that is done at its first call, so it runs in the same frame in which
// the task before it finished.
void MapRenderBenchmark::_then(std::function<void()> action) {
    _tasks.push_back([action = std::move(action)] {
        action();
        return true;
    });
}

// With frames = 2 the counter starts at 3 and the calls leave 2, 1 and 0, so the task ends on its
// third call with two draws in between. The counter sits behind a shared_ptr because an int
// captured by value would be const inside the lambda.
void MapRenderBenchmark::_wait_frames(int frames, bool tick_minimap) {
    auto left = std::make_shared<int>(frames + 1);  // the first call is not a drawn frame of the wait
    _tasks.push_back([this, left, tick_minimap] {
        if (--*left <= 0) return true;
        if (tick_minimap) _tick_minimap();
        return false;
    });
}

void MapRenderBenchmark::_wait_settled() {
    auto since = std::make_shared<std::optional<Clock::time_point>>();
    _tasks.push_back([this, since] {
        // Timing starts when the task first runs, not when it is queued: the whole run is queued
        // up front, and earlier tasks would use up the limit.
        if (!*since) *since = Clock::now();
        // Chunks still to be built or unloaded would change the picture, so both queues have to be
        // empty in the same call.
        if (_map && _map->_pending_order.empty() && _map->_unload_queue.empty()) return true;
        // A queue that never runs dry would hold the run forever.
        if (_seconds_since(**since) > MapRenderBenchmarkOptions::LOOP_LIMIT_SECONDS) {
            _stop(TIMED_OUT, "Settling did not finish within 300 seconds");
            return true;
        }
        _tick_minimap();
        return false;
    });
}

void MapRenderBenchmark::_build() {
    engine::SceneTree& tree = _run->tree;
    engine::Node* root = tree.get_root();
    // Has to run before the render view is added, or the new scene would be disabled along with
    // the rest.
    for (int i = 0; i < root->get_child_count(); ++i)
        if (!dynamic_cast<ToolMainLoop*>(root->get_child(i))) ToolMainLoop::disable(*root->get_child(i));
    // In a window the frame rate is neither capped nor tied to the screen (off-screen it never is).
    if (game::Global* global = game::Global::get())
        if (engine::WindowControl* window = global->window()) {
            window->set_max_fps(0);
            window->set_vsync(false);
        }

    auto view = std::make_unique<engine::SubViewport>("MapRenderView");
    view->set_size(MapRenderBenchmarkOptions::VIEWPORT);
    view->set_update_mode(engine::SubViewport::UpdateMode::ALWAYS);
    view->set_default_texture_filter(engine::TextureFilter::NEAREST);
    // The root owns the view from here on; _viewport is only a reference to it.
    _viewport = static_cast<engine::SubViewport*>(root->add_child(std::move(view)));

    auto* game = _viewport->add_new<MapRenderBenchmarkGame>();
    _game = game;
    game->add_new<engine::CanvasModulate>(std::string(game::DayNightCycle::MODULATE_NAME));
    auto* world = game->add_new<engine::Node2D>("World");
    world->set_y_sort_enabled(true);
    world->set_texture_filter(engine::TextureFilter::NEAREST);
    auto* map = world->add_new<MapRenderBenchmarkMap>();
    map->set_name(std::string(game::GameMap::NODE_NAME));
    map->set_y_sort_enabled(true);
    auto* objects = world->add_new<game::SpriteObjectLayer>();
    objects->set_name("SpriteObjects");
    objects->set_y_sort_enabled(true);
    map->sprite_objects = objects;
    _map = map;
    game->registries.game_map = map;

    // Set before the map is loaded, so loading costs are noted too. Times are summed per kind and
    // turned into milliseconds: 1500 and 500 microseconds of one kind leave 2.0.
    game::GameMap::frame_cost_observer = [this](std::string_view kind, std::int64_t spent_us, bool) {
        _costs[std::string(kind)] += static_cast<double>(spent_us) / 1000.0;
    };
    // Hour 18 becomes a progress of 0.75. This is done before the cycle node is added, so that
    // node finds the chosen hour from its start.
    if (game::WorldClock* clock = game::WorldClock::get())
        clock->apply_clock_state({{"anchor_progress", _options.hour / 24.0}, {"paused", true}},
                                 MapRenderBenchmarkCycle::SERVER_UNIX);
    auto* cycle = game->add_new<MapRenderBenchmarkCycle>();
    cycle->set_name(std::string(game::DayNightCycle::NODE_NAME));
    map->set_map_by_name(_options.map);

    auto* player = world->add_new<MapRenderBenchmarkPlayer>();
    player->current_z = _options.at.front()[2];
    // The player does no frame work of its own; it moves only when _place sets its position.
    player->set_process(false);
    _player = player;
    game->local_player = player;

    auto* camera = game->add_new<engine::Camera2D>("Camera");
    const auto zoom = static_cast<float>(_options.zoom());
    camera->set_zoom({zoom, zoom});
    camera->make_current();
    _camera = camera;

    auto* layer = game->add_new<engine::CanvasLayer>("MinimapLayer");
    auto* minimap = layer->add_new<game::MinimapWindow>();
    minimap->set_process(false);  // its frame is run by hand, before each awaited frame
    minimap->game_ref = game;
    minimap->game_map = map;
    minimap->local_player = player;
    minimap->set_position(MINIMAP_AT);
    minimap->set_map_name("Quelmark");
    minimap->set_visible(_options.minimap);
    _minimap = minimap;
    _start_report();
}

// Holds what is known before measuring. The mode and _queue_finish add to the same object later,
// and a key they share with this list would replace the value set here.
void MapRenderBenchmark::_start_report() {
    const engine::RenderInfo& info = _root_view->get_render_info();
    Value positions = Value::array();
    for (const auto& cell : _options.at) positions.push_back(cell_list(cell));
    _report = {
        {"adapter", info.adapter_name},
        {"engine", std::string(game::Log::ENGINE_VERSION)},
        {"map", _options.map},
        {"minimap", _options.minimap},
        {"mode", _options.mode},
        {"positions", positions},
        {"renderer", info.renderer_name},
        {"screen_hz", "not measured"},
        {"time", _options.time},
        {"viewport", Value::array({MapRenderBenchmarkOptions::VIEWPORT.x, MapRenderBenchmarkOptions::VIEWPORT.y})},
        {"vsync", "not measured"},
        {"zoom", _options.zoom()}};
}

// Moves only the two nodes and asks for no chunks, so a caller that enters a new cell has to
// request streaming itself, as _move_to does.
void MapRenderBenchmark::_place(engine::Vector2 position) {
    if (_player) _player->set_position(position);
    if (_camera) _camera->set_position(position);
}

// The load comes before the occlusion check, so the check follows the request for the new cell's
// chunks. Start and stand positions pass immediate as true; the flight passes false, since
// streaming is what it measures.
void MapRenderBenchmark::_move_to(std::array<int, 3> cell, bool immediate) {
    if (_player) _player->current_z = cell[2];
    _place(Plan::cell_centre({cell[0], cell[1]}));
    if (!_map) return;
    _map->load_visible_chunks(cell[0], cell[1], cell[2], 1, immediate);
    _map->check_chunk_occlusion({cell[0], cell[1]}, cell[2]);
}

// Gives the milliseconds the update took, which the walk and the flight keep for judging the next
// drawn frame. With the minimap off it gives 0.0, which does not make a frame an event.
double MapRenderBenchmark::_tick_minimap() {
    if (!_options.minimap || !_minimap) return 0.0;
    const Clock::time_point start = Clock::now();
    _minimap->update_frame();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Reaches only nodes already in the tree, so it has to follow settling: a chunk that arrived later
// would bring lights and sprites still in motion. Lights keep their color, energy and scale and
// lose only the flicker.
void MapRenderBenchmark::_calm_the_scene() {
    engine::SceneTree& tree = _run->tree;
    for (engine::Node* node : tree.get_nodes_in_group("tile_light")) {
        auto* light = dynamic_cast<game::TileLight*>(node);
        if (!light || !light->flicker()) continue;
        light->configure(light->color(), light->energy(), light->light_scale(), false);
        light->_sync_processing();
        light->_update_energy();
    }
    for (engine::Node* node : tree.get_nodes_in_group(game::SpriteObjectLayer::PROP_GROUP))
        if (auto* sprite = dynamic_cast<engine::AnimatedSprite2D*>(node)) {
            sprite->set_frame_and_progress(0, 0.0);
            sprite->pause();
        }
}

// Only queues the steps; nothing moves until resume reaches them. The last two frames let the
// calmed lights and sprites reach the picture before a shot is taken.
void MapRenderBenchmark::_settle(std::array<int, 3> cell) {
    _then([this, cell] { _move_to(cell, true); });
    _wait_settled();
    _wait_frames(_options.settle_frames, true);
    _then([this] { _calm_the_scene(); });
    _wait_frames(2, true);
}

// A failure has already stopped the run when this returns, so callers can ignore the result.
bool MapRenderBenchmark::_save(const std::string& file) {
    const std::string path = (std::filesystem::path(_options.out) / file).string();
    if (_viewport && _viewport->get_image().save_png(path)) return true;
    _stop(TOOL_FAILED, "cannot write " + path);
    return false;
}

void MapRenderBenchmark::_count(const Drawn& frame) {
    const auto add = [this](std::string_view counter, double value) {
        _samples[std::string(counter)].push_back(value);
    };
    add("frames", frame.frame_ms);
    add("render_cpu_ms", frame.render_cpu_ms);
    add("draw_calls", static_cast<double>(frame.stats.draw_calls));
    add("objects", static_cast<double>(frame.stats.objects));
    add("primitives", static_cast<double>(frame.stats.primitives));
    add("nodes", static_cast<double>(frame.stats.nodes));
    // A frame without a GPU reading adds no sample, so this list can be shorter than the others
    // and the -1.0 mark stays out of the statistics.
    if (frame.render_gpu_ms >= 0.0) add("render_gpu_ms", frame.render_gpu_ms);
}

void MapRenderBenchmark::_clear_counts() {
    _samples.clear();
}

// Build steps, streaming time and costs are cleared together, so the numbers in one event cover
// the same span.
void MapRenderBenchmark::_clear_notes() {
    if (_map) _map->clear_notes();
    _costs.clear();
}

Value MapRenderBenchmark::_counter_statistics() const {
    Value stats = Value::object();
    for (const std::string_view counter : COUNTERS) {
        const auto found = _samples.find(std::string(counter));
        // A counter without samples is left out of the result rather than reported as zero.
        if (found != _samples.end() && !found->second.empty())
            stats[std::string(counter)] = Plan::statistics(found->second, counter == "frames");
    }
    // A software rasteriser's "GPU" time is more CPU time; it is named so, not measured.
    const auto gpu = _samples.find("render_gpu_ms");
    if (_software)
        stats["render_gpu_ms"] = "software";
    else if (gpu != _samples.end() && !gpu->second.empty())
        stats["render_gpu_ms"] = Plan::statistics(gpu->second, false);
    return stats;
}

double MapRenderBenchmark::_seconds_since(Clock::time_point start) const {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Reads the notes gathered since the last _clear_notes, so callers build the event first and clear
// afterwards. Without a map the counts are 0 and stages stays empty.
Value MapRenderBenchmark::_event_base(double frame_ms, Vector2i cell, double minimap_ms) const {
    Value stages = Value::array();
    if (_map)
        for (const auto& step : _map->steps)
            stages.push_back({{"key", step.key}, {"ms", step.ms}, {"stage", step.stage}});
    Value costs = Value::object();
    for (const auto& [kind, ms] : _costs) costs[kind] = ms;
    return {{"cell", Plan::cell_text(cell)},
            {"costs", costs},
            {"frame_ms", frame_ms},
            {"loaded", _map ? _map->loaded_chunk_scenes.size() : 0},
            {"minimap_ms", minimap_ms},
            {"pending", _map ? _map->_pending_order.size() : 0},
            {"stages", stages},
            {"stream_ms", _map ? static_cast<double>(_map->stream_us) / 1000.0 : 0.0}};
}

bool MapRenderBenchmark::_walkable(Vector2i cell) {
    // Rounding down keeps negative cells in the right chunk: x = -1 gives chunk -1 and column 31,
    // while plain division would give chunk 0.
    const Vector2i chunk{game::ChunkCoord::floor_div(cell.x, 32), game::ChunkCoord::floor_div(cell.y, 32)};
    // x fills the upper half and y the lower. The cast to unsigned matters: a negative y widened
    // with its sign would flip the bits of x.
    const std::int64_t key = (static_cast<std::int64_t>(chunk.x) << 32) ^ static_cast<std::uint32_t>(chunk.y);
    auto found = _walk_chunks.find(key);
    if (found == _walk_chunks.end()) {
        ChunkWalk walk;
        if (_map) {
            const game::ChunkRecordRef ref = _map->_chunk_at({chunk.x, chunk.y, 0});
            if (!ref.empty())
                if (auto record = game::MapChunk::read(ref)) {
                    walk.has_layers = !record->layers.empty();
                    walk.collision = std::move(record->collision);
                }
        }
        // The entry is stored even when no record could be read, so a missing chunk is not looked
        // up again for its next cell.
        found = _walk_chunks.emplace(key, std::move(walk)).first;
    }
    const ChunkWalk& walk = found->second;
    // A chunk without layers or without a readable record blocks the route, while one that has
    // layers but no collision data is open everywhere.
    if (!walk.has_layers) return false;
    if (!walk.collision || walk.collision->empty()) return true;
    // Cell (33, 2) lies in chunk (1, 0) at column 1, row 2, which gives bit 65: byte 8, bit 1. A
    // set bit blocks the cell, and a byte past the end of the data counts as open.
    const int bit = (cell.y - chunk.y * 32) * 32 + (cell.x - chunk.x * 32);
    const auto byte = static_cast<std::size_t>(bit / 8);
    return byte >= walk.collision->size() || ((*walk.collision)[byte] >> (bit % 8) & 1) == 0;
}

void MapRenderBenchmark::_queue_finish() {
    _then([this] {
        if (_status != TOOL_PENDING) return;
        const engine::RenderStats& stats = _root_view->get_render_stats();
        // Memory is read while the render view still exists, so its textures and buffers are part
        // of the figures. uordblks is the number of heap bytes in use.
        const auto heap = mallinfo2();
        _report["memory"] = {{"static_mb", static_cast<double>(heap.uordblks) / MIB},
                             {"texture_mb", static_cast<double>(stats.texture_bytes) / MIB},
                             {"video_mb", static_cast<double>(stats.texture_bytes + stats.buffer_bytes) / MIB}};
        const std::filesystem::path file = std::filesystem::path(_options.out) / "metrics.json";
        if (engine::Files::write_atomic(file, sorted_json(_report, 1) + "\n")) {
            _stop(TOOL_FAILED, "cannot write " + file.string());
            return;
        }
        Value pass = Value::object();
        for (const char* key : {"draw_calls", "frames"})
            if (_report.contains(key)) pass[key] = _report[key];
        _run->out(std::string(TAG) + " PASS " + sorted_json(pass));
        game::GameMap::frame_cost_observer = nullptr;
        // The deletion is deferred, so two more drawn frames pass before TOOL_DONE. With _viewport
        // null, the draw handler gives 0.0 as render CPU time for those frames.
        if (engine::SubViewport* view = _viewport.get()) view->queue_free();
        _viewport = nullptr;
    });
    _wait_frames(2, false);
    _then([this] { _stop(TOOL_DONE, ""); });
}

}  // namespace tools
