/*
 * Runs the client program as a child process and gathers what it printed, with helpers that
 * prepare a data root and temporary folders for such runs. run_tool builds the argument and
 * environment lists, forks, and the child sends its two output channels to files in the user
 * folder before it becomes the client. The parent waits, watching the output file meanwhile if a
 * trigger text is set, and then reads both files into the result. The files are the only channel
 * for text between the two processes.
 */
#include "tests/tools/dev/review_tool_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string_view>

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

// data and data/maps are made as real folders and filled link by link, because one link to the
// whole of data would bring the excepted map along. The root must not hold these names yet: making
// a link over an existing entry throws.
void link_project_root(const fs::path& root, const std::string& except_map) {
    const fs::path source(SOURCE_ROOT);
    fs::create_directories(root / "data" / "maps");
    for (const auto& entry : fs::directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        if (name != "data" && name != "build" && name != ".git") fs::create_directory_symlink(entry.path(), root / name);
    }
    for (const auto& entry : fs::directory_iterator(source / "data"))
        if (entry.path().filename() != "maps") fs::create_symlink(entry.path(), root / "data" / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(source / "data" / "maps"))
        if (entry.path().filename() != except_map)
            fs::create_directory_symlink(entry.path(), root / "data" / "maps" / entry.path().filename());
}

ToolResult run_tool(const std::string& tool, const std::vector<std::string>& args, const fs::path& user_dir,
                    const RunOptions& options) {
    fs::create_directories(user_dir);
    const fs::path out_file = user_dir / "tool.out";
    const fs::path err_file = user_dir / "tool.err";
    std::vector<std::string> words{CLIENT_PROGRAM, options.draw ? "--headless-render" : "--headless", "--data-root",
                                   options.data_root.string(), "--tool", tool};
    if (!args.empty()) {
        words.emplace_back("--");
        words.insert(words.end(), args.begin(), args.end());
    }
    // Everything the child needs is made before the fork: after it, only the calls that are
    // safe in a copy of a threaded process run. The words reach the program as they are.
    std::vector<std::string> env{"XDG_DATA_HOME=" + user_dir.string(), "SDL_AUDIODRIVER=dummy",
                                 "MESA_SHADER_CACHE_DISABLE=true"};
    // The parent's environment is passed on except for the three names set above, so that each of
    // them appears once and with this run's value.
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        if (!entry.starts_with("XDG_DATA_HOME=") && !entry.starts_with("SDL_AUDIODRIVER=") &&
            !entry.starts_with("MESA_SHADER_CACHE_DISABLE="))
            env.emplace_back(entry);
    }
    // argv and envp point into the strings of words and env, so neither list may change from here
    // until the exec.
    std::vector<char*> argv, envp;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string out_path = out_file.string(), err_path = err_file.string();
    ToolResult result;
    const pid_t child = fork();
    if (child == 0) {
        const int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Status 127 reports a failed redirect or exec to the parent. _exit leaves without running
        // the exit handlers and stream flushes copied from the parent.
        if (out_fd < 0 || err_fd < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0) _exit(127);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    bool waited = false;
    if (child > 0 && !options.when_printed.empty()) {
        bool called = false;
        while (!waited) {
            // The child is checked before the file is read, so text printed just before it exits
            // is still found in the last pass.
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
    // Blocks here when there is no trigger text or the polling stopped on an error. After a failed
    // fork there is nothing to wait for, and the status stays -1, as it does for a child ended by
    // a signal.
    if (child > 0 && !waited && waitpid(child, &status, 0) == child) waited = true;
    if (waited && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = read_all(out_file);
    result.err = read_all(err_file);
    return result;
}

std::string read_text(const fs::path& file) { return read_all(file); }

ScratchDir::ScratchDir(const std::string& name) {
    // The process id keeps test programs running side by side apart. Within one process the names
    // must differ, since a second object with the same name empties the first one's folder.
    _path = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
    fs::remove_all(_path);
    fs::create_directories(_path);
}

ScratchDir::~ScratchDir() {
    // The overload with an error code is used because an exception leaving a destructor would end
    // the program.
    std::error_code ignored;
    fs::remove_all(_path, ignored);
}

}  // namespace reviewrun
