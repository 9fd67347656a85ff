// The Skills page's board: the novice skills as cells that show the skill draft (a
// drafted level counts in the rank, "+" drafts one more), then the character's
// profession with its main skill and branch nodes, whose upgrades the board itself
// sends through the window one at a time.

#include <algorithm>
#include <cctype>

#include "engine/i18n/TranslationServer.h"
#include "src/services/game_session_service_new.h"
#include "src/stores/profession_catalog.h"
#include "src/stores/skill_catalog.h"
#include "src/ui/handlers/skill_slot.h"
#include "src/ui/hud/library_panel.h"
#include "src/ui/hud/profession_skill_tree.h"

namespace game {

namespace {

namespace val = engine::val;
using engine::Value;

const Value& player_record() {
    static const Value empty = Value::object();
    GameSessionServiceNew* session = GameSessionServiceNew::get();
    return session ? session->get_player_data() : empty;
}

// Trims and lowercases the stored name so that it can serve as a catalog key: "  Mage " becomes
// "mage". A missing or blank one becomes "novice".
std::string profession_of(const Value& player) {
    std::string id = val::get_string(player, "profession");
    const auto first = id.find_first_not_of(" \t\r\n");
    // For "  mage " the first kept character is at 2 and the last at 5, so the length is 5 - 2 + 1
    // = 4.
    id = first == std::string::npos ? "" : id.substr(first, id.find_last_not_of(" \t\r\n") - first + 1);
    // The unsigned char parameter matters, because tolower is undefined for negative values other
    // than EOF.
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return id.empty() ? "novice" : id;
}

// Only plain keys reach the picture files.
bool plain_key(std::string_view key) {
    // "holy_light" passes; an empty key, one of 65 characters, or one with a dot or slash does
    // not.
    return !key.empty() && key.size() <= 64 && std::all_of(key.begin(), key.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

}  // namespace

// Collects the board's inputs into one string and rebuilds only when it differs from the last.
// available_novice is what remains after the draft; authoritative says that the server's
// statistics have arrived.
void LibraryPanel::_sync_skill_tree(std::int64_t available_novice, bool authoritative) {
    ProfessionSkillTree* tree = skill_tree();
    if (!tree) return;
    const Value& player = player_record();
    // A health tick changes nothing on the board: no rebuild then, unless it frees a pending upgrade.
    Value read = Value::object();
    // A player field that the cells come to depend on must be added to this list, or a change in
    // it alone will not redraw them.
    for (const char* key : {"skills", "skill_points", "profession", "main_skill", "profession_points", "job_level"})
        read[key] = val::get(player, key);
    // The translated word stands in for the language: when it changes, the string differs and the
    // names are drawn again.
    std::string inputs = read.dump() + "|" + std::to_string(available_novice) + "|" + engine::tr("PROFESSION_NOVICE");
    for (const auto& [id, levels] : allocated_skills) inputs += "|" + id + ":" + std::to_string(levels);
    // The catalog is part of the string, so a board drawn before its data arrived is rebuilt
    // afterwards.
    if (ProfessionCatalog* professions = ProfessionCatalog::get()) inputs += "|" + professions->professions().dump();
    const bool same = inputs == _skill_tree_inputs;
    _skill_tree_inputs = std::move(inputs);
    _skill_tree_authoritative = false;
    if (same) {
        // Even with equal inputs, a board waiting for the server must hear of the update, or its
        // pending upgrade would stay blocked.
        if (authoritative && tree->is_waiting_for_server()) tree->update_stats(player, true);
        return;
    }
    const Value& skills = val::get_object(player, "skills");
    SkillCatalog* catalog = SkillCatalog::get();
    std::vector<SkillGridEntry> entries;
    std::map<std::string, SkillCellState> states;
    bool drafted_any = false;
    for (const auto& [id_view, cap] : COMBAT_SKILL_CAPS) {
        const std::string id(id_view);
        const bool known = catalog && catalog->has(id);
        // A non-null def implies a non-null catalog, which the icon lookup below relies on.
        const SkillDef* def = known ? &catalog->get_skill(id) : nullptr;
        entries.push_back({id, "", def && plain_key(def->icon_key) ? def->icon_key : id, false});
        // A level of 250 from outside is shown as 100, and a negative one as 0.
        const std::int64_t level = std::clamp<std::int64_t>(val::get_int(skills, id), 0, MAX_SKILL_LEVEL);
        const std::int64_t drafted = _drafted(id);
        drafted_any = drafted_any || drafted > 0;
        SkillCellState state;
        const std::string fallback = val::get_string(_get_skill_data(id), "name");
        // The catalog's name comes first, then the fallback record's, and last one made from the
        // id.
        state.name = known ? catalog->display_name(id) : !fallback.empty() ? fallback : title_case(id);
        state.rank = static_cast<int>(std::min(level + drafted, MAX_SKILL_LEVEL));
        state.max_rank = static_cast<int>(cap);
        // The draft counts against the cap: "lunge" has a cap of 1, so one drafted level already
        // turns "+" off.
        state.can_upgrade = level + drafted < cap && available_novice > 0;
        state.available = level > 0 || state.can_upgrade;
        const bool passive = std::find(PASSIVE_NOVICE_SKILLS.begin(), PASSIVE_NOVICE_SKILLS.end(), id) !=
                                 PASSIVE_NOVICE_SKILLS.end() ||
                             (catalog && catalog->is_passive(id));
        // Only a saved level makes a skill draggable; a drafted one is not learned yet.
        state.draggable = level > 0 && !passive;
        if (def) state.icon = catalog->icon_for(plain_key(def->icon_key) ? def->icon_key : "noneicon");
        // The tooltips the cards had: the plain text and the rich record.
        SkillSlot probe;
        // The throwaway slot lets the board use the same tooltip code as the cards; the results
        // are then copied out of it.
        _apply_skill_tooltips(probe, id, level + drafted, cap);
        state.tooltip = probe.get_tooltip_text();
        if (probe.has_meta(SkillSlot::META_KEY)) state.retro_tooltip = probe.get_meta(SkillSlot::META_KEY);
        states.emplace(id, std::move(state));
    }
    tree->set_novice_skills(std::move(entries), std::move(states), drafted_any);
    const std::string profession = profession_of(player);
    // A profession unknown to the catalog still gets a definition, with just its id.
    Value definition = Value{{"id", profession}};
    if (const ProfessionCatalog* professions = ProfessionCatalog::get(); professions && professions->has(profession)) {
        definition = professions->get_profession(profession);
        // Set again because the catalog record has just replaced the whole value.
        definition["id"] = profession;
    }
    // The player's main skill only fills a gap; one given by the catalog wins.
    if (const std::string main = val::get_string(player, "main_skill"); !main.empty() && !definition.contains("main_skill"))
        definition["main_skill"] = main;
    // The profession is set before the statistics, so that they are applied to the tree of the
    // current profession.
    tree->set_profession(definition);
    tree->update_stats(player, authoritative);
}

}  // namespace game
