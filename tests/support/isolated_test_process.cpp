// Every test program keeps to itself, whatever the shell it was started from holds. Compiled into
// each test program, so this is set before any test runs.
// - It works in a temporary folder of its own, removed when it ends: the system folder is shared
//   by everyone on the machine, and a fixed file name there collides between runs, worktrees and
//   users. KEEP_TEST_FILES=1 keeps the folder (to look at the captures written there).
// - It reaches no desktop session bus: with a display set and no bus address, the bus library
//   would try to start a bus on that display, and the buffers of that failed start are never freed,
//   which the leak check at exit reports.
#include <stdlib.h>

#include "engine/core/LeakCheckDefaults.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace {

class PrivateTempDir {
public:
    PrivateTempDir() {
        const char* base = ::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/tileworld-test-XXXXXX";
        if (!::mkdtemp(pattern.data())) return;  // the shared folder stays in use
        _path = pattern;
        // Both the standard library and the test framework read these.
        ::setenv("TMPDIR", _path.c_str(), 1);
        ::setenv("TEST_TMPDIR", _path.c_str(), 1);
    }
    ~PrivateTempDir() {
        const char* keep = ::getenv("KEEP_TEST_FILES");
        if (_path.empty() || (keep && *keep && std::string(keep) != "0")) return;
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    PrivateTempDir(const PrivateTempDir&) = delete;
    PrivateTempDir& operator=(const PrivateTempDir&) = delete;

private:
    std::string _path;
};

const PrivateTempDir private_temp_dir;

const bool no_session_bus = [] {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    return true;
}();

}  // namespace
