/*
 * Drives a developer tool from the engine's frame loop. The first `_process` call switches off the
 * root's other children, unless the tool keeps services, then builds a ToolRun and calls `run`.
 * Later calls go to `resume` while the status is pending, and the first other status quits the
 * tree with it. The ToolRun is a member, so it stays alive between those frames.
 */
#include "tools/dev/tool_main_loop.h"

#include <cstdio>
#include <string>

#include "engine/core/SceneTree.h"
#include "engine/core/Timer.h"
#include "engine/render/CanvasItem.h"
#include "engine/render/Viewport.h"

namespace tools {

int ToolRun::fail(std::string_view tag, std::string_view message) const {
    std::string line(tag);
    line += " FAIL: ";
    line += message;
    // The sink is optional; the failing status is returned either way.
    if (err) err(line);
    return TOOL_FAILED;
}

std::string ToolRun::renderer_name() const {
    const auto* view = dynamic_cast<const engine::Viewport*>(tree.get_root_view());
    return view ? view->get_render_info().renderer_name : std::string(RECORDING_RENDERER);
}

ToolMainLoop::ToolMainLoop(std::unique_ptr<DevTool> tool, std::vector<std::string> args)
    : engine::Node("ToolMainLoop"), _tool(std::move(tool)), _args(std::move(args)) {}

void ToolMainLoop::disable(engine::Node& node) {
    node.set_process_mode(engine::Node::ProcessMode::DISABLED);
    node.set_process(false);
    node.set_physics_process(false);
    node.set_process_input(false);
    node.set_process_unhandled_input(false);
    if (auto* item = dynamic_cast<engine::CanvasItem*>(&node)) item->set_visible(false);
    if (auto* timer = dynamic_cast<engine::Timer*>(&node)) timer->stop();
    for (int i = 0; i < node.get_child_count(); ++i) disable(*node.get_child(i));
}

void ToolMainLoop::_ready() {
    // The tool's own node keeps running whatever mode the services are put in.
    set_process_mode(ProcessMode::ALWAYS);
    set_process(true);
}

void ToolMainLoop::_process(double delta) {
    if (_ran) {
        if (_status != TOOL_PENDING || !_run) return;
        _status = _tool->resume(*_run, delta);
        if (_status != TOOL_PENDING) get_tree()->quit(_status);
        return;
    }
    _ran = true;
    engine::SceneTree* tree = get_tree();
    engine::Node* root = tree->get_root();
    if (!_tool || !_tool->keeps_services())
        for (int i = 0; i < root->get_child_count(); ++i) {
            engine::Node* child = root->get_child(i);
            // Disabling this node too would stop its own `_process`, and a pending tool would
            // never be resumed.
            if (child != this) disable(*child);
        }
    _run = std::make_unique<ToolRun>(ToolRun{*tree, _args,
                [](std::string_view line) {
                    std::fwrite(line.data(), 1, line.size(), stdout);
                    std::fputc('\n', stdout);
                    // Redirected stdout is usually buffered, so each line is flushed to appear at
                    // once; stderr is unbuffered by default.
                    std::fflush(stdout);
                },
                [](std::string_view line) {
                    std::fwrite(line.data(), 1, line.size(), stderr);
                    std::fputc('\n', stderr);
                }});
    // Without a tool the run ends at once with TOOL_USAGE, so `resume` above is never reached with
    // a null `_tool`.
    _status = _tool ? _tool->run(*_run) : TOOL_USAGE;
    if (_status != TOOL_PENDING) tree->quit(_status);
}

}  // namespace tools
