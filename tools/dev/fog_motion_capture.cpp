/*
 * Photographs painted ground fog at two review spots and measures whether it moves with time,
 * repeats exactly at the same time, and stays in place when its region grows. The whole sequence
 * for both spots is queued up front, and the steps share the current world, the fog materials and
 * a table of pictures keyed by name. Fog time is set by hand before each picture, so the real
 * clock does not decide what is drawn. The last step compares the map's fingerprint with the one
 * taken at the start and writes the metrics.
 */
#include "tools/dev/fog_motion_capture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <unordered_map>

#include "engine/core/SceneTree.h"
#include "engine/core/Value.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/SubViewport.h"
#include "engine/render/Viewport.h"
#include "engine/tile/TileMapLayer.h"
#include "src/map/game_map.h"
#include "src/map/map_atmosphere.h"
#include "tools/dev/map_fingerprint.h"
#include "tools/dev/map_names.h"
#include "tools/dev/review_spots.h"

namespace tools {

namespace {

using engine::Vector2i;

// Each label serves as the review spot's name, the prefix of the file names and the key of its
// pictures, so the labels must differ.
constexpr const char* LABELS[] = {"river", "town"};
// Used both for the painted cells and for the cell added later, so growing the region does not
// bring in a second strength.
constexpr int FOG_STRENGTH = 65;

engine::TileMapLayer* ground_of(engine::Node& chunk) {
    for (int i = 0; i < chunk.get_child_count(); ++i) {
        auto* layer = dynamic_cast<engine::TileMapLayer*>(chunk.get_child(i));
        if (layer && (layer->get_name() == "Ground" || layer->get_name().starts_with("Ground_Z"))) return layer;
    }
    return nullptr;
}

// Called at the start and again for the report; the two results are comparable because both read
// the same map from the same data root.
std::string fingerprint() {
    return MapFingerprint::for_map(MapServerData::standard(), engine::Paths::data_root(), FogMotionCapture::MAP);
}

engine::Value delta_json(const FogMotionCapture::FogDelta& d) {
    return {{"changed_fraction", d.changed_fraction},
            {"max_error", d.max_error},
            {"mean_error", d.mean_error},
            {"visible_samples", d.visible_samples}};
}

}  // namespace

// Compares the alpha of two pictures on a grid of every fourth pixel, leaving out a border of 16.
// Two 1440 × 960 pictures give 352 × 232 = 81664 samples. The smaller width and height are used,
// so no read leaves either picture; with pictures too small for the border, all figures stay zero.
FogMotionCapture::FogDelta FogMotionCapture::delta(const engine::Image& before, const engine::Image& after) {
    FogDelta d;
    const int w = std::min(before.get_width(), after.get_width()), h = std::min(before.get_height(), after.get_height());
    int samples = 0, changed = 0;
    double sum = 0.0;
    for (int y = 16; y < h - 16; y += 4)
        for (int x = 16; x < w - 16; x += 4) {
            const double a = before.get_pixel(x, y).a, b = after.get_pixel(x, y).a;
            const double e = std::abs(a - b);
            sum += e;
            d.max_error = std::max(d.max_error, e);
            // A sample counts as changed above two steps of an 8-bit channel, about 0.0078: alpha
            // going from 0.40 to 0.41 counts, from 0.400 to 0.405 does not.
            changed += e > 2.0 / 255.0;
            // Fog in either picture is enough, so a sample where fog appears or disappears is
            // counted too.
            d.visible_samples += a > 0.01 || b > 0.01;
            ++samples;
        }
    if (samples > 0) {
        d.mean_error = sum / samples;
        d.changed_fraction = static_cast<double>(changed) / samples;
    }
    return d;
}

int FogMotionCapture::run(ToolRun& run) {
    const bool frames = run.args.size() == 2 && run.args[1] == "frames";
    // The argument count is tested first, which is what makes reading word 0 valid. The recording
    // renderer is refused because the checks need real pixels.
    const bool usable = (run.args.size() == 1 || run.args.size() == 2) &&
                        std::filesystem::path(run.args[0]).is_absolute() && run.renderer_name() != ToolRun::RECORDING_RENDERER;
    if (!usable) {
        if (run.err) run.err("Fog motion capture requires a GPU and an absolute output directory");
        return TOOL_USAGE;
    }
    // Taken before the base class starts the run, so the comparison in the report covers
    // everything the capture does. An empty result means the map could not be read.
    _fingerprint = fingerprint();
    if (_fingerprint.empty()) {
        if (run.err)
            run.err(std::string(TAG) + " FAIL: the capture requires a readable map index, chunk files and the map's scenes");
        return TOOL_USAGE;
    }
    _frames = frames;
    _renderer = run.renderer_name();
    run.args.resize(1);  // the base takes the folder alone
    return WorldCaptureBase::run(run);
}

void FogMotionCapture::_run() {
    _make_viewport({1440, 960});
    // This only queues the steps of each spot; the report is queued last and therefore sees both
    // results.
    for (const char* label : LABELS) _case(label);
    _then([this] { _report(); });
}

// Paints fog in two passes over the loaded chunks. The first finds the highest floor with ground
// at each map cell, and the second gives fog only to the chunk on that floor. A cell with ground
// on floors 0 and 2 is fogged on floor 2 alone. Floors below 0 are skipped in both passes.
void FogMotionCapture::_paint_ground_fog() {
    game::GameMap* map = _map.get();
    if (!map) return;
    // The topmost floor whose ground uses each cell: fog lies on top of everything.
    std::unordered_map<Vector2i, int> top;
    for (const auto& [key, entry] : map->loaded_chunk_scenes) {
        engine::Node* chunk = entry.node.get();
        engine::TileMapLayer* ground = chunk && entry.chunk.z >= 0 ? ground_of(*chunk) : nullptr;
        if (!ground) continue;
        const Vector2i origin{entry.chunk.x * game::ChunkCoord::CHUNK_SIZE, entry.chunk.y * game::ChunkCoord::CHUNK_SIZE};
        for (const Vector2i cell : ground->get_used_cells()) {
            // Chunks are not visited in floor order, so a cell seen before keeps the higher of the
            // two floors.
            auto [it, fresh] = top.emplace(origin + cell, entry.chunk.z);
            if (!fresh) it->second = std::max(it->second, entry.chunk.z);
        }
    }
    for (const auto& [key, entry] : map->loaded_chunk_scenes) {
        engine::Node* chunk = entry.node.get();
        engine::TileMapLayer* ground = chunk && entry.chunk.z >= 0 ? ground_of(*chunk) : nullptr;
        if (!ground) continue;
        const Vector2i origin{entry.chunk.x * game::ChunkCoord::CHUNK_SIZE, entry.chunk.y * game::ChunkCoord::CHUNK_SIZE};
        engine::Value cells = engine::Value::array();
        // The list is flat, with three numbers per cell: x and y within the chunk, then the
        // strength. Cells (3, 4) and (5, 6) give 3, 4, 65, 5, 6, 65.
        for (const Vector2i cell : ground->get_used_cells()) {
            if (top[origin + cell] != entry.chunk.z) continue;
            cells.push_back(cell.x);
            cells.push_back(cell.y);
            cells.push_back(FOG_STRENGTH);
        }
        // Set before the chunk is registered again. A chunk with no topmost cell gets an empty
        // list, which replaces any fog cells it carried.
        chunk->set_meta("fog_cells", std::move(cells));
        map->_register_chunk_atmosphere(key, chunk, origin, entry.chunk.z);
    }
}

// Collects the fog material of each floor afresh. It has to run again after a region is rebuilt,
// since materials gathered earlier may no longer be the ones drawn; it also hides the clouds again
// each time.
void FogMotionCapture::_gather_fog_materials() {
    _fog_materials.clear();
    game::MapAtmosphere* atmosphere = _map ? _map->atmosphere() : nullptr;
    if (!atmosphere) return;
    for (const auto& [z, entry] : atmosphere->floors()) {
        if (game::AtmosphereRegion* fog = entry.fog.get())
            if (auto material = std::dynamic_pointer_cast<engine::ShaderMaterial>(fog->get_material()))
                _fog_materials.push_back(std::move(material));
        // Cloud shadows drift with the real clock: out of the pictures.
        if (game::AtmosphereRegion* cloud = entry.cloud.get()) cloud->set_visible(false);
    }
}

void FogMotionCapture::_set_fog_time(double seconds) {
    for (const auto& material : _fog_materials) material->set_shader_parameter("animation_time", static_cast<float>(seconds));
}

// Queues a picture taken at a fixed fog time. The two frames between setting the time and reading
// the image let the new value reach the viewport; read at once, the image could still show the old
// time.
void FogMotionCapture::_capture(const std::string& name, double seconds) {
    _then([this, seconds] { _set_fog_time(seconds); });
    _wait_frames(2);
    _then([this, name] { _pictures[name] = _viewport->get_image(); });
}

// Leaves only the atmosphere visible over a transparent background, so a picture's alpha is that
// of the fog. It hides the map's siblings first, then the atmosphere's siblings inside the map.
// Nothing here is shown again, so the full-colour pictures must come before it.
void FogMotionCapture::_isolate() {
    _viewport->set_transparent_background(true);
    engine::Node* world = _scene ? _scene->find_child("World", false) : nullptr;
    game::GameMap* map = _map.get();
    if (!world || !map) return;
    for (int i = 0; i < world->get_child_count(); ++i)
        if (auto* item = dynamic_cast<engine::CanvasItem*>(world->get_child(i)); item && item != map) item->set_visible(false);
    for (int i = 0; i < map->get_child_count(); ++i)
        if (auto* item = dynamic_cast<engine::CanvasItem*>(map->get_child(i)); item && item != map->atmosphere())
            item->set_visible(false);
}

void FogMotionCapture::_case(const std::string& label) {
    // Steps keep this index instead of a reference, because adding the next case may move the
    // elements of the vector.
    const std::size_t index = _cases.size();
    Case fresh;
    fresh.label = label;
    _cases.push_back(std::move(fresh));
    _then([this, label, index] {
        const std::optional<ReviewSpot> spot = find_review_spot(MAP, label);
        if (!spot) {
            _finish_now(_run_state->fail(TAG, "no review spot " + label));
            return;
        }
        _cases[index].focus = spot->cell;
        // The previous spot ended with a transparent view, so the background is made opaque again
        // for the colour pictures.
        _viewport->set_transparent_background(false);
        _build_world({MAP, spot->cell, 1.0, label});
        _paint_ground_fog();
    });
    _wait(0.7);
    _then([this] {
        _occlude_from(_find_outside());
        _set_hour(7.0, 0.0);
        if (game::MapAtmosphere* atmosphere = _map ? _map->atmosphere() : nullptr) {
            atmosphere->preview_weather = {{"lightning", 0.0}, {"rain", 0.0}, {"snow", 0.0}, {"storm", 0.0}};
            // One update by hand applies the hour and the cleared weather without advancing time,
            // before the node's own processing is turned off.
            atmosphere->_process(0.0);
            atmosphere->set_process(false);  // density and tint held at their 7:00 values
        }
        _gather_fog_materials();
    });
    for (const int seconds : {0, 2, 4}) {
        _then([this, seconds] { _set_fog_time(PHASE + seconds); });
        _save(_out, label + "-fog-" + std::to_string(seconds) + "s");
    }
    if (_frames) {
        const std::filesystem::path folder = std::filesystem::path(_out) / (label + "-frames");
        _then([folder] {
            std::error_code error;
            std::filesystem::create_directories(folder, error);
        });
        // Sixty-one frames at 15 per second cover 0 to 4 seconds with both ends included: frame 15
        // is at 1.0 s, and frame 60 shows the same fog time as the 4 s picture.
        for (int frame = 0; frame <= 60; ++frame) {
            _then([this, frame] { _set_fog_time(PHASE + frame / 15.0); });
            _wait_frames(2);
            _then([this, folder, frame] {
                char file[32];
                std::snprintf(file, sizeof file, "frame-%03d.png", frame);
                if (!_viewport->get_image().save_png((folder / file).string()))
                    _finish_now(_run_state->fail(TAG, "cannot write " + (folder / file).string()));
            });
        }
    }
    // The fog alone: its alpha over a transparent view.
    _then([this] { _isolate(); });
    // The first two pictures share one fog time and should agree; the third is 4 seconds later and
    // should differ.
    _capture(label + "-first", PHASE);
    _capture(label + "-repeated", PHASE);
    _capture(label + "-moved", PHASE + 4.0);
    _then([this, label, index] {
        for (const auto& [picture, file] : {std::pair{"-first", "-fog-alpha-0s.png"}, std::pair{"-moved", "-fog-alpha-4s.png"}}) {
            const std::string path = (std::filesystem::path(_out) / (label + file)).string();
            if (!_pictures[label + picture].save_png(path)) _finish_now(_run_state->fail(TAG, "cannot write " + path));
        }
        // Grow the first fogged floor's region 32 cells west, out of the camera's sight.
        game::MapAtmosphere* atmosphere = _map ? _map->atmosphere() : nullptr;
        if (!atmosphere) return;
        for (const auto& [z, entry] : atmosphere->floors()) {
            const game::AtmosphereRegion* fog = entry.fog.get();
            if (!fog) continue;
            // The region's position is in pixels and a cell is 32 pixels wide. Fog at pixel (640,
            // 320) starts at cell (20, 10), so the added chunk begins at (-12, 10). One fogged
            // cell there is enough to widen the region while the view keeps the same cells.
            const Vector2i origin = Vector2i{static_cast<int>(fog->get_position().x / 32.0f),
                                             static_cast<int>(fog->get_position().y / 32.0f)} -
                                    Vector2i{32, 0};
            atmosphere->set_chunk(OUTSIDE_KEY, z, origin, {0, 0, FOG_STRENGTH}, {}, {}, {});
            return;
        }
        // Reached only when no floor has fog; the reason alone is enough to fail the case.
        _cases[index].reason = "no fog region";
    });
    _wait_frames(1);  // the atmosphere's deferred rebuild
    _then([this] { _gather_fog_materials(); });
    _capture(label + "-streamed", PHASE);
    _then([this, label, index] {
        Case& c = _cases[index];
        c.same = delta(_pictures[label + "-first"], _pictures[label + "-repeated"]);
        c.motion = delta(_pictures[label + "-first"], _pictures[label + "-moved"]);
        c.continuity = delta(_pictures[label + "-first"], _pictures[label + "-streamed"]);
        // Passing needs real motion and stillness together. Over 1000 samples must show fog, which
        // keeps an empty view from passing, and more than a tenth of all samples must change. The
        // repeated picture may differ by one 8-bit step and the grown region by two; the tiny
        // extra term absorbs rounding in the division.
        c.passed = c.reason.empty() && c.motion.visible_samples > 1000 && c.motion.changed_fraction > 0.1 &&
                   c.motion.mean_error > 0.002 && c.same.max_error <= 1.0 / 255.0 + 1e-9 &&
                   c.continuity.max_error <= 2.0 / 255.0 + 1e-9;
        // Full-size pictures are dropped once compared, so one spot's images are not held while
        // the next spot is captured.
        for (const std::string suffix : {"-first", "-repeated", "-moved", "-streamed"}) _pictures.erase(label + suffix);
        _fog_materials.clear();
        _free_world();
    });
    _wait_frames(1);
}

void FogMotionCapture::_report() {
    const std::string after = fingerprint();
    const bool unchanged = after == _fingerprint;
    // A changed map fails the whole run even if each case passed, because the pictures may then
    // show different map contents.
    bool passed = unchanged;
    engine::Value cases = engine::Value::array();
    for (const Case& c : _cases) {  // keys in sorted order
        passed &= c.passed;
        engine::Value entry{{"focus", {c.focus.x, c.focus.y}},
                            {"label", c.label},
                            {"motion_4_seconds", delta_json(c.motion)},
                            {"passed", c.passed}};
        if (!c.reason.empty()) entry["reason"] = c.reason;
        entry["same_phase"] = delta_json(c.same);
        entry["streamed_region_continuity"] = delta_json(c.continuity);
        cases.push_back(std::move(entry));
    }
    const engine::Value report{{"cases", cases},
                               {"map_sha256", _fingerprint},
                               {"map_unchanged", unchanged},
                               {"passed", passed},
                               {"renderer", _renderer}};
    const std::filesystem::path path = std::filesystem::path(_out) / "fog-motion-metrics.json";
    // The call gives a true value on failure, so this branch is the error path.
    if (engine::Json::write_file(path, report, 2)) {
        _finish_now(_run_state->fail(TAG, "cannot write " + path.string()));
        return;
    }
    _run_state->out(std::string(TAG) + " " + engine::Json::stringify(cases));
    // A failed check still leaves the metrics file and the printed cases behind; only the exit
    // status tells the two outcomes apart.
    _finish_now(passed ? TOOL_DONE : TOOL_FAILED);
}

}  // namespace tools
