/*
 * Tracks how far each character has come in the quests of a fixed catalog. The constructor filters
 * the catalog into `_quests`, and `_held` maps a character to its standings by quest id; most
 * methods join the two. killed() and talked() go through advance(), and chose_profession() through
 * offers_profession(); all of them end a stage in finish_stage(), which moves the standing on or
 * completes the quest. record() describes a quest together with its standing for every answer but
 * standing(), whose plain list is the form restore() reads back.
 */
#include "server/game/quest_book.h"

#include <algorithm>

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

std::int64_t id_of(const Value& quest) { return val::get_int(quest, "id", 0); }

const Value& stages_of(const Value& quest) { return val::get_array(quest, "stages"); }

std::int64_t stage_count(const Value& quest) {
    // Stages beyond MAX_STAGES do not exist for the rest of the code: stage indexes are checked
    // against this number, and reaching it completes the quest.
    return static_cast<std::int64_t>(std::min(stages_of(quest).size(), QuestBook::MAX_STAGES));
}

}  // namespace

QuestBook::QuestBook(const Value& catalog) {
    if (!catalog.is_array()) return;
    for (const Value& quest : catalog) {
        if (_quests.size() >= MAX_QUESTS) break;
        // Zero is what id_of() gives for a missing id, so only positive whole ids are admitted.
        if (!quest.is_object() || !val::get(quest, "id").is_number_integer() || id_of(quest) <= 0) continue;
        _quests.push_back(quest);
    }
}

void QuestBook::start_all(std::int64_t character) {
    std::map<std::int64_t, Standing>& held = _held[character];
    // try_emplace leaves an existing standing alone, so calling this again neither resets progress
    // nor revives a completed or abandoned quest.
    for (const Value& quest : _quests) held.try_emplace(id_of(quest));
}

std::string QuestBook::refusal(std::int64_t character, std::int64_t quest_id) const {
    if (std::none_of(_quests.begin(), _quests.end(), [&](const Value& q) { return id_of(q) == quest_id; })) return "not_found";
    const auto held = _held.find(character);
    if (held == _held.end()) return {};
    const auto s = held->second.find(quest_id);
    // An abandoned quest may be taken again, just like one never held.
    if (s == held->second.end() || s->second.state == "abandoned") return {};
    // The state itself serves as the refusal code, such as "completed" for a quest already done.
    return s->second.state;
}

std::optional<Value> QuestBook::take(std::int64_t character, std::int64_t quest_id) {
    if (!refusal(character, quest_id).empty()) return std::nullopt;
    const Standing fresh;
    // Overwrites an abandoned standing, so the quest starts over from the default values and keeps
    // no old stage or progress.
    _held[character].insert_or_assign(quest_id, fresh);
    for (const Value& quest : _quests)
        if (id_of(quest) == quest_id) return record(quest, fresh);
    return std::nullopt;
}

Value QuestBook::record(const Value& quest, const Standing& s) const {
    Value stages = Value::array();
    for (std::int64_t i = 0; i < stage_count(quest); ++i) {
        const Value& stage = stages_of(quest)[static_cast<std::size_t>(i)];
        Value entry = {{"desc_key", val::get_string(stage, "desc_key")},
                       {"count", std::clamp<std::int64_t>(val::get_int(stage, "count", 0), 0, MAX_COUNT)},
                       {"type", val::get_string(stage, "type")}};
        // The key is left out when the stage has no list.
        if (const Value& offered = val::get(stage, "profession_ids"); offered.is_array()) {
            Value ids = Value::array();
            for (const Value& id : offered)
                if (id.is_string() && ids.size() < MAX_OFFERED) ids.push_back(id);
            entry["profession_ids"] = std::move(ids);
        }
        stages.push_back(std::move(entry));
    }
    Value out = {{"id", id_of(quest)},           {"state", s.state},
                 {"name_key", val::get_string(quest, "name_key")},
                 {"desc_key", val::get_string(quest, "desc_key")},
                 {"stage", s.stage},             {"progress", s.progress},
                 {"stages", std::move(stages)}};
    // Rewards appear only once the quest is completed; until then the record does not reveal them.
    if (s.state == "completed") out["rewards"] = val::get_object(quest, "rewards");
    // Written only when tracking is off, so a missing key means the quest is tracked or not
    // active.
    if (s.state == "active" && !s.tracked) out["untracked"] = true;
    return out;
}

Value QuestBook::log(std::int64_t character) const {
    Value active = Value::array(), completed = Value::array();
    const auto held = _held.find(character);
    if (held == _held.end()) return {{"quests", active}, {"completed_quests", completed}};
    // Walking the catalog, not the standings, lists the quests in catalog order. Abandoned ones
    // land in neither list.
    for (const Value& quest : _quests) {
        const auto s = held->second.find(id_of(quest));
        if (s == held->second.end()) continue;
        if (s->second.state == "active") active.push_back(record(quest, s->second));
        else if (s->second.state == "completed") completed.push_back(record(quest, s->second));
    }
    return {{"quests", active}, {"completed_quests", completed}};
}

// Counts one event for every active quest whose current stage has this type and target, so a
// single kill can move several quests. Each quest that moved adds one Change.
std::vector<QuestBook::Change> QuestBook::advance(std::int64_t character, std::string_view type,
                                                  std::string_view target) {
    std::vector<Change> changes;
    const auto held = _held.find(character);
    if (held == _held.end()) return changes;
    for (const Value& quest : _quests) {
        const auto found = held->second.find(id_of(quest));
        if (found == held->second.end() || found->second.state != "active") continue;
        Standing& s = found->second;
        // Guards the index below, and means a quest without stages never advances.
        if (s.stage < 0 || s.stage >= stage_count(quest)) continue;
        const Value& stage = stages_of(quest)[static_cast<std::size_t>(s.stage)];
        if (val::get_string(stage, "type") != type || val::get_string(stage, "target") != target) continue;
        const std::int64_t count = std::clamp<std::int64_t>(val::get_int(stage, "count", 0), 0, MAX_COUNT);
        // With a count of 3, the first two events leave progress at 1 and 2 and report only the
        // quest; the third reaches 3 and finishes the stage. A count of 0 finishes at the first
        // event.
        s.progress = std::min(s.progress + 1, MAX_COUNT);
        if (s.progress >= count) {
            changes.push_back(finish_stage(quest, s));
            // The surplus is not carried over and the next stage is not tried, so one event
            // finishes at most one stage of a quest.
            continue;
        }
        changes.push_back({record(quest, s), std::nullopt});
    }
    return changes;
}

// Expects a standing that is on a valid stage. With two stages, the first call moves stage 0 to 1,
// and the second reaches 2, which completes the quest and hands out the rewards. Since advance()
// and offers_profession() accept active quests only, the same completion is not rewarded twice.
QuestBook::Change QuestBook::finish_stage(const Value& quest, Standing& s) const {
    s.stage += 1;
    s.progress = 0;
    Change change;
    if (s.stage >= stage_count(quest)) {
        s.state = "completed";
        s.stage = stage_count(quest);
        change.rewards = val::get_object(quest, "rewards");
    }
    // Built after the update, so it shows the new stage with progress 0, or the completed state
    // with its rewards.
    change.quest = record(quest, s);
    return change;
}

// True only while the quest is active and its current stage asks for a profession, so a choice
// sent too early or repeated after the stage has passed is turned down.
bool QuestBook::offers_profession(std::int64_t character, std::int64_t quest_id, std::string_view profession) const {
    const auto held = _held.find(character);
    if (held == _held.end()) return false;
    const auto s = held->second.find(quest_id);
    if (s == held->second.end() || s->second.state != "active") return false;
    const auto quest = std::find_if(_quests.begin(), _quests.end(), [&](const Value& q) { return id_of(q) == quest_id; });
    if (quest == _quests.end() || s->second.stage < 0 || s->second.stage >= stage_count(*quest)) return false;
    const Value& stage = stages_of(*quest)[static_cast<std::size_t>(s->second.stage)];
    if (val::get_string(stage, "type") != "choose_profession") return false;
    const Value& offered = val::get(stage, "profession_ids");
    // A missing or empty list sets no restriction: any profession is accepted.
    if (!offered.is_array() || offered.empty()) return true;
    return std::any_of(offered.begin(), offered.end(),
                       [&](const Value& id) { return id.is_string() && id.get_ref<const std::string&>() == profession; });
}

std::vector<QuestBook::Change> QuestBook::chose_profession(std::int64_t character, std::int64_t quest_id,
                                                           std::string_view profession) {
    if (!offers_profession(character, quest_id, profession)) return {};
    // offers_profession() has just found this standing, so the two lookups do not create a new
    // one.
    Standing& s = _held[character][quest_id];
    for (const Value& quest : _quests)
        if (id_of(quest) == quest_id) return {finish_stage(quest, s)};
    return {};
}

std::vector<QuestBook::Change> QuestBook::killed(std::int64_t character, std::string_view monster) {
    return advance(character, "kill", monster);
}

std::vector<QuestBook::Change> QuestBook::talked(std::int64_t character, std::string_view npc) {
    return advance(character, "talk", npc);
}

std::optional<Value> QuestBook::abandon(std::int64_t character, std::int64_t quest_id) {
    const auto held = _held.find(character);
    if (held == _held.end()) return std::nullopt;
    const auto s = held->second.find(quest_id);
    if (s == held->second.end() || s->second.state != "active") return std::nullopt;
    // The standing is kept with its stage and progress instead of being erased. That stops
    // start_all() from starting the quest again, while refusal() still lets the player take it.
    s->second.state = "abandoned";
    for (const Value& quest : _quests)
        if (id_of(quest) == quest_id) return record(quest, s->second);
    return std::nullopt;
}

bool QuestBook::set_tracked(std::int64_t character, std::int64_t quest_id, bool tracked) {
    const auto held = _held.find(character);
    if (held == _held.end()) return false;
    const auto s = held->second.find(quest_id);
    // Tracking can be changed only on an active quest, the one state in which record() reports it.
    if (s == held->second.end() || s->second.state != "active") return false;
    s->second.tracked = tracked;
    return true;
}

Value QuestBook::standing(std::int64_t character) const {
    Value out = Value::array();
    const auto held = _held.find(character);
    if (held == _held.end()) return out;
    // Includes completed and abandoned standings, so both survive being saved and restored.
    for (const auto& [id, s] : held->second)
        out.push_back({{"id", id}, {"state", s.state}, {"stage", s.stage}, {"progress", s.progress}, {"tracked", s.tracked}});
    return out;
}

void QuestBook::restore(std::int64_t character, const Value& stored) {
    // Earlier standings of the character are not cleared; a stored entry replaces the one with its
    // id, and the last of duplicate entries wins.
    std::map<std::int64_t, Standing>& held = _held[character];
    if (!stored.is_array()) return;
    for (const Value& entry : stored) {
        if (!entry.is_object() || !val::get(entry, "id").is_number_integer()) continue;
        const std::int64_t id = val::get_int(entry, "id");
        const auto quest = std::find_if(_quests.begin(), _quests.end(), [&](const Value& q) { return id_of(q) == id; });
        const std::string state = val::get_string(entry, "state");
        // An entry for a quest no longer in the catalog, or with an unknown state, is dropped
        // while the others still load.
        if (quest == _quests.end() || (state != "active" && state != "completed" && state != "abandoned")) continue;
        Standing s;
        s.state = state;
        // A quest under way stands on one of its stages, or it could never complete.
        const std::int64_t last = std::max<std::int64_t>(stage_count(*quest) - 1, 0);
        // With three stages, an active entry stored at stage 7 comes back at 2, the last one,
        // while a completed entry always gets 3, as finish_stage() leaves it.
        s.stage = state == "completed" ? stage_count(*quest) : std::clamp<std::int64_t>(val::get_int(entry, "stage", 0), 0, last);
        s.progress = state == "completed" ? 0 : std::clamp<std::int64_t>(val::get_int(entry, "progress", 0), 0, MAX_COUNT);
        // An entry without the flag counts as tracked.
        s.tracked = val::get_bool(entry, "tracked", true);
        held.insert_or_assign(id, s);
    }
}

}  // namespace lw
