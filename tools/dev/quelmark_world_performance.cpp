/*
 * Times the drawn frames of one saved map at a list of places, under each lighting profile, first
 * standing and then walking, and writes a picture per case plus metrics.json. Control runs as a
 * chain of queued steps: the setup checks its input and queues the first place, each place builds
 * its world and arms a case, a per-frame tick gathers samples, and the end of a case picks the
 * next one. The steps pass no results to each other; they share the current place, profile, mode
 * and sample series as members. A failure sets a shared flag, so code that calls a step which can
 * fail has to test it before going on.
 */
#include "tools/dev/quelmark_world_performance.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/io/Sha256.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/SubViewport.h"
#include "engine/tile/TileMapLayer.h"
#include "src/dev/bench_stats.h"
#include "src/effects/daynight_cycle.h"
#include "src/map/game_map.h"
#include "src/map/map_atmosphere.h"
#include "src/stores/collision_service.h"
#include "src/stores/world_clock.h"
#include "tools/dev/map_fingerprint.h"
#include "tools/dev/map_names.h"
#include "tools/dev/review_spots.h"

namespace tools {

namespace fs = std::filesystem;
using engine::Value;
using engine::Vector2i;

namespace {

// Takes an earlier reading of the same microsecond clock: a start 2,500,000 ticks ago gives 2.5.
double seconds_since(std::uint64_t start_usec) {
    return static_cast<double>(engine::Clock::ticks_usec() - start_usec) / 1e6;
}

// The third number is the floor, fixed at 0 because the walk, the collision checks and the
// occlusion calls here all use floor 0.
Value cell_value(Vector2i cell) { return Value::array({cell.x, cell.y, 0}); }

// The empty case is answered first, because max_element would then return the end iterator, which
// must not be dereferenced.
double largest(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

}  // namespace

// An empty series gives an empty object instead of zeros, so a reader can tell "nothing sampled"
// from "cost nothing". The early return also keeps size() - 1 from wrapping round to a huge index.
Value QuelmarkWorldPerformance::statistics(const std::vector<double>& values) {
    if (values.empty()) return Value::object();
    return Value{{"median", game::percentile(values, 0.5, game::PercentileRule::FloorIndex)},
                 {"p95", game::percentile(values, 0.95, game::PercentileRule::CeilIndexMinusOne)},
                 {"max", game::value_at(values, values.size() - 1)}};
}

// The setup only queues the first step; resume then drives the queue. A setup that failed returns
// here without resuming. The run state must be stored first, since the setup reads its arguments
// from it.
int QuelmarkWorldPerformance::run(ToolRun& run) {
    _run_state = &run;
    _run();
    if (_failed) return TOOL_FAILED;
    return resume(run, 0.0);
}

// Checks run from cheap to costly, and the output folder is created only after the design, the map
// index and both fingerprints have been accepted.
void QuelmarkWorldPerformance::_run() {
    const std::vector<std::string>& args = _run_state->args;
    // "short" counts only as the fifth argument, after a resolution and a filter. As the fourth
    // argument it is taken as a location filter and the full sampling is used.
    const bool short_run = args.size() == 5 && args[4] == "short";
    if (args.size() < 2 || (args.size() > 4 && !short_run) || !fs::path(args[0]).is_absolute() ||
        !fs::path(args[1]).is_absolute())
        return _fail("Expected absolute output, absolute manifest, optional 1080p/1440p and location filter");
    _facts = RendererFacts::of(_run_state->tree);
    if (!_facts.drawing) return _fail("Performance measurement requires a real GPU; headless is syntax checking only");
    if (args.size() >= 3) _resolution = args[2];
    if (_resolution != "1080p" && _resolution != "1440p") return _fail("Resolution must be 1080p or 1440p");
    _size = _resolution == "1440p" ? Vector2i{2560, 1440} : Vector2i{1920, 1080};
    _filter = args.size() >= 4 ? args[3] : std::string();
    _sampling = short_run ? SHORT : FULL;
    _out = args[0];
    _manifest_path = args[1];

    // A failed read is reported through the shared flag and not through the returned value, hence
    // the test after each read.
    _design = _read_json(_manifest_path);
    if (_failed) return;
    _map_name = _design.contains("name") && _design["name"].is_string() ? _design["name"].get<std::string>() : "";
    // Gives the fallback when the key is missing or does not hold an integer. The callers pass -1
    // or 0, which cannot equal the expected id or chunk size, so a missing field fails the check
    // just like a wrong one.
    const auto whole_or = [](const Value& record, const char* key, std::int64_t fallback) {
        return record.contains(key) && record[key].is_number_integer() ? record[key].get<std::int64_t>() : fallback;
    };
    if (_map_name != MAP || whole_or(_design, "map_id", -1) != MAP_ID)
        return _fail("This bounded benchmark requires Quelmark-world, map_id 8");
    // The design and the saved index must agree on name and id before anything is built from the
    // chunks.
    _map_index = _read_json((fs::path(_server.directory(_map_name)) / "index.json").string());
    if (_failed) return;
    if (!_map_index.contains("name") || _map_index["name"] != Value(_map_name) ||
        whole_or(_map_index, "map_id", -1) != MAP_ID || whole_or(_map_index, "chunk_size", 0) != 32)
        return _fail("Saved index does not match the current map contract");
    // Both digests are taken before the first world is built and compared again at the end, which
    // ties the figures to one state of the map and design. An empty digest counts as a failure,
    // because two empty ones would compare equal.
    _map_sha = MapFingerprint::for_map(_server, engine::Paths::data_root(), _map_name);
    _manifest_sha = engine::Sha256::hex_of_file(_manifest_path);
    if (_map_sha.empty() || _manifest_sha.empty()) return _fail("Cannot fingerprint the saved map and design");
    std::string why;
    if (!make_output_folder(_out, &why)) return _fail("Cannot create performance output directory");

    _vsync = unlock_frame_rate(_facts);
    _make_viewport(_size);
    // The meter is attached to the viewport, so the viewport has to exist by now.
    _meter.attach(_run_state->tree, _viewport.get());
    // Holds the conditions shared by all cases. The cases themselves and the verdict are added
    // when the run finishes.
    _report = Value{{"map", _map_name},
                    {"map_id", MAP_ID},
                    {"map_sha256", _map_sha},
                    {"manifest_sha256", _manifest_sha},
                    {"engine", engine_text()},
                    {"revision", packaged_revision()},
                    {"adapter", _facts.adapter},
                    {"renderer", _facts.renderer},
                    {"viewport", Value::array({_size.x, _size.y})},
                    {"zoom", 1.0},
                    {"vsync", _vsync},
                    {"screen_hz", std::string(NOT_MEASURED)},
                    {"fps_cap", 0},
                    {"sample_seconds_min", _sampling.min_seconds},
                    {"sample_frames_min", _sampling.min_frames},
                    {"sample_seconds_max", _sampling.max_seconds},
                    {"loading_policy", "view frustum plus eight-tile sprite margin, floors -3..4"},
                    {"movement", "level 1 speed with actual terrain; production occlusion hooks at step start/end"},
                    {"scope", "saved map rendering; excludes network, UI and chunk streaming"}};
    _then([this] { _start_place(0); });
}

// A cell must pass the client's collision, the server's rule and have a ground tile with a real
// source. A missing collision service does not reject a cell, but a missing map does, since no
// ground can be found.
bool QuelmarkWorldPerformance::_safe_walking_cell(Vector2i cell) const {
    const game::CollisionService* collision = game::CollisionService::get();
    if (collision && collision->has_collision(cell.x, cell.y, 0)) return false;
    if (!_server_standing_is_safe(cell.x, cell.y, 0)) return false;
    const game::GameMap* map = _map.get();
    const auto ground = map ? map->ground_cell_at(cell.x, cell.y, 0) : std::nullopt;
    return ground && ground->source_id >= 0;
}

// Skips places the filter drops, then prepares one place for all its cases. Running past the end
// finishes the run, which is also how a filter that matches nothing ends up there with no cases.
void QuelmarkWorldPerformance::_start_place(std::size_t index) {
    while (index < std::size(LOCATIONS) && !place_filter_keeps(LOCATIONS[index].label, _filter)) ++index;
    if (index >= std::size(LOCATIONS)) return _finish_run();
    const Location& place = LOCATIONS[index];
    _place = index;
    const std::string label(place.label);
    const std::optional<ReviewSpot> spot = find_review_spot(_map_name, std::string(place.spot));
    if (!spot) return _fail("No review spot " + std::string(place.spot) + " for " + label);
    // Collision and server chunks left from the previous place are dropped before the new world is
    // built, so they cannot decide which cells count as free here.
    if (game::CollisionService* collision = game::CollisionService::get()) collision->clear();
    _server_chunks.clear();
    View view;
    view.name = view.label = label;
    view.focus = spot->cell;
    view.zoom = 1.0;
    view.size = _size;
    _build_world(view);
    if (_failed) return;
    _stand = _find_standing(view);
    if (!_stand) return _fail("No safe standing Ground near " + label);
    // Counts the tile layers that are direct children of the loaded chunks, skipping entries whose
    // node is gone. The number is reported with each case of this place as its density.
    _tile_layers = 0;
    for (const auto& [key, entry] : _map->loaded_chunk_scenes)
        if (engine::Node* chunk = entry.node.get())
            for (int i = 0; i < chunk->get_child_count(); ++i)
                if (dynamic_cast<engine::TileMapLayer*>(chunk->get_child(i))) ++_tile_layers;
    // The route grows from the standing cell through cells that pass the walking test. Fewer than
    // two cells would leave no step to walk, so the place fails before any case is measured.
    _route = WorldWalk::plan_route(_stand->cell, [this](Vector2i cell) { return _safe_walking_cell(cell); });
    if (_route.size() < 2) return _fail("No connected walking route near " + label);
    _build_actor(*_stand);
    engine::Node* world = _scene->get_node("World");
    _actor = world ? dynamic_cast<engine::Node2D*>(world->find_child(std::string(ACTOR_NAME), false)) : nullptr;
    // Called directly and not through the timed hook, so that this first occlusion pass at the
    // start cell is not counted as movement cost.
    _map->check_chunk_occlusion(_route.front(), 0);
    _measure(index, 0, false);
}

// Moves the world clock to the profile's hour as a fraction of a day, so hour 18 gives 0.75. The
// clock comes first because the lighting and lights are refreshed right after it. The clock is not
// paused and runs on during the case.
void QuelmarkWorldPerformance::_apply_profile(const Profile& profile) {
    if (game::WorldClock* clock = game::WorldClock::get())
        clock->apply_clock_state(
            {{"day_duration_seconds", DAY_SECONDS}, {"anchor_progress", profile.hour / 24.0}, {"paused", false}},
            profile.server_time);
    if (game::MapAtmosphere* atmosphere = _map ? _map->atmosphere() : nullptr) atmosphere->preview_weather.clear();
    if (game::DayNightCycle* cycle = _cycle.get()) {
        cycle->update_lighting();
        cycle->update_lights();
    }
}

// Times only the occlusion call, in milliseconds, so 250 microseconds are stored as 0.25. The
// steady clock keeps a change of system time out of the result.
void QuelmarkWorldPerformance::_hook(Vector2i cell) {
    game::GameMap* map = _map.get();
    if (!map) return;
    const auto start = std::chrono::steady_clock::now();
    map->check_chunk_occlusion(cell, 0);
    _hook_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

// Needs a current walk. The animation is started only when its name differs, so it is not asked to
// play again on every frame.
void QuelmarkWorldPerformance::_place_actor() {
    if (engine::Node2D* actor = _actor.get()) actor->set_position(_walk->position());
    engine::AnimatedSprite2D* sprite = _actor_sprite.get();
    if (sprite && sprite->get_sprite_frames() && sprite->get_animation() != _walk->animation())
        sprite->play(_walk->animation());
}

// Arms one case. The profile is applied only for the standing case; the walking case follows it
// directly and keeps the same clock and weather state running.
void QuelmarkWorldPerformance::_measure(std::size_t place, std::size_t profile, bool walking) {
    _place = place;
    _profile = profile;
    _walking = walking;
    if (!walking) _apply_profile(PROFILES[profile]);
    // Each case gets a new walk over the same route, so no progress carries over. The time for a
    // step comes from the terrain speed of the cell being entered, not the one being left.
    _walk.emplace(
        _route, [this](Vector2i to) { return WorldWalk::level_one_step_usec(_map->terrain_speed_at(to.x, to.y, 0)); },
        [this](Vector2i cell) { _hook(cell); });
    _walk->stand();
    if (engine::AnimatedSprite2D* sprite = _actor_sprite.get(); sprite && sprite->get_sprite_frames())
        sprite->play("idle_down");
    if (walking) _walk->begin_step(engine::Clock::ticks_usec());
    _place_actor();
    // The case starts in warm-up. The frame count is remembered because the meter counts across
    // the whole run: 500 at the start and 560 now means 60 frames drawn in this case.
    _warming = true;
    _phase_start = engine::Clock::ticks_usec();
    _phase_frames_seen = _meter.frames();
    _then_frame([this] { _tick(); });
}

// Runs once per frame and queues itself again at the end. Returning early, on failure or at the
// end of a case, is what stops the chain.
void QuelmarkWorldPerformance::_tick() {
    if (_failed) return;
    (void)_actor_dressed();
    if (_warming) {
        const auto drawn = static_cast<int>(_meter.frames() - _phase_frames_seen);
        // Warm-up needs both enough frames and enough time, so neither a very fast nor a very slow
        // machine leaves it too soon.
        if (drawn >= _sampling.warm_frames && seconds_since(_phase_start) >= _sampling.warm_seconds) {
            _warming = false;
            // Hook times gathered while warming up are dropped and the phase clock restarts, so
            // the reported seconds cover sampling alone. Taking the current frame count keeps the
            // last warm-up frame out of the samples.
            _hook_ms.clear();
            _series = {};
            _phase_start = engine::Clock::ticks_usec();
            _frames_counted = _meter.frames();
        }
    } else if (_meter.frames() > _frames_counted) {
        // A sample is added only when the meter has moved on, so a tick without a new drawn frame
        // does not record the same cost twice. The five series grow together and stay equal in
        // length.
        _frames_counted = _meter.frames();
        const FrameCost& cost = _meter.last();
        _series.interval.push_back(cost.interval_ms);
        _series.process.push_back(cost.process_ms);
        _series.render_cpu.push_back(cost.render_cpu_ms);
        _series.render_gpu.push_back(cost.render_gpu_ms);
        _series.draw_calls.push_back(cost.draw_calls);
        const double elapsed = seconds_since(_phase_start);
        const auto samples = static_cast<int>(_series.interval.size());
        // A walking case counts the cell hook too: it ends only once a step reached a cell,
        // which a fast machine's short sample can otherwise finish before.
        const bool walked = !_walking || !_hook_ms.empty();
        // The time limit ends a case even when the minimums are not met; the record then says so
        // in minimum_samples_met. Otherwise frames, seconds and, for a walk, at least one hook
        // call are all required.
        if (elapsed >= _sampling.max_seconds ||
            (samples >= _sampling.min_frames && elapsed >= _sampling.min_seconds && walked))
            return _end_case();
    }
    // The walk also advances during warm-up, so sampling begins with the actor already moving.
    if (_walking) {
        _walk->advance(engine::Clock::ticks_usec());
        _place_actor();
    }
    _then_frame([this] { _tick(); });
}

// Turns the finished series into one record, saves the picture and starts the next case.
void QuelmarkWorldPerformance::_end_case() {
    const Location& place = LOCATIONS[_place];
    const Profile& profile = PROFILES[_profile];
    const std::string mode = _walking ? "walking" : "standing";
    const auto samples = static_cast<int>(_series.interval.size());
    Value route = Value::array();
    for (const Vector2i cell : _route) route.push_back(cell_value(cell));
    // Stays at its default values when there is no day and night cycle, so the weather fields are
    // still written.
    game::DayNightSample sky;
    if (game::DayNightCycle* cycle = _cycle.get()) sky = cycle->sample_current();
    const game::WorldClock* clock = game::WorldClock::get();
    Value record{{"scene", std::string(place.label)},
                 {"focus", cell_value(_focus)},
                 {"profile", std::string(profile.label)},
                 {"mode", mode},
                 {"samples", samples},
                 {"sample_seconds", seconds_since(_phase_start)},
                 {"minimum_samples_met", samples >= _sampling.min_frames},
                 {"frame_interval_ms", statistics(_series.interval)},
                 {"process_cpu_ms", statistics(_series.process)},
                 {"render_cpu_ms", statistics(_series.render_cpu)},
                 // A software rasteriser's "GPU" time is more CPU time: it is named so, not reported as GPU time.
                 {"render_gpu_ms", _facts.software ? Value("software") : statistics(_series.render_gpu)},
                 {"render_cpu_timing_available", largest(_series.render_cpu) > 0.0},
                 {"render_gpu_timing_available", !_facts.software && largest(_series.render_gpu) > 0.0},
                 {"draw_calls_global", statistics(_series.draw_calls)},
                 {"movement_hook_cpu_ms", statistics(_hook_ms)},
                 {"movement_hook_calls", static_cast<int>(_hook_ms.size())},
                 {"walk_route", route},
                 {"density", Value{{"tile_layers", _tile_layers}}},
                 {"loaded_scenes", _real_scene_count()},
                 {"top_visible_floor", _map->_top_visible_floor},
                 {"lights", static_cast<int>(_run_state->tree.get_nodes_in_group("tile_light").size())},
                 {"sampled_hour", clock ? clock->get_game_hour() : 0.0},
                 {"weather", Value{{"rain", sky.rain}, {"snow", sky.snow}, {"storm", sky.storm}, {"lightning", sky.lightning}}}};
    const std::string file = std::string(place.label) + "-" + std::string(profile.label) + "-" + mode + ".png";
    // The picture is read back after sampling has ended, so the read and the PNG encoding do not
    // show up in the frame times. An image without width or height fails the run like a failed
    // save.
    const engine::Image picture = _viewport ? _viewport->get_image() : engine::Image();
    if (picture.get_width() == 0 || picture.get_height() == 0 || !picture.save_png((fs::path(_out) / file).string()))
        return _fail("Cannot save actual benchmark scene: " + file);
    record["image"] = file;
    // Printed before the record is moved into the list, since its content is gone from here
    // afterwards.
    _run_state->out(std::string(CASE_TAG) + " " + record.dump());
    _cases.push_back(std::move(record));
    // Order within a place: profile 0 standing, profile 0 walking, profile 1 standing and so on.
    // The world is kept until the last profile has been walked.
    if (!_walking) return _measure(_place, _profile, true);
    if (_profile + 1 < std::size(PROFILES)) return _measure(_place, _profile + 1, false);
    // The walk's callbacks use the map, so the walk goes before the world is freed. One frame then
    // passes before the next place is built.
    _walk.reset();
    _actor = nullptr;
    _free_world();
    const std::size_t next = _place + 1;
    _wait_frames(1);
    _then([this, next] { _start_place(next); });
}

void QuelmarkWorldPerformance::_finish_run() {
    _meter.detach();
    if (_cases.empty()) return _fail("No location matches the requested filter");
    // Both digests are computed again from the files and must equal those taken at the start.
    const bool unchanged = MapFingerprint::for_map(_server, engine::Paths::data_root(), _map_name) == _map_sha &&
                           engine::Sha256::hex_of_file(_manifest_path) == _manifest_sha;
    // The metrics are written even when the map changed, marked as not ok, and only then does the
    // run fail. The measured figures stay available for inspection.
    _report["cases"] = _cases;
    _report["map_unchanged"] = unchanged;
    _report["ok"] = unchanged;
    std::ofstream out(fs::path(_out) / "metrics.json", std::ios::binary | std::ios::trunc);
    out << _report.dump(1, '\t') << '\n';
    // Closing flushes the buffer, so testing the stream afterwards also catches a write that fails
    // only at that point, such as on a full disk.
    out.close();
    if (!out) return _fail("Cannot write performance metrics");
    if (!unchanged) return _fail("The map or design changed during the benchmark");
    _run_state->out(std::string(PASS_TAG) + " PASS " + std::to_string(_cases.size()) + " measured cases");
    _finish(TOOL_DONE);
}

}  // namespace tools
