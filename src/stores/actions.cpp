/*
 * Loads the action records into a map by id and answers lookups from it. _ready fills the map
 * through reload, and the field getters go through get_def, so an unknown id reads like an empty
 * record. Names and descriptions come from translation keys built from the id, not from the
 * records.
 */
#include "src/stores/actions.h"
#include "src/core/autoload.h"

#include <algorithm>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "src/core/content_folder.h"
#include "src/stores/empty_value.h"
#include "src/core/log.h"

namespace game {

using engine::Value;
namespace val = engine::val;

Actions::Actions() : engine::Node("Actions") {}

Actions* Actions::get() { return autoload_as<Actions>("Actions"); }

void Actions::_ready() { reload(); }

std::filesystem::path Actions::defs_dir() const { return ContentFolder::packaged("actions"); }

void Actions::reload() {
    // Cleared first, so records whose files are gone do not survive a reload. If two files share
    // an id, the one read later wins.
    _defs.clear();
    ContentFolder::read(defs_dir(), "actions", [this](const std::string& file, const Value& record) {
        if (file == NEXT_ID_FILE) return;
        // The object check comes first, so the id is looked up only in a dictionary. Ids start at
        // 1.
        if (!record.is_object() || !val::get(record, "id").is_number() || val::get_int(record, "id") <= 0) {
            ContentFolder::warn_invalid("actions", file);
            return;
        }
        _defs[val::get_int(record, "id")] = record;
    });
}

const Value& Actions::get_def(std::int64_t id) const {
    auto it = _defs.find(id);
    return it == _defs.end() ? empty_object() : it->second;
}

std::string Actions::action_name(std::int64_t id) { return "ACTION_" + std::to_string(id); }

std::string Actions::action_description(std::int64_t id) {
    const std::string key = action_name(id) + "_DESC";
    std::string text = engine::tr(key);
    // Getting the key itself back means there is no translation. For id 7, a missing ACTION_7_DESC
    // is logged and the translated ACTION_7 is returned instead.
    if (text != key) return text;
    if (Log* log = Log::get()) {
        log->warn_once("action_key:" + std::to_string(id) + ":" + key, "action_translation_missing",
                       {{"action_id", id}, {"key", key}});
    }
    return engine::tr(action_name(id));
}

std::string Actions::text_field(std::int64_t id, std::string_view key) const {
    return val::get_string(get_def(id), key);
}

std::string Actions::action_icon(std::int64_t id) const { return text_field(id, "icon"); }
std::string Actions::action_required_item(std::int64_t id) const { return text_field(id, "required_item"); }
std::string Actions::action_shader(std::int64_t id) const { return text_field(id, "shader"); }

int Actions::action_use_distance(std::int64_t id) const {
    const std::int64_t distance = val::get_int(get_def(id), "use_distance", 1);
    // Clamped while still 64-bit, so the cast to int cannot overflow: 0 becomes 1 and 100000
    // becomes 65536.
    return static_cast<int>(std::clamp<std::int64_t>(distance, 1, 1 << 16));
}

}  // namespace game
