/*
 * Judges names and paths by their text first and touches the disk only after that. is_map_id is a
 * pure text test, make_output_folder goes on to create the folder it accepts, and confined
 * resolves links in both the root and the target before inside compares them. Refusals come back
 * as false or nullopt.
 */
#include "tools/dev/map_names.h"

#include <system_error>

namespace tools {

namespace fs = std::filesystem;

namespace {

bool name_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// Compares whole parts, so /a/bc is not inside /a/b, which a plain string prefix test would
// accept.
bool inside(const fs::path& root, const fs::path& path) {
    auto r = root.begin();
    auto p = path.begin();
    for (; r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // the trailing separator of a folder
        if (p == path.end() || *r != *p) return false;
    }
    return true;
}

}  // namespace

bool is_map_id(std::string_view name) {
    if (name.empty() || name.size() > 32) return false;
    if (!name_char(name.front()) || !name_char(name.back())) return false;
    for (const char c : name)
        if (!name_char(c) && c != '-') return false;
    return true;
}

std::optional<fs::path> make_output_folder(std::string_view word, std::string* error) {
    const fs::path path(word);
    auto refuse = [&](const std::string& why) -> std::optional<fs::path> {
        // The caller may pass null when it does not want the reason.
        if (error) *error = why;
        return std::nullopt;
    };
    if (word.empty() || !path.is_absolute()) return refuse("not an absolute path: " + std::string(word));
    for (const fs::path& part : path)
        if (part == "." || part == "..") return refuse("a path with . or .. parts: " + std::string(word));
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) return refuse("cannot make " + path.string() + " (" + ec.message() + ")");
    if (!fs::is_directory(path, ec)) return refuse("not a folder: " + path.string());
    return path.lexically_normal();
}

std::optional<fs::path> confined(const fs::path& root, const fs::path& relative) {
    if (relative.empty() || relative.is_absolute()) return std::nullopt;
    for (const fs::path& part : relative)
        if (part == "." || part == "..") return std::nullopt;
    std::error_code ec;
    // weakly_canonical also takes a path whose last parts do not exist yet, so a file still to be
    // written can be checked.
    const fs::path base = fs::weakly_canonical(root, ec);
    if (ec) return std::nullopt;
    const fs::path joined = fs::weakly_canonical(base / relative, ec);
    if (ec || !inside(base, joined)) return std::nullopt;
    return joined;
}

}  // namespace tools
