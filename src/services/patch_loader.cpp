/*
 * The constructor does the file work: it sets up the packaged resources and, except on the web,
 * tries to mount one pack from the executable's folder over them. It keeps the outcome in two
 * flags, from which report later writes a single log line.
 */
#include "src/services/patch_loader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourcePackSet.h"
#include "src/core/autoload.h"
#include "src/core/log.h"
#include "src/core/web_platform.h"

namespace game {

namespace fs = std::filesystem;

PatchLoader::PatchLoader(fs::path executable_dir, fs::path packaged_root) : engine::Node(std::string(NODE_NAME)) {
    _files = std::make_unique<engine::ResourcePackSet>(packaged_root.empty() ? engine::Paths::data_root()
                                                                             : std::move(packaged_root));
    if (WebPlatform::is_web()) return;
    if (executable_dir.empty()) executable_dir = engine::Paths::executable_dir();
    _pack = executable_dir / std::string(PATCH_NAME);
    struct stat st{};
    // lstat looks at the name itself, so a link to a regular file still fails the S_ISREG test
    // below and ends as found but not ok.
    if (::lstat(_pack.c_str(), &st) != 0) return;  // the normal case: no pack, nothing said
    _patch_found = true;
    // A link or a folder of that name is not a pack: it could lead anywhere.
    _patch_ok = S_ISREG(st.st_mode) &&
                _files->mount(_pack, nullptr, [](std::string_view name, std::uint32_t mode) {
                    return !is_code_entry(name, mode);
                });
}

PatchLoader::~PatchLoader() = default;

PatchLoader* PatchLoader::get() { return autoload_as<PatchLoader>(NODE_NAME); }

bool PatchLoader::is_code_entry(std::string_view name, std::uint32_t unix_mode) {
    // One execute bit is enough: mode 0755 is refused whatever the name, while 0644 goes on to the
    // extension test.
    if ((unix_mode & 0111u) != 0) return true;
    const auto dot = name.rfind('.');
    // A dot followed by a slash belongs to a folder: "lib.so/readme" has no extension.
    if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos) return false;
    std::string ext(name.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    static constexpr std::string_view CODE[] = {"so", "dll", "dylib", "exe", "com", "bat", "cmd", "sh", "ps1",
                                                "py", "lua", "js", "wasm", "bin", "app", "jar"};
    return std::find(std::begin(CODE), std::end(CODE), ext) != std::end(CODE);
}

void PatchLoader::_ready() {
    if (!_patch_found) return;
    // After start-up, when the log service is there to take the line.
    engine::SceneTree* tree = get_tree();
    if (!tree) return report();
    // The node may be freed before the deferred call runs, hence the reference instead of a plain
    // pointer.
    tree->call_deferred([self = engine::ObjectRef<PatchLoader>(this)] {
        if (self) self->report();
    });
}

void PatchLoader::report() {
    if (_reported) return;
    Log* log = Log::get();
    // Without a log _reported stays false, so a later call can still write the line.
    if (!log) return;
    _reported = true;
    const engine::Value fields = {{"file", std::string(PATCH_NAME)}};
    if (_patch_ok)
        log->info("patch_loaded", fields);
    else
        log->error("patch_load_failed", fields);
}

}  // namespace game
