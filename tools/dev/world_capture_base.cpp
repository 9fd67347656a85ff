/*
 * Provides the step queue and the world scene that the capture tools build on. A tool's _run
 * queues actions and waits, and resume works through them across frames until the queue is empty
 * or _status is set. The viewport must exist before _build_world fills it, and the map, cycle and
 * focus set there are what the lighting, painting and search helpers work on. Pictures are saved
 * through the same queue, so they show the state left by the steps before them.
 */
#include "tools/dev/world_capture_base.h"

#include <chrono>
#include <cstdio>
#include <cmath>
#include <filesystem>

#include "engine/core/SceneTree.h"
#include "engine/render/Camera2D.h"
#include "engine/render/CanvasModulate.h"
#include "engine/render/Node2D.h"
#include "engine/render/SubViewport.h"
#include "engine/tile/TileMapLayer.h"
#include "src/effects/daynight_cycle.h"
#include "src/map/game_map.h"
#include "src/map/map_atmosphere.h"
#include "src/map/sprite_object_layer.h"
#include "src/stores/collision_service.h"
#include "src/stores/world_clock.h"
#include "tools/dev/map_names.h"

namespace tools {

using engine::Vector2i;

namespace {

constexpr int SCAN_RADIUS = 20;  // 41 × 41 cells around the focus

// The chunk's floor-0 ground layer, when it has one.
engine::TileMapLayer* ground_layer(engine::Node& chunk) {
    for (int i = 0; i < chunk.get_child_count(); ++i) {
        auto* layer = dynamic_cast<engine::TileMapLayer*>(chunk.get_child(i));
        if (!layer) continue;
        const std::string& name = layer->get_name();
        // Accepts the plain name or any name starting with Ground_Z, and the first matching child
        // wins.
        if (name == "Ground" || name.starts_with("Ground_Z")) return layer;
    }
    return nullptr;
}

}  // namespace

// Floor division keeps negative cells in the right chunk: cell -1 belongs to chunk -1, where plain
// integer division would give 0.
Vector2i WorldCaptureBase::chunk_of(Vector2i cell) {
    return {game::ChunkCoord::floor_div(cell.x, game::ChunkCoord::CHUNK_SIZE),
            game::ChunkCoord::floor_div(cell.y, game::ChunkCoord::CHUNK_SIZE)};
}

// Nine chunks on each of the floors -1 to 4, 54 in all, listed from the lowest floor up.
std::vector<std::array<int, 3>> WorldCaptureBase::chunks_around(Vector2i focus) {
    const Vector2i c = chunk_of(focus);
    std::vector<std::array<int, 3>> chunks;
    for (int z = -1; z <= 4; ++z)
        for (int y = c.y - 1; y <= c.y + 1; ++y)
            for (int x = c.x - 1; x <= c.x + 1; ++x) chunks.push_back({x, y, z});
    return chunks;
}

// Compares squared distances and calls keep only for cells closer than the best so far. On a tie
// the first in row order stays: (0, -1) beats (1, 0) around a focus of (0, 0). If nothing fits,
// the focus itself comes back, so a caller cannot tell that from a match there.
Vector2i WorldCaptureBase::nearest_in_scan(Vector2i focus, const std::function<bool(Vector2i)>& keep) {
    Vector2i best = focus;
    long best_distance = -1;
    for (int y = focus.y - SCAN_RADIUS; y <= focus.y + SCAN_RADIUS; ++y)
        for (int x = focus.x - SCAN_RADIUS; x <= focus.x + SCAN_RADIUS; ++x) {
            const long dx = x - focus.x, dy = y - focus.y;
            const long distance = dx * dx + dy * dy;
            if ((best_distance < 0 || distance < best_distance) && keep({x, y})) {
                best = {x, y};
                best_distance = distance;
            }
        }
    return best;
}

// Returns the first match from the top left corner of the scan, not the nearest one, and the focus
// when nothing matches.
Vector2i WorldCaptureBase::first_in_scan(Vector2i focus, const std::function<bool(Vector2i)>& keep) {
    for (int y = focus.y - SCAN_RADIUS; y <= focus.y + SCAN_RADIUS; ++y)
        for (int x = focus.x - SCAN_RADIUS; x <= focus.x + SCAN_RADIUS; ++x)
            if (keep({x, y})) return {x, y};
    return focus;
}

int WorldCaptureBase::run(ToolRun& run) {
    _run_state = &run;
    std::string why;
    const auto folder = run.args.size() == 1 ? make_output_folder(run.args[0], &why) : std::nullopt;
    if (!folder) return TOOL_USAGE;
    _out = folder->string();
    _run();
    // Runs the queue at once up to its first wait, with no time passed.
    return resume(run, 0.0);
}

// Runs as many steps as it can in one call and returns pending at a wait. The delta is spent on
// one timed step at most, so two waits in a row never share a frame's time, and time left over
// from a wait is dropped.
int WorldCaptureBase::resume(ToolRun& run, double delta) {
    _run_state = &run;
    bool waited = false;
    while (!_steps.empty() && _status < 0) {
        Step& step = _steps.front();
        if (step.wait > 0.0) {
            if (waited) return TOOL_PENDING;
            step.wait -= delta;
            waited = true;
            // The tolerance absorbs rounding: a 0.15 s wait at 0.05 s per call ends on the third
            // call, even if a tiny remainder is left.
            if (step.wait > 1e-9) return TOOL_PENDING;
        }
        // A step of n frames returns pending n times and is passed on the call after that.
        if (step.frames > 0) {
            --step.frames;
            return TOOL_PENDING;
        }
        // The action is moved out and its step removed before it runs, so it can queue further
        // steps without touching a live reference to the front.
        std::function<void()> action = std::move(step.action);
        _steps.pop_front();
        if (action) action();
    }
    // A status of 0 or more ends the run and leaves the remaining steps undone.
    if (_status >= 0) return _status;
    return _steps.empty() ? TOOL_DONE : TOOL_PENDING;
}

void WorldCaptureBase::_then(std::function<void()> step) { _steps.push_back({0.0, 0, std::move(step)}); }

void WorldCaptureBase::_wait(double seconds) { _steps.push_back({seconds, 0, nullptr}); }

void WorldCaptureBase::_wait_frames(int frames) { _steps.push_back({0.0, frames, nullptr}); }

// Sets the status through the queue, so everything queued earlier still runs first.
void WorldCaptureBase::_finish(int status) {
    _then([this, status] { _status = status; });
}

void WorldCaptureBase::_run() {}

// Void entries do not count, so a map with nothing but those reports false.
bool WorldCaptureBase::_has_chunks() const {
    if (!_map) return false;
    for (const auto& [key, entry] : _map->loaded_chunk_scenes)
        if (!entry.is_void) return true;
    return false;
}

void WorldCaptureBase::_make_viewport(Vector2i size) {
    auto view = std::make_unique<engine::SubViewport>("CaptureView");
    view->set_size(size);
    // Draws on every frame, which the saves rely on, since they wait a frame and then read the
    // image.
    view->set_update_mode(engine::SubViewport::UpdateMode::ALWAYS);
    view->set_default_texture_filter(engine::TextureFilter::NEAREST);
    // The tree's root owns the viewport, and _viewport only refers to it.
    _viewport = static_cast<engine::SubViewport*>(_run_state->tree.get_root()->add_child(std::move(view)));
}

// The returned frame owns the scene, while world and camera point into it and stay usable after
// the scene is moved into the viewport.
WorldCaptureBase::SceneFrame WorldCaptureBase::_new_scene(Vector2i focus, double zoom) {
    SceneFrame frame{std::make_unique<engine::Node2D>("CaptureScene")};
    engine::Node2D* root = frame.scene.get();
    root->add_new<engine::CanvasModulate>(std::string(game::DayNightCycle::MODULATE_NAME));
    frame.world = root->add_new<engine::Node2D>("World");
    frame.world->set_y_sort_enabled(true);
    frame.camera = root->add_new<engine::Camera2D>("Camera");
    // Cells are 32 pixels wide and the extra 16 aims at the cell's centre: focus (10, 5) gives
    // (336, 176).
    frame.camera->set_position({focus.x * 32.0f + 16.0f, focus.y * 32.0f + 16.0f});
    frame.camera->set_zoom({static_cast<float>(zoom), static_cast<float>(zoom)});
    return frame;
}

void WorldCaptureBase::_build_world(const CaptureLocation& location) {
    SceneFrame frame = _new_scene(location.focus, location.zoom);
    auto scene = std::move(frame.scene);
    // Taken before the scene is moved away below; the cycle is added through it later.
    engine::Node2D* root = scene.get();
    engine::Node2D* world = frame.world;
    _focus = location.focus;
    auto* objects = world->add_new<game::SpriteObjectLayer>();
    objects->set_name("SpriteObjects");
    objects->set_y_sort_enabled(true);
    auto* map = world->add_new<game::GameMap>();
    map->set_name("GameMap");
    map->sprite_objects = objects;
    _scene = static_cast<engine::Node2D*>(_viewport->add_child(std::move(scene)));
    _map = map;
    // Without the game's asset warm-up, naming the map also primes its tileset.
    map->set_map_by_name(location.map);
    map->_setup_chunks_container();
    for (const auto& [x, y, z] : chunks_around(location.focus)) map->_load_chunk(x, y, z);
    _cycle = root->add_new<game::DayNightCycle>();
    if (game::MapAtmosphere* atmosphere = map->atmosphere()) atmosphere->set_clock_node(_cycle.get());
    _run_state->out(std::string(MAP_TAG) + " " + location.map + " focus=(" + std::to_string(location.focus.x) + ", " +
                    std::to_string(location.focus.y) + ") loaded=" + std::to_string(map->loaded_chunk_scenes.size()));
}

// Clears the handles along with the scene, so helpers that run before the next world is built find
// no map and do nothing.
void WorldCaptureBase::_free_world() {
    if (engine::Node2D* scene = _scene.get()) {
        _viewport->remove_child(scene);
    }
    _scene = nullptr;
    _map = nullptr;
    _cycle = nullptr;
}

// Sets a paused clock to a fraction of the day, hour 6 becoming 0.25. A calendar day of 0 or more
// gives a repeatable server time, while a negative one takes the current system time.
void WorldCaptureBase::_set_hour(double hour, double calendar_day) {
    const double day_seconds = static_cast<double>(game::WorldClock::DEFAULT_DAY_SECONDS);
    const double server_time =
        calendar_day >= 0.0
            ? std::floor(calendar_day * day_seconds)
            : static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count());
    if (game::WorldClock* clock = game::WorldClock::get())
        clock->apply_clock_state({{"anchor_progress", hour / 24.0}, {"paused", true}},
                                 server_time);
    // Lighting is updated here directly, so the new hour does not wait for the cycle's own update.
    if (game::DayNightCycle* cycle = _cycle.get()) {
        cycle->update_lighting();
        cycle->update_lights();
    }
}

// Looks for the nearest cell under floor 1 or 2 without a collision on floor 0. Without a
// collision service that test is skipped, and without a map the focus is returned.
Vector2i WorldCaptureBase::_find_interior() const {
    const game::GameMap* map = _map.get();
    const game::CollisionService* collision = game::CollisionService::get();
    return nearest_in_scan(_focus, [&](Vector2i c) {
        if (collision && collision->has_collision(c.x, c.y, 0)) return false;
        return map && (map->_floor_covers_cell(c.x, c.y, 1) || map->_floor_covers_cell(c.x, c.y, 2));
    });
}

Vector2i WorldCaptureBase::_find_outside() const {
    const game::GameMap* map = _map.get();
    // Floor 4 is the highest that chunks_around loads, so a cell with that result has no loaded
    // floor hidden above it.
    return first_in_scan(_focus, [&](Vector2i c) { return map && map->_compute_top_visible_floor(c, 0) == 4; });
}

// Writes x, y, value triples into the chunk's metadata and registers the chunk again so that the
// atmosphere takes them up. Only floor 0 chunks with a ground layer take part, and the list
// replaces what the metadata held, even when no cell falls inside the area.
void WorldCaptureBase::_paint_cells(std::string_view meta, int y_from, int y_to, int value) {
    game::GameMap* map = _map.get();
    if (!map) return;
    for (auto& [key, entry] : map->loaded_chunk_scenes) {
        engine::Node* chunk = entry.node.get();
        if (entry.chunk.z != 0 || !chunk) continue;
        engine::TileMapLayer* ground = ground_layer(*chunk);
        if (!ground) continue;
        const Vector2i origin{entry.chunk.x * game::ChunkCoord::CHUNK_SIZE, entry.chunk.y * game::ChunkCoord::CHUNK_SIZE};
        engine::Value cells = engine::Value::array();
        for (const Vector2i cell : ground->get_used_cells()) {
            // Used cells are local to the chunk and are tested in world cells, but stored as local
            // ones.
            const Vector2i world = origin + cell;
            if (world.x < _focus.x - 24 || world.x > _focus.x + 23 || world.y < _focus.y + y_from ||
                world.y > _focus.y + y_to)
                continue;
            cells.push_back(cell.x);
            cells.push_back(cell.y);
            cells.push_back(value);
        }
        chunk->set_meta(meta, std::move(cells));
        map->_register_chunk_atmosphere(key, chunk, origin, 0);
    }
}

// Covers 48 × 18 cells: around focus (100, 50) that is x 76 to 123 and y 44 to 61.
void WorldCaptureBase::_paint_fog() { _paint_cells("fog_cells", -6, 11, FOG_DENSITY); }

// Covers 48 × 36 cells, twice the height of the fog.
void WorldCaptureBase::_paint_weather(int kind) { _paint_cells("weather_cells", -18, 17, kind); }

void WorldCaptureBase::_preview_weather(double animation_time, double lightning) {
    game::GameMap* map = _map.get();
    game::MapAtmosphere* atmosphere = map ? map->atmosphere() : nullptr;
    if (!atmosphere) return;
    atmosphere->preview_weather = {
        {"animation_time", animation_time}, {"lightning", lightning}, {"rain", 1.0}, {"snow", 1.0}, {"storm", 1.0}};
    atmosphere->_process(0.0);
}

// Queues 36 pictures 1/15 s of animation apart, from 123.0 to about 125.33. The time is set for
// each picture, so the spacing does not depend on how fast the tool runs.
void WorldCaptureBase::_record_weather(const std::string& directory, const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(directory) / (name + "-frames");
    _then([this, folder] {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) _status = _run_state->fail(_tag(), "cannot make " + folder.string());
    });
    for (int frame = 0; frame < 36; ++frame) {
        _then([this, frame] { _preview_weather(123.0 + frame / 15.0); });
        _wait_frames(2);  // one frame drawn with the new time
        _then([this, folder, frame] {
            char file[32];
            std::snprintf(file, sizeof file, "frame-%03d.png", frame);
            const std::string path = (folder / file).string();
            if (!_viewport || !_viewport->get_image().save_png(path)) _status = _run_state->fail(_tag(), "cannot write " + path);
        });
    }
}

void WorldCaptureBase::_occlude_from(Vector2i cell) {
    if (game::GameMap* map = _map.get()) map->check_chunk_occlusion(cell, 0);
}

// Queues the wait, one more frame and the write, so changes made in the step before are drawn
// first. The result can be ignored because a failed write has already set _status.
void WorldCaptureBase::_save(const std::string& directory, const std::string& title) {
    _wait(0.15);
    _steps.push_back({0.0, 1, nullptr});
    _then([this, directory, title] { (void)_write_pictures(directory, title); });
}

bool WorldCaptureBase::_write_pictures(const std::string& directory, const std::string& title) {
    const std::string path = (std::filesystem::path(directory) / (title + ".png")).string();
    if (!_viewport || !_viewport->get_image().save_png(path)) {
        _status = _run_state->fail(_tag(), "cannot write " + path);
        return false;
    }
    // The screen-space shadow node, when the build has one, shows its two views too.
    engine::Node* world = _scene ? _scene->find_child("World", false) : nullptr;
    if (engine::Node* lighting = world ? world->find_child("Lighting", false) : nullptr) {
        for (const auto& [view, suffix] : {std::pair{"HeightView", "-height.png"}, std::pair{"ShadowView", "-shadow.png"}}) {
            auto* sub = dynamic_cast<engine::SubViewport*>(lighting->find_child(view, false));
            const std::string extra = (std::filesystem::path(directory) / (title + suffix)).string();
            // A missing view is skipped, and only a failed write ends the run.
            if (sub && !sub->get_image().save_png(extra)) {
                _status = _run_state->fail(_tag(), "cannot write " + extra);
                return false;
            }
        }
    }
    // Without a map the line shows the largest 32-bit integer.
    const int top = _map ? _map->_top_visible_floor : 2147483647;
    _run_state->out(std::string("ACTUAL_MAP_CAPTURE ") + title + " visible_top_floor=" + std::to_string(top));
    return true;
}

}  // namespace tools
