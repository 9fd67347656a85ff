/*
 * Keeps the skill list that arrives over the socket and answers questions about skills by id.
 * _ready() connects apply_catalog() to the socket's signal; each message replaces the list,
 * parsing the entries one by one, and catalog_updated then tells listeners. _skills holds the
 * definitions in order and _index maps an id to its position there, so both have to change
 * together. Lookups by an unknown id give defaults instead of failing.
 */
#include "src/stores/skill_catalog.h"
#include "src/core/autoload.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/log.h"
#include "src/core/packaged_asset.h"
#include "src/core/store_text.h"
#include "src/core/ui_texture.h"

namespace game {

using engine::Value;
namespace val = engine::val;
using store_text::int_at;
using store_text::text_of;

namespace {

constexpr std::int64_t BIG = std::int64_t{1} << 40;

// A static object, because get_skill() returns a reference that must outlive the call when the id
// is unknown.
const SkillDef& empty_skill() {
    static const SkillDef empty{};
    return empty;
}

const std::vector<SkillRecipe>& no_recipes() {
    static const std::vector<SkillRecipe> none;
    return none;
}

SkillRecipeItem recipe_item(const Value& v) {
    SkillRecipeItem item;
    if (!v.is_object()) return item;
    item.item_id = val::get_string(v, "item_id");
    item.count = int_at(v, "count", 1, 1, BIG);
    return item;
}

}  // namespace

SkillCatalog::SkillCatalog() : engine::Node("SkillCatalog") {}

SkillCatalog* SkillCatalog::get() { return autoload_as<SkillCatalog>("SkillCatalog"); }

void SkillCatalog::_ready() {
    set_process(false);
    connect_to_socket(WebSocketServiceNew::get());
}

void SkillCatalog::connect_to_socket(WebSocketServiceNew* socket) {
    if (socket) socket->skill_catalog_received.connect(this, &SkillCatalog::apply_catalog);
}

// A bad element is skipped and the rest of the list is kept: [{x: 2, y: -1}, 7] gives one offset,
// (2, -1).
std::vector<engine::Vector2i> SkillCatalog::_parse_tile_offsets(const Value& value) {
    std::vector<engine::Vector2i> offsets;
    if (!value.is_array()) return offsets;
    for (const Value& element : value) {
        if (!element.is_object()) continue;
        const Value& x = val::get(element, "x");
        const Value& y = val::get(element, "y");
        if (!val::is_whole_number(x) || !val::is_whole_number(y)) continue;
        const double dx = x.get<double>();
        const double dy = y.get<double>();
        // Tested before the casts, since converting a double outside the range of int is
        // undefined.
        if (std::abs(dx) > 1e6 || std::abs(dy) > 1e6) continue;
        offsets.push_back({static_cast<int>(dx), static_cast<int>(dy)});
    }
    return offsets;
}

std::vector<SkillRecipe> SkillCatalog::_parse_recipes(const Value& value) {
    std::vector<SkillRecipe> recipes;
    if (!value.is_array()) return recipes;
    for (const Value& element : value) {
        if (!element.is_object()) continue;
        SkillRecipe recipe;
        recipe.id = val::get_string(element, "id");
        recipe.output = recipe_item(val::get(element, "output"));
        // recipe_item() turns a non-object into a default item, so such ingredients are filtered
        // out here; an output that is not an object does stay in the recipe as that default.
        for (const Value& ingredient : val::get_array(element, "ingredients"))
            if (ingredient.is_object()) recipe.ingredients.push_back(recipe_item(ingredient));
        recipes.push_back(std::move(recipe));
    }
    return recipes;
}

SkillDef SkillCatalog::_parse_skill(const Value& entry) {
    SkillDef s;
    s.id = text_of(val::get(entry, "id"));
    s.target_type = val::get_string(entry, "target_type", "none");
    s.ally_policy = val::get_string(entry, "ally_policy");
    s.range = int_at(entry, "range", 0, -BIG, BIG);
    s.mana_cost = int_at(entry, "mana_cost", 0, -BIG, BIG);
    s.cooldown_ms = int_at(entry, "cooldown_ms", 0, -BIG, BIG);
    s.cast_time_ms = int_at(entry, "cast_time_ms", 0, 0, BIG);
    s.effect_scope = val::get_string(entry, "effect_scope");
    s.effect_radius = int_at(entry, "effect_radius", 0, 0, BIG);
    s.effect_max_targets = int_at(entry, "effect_max_targets", 0, 0, BIG);
    s.effect_kind = val::get_string(entry, "effect_kind");
    s.animation = val::get_string(entry, "animation");
    s.effect_hit_count = int_at(entry, "effect_hit_count", 1, 1, BIG);
    s.field_tile_offsets = _parse_tile_offsets(val::get(entry, "field_tile_offsets"));
    s.is_passive = val::get_bool(entry, "is_passive");
    s.display_name_key = val::get_string(entry, "display_name_key", s.id);
    s.description_key = val::get_string(entry, "description_key");
    s.icon_key = val::get_string(entry, "icon_key", s.id);
    // The default above covers a missing key; a key sent as an empty string needs this second
    // test.
    if (s.display_name_key.empty()) s.display_name_key = s.id;
    if (s.icon_key.empty()) s.icon_key = s.id;
    s.is_job = val::get_bool(entry, "is_job");
    for (const Value& id : val::get_array(entry, "gated_action_ids"))
        if (val::is_whole_number(id)) s.gated_action_ids.push_back(static_cast<std::int64_t>(id.get<double>()));
    s.max_level = int_at(entry, "max_level", 0, 0, BIG);
    s.recipes = _parse_recipes(val::get(entry, "recipes"));
    return s;
}

// References from get_skill() and recipes() to the old entries end here. A value that is not an
// array leaves the catalog empty, and listeners are still told.
void SkillCatalog::apply_catalog(const Value& skills) {
    _skills.clear();
    _index.clear();
    if (skills.is_array()) {
        for (const Value& entry : skills) {
            if (!entry.is_object() || text_of(val::get(entry, "id")).empty()) continue;
            SkillDef skill = _parse_skill(entry);
            skill.icon = icon_for(skill.icon_key);
            // A repeated id overwrites the earlier entry in its old position: A, B and a second A
            // leave the new A, then B, and the index still says 0 and 1.
            if (auto it = _index.find(skill.id); it != _index.end()) {
                _skills[it->second] = std::move(skill);
            } else {
                // The size before push_back() is the new entry's position, and the id must be read
                // before the entry is moved away.
                _index.emplace(skill.id, _skills.size());
                _skills.push_back(std::move(skill));
            }
        }
    }
    if (Log* log = Log::get()) log->debug("net", "skill_catalog_received", {{"count", _skills.size()}});
    catalog_updated.emit();
}

bool SkillCatalog::has(std::string_view id) const { return _index.find(id) != _index.end(); }

const SkillDef& SkillCatalog::get_skill(std::string_view id) const {
    auto it = _index.find(id);
    return it == _index.end() ? empty_skill() : _skills[it->second];
}

engine::TextureRef SkillCatalog::get_icon(std::string_view id) const { return has(id) ? get_skill(id).icon : nullptr; }

std::string SkillCatalog::target_type(std::string_view id) const { return has(id) ? get_skill(id).target_type : "none"; }

bool SkillCatalog::is_job(std::string_view id) const { return get_skill(id).is_job; }

bool SkillCatalog::is_passive(std::string_view id) const { return get_skill(id).is_passive; }

const std::vector<SkillRecipe>& SkillCatalog::recipes(std::string_view id) const {
    return has(id) ? get_skill(id).recipes : no_recipes();
}

std::string SkillCatalog::display_name(std::string_view id) const {
    return engine::tr(has(id) ? std::string_view(get_skill(id).display_name_key) : id);
}

std::string SkillCatalog::description(std::string_view id) const {
    const SkillDef& skill = get_skill(id);
    // Without a key of its own the skill gets one from its name key: SKILL_FIRE_NAME gives
    // SKILL_FIRE_DESC. A name key with another ending is passed over and the key is built from the
    // id, so fire gives SKILL_FIRE_DESC too.
    std::string key = skill.description_key;
    if (key.empty()) {
        // One side is a stored string and the other a temporary, so the result is a copy, which
        // the const reference keeps alive.
        const std::string& name_key = has(id) ? skill.display_name_key : std::string(id);
        if (name_key.ends_with("_NAME"))
            key = name_key.substr(0, name_key.size() - 5) + "_DESC";
        else
            key = "SKILL_" + store_text::upper(id) + "_DESC";
    }
    std::string text = engine::tr(key);
    // Getting the key itself back counts as having no translation, and callers then see an empty
    // string rather than the raw key.
    return text == key ? "" : text;
}

// When several skills gate the action, the first in catalog order is returned.
std::string SkillCatalog::job_gating_action(std::int64_t action_id) const {
    for (const SkillDef& skill : _skills)
        if (std::find(skill.gated_action_ids.begin(), skill.gated_action_ids.end(), action_id) !=
            skill.gated_action_ids.end())
            return skill.id;
    return "";
}

std::string SkillCatalog::icon_path(std::string_view icon_key) {
    const std::string key = store_text::trimmed(icon_key);
    if (!PackagedAsset::is_safe_name(key)) {
        if (!key.empty()) {
            // The shortened name is also part of the once-only tag, so two long names with the
            // same first 64 bytes warn once.
            const std::string shown = key.substr(0, 64);
            if (Log* log = Log::get())
                log->warn_once("skill_icon_rejected:" + shown, "asset_name_rejected", {{"kind", "skill_icon"}, {"name", shown}});
        }
        return std::string(FALLBACK_ICON);
    }
    std::string path = std::string(ICON_DIR) + "/" + key + ".png";
    return PackagedAsset::resolve(path) ? path : std::string(FALLBACK_ICON);
}

engine::TextureRef SkillCatalog::icon_for(std::string_view icon_key) {
    // Cached by picture, so every key without its own picture shares the fallback.
    const std::string path = icon_path(icon_key);
    if (auto it = _icons.find(path); it != _icons.end()) return it->second;
    engine::TextureRef icon = UiTexture::get(path);
    // With the cache full the icon is still returned, but fetched again on the next call.
    // apply_catalog() does not clear the cache, so pictures carry over to the next catalog.
    if (_icons.size() < ICON_CACHE_CAP) _icons.emplace(path, icon);
    return icon;
}

}  // namespace game
