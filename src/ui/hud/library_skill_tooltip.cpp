// The two descriptions of every skill card: the rich record the skill picture draws
// (meta "retro_tooltip") and the plain tooltip text. The catalog carries no level
// texts, so the level lists come from the fallback records of twelve skills.

#include <algorithm>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "src/stores/skill_catalog.h"
#include "src/ui/handlers/skill_slot.h"
#include "src/ui/hud/library_panel.h"

namespace game {

namespace val = engine::val;
using engine::Value;

namespace {

constexpr const char* RULE = "────────────────────────────";
// Entry i belongs to level i + 1. The ten entries must match the fixed "/ 10" that
// _basic_skill_tooltip prints.
constexpr std::array<const char*, 10> BASIC_FEATURES{"Trade with players", "Express Emotes", "Campfire HP/SP Recovery",
                                                     "Create Chat Rooms",  "Join Parties",   "Use Storage",
                                                     "Organize Parties",   "(Reserved)",     "(Reserved)",
                                                     "(Reserved)"};

// Keys are the level numbers as strings, counted from "1", because the tooltip looks levels up
// that way. levels_of({"8 slots"}) gives {"1": "8 slots"}, and higher levels then show "N/A".
Value levels_of(std::initializer_list<const char*> texts) {
    Value levels = Value::object();
    int n = 1;
    for (const char* text : texts) levels[std::to_string(n++)] = text;
    return levels;
}

// Gives ten ranks that share one description and differ only in the rank number. The description
// is appended after format() has run, so a percent sign in it is never read as a placeholder.
Value hand_mastery_levels(const std::string& skill_id) {
    const SkillCatalog* catalog = SkillCatalog::get();
    const std::string description = catalog ? catalog->description(skill_id) : "";
    Value levels = Value::object();
    for (int level = 1; level <= 10; ++level)
        levels[std::to_string(level)] =
            engine::TextFormat::format(engine::tr("LIBRARY_PROFESSION_RANK"), Value::array({level, 10})) + " — " + description;
    return levels;
}

// Pads to a width counted in bytes, which lines up for the ASCII texts used here; text already at
// or over the width comes back unchanged. With width 6, "Lv.1" gets two spaces and "Lv.10" gets
// one.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// Changes only a to z and leaves other bytes alone, which is enough for building translation keys.
std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

// Fallback record for a fixed set of skill ids. Any other id returns an empty object, which
// _apply_skill_tooltips takes as "nothing known" unless the catalog fills it.
Value LibraryPanel::_get_skill_data(const std::string& skill_id) {
    Value record = Value::object();
    // A null stat, a negative mana cost or null levels leave the key out altogether, so the
    // tooltip builder falls back on its defaults. Holy Light, for example, has mana 20 but no stat
    // or levels: it reads "Effect by level:" with "N/A" on its level lines.
    const auto set = [&](const char* name, const char* type, const char* stat, std::int64_t mana, Value levels) {
        record["name"] = name;
        record["type"] = type;
        if (stat) record["stat"] = stat;
        if (mana >= 0) record["mana_cost"] = mana;
        if (!levels.is_null()) record["levels"] = std::move(levels);
    };
    if (skill_id == "left_hand" || skill_id == "right_hand") {
        const std::string name = engine::tr(skill_id == "left_hand" ? "SKILL_LEFT_HAND_NAME" : "SKILL_RIGHT_HAND_NAME");
        record["name"] = name;
        record["type"] = "Passive";
        record["levels"] = hand_mastery_levels(skill_id);
    } else if (skill_id == "holy_light") {
        set("Holy Light", "Active", nullptr, 20, nullptr);
    } else if (skill_id == "basic_skill") {
        Value levels = Value::object();
        for (std::size_t i = 0; i < BASIC_FEATURES.size(); ++i) levels[std::to_string(i + 1)] = BASIC_FEATURES[i];
        set("Basic Skill", "Passive", "Unlock", -1, std::move(levels));
    } else if (skill_id == "job_trading_stall") {
        set("Open Stall", "Active", "Slots", -1, levels_of({"8 slots"}));
    } else if (skill_id == "job_transmutation_combine") {
        set("Combine Items", "Active", "Effect", -1, levels_of({"Basic crafting"}));
    } else if (skill_id == "job_woodcutting_chop") {
        set("Cut Trees", "Passive", "Unlock", -1, levels_of({"Cut down trees"}));
    } else if (skill_id == "job_woodcutting_craft") {
        set("Craft Items", "Active", "Unlock", -1, levels_of({"Torch, fireplace"}));
    } else if (skill_id == "job_alchemy_brewing") {
        set("Alchemy Brewing", "Active", "Unlock", -1, levels_of({"Health Potion, Mana Potion"}));
    } else if (skill_id == "job_mining_gather") {
        set("Gather Ore", "Passive", "Unlock", -1, levels_of({"Mine ore (pickaxe needed)"}));
    } else if (skill_id == "first_aid") {
        set("First Aid", "Active", "Effect", 5, levels_of({"+5 HP (5 Mana)"}));
    } else if (skill_id == "playdead") {
        set("Play Dead", "Active", "Effect", -1, levels_of({"5 seconds of invulnerability"}));
    } else {
        // Leaves before the description is added; otherwise the record of an unknown skill would
        // no longer be empty.
        return record;
    }
    const SkillCatalog* catalog = SkillCatalog::get();
    record["description"] = catalog ? catalog->description(skill_id) : "";
    return record;
}

// Builds the plain text from whatever the record holds: type and name, mana, description, one line
// for each level, then the current level. Missing fields get a default or are skipped.
std::string LibraryPanel::_build_skill_tooltip(const std::string&, const Value& data, std::int64_t current_level,
                                               std::int64_t max_level) {
    // Bounds the loop below, as the level count decides how long the text grows. A maximum of 0
    // gives no level lines at all.
    max_level = std::clamp<std::int64_t>(max_level, 0, MAX_SKILL_LEVEL);
    // Catalog texts are joined as they stand, never used as a template.
    std::string out = "[" + val::get_string(data, "type", "Active") + "] " + val::get_string(data, "name", "Unknown Skill");
    // The line depends on the key being there, not on its value, so a catalog skill that costs
    // nothing still shows "Mana Cost: 0".
    if (data.is_object() && data.contains("mana_cost")) out += "\nMana Cost: " + std::to_string(val::get_int(data, "mana_cost"));
    out += "\n";
    if (const std::string description = val::get_string(data, "description"); !description.empty())
        out += "\n" + description + "\n";
    out += "\n" + std::string(RULE);
    out += "\n\n" + val::get_string(data, "stat", "Effect") + " by level:";
    const Value& levels = val::get_object(data, "levels");
    // For first_aid at level 1 of 2 this writes "[✓] Lv.1: +5 HP (5 Mana)" and then "[ ] Lv.2:
    // N/A", because its record has a text for level 1 only.
    for (std::int64_t level = 1; level <= max_level; ++level) {
        const std::string text = val::get_string(levels, std::to_string(level), "N/A");
        out += "\n" + std::string(level <= current_level ? "[✓]" : "[ ]") + " Lv." + std::to_string(level) + ": " + text;
    }
    out += "\n\nCurrent Level: " + std::to_string(current_level) + " / " + std::to_string(max_level);
    return out;
}

// Uses its own fixed wording instead of the record, with one padded row for each feature. At level
// 3 the first three rows are ticked.
std::string LibraryPanel::_basic_skill_tooltip(std::int64_t current_level) {
    std::string out = "[Passive] Basic Skill\n\nFundamental Novice abilities.\nEach level unlocks a core game feature.\n\n";
    out += std::string(RULE) + "\n";
    for (std::size_t i = 0; i < BASIC_FEATURES.size(); ++i) {
        const auto level = static_cast<std::int64_t>(i + 1);
        out += "\n" + padded("Lv." + std::to_string(level), 6) + padded(BASIC_FEATURES[i], 28) +
               (current_level >= level ? "[✓]" : "[ ]");
    }
    out += "\n\nCurrent Level: " + std::to_string(current_level) + " / 10";
    return out;
}

// Starts from the fallback record and lays the catalog's values over it. Stat and level texts
// survive, since the catalog branch does not write them. The total passed in includes drafted
// levels, so both descriptions preview the draft.
void LibraryPanel::_apply_skill_tooltips(SkillSlot& slot, const std::string& sid, std::int64_t total, std::int64_t max_level) {
    Value record = _get_skill_data(sid);
    const SkillCatalog* catalog = SkillCatalog::get();
    if (catalog && catalog->has(sid)) {
        const SkillDef& def = catalog->get_skill(sid);
        record["name"] = catalog->display_name(sid);
        record["description"] = catalog->description(sid);
        record["mana_cost"] = def.mana_cost;
        // Milliseconds become seconds here, so 1500 is stored as 1.5, while the cast time below
        // stays in milliseconds.
        record["cooldown"] = static_cast<double>(def.cooldown_ms) / 1000.0;
        record["cast_time_ms"] = std::max<std::int64_t>(0, def.cast_time_ms);
        record["range"] = def.range;
        record["target_type"] = def.target_type.empty() ? "none" : def.target_type;
        // The job flag is tested first, so a passive job skill is labelled "Job".
        record["type"] = def.is_job ? "Job" : def.is_passive ? "Passive" : "Active";
        // With no catalog description, a sentence is made from the target type instead. An empty
        // target type became "none" above, so the key looked up is then SKILL_TARGET_NONE.
        if (val::get_string(record, "description").empty())
            record["description"] = engine::TextFormat::format(
                engine::tr("TOOLTIP_SKILL_TARGET"),
                Value::array({engine::tr("SKILL_TARGET_" + upper(val::get_string(record, "target_type")))}));
    }
    // Neither catalog nor fallback knows the skill, so the slot keeps the tooltip and meta it
    // already has.
    if (record.empty()) return;
    slot.set_tooltip_text(sid == "basic_skill" ? _basic_skill_tooltip(total) : _build_skill_tooltip(sid, record, total, max_level));
    record["skill_id"] = sid;
    record["current_level"] = total;
    record["max_level"] = max_level;
    // The record is moved away here, so this has to stay the last use of it.
    slot.set_meta(SkillSlot::META_KEY, std::move(record));
}

}  // namespace game
