/*
 * Holds the latest profession list from the game socket, keyed by profession id, and answers
 * questions about professions and their skills from it. A socket signal leads to apply_catalog,
 * which swaps in the new list, marks the flat skill index as stale and then tells listeners. The
 * first skill query after that walks professions, branches and nodes to rebuild the index, and
 * later queries read it. hotbar_entry turns one indexed node into translated, typed values and
 * fetches its picture through icon_for, whose two caches outlive catalog changes.
 */
#include "src/stores/profession_catalog.h"
#include "src/core/autoload.h"

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/empty_value.h"
#include "src/stores/skill_catalog.h"
#include "src/core/ui_texture.h"
#include "src/core/store_text.h"

namespace game {

using engine::Value;
namespace val = engine::val;
using store_text::int_at;
using store_text::text_of;
using store_text::trimmed;

namespace {

constexpr std::int64_t BIG = std::int64_t{1} << 40;

}  // namespace

ProfessionCatalog::ProfessionCatalog() : engine::Node("ProfessionCatalog") {}

ProfessionCatalog* ProfessionCatalog::get() { return autoload_as<ProfessionCatalog>("ProfessionCatalog"); }

void ProfessionCatalog::_ready() {
    set_process(false);
    connect_to_socket(WebSocketServiceNew::get());
}

void ProfessionCatalog::connect_to_socket(WebSocketServiceNew* socket) {
    if (socket) socket->profession_catalog_received.connect(this, &ProfessionCatalog::apply_catalog);
}

void ProfessionCatalog::apply_catalog(const Value& professions) {
    Value fresh = Value::object();
    if (professions.is_array()) {
        for (const Value& entry : professions) {
            if (!entry.is_object()) continue;
            // Entries without a usable id are skipped one by one, so a bad entry does not cost the
            // rest. When two entries share a trimmed id, the later one replaces the earlier.
            const std::string id = trimmed(text_of(val::get(entry, "id")));
            if (id.empty()) continue;
            fresh[id] = entry;
        }
    }
    _professions = std::move(fresh);
    // The index holds copies made from the old catalog, so it has to be dropped before the signal:
    // a listener that asks for a skill during the emit then rebuilds it from the new professions.
    _all_skills = Value::object();
    _all_skills_built = false;
    catalog_updated.emit();
}

bool ProfessionCatalog::has(std::string_view profession_id) const {
    return _professions.contains(std::string(profession_id));
}

const Value& ProfessionCatalog::get_profession(std::string_view profession_id) const {
    // The id is looked up exactly as given, while the stored keys are trimmed. The returned
    // reference can point into the catalog, so copy the record if it must outlast the next
    // apply_catalog.
    auto it = _professions.find(std::string(profession_id));
    return it == _professions.end() ? empty_object() : *it;
}

std::string ProfessionCatalog::display_name(std::string_view profession_id) const {
    std::string key = val::get_string(get_profession(profession_id), "display_name_key");
    // An unknown profession, or one without a key, gets a key made from its id: "mage" is
    // translated as PROFESSION_MAGE.
    if (key.empty()) key = "PROFESSION_" + store_text::upper(profession_id);
    return engine::tr(key);
}

const Value& ProfessionCatalog::all_skills() const {
    if (_all_skills_built) return _all_skills;
    _all_skills = Value::object();
    for (const auto& [profession_id, profession] : _professions.items()) {
        const Value& branches = val::get(profession, "branches");
        if (!branches.is_array()) continue;
        for (const Value& branch : branches) {
            if (!branch.is_object()) continue;
            const Value& nodes = val::get(branch, "nodes");
            if (!nodes.is_array()) continue;
            const std::string branch_id = text_of(val::get(branch, "id"));
            for (const Value& node : nodes) {
                if (!node.is_object()) continue;
                const std::string skill_id = trimmed(text_of(val::get(node, "skill_id")));
                if (skill_id.empty()) continue;
                // The node is copied so that the two added ids do not end up in the catalog record
                // itself.
                Value copy = node;
                copy["profession_id"] = profession_id;
                copy["branch_id"] = branch_id;
                _all_skills[skill_id] = std::move(copy);
            }
        }
    }
    // A catalog without skills also counts as built, so it is not walked again on each query.
    _all_skills_built = true;
    return _all_skills;
}

bool ProfessionCatalog::has_skill(std::string_view skill_id) const {
    const std::string id = trimmed(skill_id);
    return !id.empty() && all_skills().contains(id);
}

const Value& ProfessionCatalog::get_skill(std::string_view skill_id) const {
    const std::string id = trimmed(skill_id);
    if (id.empty()) return empty_object();
    const Value& skills = all_skills();
    auto it = skills.find(id);
    return it == skills.end() ? empty_object() : *it;
}

std::optional<ProfessionHotbarEntry> ProfessionCatalog::hotbar_entry(std::string_view skill_id) {
    if (!has_skill(skill_id)) return std::nullopt;
    const Value node = get_skill(skill_id);  // a copy: the icon load below may not touch the catalog, but be safe
    const std::string id = trimmed(skill_id);
    ProfessionHotbarEntry entry;
    entry.name = engine::tr(val::get_string(node, "display_name_key", id));
    const std::string description_key = val::get_string(node, "description_key");
    entry.description = description_key.empty() ? "" : engine::tr(description_key);
    entry.icon = icon_for(val::get_string(node, "icon_key", id));
    entry.target_type = val::get_string(node, "target_type", "none");
    entry.ally_policy = val::get_string(node, "ally_policy");
    // Milliseconds become seconds here, so 1500 gives 1.5; cast_time_ms stays in milliseconds.
    entry.cooldown = static_cast<double>(int_at(node, "cooldown_ms", 0, -BIG, BIG)) / 1000.0;
    entry.cast_time_ms = int_at(node, "cast_time_ms", 0, 0, BIG);
    entry.mana_cost = int_at(node, "mana_cost", 0, -BIG, BIG);
    entry.range = int_at(node, "range", 0, -BIG, BIG);
    entry.effect_scope = val::get_string(node, "effect_scope");
    entry.effect_kind = val::get_string(node, "effect_kind");
    entry.effect_radius = int_at(node, "effect_radius", 0, 0, BIG);
    entry.effect_max_targets = int_at(node, "effect_max_targets", 0, 0, BIG);
    entry.effect_hit_count = int_at(node, "effect_hit_count", 1, 1, BIG);
    entry.field_tile_offsets = SkillCatalog::_parse_tile_offsets(val::get(node, "field_tile_offsets"));
    entry.max_rank = int_at(node, "max_rank", 1, 1, BIG);
    return entry;
}

engine::TextureRef ProfessionCatalog::icon_for(std::string_view icon_key) {
    // The path of a key is looked up on disk once: the hotbar asks for every skill on every refresh.
    const std::string key = trimmed(icon_key);
    auto known = _icon_paths.find(key);
    // Both caches stop growing at the cap. For a new key beyond it, known stays at end() and the
    // path is worked out again on each call, so the answer is the same but costs more.
    if (known == _icon_paths.end() && _icon_paths.size() < SkillCatalog::ICON_CACHE_CAP)
        known = _icon_paths.emplace(key, SkillCatalog::icon_path(key)).first;
    const std::string path = known != _icon_paths.end() ? known->second : SkillCatalog::icon_path(key);
    // Textures are cached by path and not by key, so keys that lead to the same picture share one
    // entry.
    if (auto it = _icons.find(path); it != _icons.end()) return it->second;
    // On the interface's shared page, as the skills' own icons: a hotbar's icons and key labels
    // then go out in one draw.
    engine::TextureRef icon = UiTexture::get(path);
    if (_icons.size() < SkillCatalog::ICON_CACHE_CAP) _icons.emplace(path, icon);
    return icon;
}

}  // namespace game
