/*
 * Compares pictures of pool views with the waterfall droplets shown and hidden, then records them
 * running and at night. The whole sequence is queued up front: each view is opened, frozen, saved,
 * hidden, saved again, measured, set running and freed before the next one opens. The shown
 * picture travels between steps in _on, and each view adds one record to _views for the final
 * report. The freeze has to come before the first picture, because the pixel count assumes that
 * nothing but the droplets differs between the two.
 */
#include "tools/dev/water_splash_capture.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/render/SubViewport.h"
#include "src/map/game_map.h"
#include "src/map/water_impact_droplets.h"
#include "src/map/water_impact_foam.h"

namespace tools {

namespace {

constexpr WaterView VIEWS[] = {{"corner", "lake-falls", 3.0},
                               {"lower-pool", "lake", 2.5},
                               {"lower-pool-native", "lake", 1.0},
                               {"upper-pool", "river", 2.5}};

}  // namespace

// Walks the rectangles clipped to the picture and marks visited pixels in a bitmap, so overlapping
// emitters do not count a pixel twice.
long WaterSplashCapture::changed_pixels(const engine::Image& on, const engine::Image& off,
                                        const std::vector<engine::Rect2i>& rects) {
    // Pictures of different sizes cannot be compared pixel by pixel and give 0, the same result as
    // no change.
    if (on.get_size() != off.get_size()) return 0;
    const int w = on.get_width();
    const int h = on.get_height();
    std::vector<bool> counted(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), false);
    long changed = 0;
    for (const engine::Rect2i& r : rects)
        for (int y = std::max(0, r.position.y); y < std::min(h, r.position.y + r.size.y); ++y)
            for (int x = std::max(0, r.position.x); x < std::min(w, r.position.x + r.size.x); ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
                if (counted[at]) continue;
                counted[at] = true;
                const engine::Color a = on.get_pixel(x, y);
                const engine::Color b = off.get_pixel(x, y);
                // The three channel differences are summed before the test: 0.03 + 0.02 + 0.02 =
                // 0.07 counts, while 0.03 + 0.02 alone does not.
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.06f) ++changed;
            }
    return changed;
}

int WaterSplashCapture::run(ToolRun& run) {
    if (run.args.size() != 1) return TOOL_USAGE;
    return WaterMotionCapture::run(run);
}

// Collects raw pointers that the map's impact node still owns. Each step calls this again instead
// of keeping a list, since _free_world drops the map between views.
std::vector<game::WaterImpactDroplets*> WaterSplashCapture::_emitters() const {
    std::vector<game::WaterImpactDroplets*> out;
    const game::GameMap* map = _map.get();
    const game::WaterImpactFoam* impacts = map ? map->water_impacts() : nullptr;
    if (!impacts) return out;  // no water impact node: no emitters, the view goes on
    for (const auto& [key, emitters] : impacts->_splashes)
        for (const auto& emitter : emitters)
            if (emitter) out.push_back(emitter.get());
    return out;
}

void WaterSplashCapture::_run() {
    _make_viewport({1280, 960});
    for (const WaterView& view : VIEWS) {
        // Label and zoom are copied into the steps, which run after this loop has ended.
        const std::string label = view.label;
        const double zoom = view.zoom;
        _open_view(view, 0.6);
        // Water phase and droplets both stop here, so they stand still through the two saves that
        // follow.
        _then([this] {
            set_water_time(_materials, 64.0);
            for (game::WaterImpactDroplets* emitter : _emitters()) emitter->set_speed_scale(0.0);
        });
        _save(_out, label + "-droplets");
        _then([this] {
            // Taken before the emitters are hidden, so _on still holds the picture with droplets.
            _on = _viewport ? _viewport->get_image() : engine::Image();
            for (game::WaterImpactDroplets* emitter : _emitters()) emitter->set_visible(false);
        });
        _save(_out, label + "-without-droplets");
        _then([this, label, zoom] {
            const engine::Image off = _viewport ? _viewport->get_image() : engine::Image();
            const std::vector<game::WaterImpactDroplets*> emitters = _emitters();
            const engine::Rect2i screen{{0, 0}, off.get_size()};
            std::vector<engine::Rect2i> visible;
            long capacity = 0;
            for (game::WaterImpactDroplets* emitter : emitters) {
                const engine::Transform2D to_view = emitter->get_global_transform_with_canvas();
                const engine::Rect2& r = emitter->visibility_rect();
                const engine::Vector2 a = to_view.xform(r.position);
                const engine::Vector2 b = to_view.xform(r.end());
                // Minimum and absolute value keep the rectangle's size positive even if the
                // transform mirrors an axis. Floor and ceil turn the fractional corners into whole
                // pixels.
                const engine::Rect2i rect{static_cast<int>(std::floor(std::min(a.x, b.x))),
                                          static_cast<int>(std::floor(std::min(a.y, b.y))),
                                          static_cast<int>(std::ceil(std::abs(b.x - a.x))),
                                          static_cast<int>(std::ceil(std::abs(b.y - a.y)))};
                // Emitters wholly off screen are left out of the visible count, the capacity and
                // the pixel comparison, but still count in all_emitters.
                const engine::Rect2i clipped = rect.intersection(screen);
                if (clipped.size.x <= 0 || clipped.size.y <= 0) continue;
                visible.push_back(clipped);
                capacity += emitter->get_amount();
            }
            // Keys in sorted order: the report keeps the order they are written in.
            _views.push_back({{"all_emitters", static_cast<std::int64_t>(emitters.size())},
                              {"droplet_pixels_on_vs_off", static_cast<std::int64_t>(changed_pixels(_on, off, visible))},
                              {"frame_count", SPLASH_FRAMES},
                              {"renderer", _renderer()},
                              {"view", label},
                              {"visible_emitters", static_cast<std::int64_t>(visible.size())},
                              {"visible_particle_capacity", static_cast<std::int64_t>(capacity)},
                              {"zoom", zoom}});
            // Undoes the hiding and the freeze, otherwise the running frames and the night picture
            // would show no droplets.
            for (game::WaterImpactDroplets* emitter : emitters) {
                emitter->set_visible(true);
                emitter->set_speed_scale(1.0);
            }
            _on = engine::Image();
        });
        const std::string folder = (std::filesystem::path(_out) / (label + "-frames")).string();
        _then([folder] {
            std::error_code ignored;
            std::filesystem::create_directories(folder, ignored);
        });
        for (int i = 0; i < SPLASH_FRAMES; ++i) {
            // The water's phase follows the frame number, from 64.0 s to 66.95 s at frame 59. The
            // droplets instead run on the time that passes, for which the 0.05 s wait matches the
            // 1/20 s step.
            _then([this, i] { set_water_time(_materials, 64.0 + i / 20.0); });
            _wait(0.05);
            _then_frame([this, folder, i] {
                char name[32];
                std::snprintf(name, sizeof name, "frame-%03d.png", i);
                if (!_viewport || !_viewport->get_image().save_png((std::filesystem::path(folder) / name).string()))
                    _finish_now(_run_state->fail(_tag(), std::string("cannot write ") + name));
            });
        }
        // Calendar day 0 gives a server time of 0, so the night picture does not depend on the
        // date of the run.
        _then([this] { _set_hour(23.0, 0.0); });
        _save(_out, label + "-night");
        _then([this] { _free_world(); });
        _then_frame([] {});
    }
    _report("water-splash-review.json");
}

}  // namespace tools
