#pragma once
// Runs the client program with one developer tool off-screen, in a user folder of its own, and
// keeps what it printed and its exit status.

#include <filesystem>
#include <string>
#include <vector>

namespace reviewrun {

struct ToolResult {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // the error channel
};

// `user_dir` becomes the run's user data folder (XDG_DATA_HOME).
[[nodiscard]] ToolResult run_tool(const std::string& tool, const std::vector<std::string>& args,
                                  const std::filesystem::path& user_dir);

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
