/*
 * Loads a catalog's JSON records by handing each file of a folder to the caller's callback. A
 * missing folder is logged and reported as false, while a bad file does not stop the run.
 */
#include "src/core/content_folder.h"

#include <system_error>

#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "src/core/log.h"

namespace game {

namespace fs = std::filesystem;

fs::path ContentFolder::packaged(std::string_view name) { return engine::Paths::data_root() / "data" / name; }

bool ContentFolder::read(const fs::path& dir, std::string_view kind,
                         const std::function<void(const std::string&, const engine::Value&)>& take) {
    if (!engine::Files::is_directory(dir)) {
        if (Log* log = Log::get()) log->error("content_missing", {{"kind", kind}, {"dir", dir.string()}});
        return false;
    }
    for (const std::string& name : engine::Files::list_dir(dir, true)) {
        if (!name.ends_with(".json")) continue;
        const auto text = engine::Files::read_text(dir / name, nullptr, MAX_FILE_BYTES);
        // Unread text and text that does not parse both end as null, so the callback must check
        // the record and can report it through warn_invalid.
        std::optional<engine::Value> parsed = text ? engine::Json::parse(*text) : std::nullopt;
        take(name, parsed ? *parsed : engine::Value());
    }
    return true;
}

void ContentFolder::warn_invalid(std::string_view kind, const std::string& file) {
    if (Log* log = Log::get()) log->warn("content_invalid", {{"kind", kind}, {"file", file}});
}

}  // namespace game
