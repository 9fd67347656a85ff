#pragma once
// Packaged files named by the server (outfit sheets, monster looks, skill
// icons). A name from outside is only used when it is a plain file name
// ([A-Za-z0-9_.-], no ".."), and the file it names must lie inside the
// packaged data even after links are followed.

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace engine {
class Texture;
}

namespace game {

class PackagedAsset {
public:
    // Longer names are not names of packaged files but outside noise.
    static constexpr std::size_t MAX_NAME_LENGTH = 128;

    [[nodiscard]] static bool is_safe_name(std::string_view name);
    // The real path of an existing packaged file given relative to the data
    // root; nullopt when it is missing or leads outside the root.
    [[nodiscard]] static std::optional<std::filesystem::path> resolve(std::string_view relative);
    // True when the packaged file exists but leads outside the root (a link),
    // so a caller can refuse it rather than treat it as missing.
    [[nodiscard]] static bool leads_outside(std::string_view relative);
    // The picture of a packaged file, or null when it is missing or unreadable.
    [[nodiscard]] static std::shared_ptr<engine::Texture> load_texture(std::string_view relative);
};

}  // namespace game
