/*
 * Builds one authored map in an off-screen viewport and photographs it from a fixed table of
 * views, then writes a manifest describing them. run() checks the argument and hands over to the
 * base class; _run() prepares the output folder, viewport and map and waits for streaming to
 * settle. From there the work is a chain of queued callbacks, in which each view sets up the
 * shared scene, waits, writes its pictures and starts the next. Because the views share one map,
 * camera and clock, each must set everything an earlier one may have changed. The chain stops once
 * `_failed` is set.
 */
#include "tools/dev/map_review_capture.h"

#include <filesystem>

#include "engine/render/Camera2D.h"
#include "engine/render/Node2D.h"
#include "engine/render/SubViewport.h"
#include "src/effects/daynight_cycle.h"
#include "src/map/game_map.h"
#include "src/map/map_atmosphere.h"
#include "src/world/map_chunk.h"
#include "tools/dev/map_names.h"
#include "tools/dev/sorted_json.h"

namespace tools {

namespace fs = std::filesystem;
using engine::Value;
using engine::Vector2i;
using game::ChunkCoord;

namespace {

std::string pair_text(Vector2i v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

}  // namespace

const std::vector<MapReviewCapture::View>& MapReviewCapture::views() {
    // Each row gives the name, focus cell, zoom, hour, optional picture size, weather flag and fog
    // flag. The order is the order of capture, and the name also goes to the picture writer and
    // the manifest.
    static const std::vector<View> table = {
        {"plaza-day", {128, 124}, 1.25, 12.0, std::nullopt, false, false},
        {"city-overview", {128, 120}, 0.32, 12.0, Vector2i{1536, 1280}, false, false},
        {"plaza-night", {128, 124}, 1.25, 23.0, std::nullopt, false, false},
        {"cathedral", {129, 78}, 1.25, 12.0, std::nullopt, false, false},
        {"farms", {100, 208}, 1.0, 12.0, std::nullopt, false, false},
        {"village", {25, 170}, 1.0, 12.0, std::nullopt, false, false},
        {"mountains", {220, 44}, 0.8, 12.0, std::nullopt, true, false},
        {"hunting", {216, 124}, 1.0, 7.0, std::nullopt, true, false},
        {"hunting-dawn-fog", {208, 120}, 1.0, 6.5, std::nullopt, false, true},
        {"overview", {128, 128}, 0.12, 12.0, Vector2i{1024, 1024}, false, false},
    };
    return table;
}

Value MapReviewCapture::manifest(const std::vector<View>& views, int loaded_chunks) {
    Value list = Value::array();
    for (const View& view : views) {
        Value entry{{"name", view.name}, {"focus", pair_text(view.focus)}, {"zoom", view.zoom}, {"hour", view.hour}};
        // Size and flags are written only when a view sets them, so a missing "size" means the
        // default size and a missing flag means false.
        if (view.size) entry["size"] = pair_text(*view.size);
        if (view.weather) entry["weather"] = true;
        if (view.fog_review) entry["fog_review"] = true;
        list.push_back(std::move(entry));
    }
    return Value{{"map", std::string(MAP)}, {"views", std::move(list)}, {"loaded_chunks", loaded_chunks}};
}

std::string MapReviewCapture::manifest_text(const Value& manifest) {
    // A sorted object type puts every level's keys in order.
    return sorted_json(manifest, 2, ' ') + "\n";
}

// Works in map cells. A cell is 32 pixels wide, so half the picture covers size / (zoom * 64)
// cells to each side of the focus cell's middle. For "city-overview" that is 1536 / 20.48 = 75
// cells across, from 53.5 to 203.5, which meets chunk columns 1 to 6.
bool MapReviewCapture::view_shows_chunk(const View& view, int chunk_x, int chunk_y) {
    const Vector2i size = view.size.value_or(DEFAULT_SIZE);
    const double half_x = size.x / (view.zoom * 64.0), half_y = size.y / (view.zoom * 64.0);
    const double cx = view.focus.x + 0.5, cy = view.focus.y + 0.5;
    const double x0 = chunk_x * 32.0, y0 = chunk_y * 32.0;
    // The comparisons are strict, so a chunk that only touches the picture's edge does not count
    // as shown.
    return x0 < cx + half_x && x0 + 32.0 > cx - half_x && y0 < cy + half_y && y0 + 32.0 > cy - half_y;
}

int MapReviewCapture::run(ToolRun& run) {
    if (run.args.size() != 1 || !fs::path(run.args[0]).is_absolute()) return TOOL_USAGE;
    // The map is fixed and not taken from the command line, so its name is set before the base
    // class starts its run.
    _map_name = std::string(MAP);
    return SavedMapCapture::run(run);
}

void MapReviewCapture::_run() {
    // Without any renderer (--headless) nothing is drawn and the pictures would be blank;
    // an off-screen renderer draws the real thing.
    if (!_require_renderer("a run without one draws nothing")) return;
    const auto folder = _require_map_folder("No packaged map folder ");
    if (!folder) return;
    std::string why;
    const auto out = make_output_folder(_run_state->args[0], &why);
    if (!out) return _fail("Cannot create output folder: " + why);
    _out = out->string();
    _make_viewport(DEFAULT_SIZE);
    _build_authored_map(folder->string());
    if (_failed) return;
    // In place of a fixed settling time: until every chunk is built and the atmosphere has
    // caught up, then two more frames for the shadow node made at the end of the first.
    _after_streaming("the whole map", [this] {
        _wait_frames(2);
        _then([this] {
            // The callback runs frames later, so the map is fetched again through its reference
            // and tested before use.
            if (game::GameMap* map = _map.get()) map->check_chunk_occlusion({0, 0}, 0);
            _start_view(0);
        });
    });
}

void MapReviewCapture::_build_authored_map(const std::string& folder) {
    SceneFrame frame = _new_scene({128, 124}, 1.25);
    // The raw pointers stay good after the scene is moved into the viewport below, as the move
    // passes on ownership and leaves the nodes where they are.
    auto scene = std::move(frame.scene);
    engine::Node2D* root = scene.get();
    engine::Node2D* world = frame.world;
    // No map-object layer: the review shows the ground, walls and roofs of the map itself.
    auto* map = world->add_new<game::GameMap>();
    map->set_name("GameMap");
    _scene = static_cast<engine::Node2D*>(_viewport->add_child(std::move(scene)));
    _map = map;
    // Without the game's asset warm-up, naming the map also primes its tileset.
    map->set_map_by_name(MAP);
    map->_setup_chunks_container();
    // Loads every chunk in the folder's index, on all floors, instead of only those around a
    // camera. Later views can then move anywhere without loading chunks themselves.
    for (const auto& [coord, ref] : game::MapChunk::map_index(folder)) map->_load_chunk(coord.x, coord.y, coord.z);
    _cycle = root->add_new<game::DayNightCycle>();
    // The day/night node has to exist before the atmosphere can be given it as its clock.
    if (game::MapAtmosphere* atmosphere = map->atmosphere()) atmosphere->set_clock_node(_cycle.get());
    _run_state->out(std::string(LOADED_TAG) + " map=" + std::string(MAP) +
                    " chunks=" + std::to_string(map->loaded_chunk_scenes.size()));
}

// Captures one view and queues the next; an index past the table's end leads to the manifest. A
// failure set earlier ends the chain here, so no manifest is written.
void MapReviewCapture::_start_view(std::size_t index) {
    if (_failed) return;
    if (index >= views().size()) return _finish_views();
    const View& view = views()[index];
    game::GameMap* map = _map.get();
    // Guards against a blank picture: at least one chunk that is not void and has a node must lie
    // under the view. The floor is not compared, so a chunk on any floor is enough.
    bool shown = false;
    for (const auto& [key, entry] : map->loaded_chunk_scenes)
        shown = shown || (!entry.is_void && entry.node.get() && view_shows_chunk(view, entry.chunk.x, entry.chunk.y));
    if (!shown) return _fail("No chunk of the map was built under the view " + view.name);
    _viewport->set_size(view.size.value_or(DEFAULT_SIZE));
    _focus = view.focus;
    if (engine::Camera2D* camera = _camera()) {
        // Aims at the middle of the focus cell: cell (128, 124) becomes pixel (4112, 3984).
        camera->set_position({view.focus.x * 32.0f + 16.0f, view.focus.y * 32.0f + 16.0f});
        camera->set_zoom({static_cast<float>(view.zoom), static_cast<float>(view.zoom)});
    }
    if (view.fog_review) {
        _calm_weather();
    } else if (game::MapAtmosphere* atmosphere = map->atmosphere()) {
        // The preview values would otherwise carry over to the next view, so a view without
        // weather clears them.
        if (view.weather)
            atmosphere->preview_weather = {
                {"animation_time", 123.0}, {"lightning", 0.0}, {"rain", 0.8}, {"snow", 0.9}, {"storm", 0.8}};
        else
            atmosphere->preview_weather.clear();
    }
    _set_hour(view.hour, 0.0);
    _wait_frames(1);
    // The callbacks outlive this call, so they capture the index by value and look the view up
    // again in the static table.
    _then([this, index] {
        _after_streaming(views()[index].name, [this, index] {
            _then_frame([this, index] {
                // A failed write sets the flag and returns without queuing the next view.
                if (!_write_pictures(_out, views()[index].name)) {
                    _failed = true;
                    return;
                }
                _then([this, index] { _start_view(index + 1); });
            });
        });
    });
}

void MapReviewCapture::_finish_views() {
    // The chunk count is read while the world still exists; the world is freed only after the
    // manifest has been written.
    const int loaded = _map ? static_cast<int>(_map->loaded_chunk_scenes.size()) : 0;
    if (!_write_output(std::string(MANIFEST), manifest_text(manifest(views(), loaded))))
        return _fail("Cannot write the review manifest " + (fs::path(_out) / std::string(MANIFEST)).string());
    _free_world();
    _finish(TOOL_DONE);
}

}  // namespace tools
