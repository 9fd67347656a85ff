// Quests and the bestiary of the local world: the whole quest log and the bestiary when a
// character enters, a quest_update for each quest a kill or a talk moves on (the rewards paid
// when it completes), a bestiary_update for each kill, giving a quest up and following it in
// the tracker. Each character's standing is stored with it after every change and read back
// when it first enters a world that has not held it yet.

#include <algorithm>

#include "server/local_world.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {
// What the demo account's characters have already hunted, so the bestiary has a story to tell.
constexpr std::int64_t DEMO_SLIME_KILLS = 120;
constexpr std::int64_t MAX_REWARD = 1'000'000;
constexpr auto error = &LobbyRules::error;
}  // namespace

LocalWorld::Messages LocalWorld::quest_spawn_messages(const GameSession& session) {
    if (!_quest_book || !_bestiary) return {};
    const std::int64_t character = session.selected;
    if (!_quest_book->holds(character) || !_bestiary->has_kills(character))
        if (const std::optional<JournalRow> stored = _db.journal(character)) {
            // A damaged text reads as null, which puts nothing back.
            if (!_quest_book->holds(character)) _quest_book->restore(character, val::parse(stored->quests_json));
            if (!_bestiary->has_kills(character)) _bestiary->restore(character, val::parse(stored->bestiary_json));
        }
    // Until the notice board hands quests out, every character starts with the catalog's.
    _quest_book->start_all(character);
    if (!_bestiary->has_kills(character)) {
        const std::optional<AccountRow> demo = _db.account_by_name("demo");
        _bestiary->set_kills(character, "slime", demo && demo->id == session.account_id ? DEMO_SLIME_KILLS : 0);
    }
    store_journal(character);
    return {{"quest_log", _quest_book->log(character)}, {"bestiary", _bestiary->snapshot(character)}};
}

std::optional<LocalWorld::Messages> LocalWorld::quest_answer(GameSession& session, const std::string& name,
                                                            const Value& data) {
    if (name != "quest_abandon" && name != "quest_event") return std::nullopt;
    if (!session.in_world || !_quest_book) return Messages{{"error", error("NOT_IN_WORLD", "enter the world first")}};
    const Value& quest_id = val::get(data, name == "quest_abandon" ? "quest_id" : "target");
    std::int64_t id = quest_id.is_number_integer() ? quest_id.get<std::int64_t>() : 0;
    if (quest_id.is_string()) {
        const std::string& text = quest_id.get_ref<const std::string&>();
        if (!text.empty() && text.size() <= 18 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            id = std::stoll(text);
    }
    if (name == "quest_abandon") {
        if (std::optional<Value> gone = _quest_book->abandon(session.selected, id)) {
            store_journal(session.selected);
            note("quest_abandoned id=" + std::to_string(id));
            return Messages{{"quest_update", Value{{"quest", *gone}}}};
        }
        return Messages{{"error", error("QUEST_NOT_ACTIVE", "that quest is not under way")}};
    }
    // Other page and panel events mean nothing to the local world.
    const std::string event = val::get_string(data, "event");
    if ((event == "quest.tracked" || event == "quest.untracked") &&
        _quest_book->set_tracked(session.selected, id, event == "quest.tracked"))
        store_journal(session.selected);
    return Messages{};
}

void LocalWorld::quest_changes(std::int64_t character, const std::vector<QuestBook::Change>& changes, Messages& out) {
    for (const QuestBook::Change& change : changes) {
        Value body = {{"quest", change.quest}};
        if (change.rewards) {
            const Value& rewards = *change.rewards;
            body["rewards"] = rewards;
            const std::int64_t gold = std::clamp<std::int64_t>(val::get_int(rewards, "gold", 0), 0, MAX_REWARD);
            const std::int64_t exp = std::clamp<std::int64_t>(val::get_int(rewards, "exp", 0), 0, MAX_REWARD);
            std::vector<int> touched;
            Backpack& bag = backpack_of(character);
            for (const Value& item : val::get_array(rewards, "items")) {
                const std::string def = val::get_string(item, "item");
                const std::int64_t count = std::clamp<std::int64_t>(val::get_int(item, "count", 0), 0, 100);
                const std::optional<int> slot = bag.first_free();
                if (def.empty() || count <= 0 || !slot) continue;  // a full backpack forgoes the item
                BackpackItem given;
                given.iid = new_iid();
                given.def = def;
                given.count = count;
                if (bag.put(*slot, std::move(given))) touched.push_back(*slot);
            }
            if (gold > 0) set_gold(character, gold_of(character) + gold);
            if (gold > 0 || !touched.empty()) out.emplace_back("inventory_update", inventory_update(character, touched, gold > 0));
            if (exp > 0) {
                (void)sim_of(character).add_experience(character, exp);
                out.emplace_back("exp_reward", Value{{"base_exp", exp}, {"job_exp", 0}});
            }
            note("quest_completed id=" + std::to_string(val::get_int(change.quest, "id")));
        }
        out.emplace_back("quest_update", std::move(body));
    }
}

void LocalWorld::store_journal(std::int64_t character) {
    if (!_db.set_journal(character, {_quest_book->standing(character).dump(), _bestiary->stored_kills(character).dump()}))
        note("journal_not_stored character=" + std::to_string(character));
}

void LocalWorld::count_kills(const std::vector<WorldSim::Kill>& kills) {
    if (!_quest_book || !_bestiary) return;
    for (const WorldSim::Kill& kill : kills) {
        GameSession* session = in_world_session(kill.player_id);
        Messages out;
        if (Value update = _bestiary->killed(kill.player_id, kill.monster); !update.is_null())
            out.emplace_back("bestiary_update", std::move(update));
        quest_changes(kill.player_id, _quest_book->killed(kill.player_id, kill.monster), out);
        // Companions and crowd bots hunt too, but only characters have a row to keep.
        if (session && !out.empty()) store_journal(kill.player_id);
        if (session && !out.empty()) (void)send_game(*session, out);
    }
}

}  // namespace lw
