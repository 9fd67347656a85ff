#pragma once
// Reads a packaged folder of JSON records, one record per file, the way every
// packaged catalog (items, conditions, actions) loads itself at start.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace game {

class ContentFolder {
public:
    // A packaged record larger than this is not content but a damaged file.
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{4} << 20;

    // The packaged folder of a catalog: <data root>/data/<name>.
    [[nodiscard]] static std::filesystem::path packaged(std::string_view name);

    // Calls `take` with the file name and its parsed JSON (null when it does not
    // parse) for every ".json" file of the folder, in name order; sub-folders are
    // skipped. False, after writing "content_missing", when the folder cannot be opened.
    static bool read(const std::filesystem::path& dir, std::string_view kind,
                     const std::function<void(const std::string& file, const engine::Value& record)>& take);

    // The warning for a file that is not a valid record of the catalog.
    static void warn_invalid(std::string_view kind, const std::string& file);
};

}  // namespace game
