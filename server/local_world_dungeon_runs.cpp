// Dungeon runs: each in an instance of its map, a WorldSim of its own that the members are
// moved into from the town (and back out of when they leave, when the run's time limit
// passes, or a while after its goal falls). Every kill of its monsters restates its
// progress; the goal pays the rewards into the bags and stores each member's clear and
// best time. The caller holds the world's lock.

#include <algorithm>
#include <ctime>

#include "server/local_world.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

// Returns an empty string on success and otherwise the reason for refusal. `from` is the cleared
// run being replayed, or null for a new entry. `members` must not be the list held by `from`,
// because members are removed from that run while this loop walks them.
std::string LocalWorld::start_run(const DungeonDef& def, const std::vector<std::int64_t>& members, DungeonRun* from) {
    const auto map = _instance_maps.find(def.map);
    if (map == _instance_maps.end() || members.empty()) return "unknown_dungeon";
    // A replay may start at the limit, since it ends its old run before returning; the count
    // exceeds the limit by one at most meanwhile.
    if (_runs.size() >= MAX_RUNS && !from) return "full";
    // Adding the run id gives successive runs different seeds: world seed 100 and run 3 give 103.
    auto sim = std::make_unique<WorldSim>(*map->second.first, _options.seed + static_cast<std::uint64_t>(_next_run_id), _sim->rules());
    sim->set_map_id(map->second.second);
    const std::int64_t id = _next_run_id++;
    auto run = std::make_unique<DungeonRun>(id, def, std::move(sim), members, sim_now());
    // Nobody has been moved yet, so a run that cannot be populated is simply dropped; its id stays
    // used.
    if (!run->populate()) return "full";
    // Days since the epoch in UTC: 1,700,000,000 seconds give day 19675. The daily limit is read
    // back by the same division in today(), so the two must stay alike.
    const std::int64_t day = static_cast<std::int64_t>(std::time(nullptr)) / 86'400;
    // The reference is to the run itself, not to the map's slot, so it stays good when end_run
    // erases another run below.
    DungeonRun& made = *_runs.emplace(id, std::move(run)).first->second;
    for (const std::int64_t member : members) {
        if (from) {
            // A replay: the old run is left first, so the client starts the new one afresh.
            if (GameSession* session = in_world_session(member)) send_game(*session, {{"dungeon_left", nullptr}});
            from->remove_member(member);
        }
        // Must be looked up before _run_of changes, because sim_of goes by that entry and would
        // otherwise return the new instance as the place to leave.
        WorldSim& before = sim_of(member);
        _run_of[member] = id;
        transfer(member, before, made.sim(), def.entry);
        // Companions use up no entries. A count that could not be stored is noted, and the run
        // goes on.
        if (!_companion_ids.contains(member) && !_db.count_dungeon_entry(member, def.id, day))
            note("dungeon_entry_not_stored character=" + std::to_string(member));
    }
    if (from) end_run(from->id());  // whoever had left it meanwhile is no longer in it: nobody stays behind
    // Sent after the loop, so the state reaches members who have all been moved already.
    send_to_run(made, {{"dungeon_state", made.state(sim_now())}});
    note("dungeon_run_started id=" + std::to_string(id) + " dungeon=" + def.id + " members=" + std::to_string(members.size()));
    return {};
}

// Moves a character between two sims. The database row gives name and outfit; level, skills, hp,
// mana and the rest come from the live state, so a wounded player arrives wounded.
void LocalWorld::transfer(std::int64_t character_id, WorldSim& from, WorldSim& to, Cell cell) {
    // State and godmode have to be read before remove_player takes the character out of `from`.
    const std::optional<WorldSim::PlayerState> state = from.player_state(character_id);
    const std::optional<CharacterRow> row = _db.character(character_id);
    const bool god = from.godmode(character_id);
    from.remove_player(character_id);
    _hosted_of.erase(character_id);  // a journey onto a hosted map marks it again
    // Without a live state or a stored row, nothing is added to `to`.
    if (!state || !row) return;
    WorldSim::PlayerInfo info;
    info.id = character_id;
    info.name = row->name;
    info.outfit = val::parse(row->outfit_json);
    info.level = state->progress.level;
    info.profession = state->profession;
    info.progress = state->progress;
    info.attributes = state->attributes;
    info.skills = state->skills;
    info.hp = state->hp;
    info.mana = state->mana;
    // Prefers the wanted cell, then a free one beside it. If neither is free the wanted cell is
    // used anyway, so arriving does not fail for lack of room.
    info.cell = to.cell_free(cell) ? cell : to.free_cell_beside(cell).value_or(cell);
    to.add_player(info);
    to.announce_map(character_id);
    if (god) to.set_godmode(character_id, true);
    sync_weapons(character_id);
}

// Members without a session in the world, such as companions, are passed over.
void LocalWorld::send_to_run(const DungeonRun& run, const Messages& messages) {
    for (const std::int64_t member : run.members())
        if (GameSession* session = in_world_session(member)) send_game(*session, messages);
}

// Marks the run complete before paying, so that play_dungeons finds it completed on the next tick
// and does not pay again. Works in two passes: the first pays and gathers messages, the second
// sends them, because the summary lists what all members got.
void LocalWorld::complete_run(DungeonRun& run, std::int64_t now_ms) {
    run.complete(now_ms);
    const DungeonDef& def = run.def();
    const std::int64_t duration = val::get_int(run.stats_value(), "duration_ms");
    Value members = Value::array();
    std::vector<std::pair<std::int64_t, Messages>> told;
    for (const std::int64_t member : run.members()) {
        Backpack& bag = backpack_of(member);
        std::vector<int> touched;
        Value items = Value::array();
        for (const DungeonReward& reward : def.items) {
            // The roll lies in [0, 100): a chance of 100 always passes, 0 never does, and 25
            // passes for rolls below 25.
            if (std::uniform_real_distribution<double>(0.0, 100.0)(_dungeon_random) >= reward.chance) continue;
            const std::optional<int> slot = bag.first_free();
            if (!slot) break;  // a full backpack forgoes the rest
            BackpackItem given;
            given.iid = new_iid();
            given.def = reward.item_id;
            // A reward takes one new slot and is cut to one stack; the entry shown to the client
            // below repeats the same limit.
            given.count = std::min<std::int64_t>(reward.quantity, Backpack::MAX_STACK);
            if (!bag.put(*slot, std::move(given))) continue;
            touched.push_back(*slot);
            items.push_back({{"item_id", reward.item_id}, {"count", std::min<std::int64_t>(reward.quantity, Backpack::MAX_STACK)}});
        }
        if (!touched.empty()) save_backpack(member);
        if (def.gold > 0) set_gold(member, std::min<std::int64_t>(gold_of(member) + def.gold, DungeonCatalog::MAX_AMOUNT * 10));
        WorldSim& sim = run.sim();
        if (def.exp > 0) (void)sim.add_experience(member, def.exp);
        if (def.job_exp > 0) (void)sim.add_job_experience(member, def.job_exp);
        // When the clear could not be recorded, the summary shows a best time of 0 and no new
        // record.
        const std::optional<std::pair<DungeonRecord, bool>> cleared = _db.record_dungeon_clear(member, def.id, duration);
        const std::optional<CharacterRow> row = _db.character(member);
        members.push_back({{"player_id", member},
                           {"name", row ? row->name : ""},
                           {"outfit", row ? dungeon_look(*row) : Value::object()},
                           {"items", items},
                           {"best_time_ms", cleared ? cleared->first.best_time_ms : 0},
                           {"new_record", cleared && cleared->second}});
        Messages own{{"inventory_update", inventory_update(member, touched, true)}};
        if (def.exp > 0 || def.job_exp > 0) own.emplace_back("exp_reward", Value{{"base_exp", def.exp}, {"job_exp", def.job_exp}});
        // Taken after gold and experience were added, so the client gets the values as they stand
        // after the reward.
        own.emplace_back("player_stats_update", own_stats(member, true));
        told.emplace_back(member, std::move(own));
    }
    // Kept on the run as well as sent, with the same member list for everyone.
    run.summary = {{"dungeon_id", def.id},
                   {"name_key", def.name_key},
                   {"return_in_ms", run.return_in_ms(now_ms)},
                   {"stats", run.stats_value()},
                   {"rewards", {{"gold", def.gold}, {"exp", def.exp}, {"job_exp", def.job_exp}}},
                   {"members", members}};
    for (auto& [member, own] : told) {
        GameSession* session = in_world_session(member);
        if (!session) continue;
        own.emplace_back("dungeon_state", run.state(now_ms));
        own.emplace_back("dungeon_complete", run.summary);
        send_game(*session, own);
    }
    note("dungeon_run_cleared id=" + std::to_string(run.id()) + " ms=" + std::to_string(duration));
}

// The player's own way out. `run` stays valid up to end_run, which destroys it, so that call has
// to come last.
void LocalWorld::leave_run(std::int64_t character_id) {
    DungeonRun* run = run_of(character_id);
    if (!run) return;
    transfer(character_id, run->sim(), *_sim, _spawn);
    _run_of.erase(character_id);
    run->remove_member(character_id);
    if (GameSession* session = in_world_session(character_id)) send_game(*session, {{"dungeon_left", nullptr}});
    // Companions do not stay behind on their own.
    const bool players_left = std::any_of(run->members().begin(), run->members().end(),
                                          [this](std::int64_t id) { return !_companion_ids.contains(id); });
    // An empty list also counts as no players left; companions still inside are taken to town by
    // end_run.
    if (!players_left) end_run(run->id());
}

// An unknown id is ignored, so ending a run that is already gone does no harm.
void LocalWorld::end_run(std::int64_t run_id) {
    const auto it = _runs.find(run_id);
    if (it == _runs.end()) return;
    // Back to town one by one; the last one out ends the run (and this call).
    const std::vector<std::int64_t> members = it->second->members();
    for (const std::int64_t member : members) {
        DungeonRun& run = *it->second;
        transfer(member, run.sim(), *_sim, _spawn);
        _run_of.erase(member);
        run.remove_member(member);
        if (GameSession* session = in_world_session(member)) send_game(*session, {{"dungeon_left", nullptr}});
    }
    for (auto& [leader, pending] : _ready_checks)
        if (pending.from_run == run_id) pending.from_run = -1;  // its replay has nothing left to replay
    _runs.erase(it);
    note("dungeon_run_ended id=" + std::to_string(run_id));
}

// For a character leaving the world altogether: it ends the vote the character was in, then takes
// it out of its run. Unlike leave_run it does not transfer, so the character is added to no other
// sim.
void LocalWorld::dungeon_member_gone(std::int64_t character_id) {
    for (auto it = _ready_checks.begin(); it != _ready_checks.end(); ++it)
        if (it->second.check.has(character_id)) {
            // end_check erases this entry and makes the iterator invalid, so the loop must stop
            // right after.
            end_check(it->first, false, "member_offline", character_name(character_id));
            break;
        }
    DungeonRun* run = run_of(character_id);
    if (!run) return;
    // Whoever leaves the world inside a run comes back in town: the instance goes with the run.
    run->sim().remove_player(character_id);
    _run_of.erase(character_id);
    run->remove_member(character_id);
    const bool players_left = std::any_of(run->members().begin(), run->members().end(),
                                          [this](std::int64_t id) { return !_companion_ids.contains(id); });
    if (!players_left) end_run(run->id());
}

// One tick for votes and runs. Both loops first gather what is over and act on it afterwards,
// because end_check and end_run erase from the very maps being walked.
void LocalWorld::play_dungeons(std::int64_t now_ms) {
    // Companions vote yes after their delay; a check runs out of time without the missing votes.
    std::vector<std::pair<std::int64_t, DungeonReadyCheck::Outcome>> ended;
    for (auto& [leader, pending] : _ready_checks) {
        bool voted = false;
        for (auto& [companion, due] : pending.companion_votes)
            if (due != 0 && now_ms >= due) {
                (void)pending.check.vote(companion, true, now_ms);
                // 0 marks a vote already cast, so a companion answers once.
                due = 0;
                voted = true;
            }
        // Asked even when nobody voted, since the outcome also changes when time runs out.
        const DungeonReadyCheck::Outcome outcome = pending.check.outcome(now_ms);
        if (outcome != DungeonReadyCheck::Outcome::PENDING) ended.emplace_back(leader, outcome);
        else if (voted) send_check(pending);
    }
    for (const auto& [leader, outcome] : ended)
        end_check(leader, outcome == DungeonReadyCheck::Outcome::ALL_READY,
                  outcome == DungeonReadyCheck::Outcome::EXPIRED ? "expired" : "", "");
    std::vector<std::int64_t> over;
    for (auto& [id, run] : _runs) {
        // The clock is tested before the goal: a run that reaches its goal in the tick where its
        // time has run out ends without rewards. A completed run waits here until its return is
        // due.
        if (run->timed_out(now_ms) || run->return_due(now_ms)) over.push_back(id);
        else if (run->completed()) continue;
        else if (run->goal_reached()) complete_run(*run, now_ms);
    }
    for (const std::int64_t id : over) end_run(id);
}

}  // namespace lw
