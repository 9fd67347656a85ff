/*
 * Measures whether each weather kind moves, repeats and stops under a roof as expected, using only
 * the alpha of rendered pictures. Setup happens at once, while the captures and comparisons are
 * queued and run over later frames. For each kind, _capture stores named pictures in _pictures,
 * and a closing step compares them and appends a Case. The report is queued last, so it sees every
 * case, and _passed turns false for good once one case fails.
 */
#include "tools/dev/weather_motion_check.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/SceneTree.h"
#include "engine/core/Value.h"
#include "engine/io/Json.h"
#include "engine/render/SubViewport.h"
#include "src/map/map_atmosphere.h"

namespace tools {

namespace {

// Both ends are included, 207 - 48 + 1 = 160. The 48 pixel margin keeps reads shifted by 8 inside
// the 256 pixel picture: 207 + 8 = 215.
constexpr int WINDOW_FROM = 48, WINDOW_TO = 207;  // the 160 × 160 pixels read

// Coordinates outside the picture read as fully transparent.
float alpha_at(const engine::Image& picture, int x, int y) {
    if (x < 0 || y < 0 || x >= picture.get_width() || y >= picture.get_height()) return 0.0f;
    return picture.get_pixel(x, y).a;
}

// A flat list of x, y, kind for 64 cells, 192 numbers in all.
std::vector<int> weather_triples(int kind) {
    std::vector<int> out;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) out.insert(out.end(), {x, y, kind});
    return out;
}

}  // namespace

// Compares before at (x, y) with after at (x + shift.x, y + shift.y). With shift (8, 8), pixel
// (48, 48) is held against (56, 56), so the error is small when the pattern moved right and down
// by 8.
double WeatherMotionCheck::alpha_error(const engine::Image& before, const engine::Image& after, engine::Vector2i shift) {
    double sum = 0.0;
    for (int y = WINDOW_FROM; y <= WINDOW_TO; ++y)
        for (int x = WINDOW_FROM; x <= WINDOW_TO; ++x)
            sum += std::abs(alpha_at(before, x, y) - alpha_at(after, x + shift.x, y + shift.y));
    const double side = WINDOW_TO - WINDOW_FROM + 1;
    return sum / (side * side);
}

void WeatherMotionCheck::_run() {
    _renderer = _run_state->renderer_name();
    // Ends with the usage status before a viewport exists or a step is queued.
    if (_renderer == "recording") {
        _finish_now(TOOL_USAGE);
        return;
    }
    _make_viewport({SIZE, SIZE});
    _viewport->set_transparent_background(true);
    _viewport->set_default_texture_filter(engine::TextureFilter::LINEAR);
    auto* atmosphere = _viewport->add_new<game::MapAtmosphere>();
    atmosphere->preview_hour = 12.0;
    _atmosphere = atmosphere;
    for (const Kind& kind : KINDS) _check_kind(kind);
    _then([this] { _report(); });
}

// Queues one picture at a fixed animation time. Processing with a delta of 0 applies the preview
// values without letting time pass.
void WeatherMotionCheck::_capture(const std::string& name, double animation_time) {
    _then([this, animation_time] {
        if (game::MapAtmosphere* atmosphere = _atmosphere.get()) {
            atmosphere->preview_weather = {
                {"animation_time", animation_time}, {"lightning", 0.0}, {"rain", 1.0}, {"snow", 1.0}, {"storm", 1.0}};
            atmosphere->_process(0.0);
        }
    });
    _wait_frames(2);  // one frame drawn with the new values
    _then([this, name] { _pictures[name] = _viewport->get_image(); });
}

void WeatherMotionCheck::_check_kind(const Kind& kind) {
    const std::string k = std::to_string(kind.kind);
    _then([this, kind] {
        if (game::MapAtmosphere* atmosphere = _atmosphere.get())
            atmosphere->set_chunk("test", 0, {0, 0}, {}, {}, {}, weather_triples(kind.kind));
    });
    _wait_frames(1);  // the deferred rebuild
    _capture(k + "-first", 20.0);
    // Moving by (8, 8) is a path of 8 × √2 ≈ 11.31 pixels. Kind 1 at 180 pixels per second needs
    // about 0.063 s, kind 2 at 24 about 0.471 s.
    _capture(k + "-moved", 20.0 + 8.0 * std::sqrt(2.0) / kind.speed);
    _capture(k + "-zero", 0.0);
    _capture(k + "-hour", 3600.0);
    _then([this] {
        std::vector<engine::Vector2i> roof;
        // Columns 3 and 4 over all eight rows, which at 32 pixels per cell is x 96 to 159, the
        // band tested for roof_alpha below.
        for (int y = 0; y < 8; ++y) roof.insert(roof.end(), {{3, y}, {4, y}});
        if (game::MapAtmosphere* atmosphere = _atmosphere.get()) {
            atmosphere->set_chunk("roof", 1, {0, 0}, {}, {}, roof, {});
            // Rebuilds directly, so this step does not wait a frame for the deferred rebuild.
            atmosphere->_rebuild();
            atmosphere->set_top_visible_floor(0);
        }
    });
    _capture(k + "-sheltered", 20.0);
    _then([this, kind, k] {
        // The roof must go before the next kind, whose first pictures are taken in the open.
        if (game::MapAtmosphere* atmosphere = _atmosphere.get()) atmosphere->remove_chunk("roof");
        // References into a std::map stay valid when other names are added.
        const engine::Image& first = _pictures[k + "-first"];
        const engine::Image& moved = _pictures[k + "-moved"];
        const engine::Image& sheltered = _pictures[k + "-sheltered"];
        Case c;
        c.kind = kind.kind;
        c.forward = alpha_error(first, moved, {8, 8});
        c.reverse = alpha_error(first, moved, {-8, -8});
        c.sideways = alpha_error(first, moved, {8, -8});
        c.wrap = alpha_error(_pictures[k + "-zero"], _pictures[k + "-hour"], {0, 0});
        for (int y = WINDOW_FROM; y <= WINDOW_TO; ++y)
            for (int x = WINDOW_FROM; x <= WINDOW_TO; ++x) c.visible_pixels += alpha_at(first, x, y) > 0.08f;
        for (int y = 32; y <= 223; ++y) {
            for (int x = 96; x <= 159; ++x) c.roof_alpha = std::max(c.roof_alpha, double(alpha_at(sheltered, x, y)));
            // Two 16 pixel strips, x 32 to 47 and 208 to 223, well clear of the roof band. They
            // must look the same with and without the roof.
            for (const int x0 : {32, 208})
                for (int x = x0; x < x0 + 16; ++x)
                    c.exterior = std::max(c.exterior, double(std::abs(alpha_at(first, x, y) - alpha_at(sheltered, x, y))));
        }
        // The minimum of 30 visible pixels keeps an empty picture from passing on zero errors. The
        // wrong directions must be over four times worse than the right one: a forward error of
        // 0.002 needs more than 0.008 for both.
        c.passed = c.visible_pixels > 30 && c.forward < 0.003 && c.reverse > 4 * c.forward &&
                   c.sideways > 4 * c.forward && c.wrap < 0.004 && c.roof_alpha == 0.0 && c.exterior < 0.004;
        _passed &= c.passed;
        _cases.push_back(c);
        for (const auto& [title, picture] : {std::pair{"before", "-first"}, std::pair{"after", "-moved"}, std::pair{"sheltered", "-sheltered"}}) {
            const std::string path =
                (std::filesystem::path(_out) / ("weather-" + k + "-" + title + ".png")).string();
            if (!_pictures[k + picture].save_png(path)) _finish_now(_run_state->fail(TAG, "cannot write " + path));
        }
    });
}

void WeatherMotionCheck::_report() {
    engine::Value cases = engine::Value::array();
    for (const Case& c : _cases)  // keys in sorted order
        cases.push_back({{"exterior_max_alpha_error", c.exterior},
                         {"forward_alpha_error", c.forward},
                         {"hidden_roof_max_alpha", c.roof_alpha},
                         {"kind", c.kind},
                         {"one_hour_wrap_alpha_error", c.wrap},
                         {"passed", c.passed},
                         {"reverse_alpha_error", c.reverse},
                         {"sideways_alpha_error", c.sideways},
                         {"visible_pixels", c.visible_pixels}});
    const engine::Value report{{"cases", cases}, {"passed", _passed}, {"renderer", _renderer}};
    const std::filesystem::path path = std::filesystem::path(_out) / "motion-metrics.json";
    // A result that tests true means the write failed.
    if (engine::Json::write_file(path, report, 2)) {
        _finish_now(_run_state->fail(TAG, "cannot write " + path.string()));
        return;
    }
    _run_state->out(std::string(TAG) + " " + engine::Json::stringify(cases));
    _finish_now(_passed ? TOOL_DONE : TOOL_FAILED);
}

}  // namespace tools
