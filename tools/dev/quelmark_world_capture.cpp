/*
 * Photographs the views of a design manifest on the saved map and writes evidence of what was
 * shown. _run validates the arguments, renderer, design and map index and takes digests of map and
 * design before the first view. Each view then passes through _start_view, which builds a world
 * and fills _entry, _await_streaming, which polls until the world is ready, and _take_picture,
 * which saves the image and moves to the next index. _finish_run compares the digests and writes
 * the manifest. Errors go through _fail, which sets _failed, so callers test that flag after a
 * helper that can fail.
 */
#include "tools/dev/quelmark_world_capture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "engine/io/Sha256.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/Camera2D.h"
#include "engine/render/CanvasModulate.h"
#include "engine/render/Node2D.h"
#include "engine/render/SubViewport.h"
#include "engine/render/Viewport.h"
#include "src/effects/daynight_cycle.h"
#include "src/entities/entity.h"
#include "src/map/game_map.h"
#include "src/map/map_atmosphere.h"
#include "src/map/sprite_object_layer.h"
#include "src/stores/collision_service.h"
#include "tools/dev/map_fingerprint.h"
#include "tools/dev/map_names.h"
#include "tools/dev/review_actor.h"
#include "tools/dev/sorted_json.h"

namespace tools {

namespace fs = std::filesystem;
using engine::Value;
using engine::Vector2i;
using game::ChunkCoord;
using game::DesignViews;

namespace {

constexpr std::string_view CULLED_MODE = "production player floor culling";
constexpr std::string_view PANORAMA_MODE = "roofed panorama";

Value cell_value(Vector2i cell, int floor) { return Value::array({cell.x, cell.y, floor}); }

}  // namespace

// _run only checks and queues; resume then starts on the queued steps with no time passed. A
// failure during the checks returns without resuming.
int QuelmarkWorldCapture::run(ToolRun& run) {
    _run_state = &run;
    _run();
    if (_failed) return TOOL_FAILED;
    return resume(run, 0.0);
}

// Only the first failure is reported. Later ones return at once, so a follow-up error cannot
// replace the message that explains it.
void QuelmarkWorldCapture::_fail(const std::string& message) {
    if (_failed) return;
    _failed = true;
    _finish_now(_run_state->fail(TAG, message));
}

// Returns an empty object on failure, so the result alone does not tell; callers check _failed
// before using it. A valid JSON array or number is refused too, since the callers look fields up
// by key.
Value QuelmarkWorldCapture::_read_json(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        _fail("Cannot open required JSON: " + path);
        return Value::object();
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto parsed = engine::Json::parse(text);
    if (!parsed || !parsed->is_object()) {
        _fail("Invalid JSON object: " + path);
        return Value::object();
    }
    return *parsed;
}

std::vector<QuelmarkWorldCapture::View> QuelmarkWorldCapture::_views() {
    DesignViews::Result result = DesignViews::views(_design, _limits);
    if (!result.error.empty()) _fail(result.error);
    return std::move(result.views);
}

void QuelmarkWorldCapture::_run() {
    const std::vector<std::string>& args = _run_state->args;
    if ((args.size() != 2 && args.size() != 3) || !fs::path(args[0]).is_absolute() || !fs::path(args[1]).is_absolute())
        return _fail("Expected absolute output, absolute design manifest and optional name filter");
    _out = args[0];
    _design_path = args[1];
    _filter = args.size() == 3 ? args[2] : std::string();
    // A run that draws nothing proves nothing; a software rasteriser draws and is named as it is.
    _renderer = _run_state->renderer_name();
    if (!ToolRun::draws_pictures(_renderer))
        return _fail("A real GPU renderer is required; headless output is not visual proof");
    _design = _read_json(_design_path);
    if (_failed) return;
    _map_name = _design.contains("name") && _design["name"].is_string() ? _design["name"].get<std::string>() : std::string();
    const auto maps = engine::Paths::data_path("data/maps");
    // The name comes from a file and becomes part of a path, so its form, its place under
    // data/maps and the folder itself are checked before the index is read.
    if (!DesignViews::is_map_name(_map_name) || !maps || !confined(*maps, _map_name) ||
        !fs::is_directory(*confined(*maps, _map_name)))
        return _fail("Invalid design map name");
    _map_index = _read_json((fs::path(_server.directory(_map_name)) / "index.json").string());
    if (_failed) return;
    const auto whole_or = [](const Value& record, const char* key, std::int64_t fallback) {
        return record.contains(key) && record[key].is_number_integer() ? record[key].get<std::int64_t>() : fallback;
    };
    // The map_id fallbacks differ: when both files lack the field, -1 is compared with -2 and the
    // run stops instead of taking them as equal. An absent chunk_size becomes 0 and fails against
    // 32.
    if (!_map_index.contains("name") || _map_index["name"] != Value(_map_name) ||
        whole_or(_map_index, "map_id", -1) != whole_or(_design, "map_id", -2) || whole_or(_map_index, "chunk_size", 0) != 32)
        return _fail("Saved map index does not match the design name, map_id and chunk size");
    _map_sha256 = MapFingerprint::for_map(_server, engine::Paths::data_root(), _map_name);
    _manifest_sha256 = engine::Sha256::hex_of_file(_design_path);
    // An empty digest has to stop the run here, because two empty digests would compare equal in
    // _finish_run and pass for an unchanged map.
    if (_map_sha256.empty() || _manifest_sha256.empty())
        return _fail("The saved map index, chunk JSONs, chunk files or design cannot be fingerprinted");
    _view_list = _views();
    if (_failed) return;
    std::string why;
    if (!make_output_folder(_out, &why)) return _fail("Cannot create capture output: " + why);
    _make_viewport(_view_list.empty() ? DesignViews::DEFAULT_SIZE : _view_list.front().size);
    _then([this] { _start_view(0); });
}

// Passes over views that do not match the filter. If only view 3 matches, a start at 0 moves on to
// 3, and the later call with 4 runs to the end and finishes.
void QuelmarkWorldCapture::_start_view(std::size_t index) {
    while (index < _view_list.size() && !_filter.empty() && !DesignViews::matches_filter(_view_list[index], _filter))
        ++index;
    if (index >= _view_list.size()) return _finish_run();
    const View& view = _view_list[index];
    _viewport->set_size(view.size);
    // Removes collision cells of the previous view, which _find_standing would otherwise count as
    // blocked.
    if (game::CollisionService* collision = game::CollisionService::get()) collision->clear();
    _server_chunks.clear();
    _build_world(view);
    if (_failed) return;
    Value keys = Value::array();
    for (const std::string& key : _real_scene_keys()) keys.push_back(key);
    _entry = Value{{"name", view.name},
                   {"label", view.label},
                   {"focus", cell_value(view.focus, view.floor)},
                   {"zoom", view.zoom},
                   {"size", Value::array({view.size.x, view.size.y})},
                   {"mode", std::string(PANORAMA_MODE)},
                   {"loaded_scenes", _real_scene_count()},
                   {"loaded_scene_keys", keys}};
    _standing.reset();
    if (view.culled) {
        _standing = _find_standing(view);
        if (!_standing) return _fail("No actual unblocked Ground matching the capture floor near " + view.name);
        _map->check_chunk_occlusion(_standing->cell, _standing->floor);
        const int top = _map->_compute_top_visible_floor(_standing->cell, _standing->floor);
        if (view.ceiling && top != view.floor)
            return _fail("Production dungeon culling did not remove the ceiling: " + view.name);
        _build_actor(*_standing);
        _entry["mode"] = std::string(CULLED_MODE);
        _entry["top_visible_floor"] = top;
        _entry["standing"] = cell_value(_standing->cell, _standing->floor);
        _entry["ground_source"] = _standing->source;
        _entry["ground_atlas"] = Value::array({_standing->atlas.x, _standing->atlas.y});
    } else {
        _entry["top_visible_floor"] = _limits.last_floor;
    }
    // Night is used only below ground under a ceiling: floor -1 with a ceiling gives 23.0, while
    // floor -1 without one and floor 0 give 12.0.
    const double hour = view.floor < 0 && view.ceiling ? 23.0 : 12.0;
    _set_hour(hour, 0.0);
    engine::Color ambient{1, 1, 1, 1};
    if (game::DayNightCycle* cycle = _cycle.get()) ambient = cycle->sample_current().ambient;
    _entry["hour"] = hour;
    _entry["ambient"] = Value::array({ambient.r, ambient.g, ambient.b, ambient.a});
    // Taken once per view and handed through every poll, so the timeout covers the whole wait and
    // not a single frame.
    const std::uint64_t started = engine::Clock::ticks_usec();
    _wait_frames(1);
    _then([this, index, started] { _await_streaming(index, started); });
}

// Checks once per frame by queuing itself again while chunks are pending or the player's sprite is
// not ready. The time limit is tested only in that case, so a world that is ready late still gets
// its picture.
void QuelmarkWorldCapture::_await_streaming(std::size_t index, std::uint64_t started_usec) {
    const game::GameMap* map = _map.get();
    if (map && (map->streaming_backlog() > 0 || !_actor_dressed())) {
        if (static_cast<double>(engine::Clock::ticks_usec() - started_usec) / 1e6 > STREAMING_TIMEOUT_S)
            return _fail("The map was still streaming after " + std::to_string(static_cast<int>(STREAMING_TIMEOUT_S)) + " s: " + _view_list[index].name);
        _wait_frames(1);
        _then([this, index, started_usec] { _await_streaming(index, started_usec); });
        return;
    }
    _wait_frames(1);
    _then_frame([this, index] { _take_picture(index); });
}

void QuelmarkWorldCapture::_take_picture(std::size_t index) {
    const View& view = _view_list[index];
    if (view.culled) {
        // The cell must still be free now that the world has run: the picture proves this standing.
        const bool free = _standing && _standing_is_free(*_standing);
        // The saved server chunks are asked separately: the scene's collision and the server's
        // data both have to leave the cell free.
        const bool server_free = _standing && _server_standing_is_safe(_standing->cell.x, _standing->cell.y, _standing->floor);
        _entry["scene_collision_free"] = free;
        _entry["server_collision_free"] = server_free;
        if (!free || !server_free) return _fail("The review player's cell is no longer free at capture time: " + view.name);
    }
    engine::SubViewport* viewport = _viewport.get();
    // A viewport that is gone yields an empty image, which the size check below reports like an
    // empty render.
    const engine::Image picture = viewport ? viewport->get_image() : engine::Image();
    if (picture.get_width() == 0 || picture.get_height() == 0)
        return _fail("Renderer returned an empty image: " + view.name);
    const std::string file = view.label + ".png";
    if (!picture.save_png((fs::path(_out) / file).string())) return _fail("PNG write failed: cannot write " + file);
    _entry["file"] = file;
    _results.push_back(_entry);
    _run_state->out(std::string(VIEW_TAG) + " " + sorted_json(_entry, -1));
    _free_world();
    _wait_frames(1);
    _then([this, index] { _start_view(index + 1); });
}

void QuelmarkWorldCapture::_finish_run() {
    if (_results.empty()) return _fail("No capture name matches the requested filter");
    const std::string map_after = MapFingerprint::for_map(_server, engine::Paths::data_root(), _map_name);
    const std::string design_after = engine::Sha256::hex_of_file(_design_path);
    // The manifest is written even when a digest changed, with ok set to false, and the run fails
    // afterwards, so the pictures keep a record of the mismatch.
    const bool unchanged = map_after == _map_sha256 && design_after == _manifest_sha256;
    const Value manifest{{"ok", unchanged},
                         {"map", _map_name},
                         {"map_id", _map_index.contains("map_id") ? _map_index["map_id"] : Value(-1)},
                         {"map_sha256", _map_sha256},
                         {"manifest_sha256", _manifest_sha256},
                         {"map_unchanged", unchanged},
                         {"renderer", _renderer},
                         {"captures", _results}};
    std::ofstream out(fs::path(_out) / MANIFEST, std::ios::binary | std::ios::trunc);
    out << sorted_json(manifest, 1) << '\n';
    // Closing flushes the buffer, so a write error that shows up only then is still caught by the
    // test below.
    out.close();
    if (!out) return _fail("Cannot write capture evidence manifest");
    if (!unchanged) return _fail("The authored map or design changed during capture; repeat against the final export");
    _run_state->out(std::string(TAG) + " PASS " + std::to_string(_results.size()) + " actual map views");
    _finish(TOOL_DONE);
}

// Builds the scene, attaches it to the viewport and then loads every chunk in the view's range on
// every floor within _limits. The result is left in _scene, _map and _cycle for the later steps.
void QuelmarkWorldCapture::_build_world(const View& view) {
    SceneFrame frame = _new_scene(view.focus, view.zoom);
    auto scene = std::move(frame.scene);
    engine::Node2D* root = scene.get();
    engine::Node2D* world = frame.world;
    engine::Camera2D* camera = frame.camera;
    auto* cycle = root->add_new<game::DayNightCycle>();
    // The twin with map objects hands its layer over before any chunk is built.
    game::SpriteObjectLayer* objects = nullptr;
    if (_map_objects) {
        objects = world->add_new<game::SpriteObjectLayer>();
        objects->set_name("SpriteObjects");
        objects->set_y_sort_enabled(true);
    }
    auto* map = world->add_new<game::GameMap>();
    map->set_name("GameMap");
    map->sprite_objects = objects;
    _scene = static_cast<engine::Node2D*>(_viewport->add_child(std::move(scene)));
    _map = map;
    _cycle = cycle;
    _capture_camera = camera;
    _focus = view.focus;
    map->set_map_by_name(_map_name);
    map->_setup_chunks_container();
    // Half the covered extent in cells, with 8 added: a width of 1280 at zoom 1 gives 1280 / 64 +
    // 8 = 28, at zoom 2 it gives 18.
    const double half_x = view.size.x / (view.zoom * 64.0) + 8.0, half_y = view.size.y / (view.zoom * 64.0) + 8.0;
    // Rounds down twice so that negative cells land in the right chunk. With 32-cell chunks, focus
    // x 10 and a half width of 28 run from cell -18 to 38, which is chunks -1 to 1.
    const auto chunk = [](double cell) { return ChunkCoord::floor_div(static_cast<int>(std::floor(cell)), ChunkCoord::CHUNK_SIZE); };
    const int x0 = chunk(view.focus.x - half_x), x1 = chunk(view.focus.x + half_x);
    const int y0 = chunk(view.focus.y - half_y), y1 = chunk(view.focus.y + half_y);
    _server_chunks = _server.entries(_map_name);
    for (int z = _limits.first_floor; z <= _limits.last_floor; ++z)
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                map->_load_chunk(x, y, z);
                const ChunkCoord coord{x, y, z};
                const auto loaded = map->loaded_chunk_scenes.find(coord.key());
                const bool built = loaded != map->loaded_chunk_scenes.end() && loaded->second.node.get();
                // A position with nothing saved may stay unbuilt; only a chunk that has content
                // and no node counts as a failed load.
                if (!map->_chunk_at(coord).empty() && !built)
                    return _fail("A saved chunk file failed to load: " + coord.key());
            }
    if (game::MapAtmosphere* atmosphere = map->atmosphere()) atmosphere->set_clock_node(cycle);
    if (_real_scene_count() == 0) _fail("The requested view contains no saved chunk files");
}

int QuelmarkWorldCapture::_real_scene_count() const { return static_cast<int>(_real_scene_keys().size()); }

// Leaves out void entries and entries whose node is gone, and sorts the rest so the capture entry
// lists them in a fixed order.
std::vector<std::string> QuelmarkWorldCapture::_real_scene_keys() const {
    std::vector<std::string> keys;
    if (const game::GameMap* map = _map.get())
        for (const auto& [key, entry] : map->loaded_chunk_scenes)
            if (!entry.is_void && entry.node.get()) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// A cell in a chunk the server has no entry for is allowed. Otherwise the cell is made local to
// its chunk: x -1 in chunk -1, with 32-cell chunks, becomes -1 + 32 = 31.
bool QuelmarkWorldCapture::_server_standing_is_safe(int x, int y, int z) const {
    const ChunkCoord chunk = ChunkCoord::of_cell(x, y, z);
    const auto found = _server_chunks.find(chunk);
    if (found == _server_chunks.end()) return true;
    const Vector2i local{x - chunk.x * ChunkCoord::CHUNK_SIZE, y - chunk.y * ChunkCoord::CHUNK_SIZE};
    return DesignViews::standing_allowed(found->second, local, z, chunk.z);
}

bool QuelmarkWorldCapture::_standing_is_free(const Standing& standing) const {
    const game::CollisionService* collision = game::CollisionService::get();
    return !collision || !collision->has_collision(standing.cell.x, standing.cell.y, standing.floor);
}

// Returns the cell that DesignViews::nearest picks among the view's candidates, or nothing when
// none passes. accept asks for no scene collision, a ground tile, the server's consent and, under
// a ceiling, that the cell's own floor is the top visible one.
std::optional<QuelmarkWorldCapture::Standing> QuelmarkWorldCapture::_find_standing(const View& view) const {
    const game::GameMap* map = _map.get();
    if (!map) return std::nullopt;
    const auto accept = [&](Vector2i cell) {
        if (!_standing_is_free({cell, view.floor})) return false;
        const auto ground = map->ground_cell_at(cell.x, cell.y, view.floor);
        if (!ground || ground->source_id < 0) return false;
        if (!_server_standing_is_safe(cell.x, cell.y, view.floor)) return false;
        return !view.ceiling || map->_compute_top_visible_floor(cell, view.floor) == view.floor;
    };
    const auto cell = DesignViews::nearest(view.focus, DesignViews::standing_candidates(view), accept);
    if (!cell) return std::nullopt;
    // nearest hands back only the cell, so the ground is looked up again; accept has already made
    // sure it exists.
    const auto ground = map->ground_cell_at(cell->x, cell->y, view.floor);
    return Standing{*cell, view.floor, ground->source_id, ground->atlas};
}

bool QuelmarkWorldCapture::_actor_dressed() { return ReviewActor::dress(_actor_sprite.get()); }

void QuelmarkWorldCapture::_build_actor(const Standing& standing) {
    engine::Node* world = _scene ? _scene->get_node("World") : nullptr;
    game::GameMap* map = _map.get();
    if (!world || !map) return;
    game::Entity* actor = ReviewActor::build(*world, *map, ACTOR_NAME, standing.cell, standing.floor);
    _actor_sprite = actor->anim();
}

}  // namespace tools
