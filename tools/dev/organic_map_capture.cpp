/*
 * Works through the selected views of a saved map one at a time and records what was photographed.
 * _run checks the arguments, renderer, export and output folder, then _start_view builds a fresh
 * world and fills _entry. Dungeon views go through _stand_player and _capture_dungeon, the others
 * through _capture_surface; both end in _end_view, which stores the entry, frees the world and
 * starts the next index. Past the last view, _finish_run checks the export again and writes the
 * manifest. Steps passed to _then run later, so code after such a call runs before them.
 */
#include "tools/dev/organic_map_capture.h"

#include <cstdio>
#include <filesystem>

#include "engine/render/Node2D.h"
#include "engine/render/SubViewport.h"
#include "src/dev/review/dungeon_standing.h"
#include "src/entities/entity.h"
#include "src/map/game_map.h"
#include "src/stores/collision_service.h"
#include "tools/dev/map_names.h"
#include "tools/dev/review_actor.h"

namespace tools {

namespace fs = std::filesystem;
using engine::Value;
using engine::Vector2i;
using game::OrganicViews;

namespace {

constexpr std::string_view PANORAMA_MODE = "roofed panorama";
constexpr std::string_view CULLED_MODE = "production player floor culling";
constexpr double NOON = 12.0, NIGHT = 23.0;

}  // namespace

void OrganicMapCapture::_run() {
    const std::vector<std::string>& args = _run_state->args;
    if (args.empty() || args.size() > 2 || !fs::path(args[0]).is_absolute())
        return _fail("Expected an absolute output directory");
    if (!_require_renderer() || !_require_map_folder()) return;
    _export = _read_export("Expected the actual saved gpt-atra export", false);
    if (!_export) return;
    _views = OrganicViews::matching(args.size() == 2 ? args[1] : std::string());
    if (_views.empty()) return _fail("No view label matches the filter: " + args[1]);
    std::string why;
    const auto folder = make_output_folder(args[0], &why);
    if (!folder) return _fail("Cannot create output directory: " + why);
    _out = folder->string();
    _make_viewport(_views.front().size);
    _then([this] { _start_view(0); });
}

// Builds the world for one view and picks its path; an index past the end finishes the run
// instead.
void OrganicMapCapture::_start_view(std::size_t index) {
    if (index >= _views.size()) return _finish_run();
    const View& view = _views[index];
    _viewport->set_size(view.size);
    // Collision cells left from the previous view would otherwise take part in this view's search
    // for a standing cell.
    if (game::CollisionService* collision = game::CollisionService::get()) collision->clear();
    _actor_sprite = nullptr;
    _build_world({_map_name, view.focus, view.zoom, view.label});
    game::GameMap* map = _map.get();
    // The test looks at x and y only, so every exported floor of a covered column is loaded;
    // chunks that _build_world already made are skipped by key.
    for (const game::FloorCell chunk : _export->chunks())
        if (OrganicViews::covers(view, chunk.x, chunk.y) &&
            !map->loaded_chunk_scenes.contains(game::ChunkCoord{chunk.x, chunk.y, chunk.z}.key()))
            map->_load_chunk(chunk.x, chunk.y, chunk.z);
    if (!_has_chunks()) return _fail("No saved chunk was built for the view: " + view.label);
    _calm_weather();
    // Starts as a panorama with no files; _capture_dungeon replaces the mode and _save_listed adds
    // to the files.
    _entry = Value{{"label", view.label},
                   {"focus", Value::array({view.focus.x, view.focus.y})},
                   {"zoom", view.zoom},
                   {"mode", std::string(PANORAMA_MODE)},
                   {"files", Value::array()}};
    if (view.floor) _stand_player(index);
    else _capture_surface(index);
}

// Accepts a cell when it has no collision, has a ground tile and its own floor is the top visible
// one from there, so no higher floor would cover the picture. Without a collision service no cell
// counts as blocked.
void OrganicMapCapture::_stand_player(std::size_t index) {
    const View& view = _views[index];
    const int floor = *view.floor;
    const game::GameMap* map = _map.get();
    const game::CollisionService* collision = game::CollisionService::get();
    const auto cell = game::DungeonStanding::find(view.focus, [&](Vector2i c) {
        if (collision && collision->has_collision(c.x, c.y, floor)) return false;
        const auto ground = map->ground_cell_at(c.x, c.y, floor);
        return ground && ground->source_id >= 0 && map->_compute_top_visible_floor(c, floor) == floor;
    });
    if (!cell) return _fail("No actual unblocked Ground near dungeon focus: " + view.label);
    _standing = *cell;
    // The game's own streaming window around the player: chunks come and go over the next frames.
    _map->load_visible_chunks(cell->x, cell->y, floor);
    _after_streaming(view.label, [this, index] { _capture_dungeon(index); });
}

void OrganicMapCapture::_capture_dungeon(std::size_t index) {
    const View& view = _views[index];
    const int floor = *view.floor;
    game::GameMap* map = _map.get();
    map->check_chunk_occlusion(_standing, floor);
    // The search passed this test before the streaming window moved chunks in and out, so the live
    // map is asked again before the picture is taken.
    if (map->_top_visible_floor != floor)
        return _fail("Dungeon ceiling was not removed by real floor culling: " + view.label);
    engine::Node* world = _scene->find_child("World", false);
    game::Entity* actor = ReviewActor::build(*world, *map, ACTOR_NAME, _standing, floor);
    _actor_sprite = actor->anim();
    const auto ground = map->ground_cell_at(_standing.x, _standing.y, floor);
    _entry["mode"] = std::string(CULLED_MODE);
    _entry["standing"] = Value::array({_standing.x, _standing.y, floor});
    _entry["top_visible_floor"] = map->_top_visible_floor;
    _entry["ground_source"] = ground ? ground->source_id : -1;
    _set_hour(NIGHT, CALENDAR_DAY);
    _after_streaming(view.label, [this, index] {
        _save_listed(_views[index].label);
        _then([this, index] { _end_view(index); });
    });
}

// The noon hour is set at once, but the pictures are queued. The change to night is therefore
// queued as well; a direct call would darken the noon picture.
void OrganicMapCapture::_capture_surface(std::size_t index) {
    const View& view = _views[index];
    _after_streaming(view.label, [this, index] {
        const View& v = _views[index];
        _set_hour(NOON, CALENDAR_DAY);
        _save_listed(v.label + "-noon");
        if (v.night) {
            _then([this] { _set_hour(NIGHT, CALENDAR_DAY); });
            _save_listed(v.label + "-night");
        }
        if (v.animation) {
            // After a night picture the hour is still 23.0, so the animation first goes back to
            // 12.0.
            _then([this] { _set_hour(NOON, CALENDAR_DAY); });
            _record_animation();
        }
        _then([this, index] { _end_view(index); });
    });
}

void OrganicMapCapture::_save_listed(const std::string& title) {
    _save(_out, title);
    _then([this, title] { _entry["files"].push_back(title + ".png"); });
}

// Queues one wait and one picture per frame. The folder and frame number are captured by value
// because this call has returned when the steps run.
void OrganicMapCapture::_record_animation() {
    const fs::path folder = fs::path(_out) / ANIMATION_FOLDER;
    _then([this, folder] {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) _fail("Cannot create " + folder.string() + ": " + error.message());
    });
    for (int frame = 0; frame < OrganicViews::ANIMATION_FRAMES; ++frame) {
        _wait(1.0 / OrganicViews::ANIMATION_FPS);
        _then_frame([this, folder, frame] {
            char file[32];
            // Two digits keep the files in order by name: frame 7 becomes frame-07.png.
            std::snprintf(file, sizeof file, "frame-%02d.png", frame);
            const std::string path = (folder / file).string();
            if (!_viewport || !_viewport->get_image().save_png(path)) _fail("PNG write failed: " + path);
        });
    }
    _then([this] { _entry["animation_frames"] = OrganicViews::ANIMATION_FRAMES; });
}

void OrganicMapCapture::_end_view(std::size_t index) {
    // Has to come before the next _start_view, which overwrites _entry.
    _captures.push_back(_entry);
    _actor_sprite = nullptr;
    _free_world();
    _wait_frames(1);
    _then([this, index] { _start_view(index + 1); });
}

void OrganicMapCapture::_finish_run() {
    // Checked before the manifest is written, so a changed export leaves pictures but no new
    // manifest.
    if (!_export_unchanged()) return _fail("Map export changed during capture; repeat against the final saved version");
    const Value manifest{{"map", _map_name}, {"captures", _captures}, {"saved_export_sha256", _export_sha256}};
    if (!_write_manifest(std::string(MANIFEST), manifest)) return _fail("Cannot write organic review manifest");
    _run_state->out(std::string(TAG) + " PASS " + std::to_string(_captures.size()) + " actual saved map views");
    _finish(TOOL_DONE);
}

}  // namespace tools
