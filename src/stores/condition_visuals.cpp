/*
 * Turns the server's condition records into what the interface draws. A record's effect_id is
 * first resolved to a key through EffectsDB; the display lookups go from that key back to the
 * catalog's id and read icon, color, texts and debuff flag from the one record found there. active
 * filters a list by key and time left, and sorted_active orders what active keeps. Nothing is
 * cached, so each answer follows the catalog as it stands at the call.
 */
#include "src/stores/condition_visuals.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <tuple>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "src/stores/effects_db.h"
#include "src/stores/items_db.h"

namespace game {

namespace {

using engine::Value;

// The result is a view into the caller's text and must not outlive it. Text of blanks alone comes
// back empty.
std::string_view trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

std::string text_with(std::string_view key, const Value& arg) {
    return engine::TextFormat::format(engine::tr(key), Value::array({arg}));
}

// A sustained condition never runs out: it sorts after every timed one.
std::int64_t time_left(const Value& condition) {
    if (ConditionVisuals::is_sustained(condition)) return std::numeric_limits<std::int64_t>::max();
    return engine::val::get_int(condition, "remaining_ms");
}

}  // namespace

Value ConditionVisuals::unknown_visuals() {
    return {{"icon", "circle-question"},
            {"color", DEFAULT_COLOR.to_html(true)},
            {"name_key", "CONDITION_UNKNOWN_NAME"},
            {"description_key", "CONDITION_UNKNOWN_DESC"},
            {"debuff", false}};
}

// Empty when the record is no object, its id is not positive or there is no catalog. An id the
// catalog lacks still gets a key, so 42 becomes "#42"; active therefore drops the first group but
// keeps conditions that are merely unknown.
std::string ConditionVisuals::condition_key(const Value& condition) {
    if (!condition.is_object()) return "";
    const std::int64_t id = engine::val::get_int(condition, "effect_id");
    const EffectsDB* catalog = EffectsDB::get();
    if (id <= 0 || !catalog) return "";
    std::string key = catalog->key_of(id);
    return key.empty() ? std::string(UNKNOWN_KEY_PREFIX) + std::to_string(id) : key;
}

Value ConditionVisuals::visuals(std::string_view condition_id) {
    const std::string_view key = trimmed(condition_id);
    // Tested before the catalog is needed, so a "#42" key gets the placeholder record even when
    // there is no catalog.
    if (key.starts_with(UNKNOWN_KEY_PREFIX)) return unknown_visuals();
    const EffectsDB* catalog = EffectsDB::get();
    if (!catalog || key.empty()) return Value::object();
    const std::int64_t id = catalog->id_of(key);
    // id_of answers 0 for a key it does not hold. The empty record given then lets icon_name and
    // color fall back to their defaults.
    return id > 0 ? catalog->visuals(id) : Value::object();
}

Value ConditionVisuals::visuals_for(const Value& condition) { return visuals(condition_key(condition)); }

std::string ConditionVisuals::icon_name(std::string_view condition_id) {
    return engine::val::get_string(visuals(condition_id), "icon", DEFAULT_ICON);
}

engine::Color ConditionVisuals::color(std::string_view condition_id) {
    const Value found = visuals(condition_id);
    const Value& c = engine::val::get(found, "color");
    if (!c.is_string()) return DEFAULT_COLOR;
    // A color string that does not parse ends at the same default as a missing one.
    return engine::Color::from_html(c.get<std::string>()).value_or(DEFAULT_COLOR);
}

std::string ConditionVisuals::name_key(std::string_view condition_id) {
    return engine::val::get_string(visuals(condition_id), "name_key");
}

std::string ConditionVisuals::description_key(std::string_view condition_id) {
    return engine::val::get_string(visuals(condition_id), "description_key");
}

bool ConditionVisuals::is_debuff(std::string_view condition_id) {
    return engine::val::get_bool(visuals(condition_id), "debuff");
}

bool ConditionVisuals::is_unknown(std::string_view condition_id) { return condition_id.starts_with(UNKNOWN_KEY_PREFIX); }

bool ConditionVisuals::is_sustained(const Value& condition) {
    return condition.is_object() && engine::val::get_bool(condition, "sustained");
}

// Matches the key against a fixed set, and a condition outside it gets no lines. The two food
// conditions give one or two: the source item's name when there is an item catalog and a
// source_id, then the bonus line in either case.
std::vector<std::string> ConditionVisuals::detail_lines(const Value& condition) {
    const std::string key = condition_key(condition);
    const Value value = engine::val::get_int(condition, "value");
    if (key == "kyrie_eleison") return {text_with("CONDITION_KYRIE_HITS_LEFT", value)};
    if (key == "blessing") return {text_with("CONDITION_BLESSING_BONUS", value)};
    if (key == "increase_agi" || key == "angelus" || key == "swift_foot") return {text_with("CONDITION_PERCENT_BONUS", value)};
    if (key != "food_hp_regen" && key != "food_mana_regen") return {};
    std::vector<std::string> lines;
    const std::string source = engine::val::get_string(condition, "source_id");
    if (const ItemsDB* items = ItemsDB::get(); items && !source.empty()) lines.push_back(items->get_display_name(source));
    const Value amount = engine::val::get_float(condition, "amount");
    lines.push_back(text_with(key == "food_hp_regen" ? "CONDITION_FOOD_HP_REGEN_BONUS" : "CONDITION_FOOD_MANA_REGEN_BONUS",
                              amount));
    return lines;
}

std::vector<Value> ConditionVisuals::active(const Value& conditions) {
    std::vector<Value> kept;
    if (!conditions.is_array()) return kept;
    for (const Value& entry : conditions) {
        if (!entry.is_object() || condition_key(entry).empty()) continue;
        // A sustained record is kept even when its remaining_ms is 0.
        if (engine::val::get_int(entry, "remaining_ms") > 0 || is_sustained(entry)) kept.push_back(entry);
    }
    return kept;
}

std::vector<Value> ConditionVisuals::sorted_active(const Value& conditions) {
    struct Entry {
        bool not_debuff;
        std::int64_t time;
        std::string key;
        Value condition;
    };
    std::vector<Entry> entries;
    for (Value& condition : active(conditions)) {
        std::string key = condition_key(condition);
        const bool debuff = is_debuff(key);
        // A braced list is evaluated left to right, so time_left reads the condition before the
        // last element moves it away. The key is likewise moved after is_debuff has used it.
        entries.push_back({!debuff, time_left(condition), std::move(key), std::move(condition)});
    }
    // One lexicographic tuple: a strict weak order, so ties (same flag, time and key) compare equal.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // false sorts before true, which is why the flag is stored negated. A debuff with 9000 ms
        // left comes before a buff with 1000 ms, and among debuffs one with 2000 ms comes before
        // the one with 9000 ms.
        return std::tie(a.not_debuff, a.time, a.key) < std::tie(b.not_debuff, b.time, b.key);
    });
    std::vector<Value> sorted;
    sorted.reserve(entries.size());
    for (Entry& e : entries) sorted.push_back(std::move(e.condition));
    return sorted;
}

}  // namespace game
