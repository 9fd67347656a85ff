#pragma once
// Where files live: the packaged data root (data/, assets/, translations/, ...)
// and the user data folder, plus path joining that can refuse to leave its base.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

namespace fs = std::filesystem;

class Paths {
public:
    // Reads the options this module understands ("--data-root DIR" or
    // "--data-root=DIR") from the command line; other arguments are ignored.
    static void init_from_args(int argc, const char* const* argv);

    // The packaged content root. Found, in this order: the override, the
    // executable's folder when it holds data/, assets/ or translations/, the
    // source tree above the executable (a run from the build folder), the
    // working directory.
    [[nodiscard]] static fs::path data_root();
    static void set_data_root(fs::path root);  // empty: back to detection
    // Empty when the data root holds packaged content (data/, assets/ or translations/); else one
    // line naming the folders looked in, for a program to print before it exits.
    [[nodiscard]] static std::string missing_content();

    // The user data folder: $XDG_DATA_HOME (or ~/.local/share) + the app folder.
    [[nodiscard]] static fs::path user_data_dir();
    static void set_user_data_dir(fs::path dir);  // tests point this at a temp folder; empty: default
    static void set_app_folder(std::string name);
    [[nodiscard]] static const std::string& app_folder();

    // A packaged or user file by a relative path, confined to its root (nullopt
    // when the relative path tries to leave it).
    [[nodiscard]] static std::optional<fs::path> data_path(std::string_view relative);
    [[nodiscard]] static std::optional<fs::path> user_path(std::string_view relative);

    enum class Confine { NO, YES };
    // Joins `relative` under `base`. With Confine::YES a component "..", an
    // absolute path, a root name or a NUL byte is refused (nullopt).
    [[nodiscard]] static std::optional<fs::path> join(const fs::path& base, std::string_view relative,
                                                      Confine confine = Confine::YES);
    // True when `relative` has no "..", no root and no NUL byte.
    [[nodiscard]] static bool is_confined(std::string_view relative);

    // The running executable's folder (empty when unknown).
    [[nodiscard]] static fs::path executable_dir();
};

}  // namespace engine
