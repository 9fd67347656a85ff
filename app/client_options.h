#pragma once
// The client's command line: one table of options, read strictly. A fault is one line that
// names the option or the word, and the client exits with USAGE_ERROR.

#include <string>
#include <vector>

#include "app/render_setup.h"

namespace engine {
class SceneTree;
}

namespace client {

inline constexpr int USAGE_ERROR = 2;

struct ClientOptions {
    DisplayMode mode = DisplayMode::WINDOW;
    long frames = -1;  // -1: until the player quits
    std::string capture;
    std::string scene;  // empty: the default scene
    std::vector<std::string> scene_args;
    std::string data_root;
    bool help = false;
    bool version = false;
    // The server set: a named one, or the local world on loopback.
    std::string server;
    long local_port_base = 0;  // 0: the loopback set's usual ports
    bool play_demo = false;
    bool force_touch = false;       // the touch layer on a desktop run
    bool touch_from_mouse = false;  // the mouse is finger 0
    int window_width = 0, window_height = 0;  // 0: the usual size
    // A developer tool run in place of the first screen, with the words after "--".
    std::string tool;
    std::vector<std::string> tool_args;
    std::string layout_dump;  // empty: none (a developer's option for window tests)
    std::string frame_stats;  // empty: none (a developer's option: per-frame main-thread times)
};

// Reads argv[1..argc) into `options`; returns the fault as one line, empty when all is well.
[[nodiscard]] std::string parse_client_options(int argc, const char* const* argv, ClientOptions& options);

// The --help text: every option of the table, every scene of the tree's registry with its arguments.
// The developer tools by name follow when given.
[[nodiscard]] std::string client_help(const engine::SceneTree& tree, const std::vector<std::string>& tools = {});

// The packaged version (data/VERSION, first line), or empty when it cannot be read.
[[nodiscard]] std::string packaged_version();

}  // namespace client
