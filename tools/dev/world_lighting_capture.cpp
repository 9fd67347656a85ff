/*
 * Queues the picture series of two spots of one map, the harbour and then the town, as steps that
 * run later one by one. Each location looks up its spot, builds a world there, saves its pictures
 * and frees the world before the next is built. The steps share the built world and the cut cell,
 * so each picture starts from the hour, weather and roof state the steps before it left.
 */
#include "tools/dev/world_lighting_capture.h"

#include <utility>

#include "tools/dev/review_spots.h"

namespace tools {

namespace {

constexpr std::pair<const char*, double> PHASES[] = {{"morning", 8.0}, {"noon", 12.0}, {"evening", 17.0}, {"night", 23.0}};
// Calendar days and the moon each shows at night.
constexpr std::pair<const char*, double> MOONS[] = {{"neutral", 6.0}, {"blue", 0.0}, {"violet", 9.0}, {"copper", 84.0}};
// The storm stays last because the flash picture after the loop uses the weather painted by the
// final entry.
constexpr std::pair<const char*, int> WEATHERS[] = {{"rain", 1}, {"snow", 2}, {"storm", 3}};

}  // namespace

void WorldLightingCapture::_run() {
    _make_viewport({1440, 960});
    _capture_location("harbour", 1.25);
    _capture_location("town", 1.0);
    _finish(TOOL_DONE);
}

void WorldLightingCapture::_capture_location(const std::string& name, double zoom) {
    // Captures copies, since the step runs after this function and its reference parameters are
    // gone.
    _then([this, name, zoom] {
        const std::optional<ReviewSpot> spot = find_review_spot(MAP, name);
        if (!spot) {
            // Drops everything still queued, so a missing harbour spot ends the run without town
            // pictures.
            _finish_now(_run_state->fail(_tag(), "no review spot " + name));
            return;
        }
        _build_world({MAP, spot->cell, zoom, name});
        if (!_has_chunks()) _finish_now(_run_state->fail(_tag(), "no chunk of " + std::string(MAP) + " around " + name));
    });
    _wait(0.6);
    for (const auto& [phase, hour] : PHASES) {
        _then([this, hour] { _set_hour(hour); });
        _save(_out, name + "-" + phase);
    }
    _then([this] {
        _set_hour(12.0);
        _cut = _find_interior();
        _occlude_from(_cut);
        _run_state->out("ROOF_CUT_PLAYER_CELL (" + std::to_string(_cut.x) + ", " + std::to_string(_cut.y) + ")");
    });
    _save(_out, name + "-roof-cut");
    // Closes the roofs again; otherwise the pictures that follow would keep the cut.
    _then([this] { _occlude_from(_find_outside()); });
    if (name == "harbour") {
        _then([this] {
            _paint_fog();
            _set_hour(7.0, 0.0);
        });
        _save(_out, "harbour-morning-fog");
    } else {
        // These file names carry no location, so a second location in this branch would write over
        // them.
        for (const auto& [moon, day] : MOONS) {
            _then([this, day] { _set_hour(23.0, day); });
            _save(_out, std::string("night-") + moon);
        }
        for (const auto& [weather, kind] : WEATHERS) {
            _then([this, kind] {
                _set_hour(16.0, 0.0);
                _paint_weather(kind);
                // The roofed and the cut picture share this frozen moment and differ only in the
                // roofs.
                _preview_weather(123.0);
                _occlude_from(_find_outside());
            });
            _save(_out, std::string("weather-") + weather + "-roofs");
            _then([this] { _occlude_from(_cut); });
            _save(_out, std::string("weather-") + weather);
            _record_weather(_out, weather);
        }
        _then([this] {
            _preview_weather(123.0, 1.0);
            _set_hour(23.0, 0.0);
        });
        _save(_out, "weather-storm-flash");
    }
    _then([this] { _free_world(); });
}

}  // namespace tools
