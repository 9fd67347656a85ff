#pragma once
// One SHA-256 value over a map's server data and its packaged region files, so a tool can
// show that every picture of a run comes from one unchanged version of the map.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/dev/map_server_data.h"

namespace tools {

class MapFingerprint {
public:
    // From the server folder of `data` and the packaged data/maps/<map> under `data_root`.
    [[nodiscard]] static std::string for_map(const MapServerData& data, const std::filesystem::path& data_root,
                                             const std::string& map_name);
    // 64 lower-case hex digits, or empty when the map cannot be fingerprinted: no index.json,
    // no packaged folder, no .qmap file, or a listed file that is empty or unreadable.
    [[nodiscard]] static std::string from_directories(const std::filesystem::path& server_directory,
                                                      const std::filesystem::path& file_directory);
    // The names of the folder's regular files with that extension (after the last dot,
    // case-sensitive), in code-point order.
    [[nodiscard]] static std::vector<std::string> files_with_extension(const std::filesystem::path& directory,
                                                                       const std::string& extension);
};

}  // namespace tools
