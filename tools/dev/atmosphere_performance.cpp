/*
 * Times the same map views with their light and weather layers switched on and off, and records
 * one case per place, hour and mode. The work is a chain of queued steps rather than nested loops:
 * a place builds its world and starts its first hour, an hour starts its first mode, and a
 * finished mode starts the next until the tables run out. The current place, hour and mode and the
 * sample buffers are shared members, so one case is in progress at a time.
 */
#include "tools/dev/atmosphere_performance.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/SceneTree.h"
#include "engine/render/CanvasItem.h"
#include "engine/render/SubViewport.h"
#include "src/dev/bench_stats.h"
#include "src/effects/daynight_cycle.h"
#include "src/effects/world_lighting.h"
#include "src/map/game_map.h"
#include "src/map/map_atmosphere.h"
#include "src/stores/collision_service.h"
#include "tools/dev/map_names.h"
#include "tools/dev/review_spots.h"

namespace tools {

namespace fs = std::filesystem;
using engine::Value;

Value AtmospherePerformance::case_of(std::string_view scene, double hour, std::string_view mode,
                                     const std::vector<double>& frame_ms, const std::vector<double>& draw_calls,
                                     int lights, int chunks) {
    // Indices 30 and 57 are chosen for the 60 samples of a full run, so a change of the sample
    // count means choosing both again.
    return Value{{"scene", std::string(scene)},
                 {"hour", hour},
                 {"mode", std::string(mode)},
                 {"median_ms", game::value_at(frame_ms, MEDIAN_INDEX)},
                 {"p95_ms", game::value_at(frame_ms, P95_INDEX)},
                 {"draw_calls", game::value_at(draw_calls, MEDIAN_INDEX)},
                 {"lights", lights},
                 {"chunks", chunks}};
}

void AtmospherePerformance::_fail(const std::string& message) { _finish_now(_run_state->fail(TAG, message)); }

int AtmospherePerformance::run(ToolRun& run) {
    _run_state = &run;
    const std::vector<std::string>& args = run.args;
    if (args.empty()) return TOOL_USAGE;
    int plain = 0;
    // Word 0 is the output folder, so options start at 1. The counter rises only on "stress",
    // which lets that word appear once: "stress stress" ends in TOOL_USAGE.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--brief") _pace = BRIEF;
        else if (word.starts_with("--place=")) _filter = word.substr(8);
        else if (word == "stress" && ++plain == 1) _stress = true;
        else return TOOL_USAGE;
    }
    std::string why;
    const auto folder = make_output_folder(args[0], &why);
    if (!folder) return TOOL_USAGE;
    _out = folder->string();
    _facts = RendererFacts::of(run.tree);
    // Refused before the frame rate is unlocked or a viewport is made, since times from a renderer
    // that draws nothing would say nothing about cost.
    if (!_facts.drawing) return run.fail(TAG, "Performance measurement requires a real GPU; headless is syntax checking only");
    const std::string vsync = unlock_frame_rate(_facts);
    _size = _stress ? engine::Vector2i{2560, 1440} : engine::Vector2i{1440, 960};
    _make_viewport(_size);
    _meter.attach(run.tree, _viewport.get());
    _report = Value{{"cases", Value::array()},
                    {"engine", engine_text()},
                    {"adapter", _facts.adapter},
                    {"revision", packaged_revision()},
                    {"viewport", Value::array({_size.x, _size.y})},
                    {"renderer", _facts.renderer},
                    {"vsync", vsync},
                    {"screen_hz", std::string(NOT_MEASURED)}};
    // The first step has to be queued before resume is called, because the status resume gives is
    // what this run returns.
    _then([this] { _start_place(0); });
    return resume(run, 0.0);
}

// Takes the first place at or after the index that passes the filter. With "dwarf" as the filter,
// index 0 moves on to 2; the later call with 3 is past the table and ends the run.
void AtmospherePerformance::_start_place(std::size_t index) {
    while (index < std::size(PLACES) && !place_filter_keeps(PLACES[index].label, _filter)) ++index;
    if (index >= std::size(PLACES)) {
        _meter.detach();
        if (_cases.empty()) return _fail("No place matches the requested filter");
        _report["cases"] = _cases;
        std::ofstream out(fs::path(_out) / "metrics.json", std::ios::binary | std::ios::trunc);
        out << _report.dump(2) << '\n';
        // Closing first flushes the buffered text, so the test below also catches a write that
        // fails only at the flush.
        out.close();
        if (!out) return _fail("Cannot write performance metrics");
        _run_state->out("ATMOSPHERE_PERFORMANCE_COMPLETE");
        return _finish(TOOL_DONE);
    }
    _place = index;
    const Place& place = PLACES[index];
    engine::Vector2i focus = place.cell;
    if (!place.spot.empty()) {
        const auto spot = find_review_spot(std::string(place.map), std::string(place.spot));
        if (!spot) return _fail("No review spot " + std::string(place.spot) + " for " + std::string(place.label));
        focus = spot->cell;
    }
    // The collision service is shared by the whole process, so it is emptied before another map is
    // built.
    if (game::CollisionService* collision = game::CollisionService::get()) collision->clear();
    _build_world({std::string(place.map), focus, place.zoom, std::string(place.label)});
    if (!_has_chunks()) return _fail("No chunk of " + std::string(place.map) + " around " + std::string(place.label));
    _wait(_pace.settle_seconds);
    // Runs after the settle wait, so the group holds the lights of the world as it will be
    // measured. The list is emptied first because it may still hold the lights of the previous
    // place.
    _then([this] {
        _lights.clear();
        for (engine::Node* node : _run_state->tree.get_nodes_in_group("tile_light"))
            if (auto* light = dynamic_cast<engine::CanvasItem*>(node)) _lights.emplace_back(light);
        engine::Node* world = _scene ? _scene->find_child("World", false) : nullptr;
        _shadows = world ? dynamic_cast<game::WorldLighting*>(
                               world->find_child(std::string(game::WorldLighting::NODE_NAME), false))
                         : nullptr;
        if (_stress) {
            _paint_fog();
            _paint_weather(3);
        }
    });
    if (_stress) _wait(_pace.paint_seconds);
    _then([this] { _start_hour(0); });
}

// Past the last hour, the world is freed and one frame passes before the next place builds its
// own.
void AtmospherePerformance::_start_hour(std::size_t hour) {
    if (hour >= HOURS.size()) {
        _free_world();
        _wait_frames(1);
        const std::size_t next = _place + 1;
        return _then([this, next] { _start_place(next); });
    }
    _hour = hour;
    _set_hour(HOURS[hour], 0.0);
    // The light just set stays: the day/night node's own frame work would move it on.
    if (game::DayNightCycle* cycle = _cycle.get()) cycle->set_process(false);
    _preview_weather(123.0);
    _start_mode(0);
}

// Sets all three switches on each call, so a mode does not depend on the one before it:
// "no_atmosphere" turns the shadows that "no_shadows" removed back on.
void AtmospherePerformance::_apply(const Mode& mode) {
    if (game::WorldLighting* shadows = _shadows.get()) shadows->set_enabled(mode.shadows);
    if (game::MapAtmosphere* atmosphere = _map ? _map->atmosphere() : nullptr) atmosphere->set_visible(mode.atmosphere);
    for (const auto& light : _lights)
        if (engine::CanvasItem* item = light.get()) item->set_visible(mode.lights);
}

// Starts with empty buffers and the meter's present count, so frames drawn under the previous mode
// are not taken as samples. At full pace a mode takes 12 warm-up and 60 sampled frames.
void AtmospherePerformance::_start_mode(std::size_t mode) {
    if (mode >= std::size(MODES)) return _start_hour(_hour + 1);
    _mode = mode;
    _apply(MODES[mode]);
    _frame_ms.clear();
    _draw_calls.clear();
    _warm_left = _pace.warm_frames;
    _counted = _meter.frames();
    _then_frame([this] { _tick(); });
}

void AtmospherePerformance::_tick() {
    // A tick counts only when the meter has moved on; otherwise the same frame interval could be
    // stored twice.
    if (_meter.frames() > _counted) {
        _counted = _meter.frames();
        if (_warm_left > 0) {
            --_warm_left;
        } else {
            _frame_ms.push_back(_meter.last().interval_ms);
            _draw_calls.push_back(_meter.last().draw_calls);
            if (static_cast<int>(_frame_ms.size()) >= _pace.sample_frames) return _end_mode();
        }
    }
    _then_frame([this] { _tick(); });
}

void AtmospherePerformance::_end_mode() {
    const Place& place = PLACES[_place];
    const Mode& mode = MODES[_mode];
    const int chunks = _map ? static_cast<int>(_map->loaded_chunk_scenes.size()) : 0;
    Value record = case_of(place.label, HOURS[_hour], mode.label, _frame_ms, _draw_calls,
                           static_cast<int>(_lights.size()), chunks);
    _run_state->out(std::string(CASE_TAG) + " " + record.dump());
    _cases.push_back(std::move(record));
    // The picture is taken after the samples are complete, so reading back and saving the image
    // does not fall into this mode's times. Noon at the first place gives "spawn-12.png".
    if (_mode == 0) {
        char file[64];
        std::snprintf(file, sizeof file, "%s-%02d.png", std::string(place.label).c_str(), static_cast<int>(HOURS[_hour]));
        const engine::Image picture = _viewport ? _viewport->get_image() : engine::Image();
        if (picture.get_width() == 0 || !picture.save_png((fs::path(_out) / file).string()))
            return _fail(std::string("Cannot save the screenshot ") + file);
    }
    _start_mode(_mode + 1);
}

}  // namespace tools
