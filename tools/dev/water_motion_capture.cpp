/*
 * Captures the water of one map at three spots: stills at fixed animation times, a night still, an
 * optional frame sequence and frame timings, then a JSON report. `run` checks the arguments and
 * fingerprints the map, `_run` lays out the steps, and the last step fingerprints the map again
 * and fails if it differs. The steps share members: `_materials` is replaced when a view opens,
 * `_times` is cleared when a measurement starts, and `_views` gathers one entry per view for the
 * report.
 */
#include "tools/dev/water_motion_capture.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "engine/core/SceneTree.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/render/CanvasItem.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/SubViewport.h"
#include "engine/tile/TileMapLayer.h"
#include "src/map/game_map.h"
#include "src/map/shore_tile_layer.h"
#include "src/stores/collision_service.h"
#include "tools/dev/map_fingerprint.h"
#include "tools/dev/map_names.h"
#include "tools/dev/map_server_data.h"
#include "tools/dev/review_spots.h"

namespace tools {

namespace {

constexpr WaterView VIEWS[] = {{"corner", "lake-falls", 3.0}, {"lower-pool", "lake", 2.5}, {"upper-pool", "river", 2.5}};

void walk(engine::Node* node, std::unordered_set<const void*>& seen,
          std::vector<std::shared_ptr<engine::ShaderMaterial>>& out) {
    // Many cells can share one material, so `seen` remembers addresses and each material is listed
    // once. Materials of another kind fail the cast and are dropped.
    auto keep = [&](const std::shared_ptr<engine::Material>& material) {
        auto shaded = std::dynamic_pointer_cast<engine::ShaderMaterial>(material);
        if (shaded && seen.insert(shaded.get()).second) out.push_back(std::move(shaded));
    };
    if (auto* item = dynamic_cast<engine::CanvasItem*>(node)) keep(item->get_material());
    if (auto* layer = dynamic_cast<engine::TileMapLayer*>(node)) {
        // Tiles carry materials of their own, apart from the one on the layer. Cells without tile
        // data are skipped.
        for (const engine::Vector2i cell : layer->get_used_cells())
            if (const engine::TileData* data = layer->get_cell_tile_data(cell)) keep(data->get_material());
        // A shore layer also keeps materials in its own table, so they are gathered from there as
        // well.
        if (auto* shore = dynamic_cast<game::ShoreTileLayer*>(layer))
            for (const auto& [key, entry] : shore->_shore_materials) keep(entry.material);
    }
    for (const auto& child : node->children()) walk(child.get(), seen, out);
}

std::string fingerprint() {
    return MapFingerprint::for_map(MapServerData::standard(), engine::Paths::data_root(), WaterMotionCapture::MAP);
}

}  // namespace

std::vector<std::shared_ptr<engine::ShaderMaterial>> WaterMotionCapture::water_materials(engine::Node* root) {
    std::vector<std::shared_ptr<engine::ShaderMaterial>> out;
    std::unordered_set<const void*> seen;
    // `walk` dereferences its node without a test, so the null check belongs here; a null root
    // gives an empty list.
    if (root) walk(root, seen, out);
    return out;
}

void WaterMotionCapture::set_water_time(const std::vector<std::shared_ptr<engine::ShaderMaterial>>& materials,
                                        double seconds) {
    // Materials with no shader, or whose shader lacks this uniform, are passed over, so the list
    // may include shaders that do not animate.
    for (const auto& material : materials)
        if (material->get_shader() && material->get_shader()->has_uniform("animation_time"))
            material->set_shader_parameter("animation_time", static_cast<float>(seconds));
}

std::pair<double, double> WaterMotionCapture::frame_figures(std::vector<double> ms) {
    // With no more samples than are dropped, nothing would be left to index, so both figures are
    // zero.
    if (ms.size() <= static_cast<std::size_t>(DROPPED_FRAMES)) return {0.0, 0.0};
    // The leading frames have to go before the sort, which loses the order in time.
    ms.erase(ms.begin(), ms.begin() + DROPPED_FRAMES);
    std::sort(ms.begin(), ms.end());
    const std::size_t n = ms.size();
    // With 10 samples left these are ms[5] and ms[9], the upper of the two middle values and the
    // largest. 0.95 × n is below n, so the second index stays in range.
    return {ms[n / 2], ms[static_cast<std::size_t>(static_cast<double>(n) * 0.95)]};
}

int WaterMotionCapture::run(ToolRun& run) {
    _run_state = &run;
    // Accepts a folder alone or a folder followed by "frames". The size is tested before args[1]
    // is read, so a single argument never indexes past the end.
    const bool shape = !run.args.empty() && run.args.size() <= 2 && (run.args.size() == 1 || run.args[1] == "frames");
    std::string why;
    const auto folder = shape ? make_output_folder(run.args[0], &why) : std::nullopt;
    if (!folder) return TOOL_USAGE;
    _out = folder->string();
    _frames = run.args.size() == 2;
    // Taken before any world is built, so the comparison in `_report` spans the whole session. An
    // empty result means the map data could not be read, and the run ends there.
    _sha_before = fingerprint();
    if (_sha_before.empty()) {
        run.err(std::string(_tag()) + " FAIL: the water capture requires a readable map index, chunk files and the "
                "map's scenes");
        return TOOL_USAGE;
    }
    _run();
    return resume(run, 0.0);
}

std::string WaterMotionCapture::_renderer() const {
    const auto* view = dynamic_cast<const engine::Viewport*>(_run_state->tree.get_root_view());
    return view ? view->get_render_info().renderer_name : std::string();
}

void WaterMotionCapture::_open_view(const WaterView& view, double wait) {
    const std::string label = view.label;
    const std::string spot_name = view.spot;
    const double zoom = view.zoom;
    _then([this, label, spot_name, zoom] {
        const std::optional<ReviewSpot> spot = find_review_spot(MAP, spot_name);
        if (!spot) {
            _finish_now(_run_state->fail(_tag(), "no review spot " + spot_name));
            return;
        }
        // The collision service is shared by the whole process and may be absent; it is emptied
        // before the next world is built.
        if (game::CollisionService* collision = game::CollisionService::get()) collision->clear();
        _build_world({MAP, spot->cell, zoom, label});
        _set_hour(12.0, 0.0);
    });
    _wait(wait);
    // Collected after the wait, from the scene as it stands then, and replacing the previous
    // view's list.
    _then([this] { _materials = water_materials(_scene.get()); });
}

void WaterMotionCapture::_run() {
    _make_viewport({1280, 960});
    for (const WaterView& view : VIEWS) {
        const std::string label = view.label;
        _open_view(view, 0.6);
        for (const int seconds : {0, 2, 4}) {
            // Gives 64, 66 and 68, saved as "corner-0s", "corner-2s" and "corner-4s" for the first
            // view. Fixed times put the water at the same point of its animation on each run.
            _then([this, seconds] { set_water_time(_materials, 64.0 + seconds); });
            _save(_out, label + "-" + std::to_string(seconds) + "s");
        }
        _then([this] { _set_hour(23.0, 0.0); });
        _save(_out, label + "-night");
        _then([this] { _set_hour(12.0, 0.0); });
        if (_frames) {
            const std::string folder = (std::filesystem::path(_out) / (label + "-frames")).string();
            _then([this, folder] {
                // Replaces the fixed time left by the stills, which would otherwise stay set
                // through the sequence.
                set_water_time(_materials, -1.0);
                std::error_code ignored;
                std::filesystem::create_directories(folder, ignored);
                // Emptied for each view, so a timing.json lists only the frames of its own folder.
                _ticks = engine::Value::array();
            });
            for (int i = 0; i < FRAMES; ++i) {
                _wait(1.0 / 15.0);
                _then_frame([this, folder, i] {
                    // Milliseconds since `_started`, not since the previous frame; the gap between
                    // two frames is the difference of neighbouring entries.
                    _ticks.push_back(static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                   std::chrono::steady_clock::now() - _started)
                                                                   .count()));
                    // Written at once: 61 pictures of 1280 × 960 held together would take 300 MB.
                    char name[32];
                    std::snprintf(name, sizeof name, "frame-%03d.png", i);
                    if (!_viewport || !_viewport->get_image().save_png((std::filesystem::path(folder) / name).string()))
                        _finish_now(_run_state->fail(_tag(), std::string("cannot write ") + name));
                });
            }
            _then([this, folder] {
                // write_atomic returns an error code, so a true result is the failing case.
                if (engine::Files::write_atomic(std::filesystem::path(folder) / "timing.json", _ticks.dump()))
                    _finish_now(_run_state->fail(_tag(), "cannot write timing.json"));
            });
        }
        _measure(label);
        _then([this] { _free_world(); });
        // An empty step that puts a frame between freeing this world and opening the next view.
        _then_frame([] {});
    }
    _report("water-motion-review.json");
}

void WaterMotionCapture::_measure(const std::string& label) {
    _then([this] {
        set_water_time(_materials, -1.0);
        _times.clear();
        // The first sample is measured from here. It is among the leading ones that frame_figures
        // discards.
        _last = std::chrono::steady_clock::now();
    });
    for (int i = 0; i < MEASURED_FRAMES; ++i)
        _then_frame([this] {
            const auto now = std::chrono::steady_clock::now();
            // Counting microseconds and dividing by 1000.0 keeps the fraction: 16667 µs becomes
            // 16.667 ms, where a cast to milliseconds would give 16.
            _times.push_back(static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(now - _last).count()) /
                             1000.0);
            _last = now;
        });
    _then([this, label] {
        // A step of its own after the measured frames, because `_times` is still empty while the
        // steps are being laid out.
        const auto [median, p95] = frame_figures(_times);
        // Keys in sorted order: the report keeps the order they are written in.
        _views.push_back({{"materials", static_cast<std::int64_t>(_materials.size())},
                          {"median_ms", median},
                          {"p95_ms", p95},
                          {"renderer", _renderer()},
                          {"view", label}});
    });
}

void WaterMotionCapture::_report(const std::string& file) {
    _then([this, file] {
        const std::string after = fingerprint();
        const bool unchanged = after == _sha_before;
        const engine::Value report = {{"map_unchanged", unchanged},  // keys in sorted order
                                      {"map_sha256", _sha_before},
                                      {"renderer", _renderer()},
                                      {"resolution", engine::Value::array({1280, 960})},
                                      {"views", _views}};
        // The report is written even when the map changed, with map_unchanged false; the failing
        // status follows at the end.
        if (engine::Files::write_atomic(std::filesystem::path(_out) / file, report.dump(1, '\t') + "\n")) {
            _finish_now(_run_state->fail(_tag(), "cannot write " + file));
            return;
        }
        _run_state->out(std::string(_tag()) + " " + _views.dump());
        _finish_now(unchanged ? TOOL_DONE : TOOL_FAILED);
    });
}

}  // namespace tools
