/*
 * Turns a data-relative path into the real path of a packaged file and loads pictures through it.
 * resolve makes the containment check that leads_outside and load_texture rely on. It does not
 * call is_safe_name, so a caller that builds a path from an outside name has to test that name
 * first.
 */
#include "src/core/packaged_asset.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/render/Texture.h"

namespace game {

namespace fs = std::filesystem;

bool PackagedAsset::is_safe_name(std::string_view name) {
    if (name.empty() || name.size() > MAX_NAME_LENGTH || name.find("..") != std::string_view::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        // The cast matters because isalnum is undefined for negative values, which bytes above 127
        // can be as plain char.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
    });
}

std::optional<fs::path> PackagedAsset::resolve(std::string_view relative) {
    const auto path = engine::Paths::data_path(relative);
    if (!path || !engine::Files::exists(*path)) return std::nullopt;
    // A link inside the packaged folders must not lead out of them.
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(engine::Paths::data_root(), ec);
    if (ec) return std::nullopt;
    const fs::path real = fs::weakly_canonical(*path, ec);
    if (ec) return std::nullopt;
    // Compared part by part, not as text: with root /data, a real path /data2/x differs at the
    // first folder name and is refused, though its text begins the same.
    const auto [root_end, real_it] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (root_end != root.end()) return std::nullopt;
    return real;
}

bool PackagedAsset::leads_outside(std::string_view relative) {
    const auto path = engine::Paths::data_path(relative);
    return path && engine::Files::exists(*path) && !resolve(relative);
}

std::shared_ptr<engine::Texture> PackagedAsset::load_texture(std::string_view relative) {
    const auto real = resolve(relative);
    return real ? engine::Texture::load(real->string()) : nullptr;
}

}  // namespace game
