#pragma once
// Builds the game's world view off-screen from the packaged map of one map folder and
// measures how fast it draws and streams: standing at a list of cells (shots and 300 sampled
// frames), walking a route out and back, or flying straight faster than streaming keeps up.
// Writes metrics.json and pictures into `out`; map_render_compare compares two such folders.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"
#include "engine/render/RenderStats.h"
#include "tools/dev/dev_tool.h"
#include "tools/dev/map_render_benchmark_options.h"

namespace engine {
class Camera2D;
class SubViewport;
class Viewport;
}  // namespace engine

namespace game {
class MinimapWindow;
}

namespace tools {

class MapRenderBenchmarkGame;
class MapRenderBenchmarkMap;
class MapRenderBenchmarkPlayer;
struct WalkState;
struct FlyState;

class MapRenderBenchmark : public DevTool {
public:
    static constexpr std::string_view NAME = "map_render_benchmark";
    static constexpr std::string_view TAG = "MAP_RENDER_BENCHMARK";
    static constexpr int TIMED_OUT = 3;
    // Events of one walk or flight at most (a frame makes one at most; 300 s of frames stay under it).
    static constexpr std::size_t MAX_EVENTS = 100000;
    static constexpr std::string_view COUNTERS[] = {"frames",  "render_cpu_ms", "draw_calls",
                                                    "objects", "primitives",    "nodes"};

    ~MapRenderBenchmark() override;
    [[nodiscard]] int run(ToolRun& run) override;
    [[nodiscard]] int resume(ToolRun& run, double delta) override;

private:
    using Clock = std::chrono::steady_clock;
    // Called once a drawn frame until it gives true; one that is done at once lets the next
    // run in the same frame.
    using Task = std::function<bool()>;
    struct Drawn {
        double frame_ms = 0.0;
        double render_cpu_ms = 0.0;
        double render_gpu_ms = -1.0;
        engine::RenderStats stats;
    };

    void _build();
    void _start_report();
    void _queue_stand();
    void _queue_walk();
    void _queue_fly();
    void _queue_finish();
    void _count_stand_frames();
    [[nodiscard]] bool _walk_frame(WalkState& walk);
    [[nodiscard]] bool _fly_frame(FlyState& fly);
    [[nodiscard]] bool _frame_is_event(double minimap_ms) const;
    void _merge_counters();

    void _then(std::function<void()> action);
    void _wait_frames(int frames, bool tick_minimap);
    void _wait_settled();
    void _settle(std::array<int, 3> cell);
    void _move_to(std::array<int, 3> cell, bool immediate);
    void _place(engine::Vector2 position);
    void _count(const Drawn& frame);
    void _clear_counts();
    void _clear_notes();
    double _tick_minimap();
    void _calm_the_scene();
    bool _save(const std::string& file);
    [[nodiscard]] engine::Value _counter_statistics() const;
    [[nodiscard]] engine::Value _event_base(double frame_ms, engine::Vector2i cell, double minimap_ms) const;
    [[nodiscard]] bool _walkable(engine::Vector2i cell);
    [[nodiscard]] double _seconds_since(Clock::time_point start) const;
    int _stop(int status, const std::string& message);

    ToolRun* _run = nullptr;
    MapRenderBenchmarkOptions _options;
    bool _software = false;
    engine::Viewport* _root_view = nullptr;
    engine::ConnectionId _drawn_connection = 0;
    std::optional<Clock::time_point> _last_draw_end;
    std::uint64_t _draws = 0;
    std::uint64_t _draws_seen = 0;
    Drawn _last;

    engine::ObjectRef<engine::SubViewport> _viewport;
    engine::ObjectRef<MapRenderBenchmarkGame> _game;
    engine::ObjectRef<MapRenderBenchmarkMap> _map;
    engine::ObjectRef<engine::Camera2D> _camera;
    engine::ObjectRef<game::MinimapWindow> _minimap;
    engine::ObjectRef<MapRenderBenchmarkPlayer> _player;
    // Floor 0 of a chunk as its file gives it, read the first time a cell of it is asked about.
    struct ChunkWalk {
        bool has_layers = false;
        std::optional<std::vector<std::uint8_t>> collision;  // bit y * 32 + x, least significant first
    };
    std::unordered_map<std::int64_t, ChunkWalk> _walk_chunks;
    std::map<std::string, double> _costs;                 // kind -> ms since last cleared
    std::map<std::string, std::vector<double>> _samples;  // counter -> values

    engine::Value _report = engine::Value::object();
    std::deque<Task> _tasks;
    bool _front_waiting = false;
    int _status = TOOL_PENDING;
};

}  // namespace tools
