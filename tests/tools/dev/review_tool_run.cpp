#include "tests/tools/dev/review_tool_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace reviewrun {

namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ToolResult run_tool(const std::string& tool, const std::vector<std::string>& args, const fs::path& user_dir,
                    const RunOptions& options) {
    fs::create_directories(user_dir);
    const fs::path out_file = user_dir / "tool.out";
    const fs::path err_file = user_dir / "tool.err";
    std::vector<std::string> words{CLIENT_PROGRAM, options.draw ? "--headless-render" : "--headless", "--data-root",
                                   SOURCE_ROOT, "--tool", tool};
    if (!args.empty()) {
        words.emplace_back("--");
        words.insert(words.end(), args.begin(), args.end());
    }
    ToolResult result;
    const pid_t child = fork();
    if (child == 0) {
        // The words go to the program as they are: no shell reads them.
        if (!freopen(out_file.c_str(), "w", stdout) || !freopen(err_file.c_str(), "w", stderr)) _exit(127);
        setenv("XDG_DATA_HOME", user_dir.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    bool waited = false;
    if (child > 0 && !options.when_printed.empty()) {
        bool called = false;
        while (!waited) {
            const pid_t done = waitpid(child, &status, WNOHANG);
            if (done == child) waited = true;
            else if (done < 0) break;
            if (!called && read_all(out_file).find(options.when_printed) != std::string::npos) {
                called = true;
                if (options.then) options.then();
            }
            if (!waited) usleep(2000);
        }
    }
    if (child > 0 && !waited && waitpid(child, &status, 0) == child) waited = true;
    if (waited && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = read_all(out_file);
    result.err = read_all(err_file);
    return result;
}

ScratchDir::ScratchDir(const std::string& name) {
    _path = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
    fs::remove_all(_path);
    fs::create_directories(_path);
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(_path, ignored);
}

}  // namespace reviewrun
