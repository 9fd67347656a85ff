/*
 * Loads the effect definitions from the packaged content folder and answers lookups by id and by
 * key. load fills two maps side by side, id to record and key to id, and the lookups read from
 * these alone. Unknown ids and keys give empty results or 0 instead of failing, which
 * ConditionVisuals relies on to tell known conditions from unknown ones.
 */
#include "src/stores/effects_db.h"
#include "src/core/autoload.h"


#include "engine/core/Color.h"
#include "engine/core/SceneTree.h"
#include "src/core/content_folder.h"
#include "src/stores/empty_value.h"
#include "src/core/log.h"
#include "src/core/store_text.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// A key that is not a string is taken in its dumped form, so the number 7 is indexed as "7".
std::string text_of(const Value& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

}  // namespace

EffectsDB::EffectsDB() : engine::Node("EffectsDB") {}

EffectsDB* EffectsDB::get() { return autoload_as<EffectsDB>("EffectsDB"); }

void EffectsDB::_ready() { load(); }

std::filesystem::path EffectsDB::defs_dir() const { return ContentFolder::packaged("effects"); }

void EffectsDB::load() {
    // Both maps are emptied first, so a folder that cannot be read leaves the catalog empty rather
    // than outdated.
    _defs.clear();
    _ids.clear();
    const bool opened = ContentFolder::read(defs_dir(), "effects", [this](const std::string& file, const Value& record) {
        // The lookup of "key" further down is made on a const record, so the key's presence has to
        // be established here. An invalid record is reported and skipped, and loading goes on.
        const bool valid = record.is_object() && val::is_whole_number(val::get(record, "id")) &&
                           val::has(record, "key");
        if (!valid) {
            ContentFolder::warn_invalid("effects", file);
            return;
        }
        const std::int64_t id = val::get_int(record, "id");
        // A repeated id replaces the earlier record, and a repeated key points to the id read
        // last.
        _defs[id] = record;
        _ids[text_of(record["key"])] = id;
    });
    if (!opened) return;
    if (Log* log = Log::get()) log->info("content_loaded", {{"kind", "effects"}, {"count", _defs.size()}});
}

const Value& EffectsDB::get_def(std::int64_t id) const {
    auto it = _defs.find(id);
    return it == _defs.end() ? empty_object() : it->second;
}

std::string EffectsDB::key_of(std::int64_t id) const {
    const Value& key = val::get(get_def(id), "key");
    return key.is_null() ? "" : text_of(key);
}

std::int64_t EffectsDB::id_of(std::string_view key) const {
    auto it = _ids.find(key);
    return it == _ids.end() ? 0 : it->second;
}

Value EffectsDB::visuals(std::int64_t id) const {
    const Value& def = get_def(id);
    // An empty record tells the caller that the id is unknown; the defaults below serve records
    // that merely lack a field.
    if (def.empty()) return Value::object();
    const std::string key = store_text::upper(key_of(id));
    const std::string html = val::get_string(def, "color", DEFAULT_COLOR);
    // A color that does not parse gives way to the default color, then written back in one uniform
    // form with alpha.
    const engine::Color color =
        engine::Color::from_html(html).value_or(engine::Color::from_html(DEFAULT_COLOR).value_or(engine::Color()));
    return {{"icon", val::get_string(def, "icon", DEFAULT_ICON)},
            {"color", color.to_html(true)},
            {"name_key", "CONDITION_" + key + "_NAME"},
            {"description_key", "CONDITION_" + key + "_DESC"},
            {"debuff", val::get_bool(def, "debuff")}};
}

}  // namespace game
