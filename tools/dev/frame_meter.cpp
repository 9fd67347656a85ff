/*
 * Connects to the root viewport's draw-end signal and replaces the last cost at each emission, so
 * a reader that skips a frame loses its figures. The tree, root and view are only referred to, not
 * owned.
 */
#include "tools/dev/frame_meter.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/render/SubViewport.h"
#include "engine/render/Viewport.h"

namespace tools {

void FrameMeter::attach(engine::SceneTree& tree, engine::SubViewport* view) {
    detach();
    _tree = &tree;
    engine::Viewport* root = engine::Viewport::of_tree(&tree);
    _root = root;
    _view = view;
    _frames = 0;
    _last = {};
    _connection = root->frame_post_draw.connect([this] { _on_draw_end(); });
}

// Also called by attach and the destructor, so it must cope with nothing attached; the count and
// last cost stay readable.
void FrameMeter::detach() {
    if (engine::Viewport* root = _root.get()) root->frame_post_draw.disconnect(_connection);
    _root = nullptr;
    _connection = 0;
    _tree = nullptr;
}

void FrameMeter::_on_draw_end() {
    const std::uint64_t now = engine::Clock::ticks_usec();
    const engine::Viewport* root = _root.get();
    FrameCost cost;
    // Microseconds to milliseconds: ends 16700 apart give 16.7.
    cost.interval_ms = _frames > 0 ? static_cast<double>(now - _last_usec) / 1000.0 : 0.0;
    if (_tree) cost.process_ms = _tree->get_last_process_usec() / 1000.0;
    if (const engine::SubViewport* view = _view.get()) cost.render_cpu_ms = view->get_render_cpu_usec() / 1000.0;
    if (root) {
        // A negative reading counts as 0.
        cost.render_gpu_ms = std::max(0.0, root->get_render_stats().gpu_usec) / 1000.0;
        cost.draw_calls = static_cast<double>(root->get_render_stats().draw_calls);
    }
    _last = cost;
    _last_usec = now;
    ++_frames;
}

}  // namespace tools
