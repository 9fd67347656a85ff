#pragma once
// Runs a developer tool the way the client does, inside a benchmark program: the game's
// process-wide services under the root, switched off as the tool runner switches them off,
// the headless renderer drawing every frame, and the tool resumed once a frame until it
// ends. The tool's tagged lines are kept for the benchmark to read its figures from.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/headless_renderer.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Value.h"
#include "engine/io/Json.h"
#include "src/game/autoloads.h"
#include "tools/dev/dev_tool.h"
#include "tools/dev/tool_main_loop.h"

namespace benchkit {

struct ToolBench {
    engine::SceneTree tree;
    std::vector<std::string> out, err;

    ToolBench() {
        game::add_autoloads(tree);
        headless_renderer().attach(tree);
        tree.step(1.0 / 60.0);  // the services finish starting, as before the tool's first idle frame
        engine::Node* root = tree.get_root();
        for (int i = 0; i < root->get_child_count(); ++i) tools::ToolMainLoop::disable(*root->get_child(i));
    }
    ~ToolBench() { headless_renderer().detach(); }
    ToolBench(const ToolBench&) = delete;
    ToolBench& operator=(const ToolBench&) = delete;

    // The tool's exit status; frames past `max_frames` end the run with -1.
    int run(tools::DevTool& tool, std::vector<std::string> args, long max_frames = 200000) {
        tools::ToolRun run{tree, std::move(args), [this](std::string_view line) { out.emplace_back(line); },
                           [this](std::string_view line) { err.emplace_back(line); }};
        int status = tool.run(run);
        for (long frame = 0; status == tools::TOOL_PENDING && frame < max_frames; ++frame) {
            tree.step(1.0 / 60.0);
            status = tool.resume(run, 1.0 / 60.0);
        }
        return status;
    }

    // The JSON records of the lines that begin with "<tag> ".
    [[nodiscard]] std::vector<engine::Value> records(std::string_view tag) const {
        std::vector<engine::Value> found;
        const std::string prefix = std::string(tag) + " ";
        for (const std::string& line : out)
            if (line.starts_with(prefix))
                if (auto record = engine::Json::parse(line.substr(prefix.size()))) found.push_back(*record);
        return found;
    }
    [[nodiscard]] std::string first_error() const { return err.empty() ? std::string("no output") : err.front(); }
};

}  // namespace benchkit
