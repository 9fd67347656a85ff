// Professions in the local world: a novice takes one at the profession stage of a quest
// (`choose_profession`), which answers with the new statistics and then the quest's move
// past that stage; the skill nodes of the profession's branches are raised with profession
// points, one `upgrade_skill` a rank, once the node's job level and prerequisites are met.
// A new profession starts with a few points and each job level after adds one.

#include <algorithm>
#include <array>
#include <cctype>

#include "server/local_world.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

constexpr auto error = &LobbyRules::error;
// "novice" is absent on purpose of the check below: it is the state before a choice, so it cannot
// be chosen itself.
constexpr std::array<std::string_view, 4> PROFESSION_IDS{"knight", "archer", "mage", "cleric"};
constexpr std::int64_t START_POINTS = 3;
// Limits both the points a character can hold and the cost a content node can ask for.
constexpr std::int64_t MAX_POINTS = 10'000;
constexpr std::int64_t MAX_RANK = 100;

bool offered_profession(std::string_view id) {
    return std::find(PROFESSION_IDS.begin(), PROFESSION_IDS.end(), id) != PROFESSION_IDS.end();
}

// Lets a client's " Mage\n" match "mage": the first kept character is at 1 and the last at 4, so
// four are kept and lowered. Blank text becomes empty, as substr from npos would throw. The
// unsigned cast matters because tolower is undefined for negative char values.
std::string plain_id(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    text = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

using Refusal = std::vector<std::pair<std::string, Value>>;
Refusal refuse(const std::string& reason) { return {{"error", error("UPGRADE_REFUSED", reason)}}; }

}  // namespace

// The pointer leads into _content, so it holds only as long as the content is not replaced. With
// duplicate ids the first entry wins; null means the content lacks the profession.
const Value* LocalWorld::profession_entry(std::string_view profession) const {
    for (const Value& entry : val::get_array(_content, "professions"))
        if (val::get_string(entry, "id") == profession) return &entry;
    return nullptr;
}

// Reads the store on the first call for a character and the cached row afterwards. The reference
// is to the cache entry, so callers that mean to change the row copy it first.
const ProfessionRow& LocalWorld::profession_of(std::int64_t character) {
    if (const auto known = _profession_rows.find(character); known != _profession_rows.end()) return known->second;
    ProfessionRow row = _db.profession(character).value_or(ProfessionRow{});
    // A stored text is believed only when it names a profession the world offers.
    if (!offered_profession(row.profession) || !profession_entry(row.profession)) row = ProfessionRow{};
    // Applied after the reset, so whatever enters the cache has points from 0 to 10,000.
    row.points = std::clamp<std::int64_t>(row.points, 0, MAX_POINTS);
    return _profession_rows.insert_or_assign(character, row).first->second;
}

// A novice earns no points, and gains beyond the limit are lost: 9,999 plus 3 gives 10,000. The
// cache is updated before the store, so a failed write is noted while the running world keeps the
// points.
void LocalWorld::grant_profession_points(std::int64_t character, std::int64_t levels) {
    ProfessionRow row = profession_of(character);
    if (row.profession == "novice" || levels <= 0) return;
    row.points = std::min(row.points + levels, MAX_POINTS);
    _profession_rows[character] = row;
    if (!_db.set_profession(character, row)) note("profession_not_stored character=" + std::to_string(character));
}

// An empty optional means the message belongs to another handler; an empty list means it was done
// with nothing to send yet. This must be asked before progress_answer, which takes any
// upgrade_skill and would treat a profession's node as a novice skill.
std::optional<LocalWorld::Messages> LocalWorld::profession_answer(GameSession& session, const std::string& name,
                                                                 const Value& data) {
    if (name != "choose_profession" && name != "upgrade_skill") return std::nullopt;
    const std::string skill = val::get_string(data, "skill_id");
    // Which profession's node the skill is; any other skill is the novice pools' business.
    const Value* node = nullptr;
    std::string owner;
    if (name == "upgrade_skill") {
        // Searches all professions, not just the character's own, so that a foreign node is
        // refused by name instead of falling through to the novice pools. The first match is kept.
        for (const Value& entry : val::get_array(_content, "professions"))
            for (const Value& branch : val::get_array(entry, "branches"))
                for (const Value& candidate : val::get_array(branch, "nodes"))
                    if (!node && val::get_string(candidate, "skill_id") == skill) {
                        node = &candidate;
                        owner = val::get_string(entry, "id");
                    }
        if (!node) return std::nullopt;
    }
    if (!session.in_world || !_sim) return Messages{{"error", error("NOT_IN_WORLD", "enter the world first")}};
    const std::int64_t character = session.selected;
    // A copy, so the values checked below stay put when the cache entry is overwritten.
    const ProfessionRow current = profession_of(character);

    if (name == "upgrade_skill") {
        const std::optional<WorldSim::PlayerState> state = sim_of(character).player_state(character);
        if (!state) return refuse("no_player");
        if (owner != current.profession) return refuse("not_your_profession");
        const std::int64_t rank = val::get_int(state->skills, skill);
        // A node without "max_rank" has one rank; a content value of 250 is cut to 100, and a
        // negative one becomes 0, which closes the node.
        const std::int64_t max_rank = std::clamp<std::int64_t>(val::get_int(*node, "max_rank", 1), 0, MAX_RANK);
        if (rank >= max_rank) return refuse("max_level");
        if (state->progress.job_level < val::get_int(*node, "unlock_job_level", 0)) return refuse("job_level");
        for (const Value& need : val::get_array(*node, "prerequisites")) {
            // A prerequisite is either a plain skill id, meaning rank 1, or an object with its own
            // rank. With {"skill_id": "a", "rank": 3}, a character at rank 2 of "a" is refused.
            const std::string id = need.is_string() ? need.get<std::string>() : val::get_string(need, "skill_id");
            const std::int64_t wanted = need.is_object() ? val::get_int(need, "rank", 1) : 1;
            if (val::get_int(state->skills, id) < wanted) return refuse("prerequisites");
        }
        // Clamped at 0 so that a negative cost in the content cannot hand out points.
        const std::int64_t cost = std::clamp<std::int64_t>(val::get_int(*node, "point_cost", 1), 0, MAX_POINTS);
        if (current.points < cost) return refuse("no_points");
        // The raise comes before the payment, so a refusal by the world costs nothing. An empty
        // text means success; with 3 points and a cost of 2, 1 point is then left.
        if (const std::string refused = sim_of(character).raise_skill(character, skill, max_rank); !refused.empty())
            return refuse(refused);
        ProfessionRow paid = current;
        paid.points -= cost;
        _profession_rows[character] = paid;
        if (!_db.set_profession(character, paid)) note("profession_not_stored character=" + std::to_string(character));
        note("profession_skill_raised skill=" + skill + " rank=" + std::to_string(rank + 1));
        return Messages{};  // the statistics go out with the tick
    }

    const std::string chosen = plain_id(val::get_string(data, "profession_id"));
    const Value& quest_field = val::get(data, "quest_id");
    const std::int64_t quest_id = quest_field.is_number_integer() ? quest_field.get<std::int64_t>() : 0;
    // The id must be both in the fixed list and in the content, the same two conditions
    // profession_of applies to a stored row.
    const Value* entry = offered_profession(chosen) ? profession_entry(chosen) : nullptr;
    if (!entry) return Messages{{"error", error("UNKNOWN_PROFESSION", "no such profession")}};
    if (current.profession != "novice")
        return Messages{{"error", error("PROFESSION_ALREADY_CHOSEN", "the profession is chosen already")}};
    // Asked last because it ties the choice to a quest: the right profession name is not enough
    // unless this character's quest offers it now.
    if (!_quest_book || !_quest_book->offers_profession(character, quest_id, chosen))
        return Messages{{"error", error("QUEST_NOT_AT_CHOICE", "that quest offers no such choice now")}};
    const ProfessionRow taken{chosen, START_POINTS};
    // Stored before anything in memory changes, so on failure the character is still a novice and
    // can choose again.
    if (!_db.set_profession(character, taken)) return Messages{{"error", error("STORE_FAILED", "not stored")}};
    _profession_rows[character] = taken;
    (void)sim_of(character).set_profession(character, chosen);
    // Set before own_stats is called below, which reads the main skill, the new profession and its
    // points for the message.
    _main_skills[character] = val::get_string(*entry, "main_skill");
    // The statistics first, then the quest: the client's chooser waits for both.
    Messages out{{"player_stats_update", own_stats(character)}};
    // Moves the quest past its choice and appends the resulting messages to out. The journal is
    // stored after this so that it holds the quest's new stage.
    quest_changes(character, _quest_book->chose_profession(character, quest_id, chosen), out);
    store_journal(character);
    note("profession_chosen character=" + std::to_string(character) + " profession=" + chosen);
    return out;
}

}  // namespace lw
