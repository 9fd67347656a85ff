/*
 * Works out where packaged content and user data live and joins relative paths onto those folders.
 * One process-wide state holds the overrides, the app folder name and the cached result of
 * detection. An override wins over anything found; otherwise the data root is detected on first
 * use and then kept. Command-line options should be read before the first lookup, so that callers
 * do not get different roots.
 */
#include "engine/io/Paths.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace engine {

namespace {
struct PathState {
    fs::path data_root_override;
    fs::path detected_data_root;
    std::vector<std::string> looked_in;  // by the last detection, in order
    fs::path user_dir_override;
    std::string app_folder = "tileworld-client";
};

// Built on first use, so it is also ready for calls made while other static objects are being
// initialised.
PathState& state() {
    static PathState s;
    return s;
}

bool is_dir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool holds_content(const fs::path& dir) {
    return is_dir(dir / "data") || is_dir(dir / "assets") || is_dir(dir / "translations");
}

// The project's source tree: the folder with the top CMakeLists.txt and engine/.
bool is_source_tree(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "CMakeLists.txt", ec) && is_dir(dir / "engine" / "core");
}

// Returns the first match and notes each place that failed, for missing_content(). An executable
// in /src/build/bin without content beside it leads to checks of /src/build/bin, /src/build and
// /src, in that order.
fs::path detect_data_root(std::vector<std::string>& looked_in) {
    looked_in.clear();
    fs::path exe = Paths::executable_dir();
    if (!exe.empty()) {
        if (holds_content(exe)) return exe;
        for (fs::path at = exe; !at.empty(); at = at.parent_path()) {
            if (is_source_tree(at)) return at;
            // The root folder is its own parent, so the walk would not end without this test.
            if (at == at.parent_path()) break;
        }
        looked_in.push_back(exe.string() + " and the folders above it");
    }
#ifdef BUILD_SOURCE_ROOT
    // A build folder outside the source tree: the tree it was built from.
    looked_in.emplace_back(fs::path(BUILD_SOURCE_ROOT).string());
    if (const fs::path source = BUILD_SOURCE_ROOT; holds_content(source)) return source;
#endif
    // Last, the current folder; missing_content() says so when it holds nothing either.
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (ec) cwd = ".";
    looked_in.push_back(cwd.string() + " (the current folder)");
    return cwd;
}
}  // namespace

void Paths::init_from_args(int argc, const char* const* argv) {
    constexpr std::string_view option = "--data-root";
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i] ? argv[i] : "";
        // As the last argument, without a value, the option is ignored. If it is given several
        // times, the last one wins.
        if (arg == option && i + 1 < argc) {
            set_data_root(argv[++i]);
        } else if (arg.size() > option.size() && arg.substr(0, option.size()) == option &&
                   arg[option.size()] == '=') {
            set_data_root(std::string(arg.substr(option.size() + 1)));
        }
    }
}

fs::path Paths::data_root() {
    auto& s = state();
    if (!s.data_root_override.empty()) return s.data_root_override;
    // Detection runs once: content added or a working directory changed later does not move the
    // root. An override leaves this cached result in place for when it is cleared.
    if (s.detected_data_root.empty()) s.detected_data_root = detect_data_root(s.looked_in);
    return s.detected_data_root;
}

std::string Paths::missing_content() {
    // This call has to come first, as detection inside it fills looked_in.
    const fs::path root = data_root();
    if (holds_content(root)) return {};
    auto& s = state();
    std::string where;
    if (!s.data_root_override.empty()) {
        where = s.data_root_override.string() + " (--data-root)";
    } else {
        for (const std::string& place : s.looked_in) where += (where.empty() ? "" : ", ") + place;
    }
    return "no packaged content (data/, assets/, translations/) found; looked in " + where +
           "; point --data-root at the source tree";
}

void Paths::set_data_root(fs::path root) {
    std::error_code ec;
    // Made absolute at once, so a later change of working directory does not shift it. An empty
    // path stays empty, because that is what switches the override off.
    fs::path absolute = root.empty() ? root : fs::absolute(root, ec);
    state().data_root_override = ec ? root : absolute;
}

// The override is returned as it is, without the app folder. With HOME=/home/me, no XDG_DATA_HOME
// and the default app folder the result is /home/me/.local/share/tileworld-client. A relative
// XDG_DATA_HOME is ignored, and the temp folder is the last resort.
fs::path Paths::user_data_dir() {
    auto& s = state();
    if (!s.user_dir_override.empty()) return s.user_dir_override;
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".local" / "share";
    } else {
        std::error_code ec;
        base = fs::temp_directory_path(ec);
    }
    return base / s.app_folder;
}

void Paths::set_user_data_dir(fs::path dir) { state().user_dir_override = std::move(dir); }
void Paths::set_app_folder(std::string name) { state().app_folder = std::move(name); }
// The reference points into the shared state, so its text changes with the next set_app_folder().
const std::string& Paths::app_folder() { return state().app_folder; }

std::optional<fs::path> Paths::data_path(std::string_view relative) { return join(data_root(), relative); }
std::optional<fs::path> Paths::user_path(std::string_view relative) { return join(user_data_dir(), relative); }

bool Paths::is_confined(std::string_view relative) {
    // System calls take C strings and stop at a NUL, so the name opened would differ from the name
    // checked.
    if (relative.find('\0') != std::string_view::npos) return false;
    fs::path p{std::string(relative)};
    if (p.has_root_name() || p.has_root_directory()) return false;
    // Compares whole components and looks at the text alone: "a..b" passes, while "a/../b" is
    // refused even though it would end up inside the base.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

std::optional<fs::path> Paths::join(const fs::path& base, std::string_view relative, Confine confine) {
    if (confine == Confine::YES && !is_confined(relative)) return std::nullopt;
    // Appending an empty path would add a trailing separator, so the base is returned unchanged.
    if (relative.empty()) return base;
    // Normalising turns "maps/./a" into "maps/a" under the base. With Confine::NO an absolute
    // `relative` replaces the base altogether, as operator/ does.
    return (base / fs::path(std::string(relative))).lexically_normal();
}

fs::path Paths::executable_dir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path{} : exe.parent_path();
}

}  // namespace engine
