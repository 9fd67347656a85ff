#pragma once
// Runs the client program with one developer tool off-screen, in a user folder of its own, and
// keeps what it printed and its exit status.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace reviewrun {

struct ToolResult {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // the error channel
};

struct RunOptions {
    bool draw = true;  // off-screen drawing; false runs with no renderer at all
    std::filesystem::path data_root = SOURCE_ROOT;
    // Called once, while the tool runs, as soon as its standard output holds this text.
    std::string when_printed;
    std::function<void()> then;
};

// `user_dir` becomes the run's user data folder (XDG_DATA_HOME).
[[nodiscard]] ToolResult run_tool(const std::string& tool, const std::vector<std::string>& args,
                                  const std::filesystem::path& user_dir, const RunOptions& options = {});

// The whole file as text; empty when it cannot be read.
[[nodiscard]] std::string read_text(const std::filesystem::path& file);

// A data root beside the project's: links to all of it except the packaged folder of one map
// (data/maps/<map>), which the caller may fill as the test needs.
void link_project_root(const std::filesystem::path& root, const std::string& except_map);

// A fresh empty folder under the system's temporary folder, removed with the object.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

}  // namespace reviewrun
