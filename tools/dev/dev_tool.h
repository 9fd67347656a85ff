#pragma once
// One developer tool: a command-line run that takes the place of the first screen. It gets
// the words after "--", writes its files where they say, prints tagged lines and returns the
// process's exit status.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SceneTree;
}

namespace tools {

// Exit statuses shared by every tool; a tool may add its own from 3 up.
inline constexpr int TOOL_DONE = 0;
inline constexpr int TOOL_FAILED = 1;
inline constexpr int TOOL_USAGE = 2;
// From `run`: not done yet; `resume` is called every frame until it gives a status.
inline constexpr int TOOL_PENDING = -1;

struct ToolRun {
    engine::SceneTree& tree;
    std::vector<std::string> args;
    // Standard output and the error channel; tests catch them.
    std::function<void(std::string_view line)> out;
    std::function<void(std::string_view line)> err;

    // Writes "TAG FAIL: message" as one line on the error channel and gives TOOL_FAILED.
    int fail(std::string_view tag, std::string_view message) const;
    // The name of the renderer drawing the run; RECORDING_RENDERER when none draws pictures.
    [[nodiscard]] std::string renderer_name() const;
    static constexpr std::string_view RECORDING_RENDERER = "recording";
    // Whether that renderer draws pictures: only the recording stand-in (or no name) does not;
    // a software rasteriser draws and is named as it is.
    [[nodiscard]] static bool draws_pictures(std::string_view renderer) {
        return !renderer.empty() && renderer != RECORDING_RENDERER;
    }
};

class DevTool {
public:
    virtual ~DevTool() = default;
    // The tool's body, run once at the first idle frame after every service has started.
    [[nodiscard]] virtual int run(ToolRun& run) = 0;
    // A tool that waits for frames continues here, once a frame, after `run` gave TOOL_PENDING.
    [[nodiscard]] virtual int resume(ToolRun& /*run*/, double /*delta*/) { return TOOL_DONE; }
    // Whether the process-wide services go on with their own work while the tool runs (the
    // interface tools need the live session, catalogs and window frame).
    [[nodiscard]] virtual bool keeps_services() const { return false; }
};

}  // namespace tools
