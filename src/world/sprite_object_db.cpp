/*
 * Serves object definitions from two sources: packs indexed by start, whose entries are read and
 * parsed on first request, and definitions injected by prime. Both end up in _parsed, which
 * get_def consults first, so a primed definition wins over a packed one. prop_spec builds a
 * summary on top of that and caches it until prime touches the id or start runs again. Since start
 * empties _parsed, prime has to come after it.
 */
#include "src/world/sprite_object_db.h"

#include <algorithm>

#include "engine/core/Messages.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/render/Texture2D.h"
#include "src/core/log.h"
#include "src/world/object_pack.h"

namespace game {

namespace {

// One static null value, so get_def can return a reference even when it has no definition to give.
const engine::Value& null_def() {
    static const engine::Value none;
    return none;
}

// The process's structured log when it runs; without one (tools, tests), the engine's channels.
void default_log(SpriteObjectDB::LogLevel level, std::string_view event, const engine::Value& fields) {
    if (Log* log = Log::get()) {
        switch (level) {
            case SpriteObjectDB::LogLevel::INFO: log->info(event, fields); return;
            case SpriteObjectDB::LogLevel::WARN: log->warn(event, fields); return;
            case SpriteObjectDB::LogLevel::ERROR: log->error(event, fields); return;
        }
    }
    std::string line(event);
    for (const auto& [key, value] : fields.items()) line += " " + key + "=" + (value.is_string() ? value.get<std::string>() : value.dump());
    switch (level) {
        case SpriteObjectDB::LogLevel::INFO: engine::Messages::print(line); break;
        case SpriteObjectDB::LogLevel::WARN: engine::Messages::warning(line); break;
        case SpriteObjectDB::LogLevel::ERROR: engine::Messages::error(line); break;
    }
}

}  // namespace

SpriteObjectDB::SpriteObjectDB() : engine::Node(std::string(NODE_NAME)), _log(default_log) {}

void SpriteObjectDB::_ready() {
    // An earlier explicit start, perhaps with another folder, is kept; running it again would
    // reset the index and the caches.
    if (!_started) start();
}

void SpriteObjectDB::log(LogLevel level, std::string_view event, engine::Value fields) const {
    if (_log) _log(level, event, fields);
}

void SpriteObjectDB::start(const std::string& defs_dir) {
    _started = true;
    _defs_dir = defs_dir.empty() ? (engine::Paths::data_root() / DEFS_SUBDIR).string() : defs_dir;
    _entries.clear();
    _listed_order.clear();
    _parsed.clear();
    _summaries.clear();
    if (!engine::Files::is_directory(_defs_dir)) {
        log(LogLevel::ERROR, "content_missing", {{"kind", LOG_KIND}, {"dir", _defs_dir}});
        return;
    }
    for (const std::string& name : engine::Files::list_dir(_defs_dir)) {
        if (!name.ends_with(ObjectPack::DEF_EXT)) continue;
        const std::string path = (engine::fs::path(_defs_dir) / name).string();
        const PackIndex index = ObjectPack::read_index(path);
        // A pack that yields no entries is skipped with a warning, and the remaining packs still
        // load.
        if (index.empty()) {
            log(LogLevel::WARN, "content_invalid", {{"kind", LOG_KIND}, {"file", name}});
            continue;
        }
        for (const std::int32_t id : ObjectPack::read_index_order(path)) {
            // An id found in two packs keeps its first place in the order but takes the entry of
            // the pack listed later.
            if (!_entries.contains(id)) _listed_order.push_back(id);
            _entries[id] = Entry{path, index.at(id)};
        }
    }
    log(LogLevel::INFO, "content_loaded", {{"kind", LOG_KIND}, {"count", _entries.size()}});
}

const engine::Value& SpriteObjectDB::get_def(std::int32_t id) {
    if (auto it = _parsed.find(id); it != _parsed.end()) return it->second;
    auto entry = _entries.find(id);
    if (entry == _entries.end()) return null_def();
    const auto bytes = ObjectPack::read(entry->second.pack, entry->second.span);
    bool ok = false;
    engine::Value def =
        engine::val::parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &ok);
    if (!ok || !def.is_object()) {
        // Forgetting the entry makes later calls return null without reading the file again, and
        // has_def and ids stop reporting the id.
        _entries.erase(entry);
        warn_once(id, "definition is not JSON");
        return null_def();
    }
    // An unordered_map keeps references to its elements valid while it grows, so the returned
    // definition lives until start clears the map; priming the same id overwrites it in place.
    return _parsed.emplace(id, std::move(def)).first->second;
}

bool SpriteObjectDB::has_def(std::int32_t id) const { return _parsed.contains(id) || _entries.contains(id); }

// Packed ids come first in index order, then primed ids that no pack listed. With packs giving 7,
// 3 and primed 3, 9 the result is 7, 3, 9.
std::vector<std::int32_t> SpriteObjectDB::ids() const {
    std::vector<std::int32_t> out;
    std::unordered_set<std::int32_t> listed;
    for (const std::int32_t id : _listed_order) {
        if (!has_def(id)) continue;  // dropped as unreadable
        out.push_back(id);
        listed.insert(id);
    }
    for (const std::int32_t id : _primed_order)
        if (!listed.contains(id)) out.push_back(id);
    return out;
}

// The pointer stays valid until prime is given this id or start runs. The texture is captured on
// the first call, even when it is null, so the picture source should be set before summaries are
// asked for.
const PropSpec* SpriteObjectDB::prop_spec(std::int32_t id) {
    if (auto it = _summaries.find(id); it != _summaries.end()) return &it->second;
    const engine::Value& def = get_def(id);
    if (!def.is_object()) return nullptr;
    PropSpec summary;
    summary.texture = texture_for(id);
    summary.frames = SpriteObjectDef::frame_count(def);
    summary.stance = SpriteObjectDef::stance(def);
    summary.size = SpriteObjectDef::size_cells(def);
    summary.anchor = SpriteObjectDef::anchor(def);
    summary.shadow = SpriteObjectDef::casts_shadow(def);
    summary.water = SpriteObjectDef::water_effect(def);
    summary.light = SpriteObjectDef::light(def);
    summary.fades = SpriteObjectDef::fades(def);
    summary.stands = SpriteObjectDef::stands(def);
    summary.elevation = SpriteObjectDef::elevation(def);
    return &_summaries.emplace(id, std::move(summary)).first->second;
}

std::string SpriteObjectDB::display_name(std::int32_t id) {
    return SpriteObjectDef::display_name(get_def(id), id, _locale ? _locale() : std::string("pl"));
}

void SpriteObjectDB::warn_once(std::int32_t id, std::string_view reason) {
    // The size check also bounds the set itself: once it holds WARNED_IDS_CAP ids, nothing more is
    // added or logged.
    if (_warned.contains(id) || _warned.size() >= WARNED_IDS_CAP) return;
    _warned.insert(id);
    log(LogLevel::WARN, "content_skipped", {{"kind", LOG_KIND}, {"id", id}, {"reason", reason}});
}

void SpriteObjectDB::prime(const engine::Value& definitions,
                           const std::unordered_map<std::int32_t, std::shared_ptr<const engine::Texture2D>>& pictures) {
    if (definitions.is_array()) {
        for (const engine::Value& def : definitions) {
            const engine::Value& id_value = engine::val::get(def, "id");
            if (!def.is_object() || !id_value.is_number_integer()) continue;
            const auto id = id_value.get<std::int64_t>();
            // The id is read as 64 bits and range-checked before narrowing, so a huge value cannot
            // wrap onto another object's id.
            if (id < INT32_MIN || id > INT32_MAX) continue;
            const auto key = static_cast<std::int32_t>(id);
            // Priming an id again replaces its definition but keeps its first place in the order.
            if (std::find(_primed_order.begin(), _primed_order.end(), key) == _primed_order.end())
                _primed_order.push_back(key);
            _parsed[key] = def;
            // The cached summary was built from the previous definition; dropping it makes the
            // next prop_spec call rebuild it.
            _summaries.erase(key);
        }
    }
    for (const auto& [id, picture] : pictures) {
        _primed_pictures[id] = picture;
        // The summary holds the texture too, so a new picture alone is reason enough to drop it.
        _summaries.erase(id);
    }
}

std::shared_ptr<const engine::Texture2D> SpriteObjectDB::primed_picture(std::int32_t id) const {
    const auto it = _primed_pictures.find(id);
    return it == _primed_pictures.end() ? nullptr : it->second;
}

std::shared_ptr<const engine::Texture2D> SpriteObjectDB::texture_for(std::int32_t id) {
    if (auto it = _primed_pictures.find(id); it != _primed_pictures.end()) return it->second;
    return _pictures ? _pictures(id) : nullptr;
}

}  // namespace game
