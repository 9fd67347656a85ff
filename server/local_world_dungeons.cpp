// Dungeons at the keeper: its list with each character's entries, clears and best time,
// an entry asked for by a player alone or by a party's leader, and the party's vote before
// the run (or before playing a cleared dungeon again). Every refusal names its reason and,
// where one member is the cause, that member. The runs themselves: local_world_dungeon_runs.cpp.
// The caller holds the world's lock.

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "server/local_world.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

// Lets the code below call LobbyRules::error by a short name.
constexpr auto error = &LobbyRules::error;
// Chebyshev cells on one floor, as far as the client lets its player talk.
constexpr int KEEPER_REACH = 3;
// Longest dungeon id accepted from a client's request.
constexpr std::size_t MAX_ID_BYTES = 64;

// The day number in UTC under which entries are counted, so daily limits start afresh at midnight
// UTC and not at local midnight.
std::int64_t today() { return static_cast<std::int64_t>(std::time(nullptr)) / 86'400; }

// An empty reason means success, so "ok" cannot disagree with "reason".
std::vector<std::pair<std::string, Value>> result(const std::string& reason, const std::string& player = "") {
    return {{"npc_dungeon_result", {{"ok", reason.empty()}, {"reason", reason}, {"player", player}}}};
}

}  // namespace

// Returns nothing on success and otherwise a message naming the first problem. It reads the
// catalogue, loads the maps it names, seeds the reward rolls and makes sure of the database table.
// dungeon_answer refuses requests while _dungeons is unset.
std::optional<std::string> LocalWorld::load_dungeons() {
    const std::filesystem::path root = _options.data_root;
    std::ifstream in(root / "server" / "data" / "dungeons.json", std::ios::binary);
    if (!in) return "cannot read server/data/dungeons.json";
    const Value file = val::parse(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    if (!file.is_object()) return "cannot read server/data/dungeons.json";
    _dungeons = std::make_unique<DungeonCatalog>(file);
    for (const std::string& name : _dungeons->maps()) {
        auto map = std::make_unique<WorldMap>();
        if (auto problem = map->load(root / "data" / "maps", name, root / "data" / "sprite_objects")) return problem;
        std::ifstream index(root / "server" / "data" / "maps" / name / "index.json", std::ios::binary);
        const Value info = val::parse(std::string((std::istreambuf_iterator<char>(index)), std::istreambuf_iterator<char>()));
        // A missing map_id becomes 1, and others are held between 1 and 1,048,576: 0 becomes 1 and
        // 2,000,000 becomes 1,048,576.
        _instance_maps[name] = {std::move(map), std::clamp<std::int64_t>(val::get_int(info, "map_id", 1), 1, 1 << 20)};
    }
    // A generator apart for reward rolls, so the same world seed gives the same sequence of rolls.
    _dungeon_random.seed(_options.seed ^ 0xd1d1);
    if (!_db.ensure_dungeon_table()) return "cannot add the dungeon table to " + _options.database.string();
    return std::nullopt;
}

// Finds where a character is now: its run first, then a hosted map, then the town. An entry whose
// run or map no longer exists falls through to the next choice, so there is a sim for any id, even
// an unknown one.
WorldSim& LocalWorld::sim_of(std::int64_t character_id) {
    if (const auto it = _run_of.find(character_id); it != _run_of.end())
        if (const auto run = _runs.find(it->second); run != _runs.end()) return run->second->sim();
    if (const auto it = _hosted_of.find(character_id); it != _hosted_of.end())
        if (const auto hosted = _hosted.find(it->second); hosted != _hosted.end()) return *hosted->second.sim;
    return *_sim;
}

// Must follow the same order as the version above, or reads and changes could go to different
// sims.
const WorldSim& LocalWorld::sim_of(std::int64_t character_id) const {
    if (const auto it = _run_of.find(character_id); it != _run_of.end())
        if (const auto run = _runs.find(it->second); run != _runs.end()) return run->second->sim();
    if (const auto it = _hosted_of.find(character_id); it != _hosted_of.end())
        if (const auto hosted = _hosted.find(it->second); hosted != _hosted.end()) return *hosted->second.sim;
    return *_sim;
}

// Null both for a character in no run and for one whose run has already been erased.
DungeonRun* LocalWorld::run_of(std::int64_t character_id) {
    const auto it = _run_of.find(character_id);
    if (it == _run_of.end()) return nullptr;
    const auto run = _runs.find(it->second);
    return run == _runs.end() ? nullptr : run->second.get();
}

// Takes the lock itself, whereas the methods around it rely on their caller holding it.
std::optional<std::int64_t> LocalWorld::dungeon_run_of(std::int64_t character_id) const {
    std::lock_guard lock(_mutex);
    const auto it = _run_of.find(character_id);
    return it == _run_of.end() ? std::nullopt : std::optional<std::int64_t>(it->second);
}

// Also locks by itself. The test for a run matters: without it sim_of would fall back to a hosted
// map or the town and return their monsters.
std::vector<WorldSim::MonsterInfo> LocalWorld::dungeon_monsters(std::int64_t character_id) const {
    std::lock_guard lock(_mutex);
    if (!_run_of.contains(character_id)) return {};
    return sim_of(character_id).monsters();
}

// Returns a copy of the party's members, or the character alone when it has no party or the party
// is gone. More than one member therefore means that both lookups succeeded.
std::vector<std::int64_t> LocalWorld::party_or_self(std::int64_t character_id) const {
    const auto own = _party_of.find(character_id);
    if (own == _party_of.end()) return {character_id};
    const auto party = _parties.find(own->second);
    return party == _parties.end() ? std::vector<std::int64_t>{character_id} : party->second.members;
}

bool LocalWorld::in_check(std::int64_t character_id) const {
    return std::any_of(_ready_checks.begin(), _ready_checks.end(),
                       [&](const auto& entry) { return entry.second.check.has(character_id); });
}

// Reduces a stored outfit to what dungeon windows show. The id comes from "outfit_id", or from
// "id" if that is absent, and is written under both names; empty colours and those longer than 16
// bytes are left out.
Value LocalWorld::dungeon_look(const CharacterRow& row) const {
    const Value look = val::parse(row.outfit_json);
    const std::string id = val::get_string(look, "outfit_id", val::get_string(look, "id"));
    Value out{{"id", id}, {"outfit_id", id}};
    for (const char* region : {"head", "body", "legs", "feet"})
        if (const std::string colour = val::get_string(look, region); !colour.empty() && colour.size() <= 16) out[region] = colour;
    return out;
}

// Returns the first reason against entering, or an empty string. `player` is set before the tests,
// so on refusal it names the member at fault; on success it is cleared. Nothing is counted here:
// start_run stores the entry.
std::string LocalWorld::check_entry(const DungeonDef& def, const std::vector<std::int64_t>& members, std::string& player) {
    const std::int64_t day = today();
    for (const std::int64_t member : members) {
        const std::optional<CharacterRow> row = _db.character(member);
        player = row ? row->name : "";
        // A companion has no session and passes without one.
        if (!row || (!in_world_session(member) && !_companion_ids.contains(member))) return "member_offline";
        // A member still listed in any vote is busy, so end_check must erase its own vote before
        // asking here.
        if (_run_of.contains(member) || in_check(member) || _sim->has_open_shop(member)) return "member_busy";
        const std::optional<WorldSim::PlayerState> state = sim_of(member).player_state(member);
        if (!state || state->dead) return "member_busy";
        if (state->progress.level < def.min_level) return "level";
        // With a limit of 2, one entry used today passes and two are refused.
        if (!def.unlimited && _db.dungeon_record(member, def.id, day).used_today >= def.daily_limit) return "no_entries";
    }
    player.clear();
    return {};
}

// No value means the message is not a dungeon request, so the caller can try elsewhere. An empty
// list means it was handled, and whatever clients need to know was sent by the methods called
// here.
std::optional<LocalWorld::Messages> LocalWorld::dungeon_answer(GameSession& session, const std::string& name,
                                                              const Value& data) {
    static constexpr const char* REQUESTS[] = {"npc_dungeon_request", "npc_dungeon_enter", "dungeon_ready_vote",
                                               "dungeon_leave", "dungeon_replay"};
    if (std::find(std::begin(REQUESTS), std::end(REQUESTS), name) == std::end(REQUESTS)) return std::nullopt;
    const std::int64_t self = session.selected;
    if (!session.in_world || self == 0 || !_dungeons) return Messages{{"error", error("NOT_IN_WORLD", "enter the world first")}};
    if (name == "dungeon_ready_vote") {
        // Anything but a plain true is a no (the binary wire leaves a false out).
        const bool accept = val::get_bool(data, "accept");
        for (auto& [leader, pending] : _ready_checks) {
            if (!pending.check.has(self)) continue;
            const DungeonReadyCheck::Outcome outcome = pending.check.vote(self, accept, sim_now());
            // An expired vote matches none of these branches and is left for play_dungeons to end
            // on a later tick.
            if (outcome == DungeonReadyCheck::Outcome::PENDING) send_check(pending);
            else if (outcome == DungeonReadyCheck::Outcome::DECLINED) end_check(leader, false, "declined", character_name(self));
            else if (outcome == DungeonReadyCheck::Outcome::ALL_READY) end_check(leader, true, "", "");
            // Has to return at once: end_check may have erased the entry the loop stands on.
            return Messages{};
        }
        return Messages{};  // a vote after the check ended: nothing to change
    }
    if (name == "dungeon_leave") {
        if (!_run_of.contains(self)) return Messages{{"dungeon_ready_result", {{"ok", false}, {"reason", "not_in_dungeon"}}}};
        leave_run(self);
        return Messages{};
    }
    if (name == "dungeon_replay") {
        const auto refuse = [](const std::string& reason, const std::string& player = "") {
            return Messages{{"dungeon_ready_result", {{"ok", false}, {"reason", reason}, {"player", player}}}};
        };
        DungeonRun* run = run_of(self);
        if (!run) return refuse("not_in_dungeon");
        if (!run->completed()) return refuse("not_completed");
        const std::vector<std::int64_t> party = party_or_self(self);
        // Both at() calls are sure to find their entry, because party_or_self returns more than
        // one member only from an existing party.
        if (party.size() > 1 && _parties.at(_party_of.at(self)).leader != self) return refuse("not_leader");
        if (in_check(self)) return refuse("member_busy", character_name(self));
        // The party as it stands in the run: whoever left it stays in town.
        const std::int64_t day = today();
        // The limit has to be tested here, since end_check does not run check_entry for a replay.
        // One member without entries left refuses it for the whole group.
        for (const std::int64_t member : run->members())
            if (!run->def().unlimited && _db.dungeon_record(member, run->def().id, day).used_today >= run->def().daily_limit)
                return refuse("no_entries", character_name(member));
        // The run's id makes this a replay in end_check; an entry vote passes 0. The member list
        // is copied, so people leaving the run do not change the vote.
        start_check(self, run->def(), run->members(), "replay", run->id());
        return Messages{};
    }
    // The keeper's own requests: an NPC of the town that serves dungeons, within talking reach.
    const std::int64_t npc_id = val::get_int(data, "npc_id");
    const Value* npc = npc_content(npc_id);
    const bool entering = name == "npc_dungeon_enter";
    // The two requests fail differently: entering answers in the dungeon window's own result,
    // while asking for the list gives a general error.
    if (!npc || !val::get_bool(*npc, "has_dungeons"))
        return entering ? result("unknown_dungeon") : Messages{{"error", error("NOT_FOUND", "no such keeper")}};
    if (entering && (_run_of.contains(self) || in_check(self))) return result("member_busy", character_name(self));
    // Someone inside a run has no position in town and is therefore treated as too far away.
    const std::optional<Cell> here = _run_of.contains(self) ? std::nullopt : _sim->player_cell(self);
    const std::optional<Cell> there = _sim->npc_cell(npc_id);
    // Three cells across and two down is a distance of 3 and still in reach; four across is not,
    // nor is a keeper on another floor.
    if (!here || !there || here->z != there->z || cell_distance(*here, *there) > KEEPER_REACH)
        return entering ? result("too_far") : Messages{{"error", error("OUT_OF_RANGE", "too far from the keeper")}};
    // The content's own text id, not the number the client sent, tells which dungeons this keeper
    // serves.
    const std::vector<const DungeonDef*> served = _dungeons->served_by(val::get_string(*npc, "npc_id"));
    const auto own_party = _party_of.find(self);
    const bool in_party = own_party != _party_of.end() && _parties.contains(own_party->second);
    const bool leader = in_party && _parties.at(own_party->second).leader == self;
    if (!entering) {
        Value listed = Value::array();
        const std::int64_t day = today();
        for (const DungeonDef* def : served) {
            const DungeonRecord record = _db.dungeon_record(self, def->id, day);
            listed.push_back(def->listing(record.used_today, record.clears, record.best_time_ms));
        }
        return Messages{{"npc_dungeon_response", {{"npc_id", npc_id}, {"in_party", in_party}, {"leader", leader}, {"dungeons", listed}}}};
    }
    const std::string dungeon_id = val::get_string(data, "dungeon_id");
    // Searches this keeper's dungeons alone, so an id served elsewhere is refused like one that
    // does not exist.
    const auto offered = std::find_if(served.begin(), served.end(), [&](const DungeonDef* d) { return d->id == dungeon_id; });
    if (dungeon_id.size() > MAX_ID_BYTES || offered == served.end()) return result("unknown_dungeon");
    return dungeon_entry(self, **offered);
}

// A single player enters at once, while a larger party first has to vote. Its success reply then
// means that the vote has opened; whether the run started comes later in "dungeon_ready_result".
LocalWorld::Messages LocalWorld::dungeon_entry(std::int64_t self, const DungeonDef& def) {
    const auto own_party = _party_of.find(self);
    const bool in_party = own_party != _party_of.end() && _parties.contains(own_party->second);
    if (in_party && _parties.at(own_party->second).leader != self) return result("not_leader");
    const std::vector<std::int64_t> members = party_or_self(self);
    std::string player;
    if (const std::string refused = check_entry(def, members, player); !refused.empty()) return result(refused, player);
    // Covers a party of one too, which has nobody else to ask.
    if (members.size() == 1) {
        if (const std::string refused = start_run(def, members, nullptr); !refused.empty()) return result(refused);
        return result("");
    }
    start_check(self, def, members, "entry", 0);
    return result("");
}

// `from_run` is 0 for an entry vote and the old run's id for a replay. Votes are kept by leader,
// so a new one replaces any vote still held under the same leader.
void LocalWorld::start_check(std::int64_t leader, const DungeonDef& def, std::vector<std::int64_t> members,
                             const std::string& kind, std::int64_t from_run) {
    PendingCheck pending{DungeonReadyCheck(kind, def.id, std::move(members), sim_now()), leader, from_run, def.name_key, {}};
    // A companion answers as a player would, a moment later.
    for (const std::int64_t member : pending.check.members())
        if (_companion_ids.contains(member)) pending.companion_votes.emplace_back(member, sim_now() + COMPANION_ANSWER_MS);
    const auto [it, added] = _ready_checks.insert_or_assign(leader, std::move(pending));
    send_check(it->second);
    note("dungeon_check kind=" + kind + " dungeon=" + def.id + " leader=" + std::to_string(leader));
}

// Sends the complete picture, not the change, to members with a session; called at the start and
// after a vote that leaves the check pending.
void LocalWorld::send_check(const PendingCheck& pending) {
    Value members = Value::array();
    for (const std::int64_t member : pending.check.members()) {
        const std::optional<CharacterRow> row = _db.character(member);
        const std::optional<WorldSim::PlayerState> state = sim_of(member).player_state(member);
        members.push_back({{"player_id", member},
                           {"name", row ? row->name : ""},
                           {"level", state ? state->progress.level : row ? row->level : 1},
                           {"hp", state ? state->hp : 0},
                           {"max_hp", state ? state->derived.max_hp : 0},
                           {"mana", state ? state->mana : 0},
                           {"max_mana", state ? state->derived.max_mana : 0},
                           {"outfit", row ? dungeon_look(*row) : Value::object()},
                           {"ready", pending.check.ready(member)}});
    }
    const Value body{{"kind", pending.check.kind()},
                     {"name_key", pending.name_key},
                     {"expires_in_ms", std::max<std::int64_t>(0, pending.check.deadline_ms() - sim_now())},
                     {"members", members}};
    for (const std::int64_t member : pending.check.members())
        if (GameSession* session = in_world_session(member)) send_game(*session, {{"dungeon_ready", body}});
}

// Closes a vote and, if it passed, starts the run. The entry conditions are tested a second time
// here, because a member's state may have changed since the vote opened, so a unanimous vote can
// still end in a refusal.
void LocalWorld::end_check(std::int64_t leader, bool ok, const std::string& reason, const std::string& player) {
    const auto it = _ready_checks.find(leader);
    if (it == _ready_checks.end()) return;
    // Moved out and erased before anything else: check_entry would otherwise find these members in
    // a vote and call them busy. A second call for the same leader finds nothing and returns.
    const PendingCheck pending = std::move(it->second);
    _ready_checks.erase(it);
    std::string outcome = reason, named = player;
    const DungeonDef* def = _dungeons->find(pending.check.dungeon_id());
    DungeonRun* from = nullptr;
    if (pending.from_run != 0) {
        const auto run = _runs.find(pending.from_run);
        from = run == _runs.end() ? nullptr : run->second.get();
        // The old run may have ended while the vote was open; its id, or the -1 end_run left in
        // its place, then finds no run.
        if (ok && !from) outcome = "not_in_dungeon";
    }
    if (ok && outcome.empty() && def) {
        // Between the votes a member may have gone: the party enters as it stands now.
        std::vector<std::int64_t> members;
        // For a replay, voters who have left the old run are dropped: if A, B and C voted and C
        // went to town, A and B start. An entry vote keeps its full list and leaves the judgement
        // to check_entry.
        for (const std::int64_t member : pending.check.members())
            if (!from || from->has_member(member)) members.push_back(member);
        if (!from) outcome = check_entry(*def, members, named);
        // After a successful replay the old run is destroyed, so `from` must not be used below
        // this line.
        if (outcome.empty()) outcome = start_run(*def, members, from);
    }
    // Goes to those who were asked, including voters dropped from a replay. An empty outcome is
    // success, and then no player is named.
    const Value body{{"ok", outcome.empty()}, {"reason", outcome}, {"player", outcome.empty() ? "" : named}};
    for (const std::int64_t member : pending.check.members())
        if (GameSession* session = in_world_session(member)) send_game(*session, {{"dungeon_ready_result", body}});
    note("dungeon_check_ended leader=" + std::to_string(leader) + " reason=" + (outcome.empty() ? "ok" : outcome));
}

}  // namespace lw
