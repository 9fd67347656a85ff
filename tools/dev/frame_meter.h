#pragma once
// Counts the frames the renderer finishes and keeps what each cost: the time since the
// previous draw end, the tree's process step, the measured view's CPU render time, the
// frame's GPU time and its draw calls. The measuring tools sample it once a frame.

#include <cstdint>

#include "engine/core/ObjectRef.h"

namespace engine {
class SceneTree;
class SubViewport;
class Viewport;
}  // namespace engine

namespace tools {

struct FrameCost {
    double interval_ms = 0.0;    // since the previous draw end (0 for the first)
    double process_ms = 0.0;     // the tree's per-frame processing step
    double render_cpu_ms = 0.0;  // the measured view's CPU render time
    double render_gpu_ms = 0.0;  // the frame's GPU time; 0 when the renderer does not measure it
    double draw_calls = 0.0;
};

class FrameMeter {
public:
    FrameMeter() = default;
    ~FrameMeter() { detach(); }
    FrameMeter(const FrameMeter&) = delete;
    FrameMeter& operator=(const FrameMeter&) = delete;

    // Listens to the tree's draw-end notification; `view` is the off-screen view whose render
    // time is read (none: 0).
    void attach(engine::SceneTree& tree, engine::SubViewport* view);
    void detach();

    // Draw ends seen since attaching.
    [[nodiscard]] std::uint64_t frames() const { return _frames; }
    [[nodiscard]] const FrameCost& last() const { return _last; }

private:
    void _on_draw_end();

    engine::SceneTree* _tree = nullptr;
    engine::ObjectRef<engine::Viewport> _root;
    engine::ObjectRef<engine::SubViewport> _view;
    std::uint64_t _connection = 0;
    std::uint64_t _frames = 0;
    std::uint64_t _last_usec = 0;
    FrameCost _last;
};

}  // namespace tools
