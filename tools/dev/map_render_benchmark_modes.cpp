// The three ways the map render benchmark measures: standing at cells, walking a route out
// and back, and flying straight ahead.

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/render/Camera2D.h"
#include "tools/dev/map_render_benchmark.h"
#include "tools/dev/map_render_benchmark_map.h"
#include "tools/dev/map_render_benchmark_plan.h"

namespace tools {

using engine::Value;
using engine::Vector2i;
using Options = MapRenderBenchmarkOptions;
using Plan = MapRenderBenchmarkPlan;

// State of one walk, kept alive by the queued tasks that share it. index is the route cell last
// reached and step_start the moment it was reached; minimap_ms is the cost of the update made
// before the frame that is judged next.
struct WalkState {
    std::vector<Vector2i> route;
    int floor = 0;
    std::size_t index = 0;
    bool started = false;
    std::chrono::steady_clock::time_point loop_start, step_start, last_frame;
    int boundaries = 0;
    double minimap_ms = 0.0;
    Value events = Value::array();
};

// State of one flight. next indexes the jump still to be made, and cell is where the last one led.
// waiting maps an unbuilt chunk in view to the time it was first seen, while run_start and
// run_open span consecutive frames that show at least one such chunk.
struct FlyState {
    std::vector<Vector2i> jumps;
    int floor = 0;
    std::size_t next = 0;
    Vector2i cell;
    bool started = false;
    std::chrono::steady_clock::time_point loop_start, next_jump, last_frame;
    std::chrono::steady_clock::time_point run_start;
    bool run_open = false;
    double longest_ms = 0.0;
    int unbuilt_frames = 0;
    std::map<std::string, std::chrono::steady_clock::time_point> waiting;
    Value chunk_waits = Value::array();
    std::vector<double> wait_ms;
    double minimap_ms = 0.0;
    Value events = Value::array();
};

namespace {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

Vector2i chunk_of(Vector2i cell) {
    return {game::ChunkCoord::floor_div(cell.x, 32), game::ChunkCoord::floor_div(cell.y, 32)};
}

}  // namespace

// Overwrites report entries of the same name; counters without samples leave the report as it is.
void MapRenderBenchmark::_merge_counters() {
    const Value stats = _counter_statistics();
    for (auto it = stats.begin(); it != stats.end(); ++it) _report[it.key()] = it.value();
}

// True for a slow frame, one with a build step, or one whose minimap update took over 1 ms. It has
// to be asked before _clear_notes, which empties the steps.
bool MapRenderBenchmark::_frame_is_event(double minimap_ms) const {
    return _last.frame_ms > Plan::OVER_60_MS || (_map && !_map->steps.empty()) || minimap_ms > 1.0;
}

// ---- stand ----

void MapRenderBenchmark::_queue_stand() {
    for (std::size_t i = 0; i < _options.at.size(); ++i) {
        _settle(_options.at[i]);
        _then([this, i] {
            char name[32];
            std::snprintf(name, sizeof name, "shot_%zu.png", i);
            _save(name);
        });
        // Frames are sampled at the first position only; the others give just a picture.
        if (i == 0) _count_stand_frames();
    }
}

void MapRenderBenchmark::_count_stand_frames() {
    // The frame that wrote the shot carries the write's stall: counting starts after it.
    auto left = std::make_shared<int>(_options.stand_frames + 2);
    _then([this] { _clear_counts(); });
    _tasks.push_back([this, left] {
        // With stand_frames = 300 the counter starts at 302. The calls that find 302 and 301 count
        // nothing, and those that find 300 down to 1 count one frame each, which makes 300
        // samples.
        const int remaining = (*left)--;
        if (remaining <= _options.stand_frames) _count(_last);
        if (remaining <= 1) {
            _merge_counters();
            return true;
        }
        _tick_minimap();
        return false;
    });
}

// ---- walk ----

void MapRenderBenchmark::_queue_walk() {
    auto walk = std::make_shared<WalkState>();
    _then([this, walk] {
        const auto& start = _options.at.front();
        walk->floor = start[2];
        walk->route =
            Plan::route({start[0], start[1]}, Options::ROUTE_REACH, [this](Vector2i c) { return _walkable(c); });
        // Stopping here keeps the later tasks from running, and the next one reads route.front().
        if (static_cast<int>(walk->route.size()) < Options::MIN_ROUTE_CELLS)
            _stop(TOOL_FAILED, "Expected a long collision-valid route");
    });
    _then([this, walk] { _move_to({walk->route.front().x, walk->route.front().y, walk->floor}, true); });
    _wait_frames(Options::START_FRAMES, true);
    // Clearing after the start frames keeps the loading of the start area out of the walk's events
    // and samples.
    _then([this] {
        _save("start.png");
        _clear_notes();
        _clear_counts();
    });
    _tasks.push_back([this, walk] { return _walk_frame(*walk); });
}

// Each call first judges the frame just drawn and then moves for the next one, so an event names
// the cell the walk had reached when that frame was drawn. The first call has no frame to judge
// and only starts the clocks.
bool MapRenderBenchmark::_walk_frame(WalkState& walk) {
    const Clock::time_point now = Clock::now();
    if (!walk.started) {
        walk.started = true;
        walk.loop_start = walk.step_start = walk.last_frame = now;
    } else {
        _count(_last);
        // Taken before the end picture is written, so the reported duration leaves that write out.
        walk.last_frame = now;
        const bool streamed_long = _map && _map->stream_us > 1000;
        if ((_frame_is_event(walk.minimap_ms) || streamed_long) && walk.events.size() < MAX_EVENTS) {
            Value event = _event_base(_last.frame_ms, walk.route[walk.index], walk.minimap_ms);
            event["elapsed"] = std::chrono::duration<double>(now - walk.loop_start).count();
            event["step"] = walk.index;
            walk.events.push_back(std::move(event));
        }
        // Cleared whether or not an event was made, so an event does not carry work from earlier
        // frames.
        _clear_notes();
        if (_seconds_since(walk.loop_start) > Options::LOOP_LIMIT_SECONDS) {
            _stop(TIMED_OUT, "Walking did not finish within 300 seconds");
            return true;
        }
        // Reaching the last cell is not enough: the walk stands there, still counting frames,
        // until no streaming work is left.
        if (walk.index + 1 >= walk.route.size() && (!_map || _map->streaming_backlog() == 0)) {
            _save("end.png");
            _merge_counters();
            Value cells = Value::array();
            for (const Vector2i c : walk.route) cells.push_back(Value::array({c.x, c.y}));
            _report["route_cells"] = cells;
            _report["boundaries_crossed"] = walk.boundaries;
            _report["duration_seconds"] = std::chrono::duration<double>(walk.last_frame - walk.loop_start).count();
            _report["events"] = std::move(walk.events);
            return true;
        }
    }
    if (walk.index + 1 < walk.route.size()) {
        // Position follows the clock, not the frame count: half of WALK_TILE_USEC gives 0.5. The
        // clamp holds a late frame at the next cell instead of letting it overshoot.
        const double fraction =
            std::clamp(ms_between(walk.step_start, now) * 1000.0 / Options::WALK_TILE_USEC, 0.0, 1.0);
        const engine::Vector2 from = Plan::cell_centre(walk.route[walk.index]),
                              to = Plan::cell_centre(walk.route[walk.index + 1]);
        _place(from + (to - from) * static_cast<float>(fraction));
        if (fraction >= 1.0) {
            if (chunk_of(walk.route[walk.index]) != chunk_of(walk.route[walk.index + 1])) ++walk.boundaries;
            ++walk.index;
            // The next step starts from now, not from when it was due, so a frame that arrives 30
            // ms late makes the walk 30 ms longer, and one call passes at most one cell.
            walk.step_start = now;
            const Vector2i cell = walk.route[walk.index];
            // Chunks are requested when a new cell is reached, not on the frames between two
            // cells.
            if (_map) {
                _map->load_visible_chunks(cell.x, cell.y, walk.floor);
                _map->check_chunk_occlusion(cell, walk.floor);
            }
        }
    }
    walk.minimap_ms = _tick_minimap();
    return false;
}

// ---- fly ----

void MapRenderBenchmark::_queue_fly() {
    auto fly = std::make_shared<FlyState>();
    const auto& start = _options.at.front();
    fly->floor = start[2];
    fly->cell = {start[0], start[1]};
    // The jumps depend only on the options, so they can be worked out while queueing, before any
    // task runs.
    fly->jumps = Plan::flight(fly->cell, _options.legs, _options.distance);
    _then([this, start] { _move_to(start, true); });
    _wait_frames(Options::START_FRAMES, true);
    _then([this] {
        _clear_notes();
        _clear_counts();
    });
    _tasks.push_back([this, fly] { return _fly_frame(*fly); });
}

bool MapRenderBenchmark::_fly_frame(FlyState& fly) {
    const Clock::time_point now = Clock::now();
    if (!fly.started) {
        fly.started = true;
        fly.loop_start = fly.next_jump = fly.last_frame = now;
    } else {
        _count(_last);
        fly.last_frame = now;
        std::vector<std::string> unbuilt;
        if (_map && _camera) {
            // Half the visible area in world units: at zoom 2 a view W pixels wide shows W / 2
            // units, so it reaches W / 4 to each side of the camera.
            const engine::Vector2 half =
                MapRenderBenchmarkOptions::VIEWPORT.to_float() / static_cast<float>(_options.zoom()) * 0.5f;
            unbuilt = _map->unbuilt_chunks_in({_camera->get_position() - half, half * 2.0f}, fly.floor);
        }
        // try_emplace keeps the time a chunk was first seen unbuilt; plain assignment would
        // restart its wait on each frame.
        for (const std::string& key : unbuilt) fly.waiting.try_emplace(key, now);
        // A chunk that is no longer listed was built or has left the view, and either ends its
        // wait. First seen at 100 ms and gone at 148 ms, it is noted with 48 ms.
        for (auto it = fly.waiting.begin(); it != fly.waiting.end();) {
            if (std::find(unbuilt.begin(), unbuilt.end(), it->first) != unbuilt.end()) {
                ++it;
                continue;
            }
            const double ms = ms_between(it->second, now);
            if (fly.chunk_waits.size() < MAX_EVENTS) fly.chunk_waits.push_back({{"chunk", it->first}, {"ms", ms}});
            if (fly.wait_ms.size() < MAX_EVENTS) fly.wait_ms.push_back(ms);
            it = fly.waiting.erase(it);
        }
        // One run lasts as long as some chunk in view is unbuilt, even when the chunks change from
        // frame to frame. It ends at the first frame that shows none.
        if (unbuilt.empty() && fly.run_open) {
            fly.run_open = false;
            fly.longest_ms = std::max(fly.longest_ms, ms_between(fly.run_start, now));
        } else if (!unbuilt.empty()) {
            ++fly.unbuilt_frames;
            if (!fly.run_open) fly.run_open = true, fly.run_start = now;
        }
        if ((_frame_is_event(fly.minimap_ms) || !unbuilt.empty()) && fly.events.size() < MAX_EVENTS) {
            Value event = _event_base(_last.frame_ms, fly.cell, fly.minimap_ms);
            event["elapsed"] = std::chrono::duration<double>(now - fly.loop_start).count();
            Value keys = Value::array();
            for (const std::string& key : unbuilt) keys.push_back(key);
            event["unbuilt_in_view"] = keys;
            fly.events.push_back(std::move(event));
        }
        _clear_notes();
        if (_seconds_since(fly.loop_start) > Options::LOOP_LIMIT_SECONDS) {
            _stop(TIMED_OUT, "Flying did not finish within 300 seconds");
            return true;
        }
        if (fly.next >= fly.jumps.size() && (!_map || _map->streaming_backlog() == 0)) {
            // A run still open at the end has not been through the closing branch above, so its
            // length is compared here.
            if (fly.run_open) fly.longest_ms = std::max(fly.longest_ms, ms_between(fly.run_start, now));
            _save("end.png");
            _merge_counters();
            _report["direction"] = _options.dir;
            _report["jumps"] = fly.jumps.size();
            _report["duration_seconds"] = std::chrono::duration<double>(fly.last_frame - fly.loop_start).count();
            _report["frames_with_unbuilt_view"] = fly.unbuilt_frames;
            _report["longest_unbuilt_view_ms"] = fly.longest_ms;
            _report["chunk_waits"] = std::move(fly.chunk_waits);
            // Without a single wait the entry is an empty object, and statistics is not asked
            // about an empty list.
            _report["chunk_wait_ms"] = fly.wait_ms.empty() ? Value::object() : Plan::statistics(fly.wait_ms, false);
            _report["events"] = std::move(fly.events);
            return true;
        }
    }
    // One jump a frame at most: a slow frame slows the flight rather than skipping cells.
    if (fly.next < fly.jumps.size() && now >= fly.next_jump) {
        // Moves on from the due time rather than from now, so a delay is made up one cell per
        // frame. With jumps due at 10, 20 and 30 ms and a frame at 35 ms, this frame and the next
        // two make one each.
        fly.next_jump += std::chrono::microseconds(static_cast<std::int64_t>(Options::FLY_TILE_USEC));
        fly.cell = fly.jumps[fly.next++];
        _move_to({fly.cell.x, fly.cell.y, fly.floor}, false);
    }
    // The cost is kept for the next call, which judges the frame drawn after this update.
    fly.minimap_ms = _tick_minimap();
    return false;
}

}  // namespace tools
