#pragma once
// Runs one developer tool in place of the first screen: at the first idle frame, when every
// process-wide service has started, it switches the services' own work off, runs the tool
// and ends the process with the tool's status.

#include <memory>

#include "engine/core/Node.h"
#include "tools/dev/dev_tool.h"

namespace tools {

class ToolMainLoop : public engine::Node {
public:
    ToolMainLoop(std::unique_ptr<DevTool> tool, std::vector<std::string> args);

    // No per-frame, fixed-rate or input work in the node and its subtree, nothing of it drawn,
    // every timer in it stopped; its functions still answer direct calls.
    static void disable(engine::Node& node);

    [[nodiscard]] bool has_run() const { return _ran; }
    [[nodiscard]] int status() const { return _status; }

    void _ready() override;
    void _process(double delta) override;

private:
    std::unique_ptr<DevTool> _tool;
    std::vector<std::string> _args;
    std::unique_ptr<ToolRun> _run;
    bool _ran = false;
    int _status = TOOL_DONE;
};

}  // namespace tools
