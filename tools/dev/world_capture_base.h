#pragma once
// The frame of the capture tools: builds a piece of the real world around a focus cell in an
// off-screen view with the game's own map, map-object layer and day/night node, sets the hour
// and the calendar day, paints fog and weather, and saves pictures. A tool queues its steps;
// every wait hands the frame back to the main loop so the world runs between the steps.

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Vector2i.h"
#include "tools/dev/dev_tool.h"

namespace engine {
class Camera2D;
class Node;
class Node2D;
class SubViewport;
}  // namespace engine

namespace game {
class DayNightCycle;
class GameMap;
}  // namespace game

namespace tools {

struct CaptureLocation {
    std::string map;        // a folder under data/maps
    engine::Vector2i focus; // world cell at the picture's centre, floor 0
    double zoom = 1.0;
    std::string name;       // the file name prefix of the location
};

class WorldCaptureBase : public DevTool {
public:
    static constexpr std::string_view MAP_TAG = "ACTUAL_MAP";
    static constexpr int FOG_DENSITY = 55;

    // The base's own run sets the view up and hands over to `_run`; a wrong argument list
    // ends it with status 2 and no message.
    [[nodiscard]] int run(ToolRun& run) override;
    [[nodiscard]] int resume(ToolRun& run, double delta) override;

    // The chunk holding a cell, rounded toward minus infinity.
    [[nodiscard]] static engine::Vector2i chunk_of(engine::Vector2i cell);
    // The 54 chunks a build loads: floors -1..4 outermost, then rows, then columns.
    [[nodiscard]] static std::vector<std::array<int, 3>> chunks_around(engine::Vector2i focus);
    // The nearest cell of the 41 × 41 around the focus (y outer) that `keep` accepts; the
    // first in scan order wins a tie; the focus when none does.
    [[nodiscard]] static engine::Vector2i nearest_in_scan(engine::Vector2i focus,
                                                          const std::function<bool(engine::Vector2i)>& keep);
    // The first cell in the same scan that `keep` accepts; the focus when none does.
    [[nodiscard]] static engine::Vector2i first_in_scan(engine::Vector2i focus,
                                                        const std::function<bool(engine::Vector2i)>& keep);

protected:
    // The tool's body; queues steps with `_then`, `_wait` and `_save`.
    virtual void _run();
    [[nodiscard]] virtual std::string_view _tag() const { return MAP_TAG; }

    void _then(std::function<void()> step);
    void _wait(double seconds);
    void _wait_frames(int frames);
    // Runs the step after one more drawn frame.
    void _then_frame(std::function<void()> step) { _steps.push_back({0.0, 1, std::move(step)}); }
    // Ends the run with this status once the steps before it are done.
    void _finish(int status);
    // Ends the run with this status at once, dropping the steps still queued.
    void _finish_now(int status) { _status = status; }
    // Whether the build holds a chunk that is not void.
    [[nodiscard]] bool _has_chunks() const;

    // The view every capture is taken from, of the given size, added under the scene root.
    void _make_viewport(engine::Vector2i size);
    void _build_world(const CaptureLocation& location);
    // The top of every built world: a scene root with the day/night tint node, `World` (sorted
    // by y) and a camera on the centre of the focus tile at the zoom; not yet in the tree.
    struct SceneFrame {
        std::unique_ptr<engine::Node2D> scene;
        engine::Node2D* world = nullptr;
        engine::Camera2D* camera = nullptr;
    };
    [[nodiscard]] static SceneFrame _new_scene(engine::Vector2i focus, double zoom);
    void _free_world();
    void _set_hour(double hour, double calendar_day = -1.0);
    [[nodiscard]] engine::Vector2i _find_interior() const;
    [[nodiscard]] engine::Vector2i _find_outside() const;
    void _paint_fog();
    void _paint_weather(int kind);
    // Every kind of weather at full strength with its motion frozen at `animation_time`.
    void _preview_weather(double animation_time, double lightning = 0.0);
    // 36 frames of the weather's motion at 15 frames per weather second, from 123 s, into
    // "<name>-frames/frame-NNN.png" of the folder.
    void _record_weather(const std::string& directory, const std::string& name);
    // Waits 0.15 s and one drawn frame, then writes "<title>.png" and, with a shadow node,
    // its height and shadow views; a failed write fails the run.
    void _save(const std::string& directory, const std::string& title);
    // Writes "<title>.png" and the shadow node's two views now; false (the run failed) when a
    // write fails.
    bool _write_pictures(const std::string& directory, const std::string& title);
    void _occlude_from(engine::Vector2i cell);

    ToolRun* _run_state = nullptr;
    std::string _out;
    engine::ObjectRef<engine::SubViewport> _viewport;
    engine::ObjectRef<engine::Node2D> _scene;
    engine::ObjectRef<game::GameMap> _map;
    engine::ObjectRef<game::DayNightCycle> _cycle;
    engine::Vector2i _focus{0, 0};

private:
    struct Step {
        double wait = 0.0;  // seconds still to wait before the step
        int frames = 0;     // frames still to wait
        std::function<void()> action;
    };
    void _paint_cells(std::string_view meta, int y_from, int y_to, int value);
    std::deque<Step> _steps;
    int _status = -1;
};

}  // namespace tools
