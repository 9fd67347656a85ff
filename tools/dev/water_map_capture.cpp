/*
 * Captures one map's falls from a fixed list of views, each at three hours of the day, and adds a
 * frame sequence for one of them. `_run` lays the session out as a sequence of steps for the base
 * class, view by view: build the world, wait, check that the cascade is there, save the pictures,
 * free the world. The steps copy the values they need and read members such as `_map` and
 * `_viewport` when they execute.
 */
#include "tools/dev/water_map_capture.h"

#include <cstdio>
#include <filesystem>

#include "engine/render/SubViewport.h"
#include "engine/tile/TileMapLayer.h"
#include "src/map/game_map.h"
#include "tools/dev/review_spots.h"

namespace tools {

namespace {

struct MapView {
    const char* label;
    const char* spot;
    double zoom;
    engine::Vector2i size;
};

// Seven views at three phases make 21 stills, named like "waterfall-city-noon". The label "close"
// also selects the animation in `_run`, so renaming it here alone would drop the sequence.
constexpr MapView VIEWS[] = {
    {"city", "lake", 0.57, {1280, 1536}},        {"upper", "lake", 0.85, {1536, 1152}},
    {"crown", "lake-falls", 1.65, {1280, 960}},  {"forge", "lake-falls", 2.0, {1536, 1152}},
    {"aqueduct", "lake-falls", 2.0, {1024, 1024}}, {"upper-fall", "lake-falls", 3.0, {1280, 960}},
    {"close", "lake-falls", 3.0, {1536, 1152}},
};
constexpr std::pair<const char*, double> PHASES[] = {{"noon", 12.0}, {"evening", 17.0}, {"night", 23.0}};

}  // namespace

// Searches depth first and stops at the first layer with a matching cell. A null root gives false,
// so a map that was never built is reported as a missing cascade.
bool WaterMapCapture::has_cascade(engine::Node* root) {
    if (!root) return false;
    if (auto* layer = dynamic_cast<engine::TileMapLayer*>(root))
        if (!layer->get_used_cells_by_id(CASCADE_SOURCE).empty()) return true;
    for (const auto& child : root->children())
        if (has_cascade(child.get())) return true;
    return false;
}

int WaterMapCapture::run(ToolRun& run) {
    if (run.args.empty()) {
        run.err("Pass an output directory after --.");
        return TOOL_USAGE;
    }
    return WorldCaptureBase::run(run);
}

void WaterMapCapture::_run() {
    _make_viewport({1280, 1536});
    for (const MapView& view : VIEWS) {
        // As a std::string the label can be compared with "close" by content; comparing the char
        // pointers would compare addresses.
        const std::string label = view.label;
        const std::string spot_name = view.spot;
        const double zoom = view.zoom;
        const engine::Vector2i size = view.size;
        _then([this, label, spot_name, zoom, size] {
            const std::optional<ReviewSpot> spot = find_review_spot(MAP, spot_name);
            if (!spot) {
                _finish_now(_run_state->fail(_tag(), "no review spot " + spot_name));
                return;
            }
            if (_viewport) _viewport->set_size(size);
            _build_world({MAP, spot->cell, zoom, label});
        });
        _wait(0.7);
        _then([this] {
            if (!has_cascade(_map.get()))
                _finish_now(_run_state->fail(
                    _tag(), "The quelmark-world cascade is missing; regenerate the world content before capture."));
        });
        for (const auto& [phase, hour] : PHASES) {
            _then([this, hour] { _set_hour(hour); });
            _save(_out, std::string("waterfall-") + label + "-" + phase);
        }
        if (label == "close") {
            const std::string folder = (std::filesystem::path(_out) / "animation").string();
            _then([this, folder] {
                // The last phase left the hour at 23.0, so noon is set again for the animation.
                _set_hour(12.0);
                std::error_code ignored;
                std::filesystem::create_directories(folder, ignored);
            });
            // 30 frames with a wait of 1/15 s before each cover about two seconds, saved as
            // frame-00.png to frame-29.png; two digits keep them in order when sorted by name.
            for (int i = 0; i < ANIMATION_FRAMES; ++i) {
                _wait(1.0 / 15.0);
                _then_frame([this, folder, i] {
                    char name[32];
                    std::snprintf(name, sizeof name, "frame-%02d.png", i);
                    if (!_viewport || !_viewport->get_image().save_png((std::filesystem::path(folder) / name).string()))
                        _finish_now(_run_state->fail(_tag(), std::string("cannot write ") + name));
                });
            }
        }
        _then([this] { _free_world(); });
    }
    _finish(TOOL_DONE);
}

}  // namespace tools
