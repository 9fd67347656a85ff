/*
 * Builds a fixed catalogue once, by joining each monster row with the kind of the same id, and
 * afterwards changes nothing but the kill counts. Counts are kept by character and then by
 * monster, apart from the entries that all characters share. Both ways of writing a count first
 * check that the monster has an entry, so the tables hold no count for an unknown one. Stored
 * counts leave as a plain object and come back through the same check when a character is
 * restored.
 */
#include "server/game/bestiary_book.h"

#include <algorithm>

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

const Value& kind_of(const Value& kinds, const std::string& id) {
    // A shared empty object stands in for a missing kind, so the caller can read fields from the
    // result without a check and gets its defaults.
    static const Value none = Value::object();
    if (!kinds.is_array()) return none;
    for (const Value& kind : kinds)
        if (val::get_string(kind, "id") == id) return kind;
    return none;
}

// Hit points come from the monster row first, then from the kind, then 0. The attack interval
// turns from milliseconds into seconds, so the default 2000 becomes 2.0.
Value entry_for(const Value& monster, const Value& kind, const std::string& id) {
    Value loot = Value::array();
    for (const Value& drop : val::get_array(kind, "loot"))
        if (const std::string item = val::get_string(drop, "item"); !item.empty()) loot.push_back(item);
    const std::int64_t attack = val::get_int(kind, "attack", 0);
    std::string upper = id;
    // The parameter is an unsigned char because toupper is undefined for negative values, which a
    // plain char can hold. "wolf" ends up in the key "MONSTER_WOLF_DESC".
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    // Only what the world's rules hold: the tab leaves out what an entry lacks.
    Value stats = {{"level", val::get_int(kind, "level", 1)},
                   {"max_hp", val::get_int(monster, "hp", val::get_int(kind, "hp", 0))},
                   {"base_exp", val::get_int(kind, "experience", 0)},
                   {"damage", attack},
                   {"attack_interval", static_cast<double>(val::get_int(kind, "attack_interval_ms", 2000)) / 1000.0},
                   {"defense", val::get_int(kind, "defence", 0)},
                   {"behavior", val::get_string(monster, "behavior", "passive")},
                   {"projectile", ""},
                   {"skills", Value::array()}};
    if (const std::string kind_name = val::get_string(monster, "classification"); !kind_name.empty())
        stats["classification"] = kind_name;
    return {{"id", id}, {"description_key", "MONSTER_" + upper + "_DESC"}, {"loot", std::move(loot)},
            {"stats", std::move(stats)}};
}

}  // namespace

BestiaryBook::BestiaryBook(const Value& monsters, const Value& kinds) {
    if (!monsters.is_array()) return;
    for (const Value& monster : monsters) {
        const std::string id = val::get_string(monster, "monster_id");
        // The first row of an id wins, and rows past the cap are skipped. The catalogue keeps the
        // order of the rows.
        if (id.empty() || _entries.contains(id) || _catalog.size() >= MAX_KINDS) continue;
        _catalog.push_back(id);
        _entries.emplace(id, entry_for(monster, kind_of(kinds, id), id));
    }
}

Value BestiaryBook::snapshot(std::int64_t character) const {
    Value catalog = Value::array(), kills = Value::object(), entries = Value::object();
    const auto held = _kills.find(character);
    for (const std::string& id : _catalog) {
        catalog.push_back(id);
        // The lookup is dereferenced unchecked because the constructor adds every catalogue id to
        // the entries too; keep the two in step.
        entries[id] = _entries.find(id)->second;
        if (held != _kills.end())
            if (const auto k = held->second.find(id); k != held->second.end()) kills[id] = k->second;
    }
    return {{"catalog", std::move(catalog)}, {"kills", std::move(kills)}, {"entries", std::move(entries)}};
}

Value BestiaryBook::killed(std::int64_t character, std::string_view monster) {
    const auto entry = _entries.find(monster);
    // Checked before the count is touched, as the indexing below would create a row for any name.
    if (entry == _entries.end()) return nullptr;
    std::int64_t& count = _kills[character][std::string(monster)];
    // The count stops at the maximum, and kills beyond it still return an update with that same
    // number.
    count = std::min(count + 1, MAX_KILLS);
    return {{"monster_id", entry->first}, {"kills", count}, {"entry", entry->second}};
}

void BestiaryBook::set_kills(std::int64_t character, std::string_view monster, std::int64_t kills) {
    // Replaces the count instead of adding to it.
    if (_entries.contains(monster)) _kills[character][std::string(monster)] = std::clamp<std::int64_t>(kills, 0, MAX_KILLS);
}

std::int64_t BestiaryBook::kills(std::int64_t character, std::string_view monster) const {
    const auto held = _kills.find(character);
    if (held == _kills.end()) return 0;
    const auto k = held->second.find(monster);
    return k == held->second.end() ? 0 : k->second;
}

Value BestiaryBook::stored_kills(std::int64_t character) const {
    Value out = Value::object();
    if (const auto held = _kills.find(character); held != _kills.end())
        for (const auto& [kind, count] : held->second) out[kind] = count;
    return out;
}

void BestiaryBook::restore(std::int64_t character, const Value& stored) {
    _kills[character];  // held from now on, even with nothing killed yet
    if (!stored.is_object()) return;
    // Values that are not integers are skipped, and ids no longer in the catalogue drop out in the
    // call. Counts already held for ids that `stored` lacks stay as they are.
    for (const auto& item : stored.items())
        if (item.value().is_number_integer()) set_kills(character, item.key(), item.value().get<std::int64_t>());
}

}  // namespace lw
