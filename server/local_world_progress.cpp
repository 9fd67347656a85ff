// What characters earn and how it is kept: the statistics the world sends a character,
// its attack and the spending of its points, and the store's rows for a tick's
// changes. Every change of a character's cell, statistics or bar is written in one
// transaction per tick, outside the world's lock.

#include <algorithm>
#include <cstdlib>
#include <set>

#include "server/local_world.h"
#include "server/game/character_stat_rules.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

constexpr auto error = &LobbyRules::error;

// The inverse of attributes_of, used for the store's attribute text; if a name occurs twice, the
// later value wins.
Value attributes_value(const std::vector<std::pair<std::string, std::int64_t>>& attributes) {
    Value out = Value::object();
    for (const auto& [name, points] : attributes) out[name] = points;
    return out;
}

// Tolerates damaged text: {"a": 5, "b": -2, "c": "x"} yields a=5 and b=0 and skips c. At most 16
// attributes are kept, and anything but an object gives an empty list.
std::vector<std::pair<std::string, std::int64_t>> attributes_of(const Value& stored) {
    std::vector<std::pair<std::string, std::int64_t>> out;
    if (!stored.is_object()) return out;
    for (const auto& [name, points] : stored.items())
        if (points.is_number_integer() && out.size() < 16) out.emplace_back(name, std::max<std::int64_t>(0, points.get<std::int64_t>()));
    return out;
}

}  // namespace

// Uses the clock from the options when one is given, so the simulation's time can be driven from
// outside; otherwise the server's own.
std::int64_t LocalWorld::sim_now() const { return _options.clock ? _options.clock() : now_ms(); }

// A placed character returns to its stored cell if that is still walkable, even when someone
// stands there. Otherwise it starts at the spawn or, with no fixed spawn configured and the world
// running, near it.
Cell LocalWorld::arrival_cell(const CharacterRow& row) const {
    const Cell stored{row.x, row.y, row.z};
    if (row.placed && (_sim ? _sim->walkable(stored) : _map.walkable(stored))) return stored;
    if (_options.spawn || !_sim) return _spawn;
    // Newcomers spread over the free cells around the spawn instead of standing on one another.
    for (int r = 0; r <= 8; ++r)
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                // Skips the inside of each square, which smaller r has covered already, so nearer
                // cells are tried first. Steps are two cells wide: with the spawn at (50, 50), r=0
                // tries the spawn itself, r=1 starts at (48, 48), and r=8 reaches 16 cells out.
                if (std::abs(dx) != r && std::abs(dy) != r) continue;
                const Cell c{_spawn.x + dx * 2, _spawn.y + dy * 2, _spawn.z};
                if (_sim->cell_free(c)) return c;
            }
    return _spawn;
}

// Fills in a newcomer's values first and then lays stored progress over them, so a character
// without a progress row still enters with its level and the starter skills.
WorldSim::PlayerInfo LocalWorld::player_info(const CharacterRow& row, Cell arrival) {
    WorldSim::PlayerInfo info;
    info.id = row.id;
    info.name = row.name;
    info.level = row.level;
    info.outfit = val::parse(row.outfit_json);
    info.cell = arrival;
    info.skills = val::get_object(_content, "starter_skills");
    info.progress.level = row.level;
    info.profession = profession_of(row.id).profession;
    info.guild_tag = guild_tag_of(row.id);
    if (const std::optional<ProgressRow> stored = _db.progress(row.id)) {
        info.hp = stored->hp;
        info.mana = stored->mana;
        // Positional initialisation: the order must match the progress type's fields, and a swap
        // of two integers would compile unnoticed.
        info.progress = {stored->level,     stored->experience,     stored->stat_points, stored->skill_points,
                         stored->job_level, stored->job_experience, stored->job_points};
        info.attributes = attributes_of(val::parse(stored->attributes_json));
        // An empty or unreadable skills text leaves the starter skills in place, so the character
        // is not left without any.
        if (const Value skills = val::parse(stored->skills_json); skills.is_object() && !skills.empty()) info.skills = skills;
    }
    return info;
}

// Builds the statistics record from a snapshot of the character in whichever world currently holds
// it. A character found in none gets an empty object.
Value LocalWorld::own_stats(std::int64_t character_id, bool with_gold) {
    const std::optional<WorldSim::PlayerState> s = sim_of(character_id).player_state(character_id);
    if (!s) return Value::object();
    const GameRules& rules = _sim->rules();
    // Total experience is turned into progress within the level. If this level starts at 1,000 and
    // the next at 1,500, a total of 1,200 is sent as 200 of 500.
    const std::int64_t floor = rules.experience_for(s->progress.level);
    // At the top level there is no next threshold to ask for, so the span is 1, which also keeps
    // it from being zero. The job span below follows the same rule.
    const std::int64_t span = s->progress.level >= rules.max_level()
                                  ? 1
                                  : rules.experience_for(s->progress.level + 1) - floor;
    const std::int64_t job_floor = rules.job_experience_for(s->progress.job_level);
    const std::int64_t job_span = s->progress.job_level >= rules.max_job_level()
                                      ? 1
                                      : rules.job_experience_for(s->progress.job_level + 1) - job_floor;
    // The bars show the way through the current level.
    Value stats = {{"max_hp", s->derived.max_hp}, {"max_mana", s->derived.max_mana},
                   {"experience", s->progress.experience - floor}, {"max_exp", span},
                   {"total_experience", s->progress.experience},
                   {"stat_points", s->progress.stat_points}, {"skill_points", s->progress.skill_points},
                   {"attack", s->derived.attack}, {"defence", s->derived.defence},
                   {"in_combat", s->in_combat ? 1 : 0}, {"is_dead", s->dead ? 1 : 0},
                   {"job_level", s->progress.job_level}, {"job_experience", s->progress.job_experience - job_floor},
                   {"max_job_exp", job_span}, {"job_points", s->progress.job_points},
                   {"carry_capacity", 400}, {"current_weight", carried_weight(character_id)}};
    stats["profession_points"] = profession_of(character_id).points;
    // Attributes go in flat beside the other statistics, so an attribute that shares a name with a
    // key above replaces its value.
    for (const auto& [name, points] : s->attributes) stats[name] = points;
    if (with_gold) stats["gold"] = gold_of(character_id);  // read from the store: only when it changed
    // The statistics are moved into the record here, so additions to them must come before this
    // line.
    Value record = {{"hp", s->hp},         {"mana", s->mana},       {"level", s->progress.level},
                    {"stats", std::move(stats)}, {"skills", s->skills}, {"profession", s->profession},
                    {"active_conditions", s->conditions}};
    if (const auto main = _main_skills.find(character_id); main != _main_skills.end() && !main->second.empty())
        record["main_skill"] = main->second;
    // The derived values the character window previews come with every update.
    CharacterStatRules::complete_stats_record(record);
    return record;
}

// Takes the messages that change a character's own progress. Success is an empty list, because the
// changed statistics follow with the tick; an empty optional passes the message on.
std::optional<LocalWorld::Messages> LocalWorld::progress_answer(GameSession& session, const std::string& name,
                                                               const Value& data) {
    if (name == "update_hotkeys") return update_hotkeys(session, data);
    if (name != "attack" && name != "upgrade_stat" && name != "upgrade_skill") return std::nullopt;
    if (!session.in_world) return Messages{{"error", error("NOT_IN_WORLD", "enter the world first")}};
    if (name == "attack") {
        const std::string type = val::get_string(data, "target_type", "monster");
        if (type != "monster") return Messages{{"error", error("INVALID_TARGET", "only monsters can be attacked here")}};
        // The world decides whether the target exists and lives; this handler just turns its false
        // into an error.
        if (!sim_of(session.selected).attack(session.selected, val::get_int(data, "target_id")))
            return Messages{{"error", error("INVALID_TARGET", "no living target there")}};
        return Messages{};
    }
    std::string refusal;
    if (name == "upgrade_stat") {
        refusal = sim_of(session.selected).upgrade_stat(session.selected, val::get_string(data, "stat"));
    } else {
        const std::string skill = val::get_string(data, "skill_id");
        // Stays 0 for a skill found neither in the catalog nor among the novice caps, and
        // upgrade_skill is then given that 0 as the limit.
        std::int64_t max_level = 0;
        for (const Value& entry : val::get_array(_content, "skills"))
            if (val::get_string(entry, "id") == skill) max_level = val::get_int(entry, "max_level");
        // The novice skills stop at their own caps, below the catalog's.
        for (const auto& [id, cap] : CharacterStatRules::NOVICE_SKILL_CAPS)
            if (id == skill) max_level = max_level > 0 ? std::min(max_level, cap) : cap;
        refusal = sim_of(session.selected).upgrade_skill(session.selected, skill, max_level);
    }
    if (!refusal.empty()) return Messages{{"error", error("UPGRADE_REFUSED", refusal)}};
    return Messages{};  // the statistics go out with the tick
}

// Rebuilds the layout field by field instead of storing the client's text, so unknown fields are
// dropped and the stored size stays bounded. One bad binding refuses the whole request, and the
// layout stored before is left as it was.
LocalWorld::Messages LocalWorld::update_hotkeys(GameSession& session, const Value& data) {
    // Kept per account: at most MAX_BINDINGS actions of MAX_KEYS keys each, names of at most 64 bytes.
    constexpr std::size_t MAX_BINDINGS = 128, MAX_KEYS = 4;
    const auto refuse = [] { return Messages{{"error", error("INVALID_REQUEST", "a key layout is a list of bindings")}}; };
    // Account 0 stands for a session that has not signed in. Being in the world is not required,
    // since the layout belongs to the account.
    if (session.account_id == 0) return {{"error", error("NO_PLAYER", "sign in first")}};
    const Value& bindings = val::get(data, "bindings");
    if (!bindings.is_array() || bindings.size() > MAX_BINDINGS) return refuse();
    Value kept = Value::array();
    for (const Value& b : bindings) {
        const Value& keys = val::get(b, "keys");
        const std::string action = val::get_string(b, "action");
        if (!b.is_object() || action.empty() || action.size() > 64 || !keys.is_array() || keys.size() > MAX_KEYS)
            return refuse();
        Value kept_keys = Value::array();
        for (const Value& k : keys) {
            if (!k.is_object()) return refuse();
            Value key = Value::object();
            // These fields are kept as integers and the modifier keys as booleans; together they
            // are all that is stored of a key.
            for (const char* field : {"keycode", "physical_keycode", "location"}) key[field] = val::get_int(k, field);
            for (const char* field : {"shift", "ctrl", "alt", "meta"}) key[field] = val::get_bool(k, field);
            kept_keys.push_back(std::move(key));
        }
        kept.push_back({{"action", action}, {"keys", std::move(kept_keys)}});
    }
    // An out-of-range layout number is pulled to the nearest limit instead of refused: 40 becomes
    // 16.
    const Value layout = {{"layout", std::clamp<std::int64_t>(val::get_int(data, "layout"), 0, 16)}, {"bindings", kept}};
    // Written at once, not with the tick's batch, so the client learns directly when the store
    // fails.
    if (!_db.set_hotkeys(session.account_id, layout.dump())) return {{"error", error("STORE_FAILED", "not stored")}};
    note("hotkeys_saved account=" + std::to_string(session.account_id));
    return {};
}

// Turns a snapshot into a full store row. The values are positional and must follow ProgressRow's
// field order. The hotbar is part of the same row, which is why a changed bar alone makes
// collect_saves write the whole row.
ProgressRow LocalWorld::progress_row(std::int64_t id, const WorldSim::PlayerState& s) const {
    const auto bar = _hotbars.find(id);
    return {id,
            s.hp,
            s.mana,
            s.progress.experience,
            s.progress.level,
            s.progress.stat_points,
            s.progress.skill_points,
            attributes_value(s.attributes).dump(),
            s.skills.dump(),
            bar != _hotbars.end() ? bar->second.dump() : "",
            s.progress.job_level,
            s.progress.job_experience,
            s.progress.job_points};
}

// Gives player_record the same parsing and limits that player_info uses, so the character list and
// the world read stored attributes alike.
std::vector<std::pair<std::string, std::int64_t>> LocalWorld::stored_attributes(const std::string& json) {
    return attributes_of(val::parse(json));
}

// LocalWorld::Characters::create calls this with _mutex held. Fields not set here keep
// ProgressRow's own defaults.
void LocalWorld::store_starting_progress(std::int64_t character_id, const std::string& profession) {
    // Its own row from the first moment: the profession's attributes, the starter skills, whole at level 1.
    if (!_sim) return;  // before the world runs there are no rules: the world's defaults apply at entry
    const GameRules& rules = _sim->rules();
    const ProfessionRules& base = rules.profession(profession);
    // Full health and mana are derived from the base attributes at level 1, not stored as fixed
    // numbers, so they follow the rules in force.
    const DerivedStats d = derive_stats(base, rules, 1, base.attributes);
    ProgressRow row;
    row.character_id = character_id;
    row.hp = d.max_hp;
    row.mana = d.max_mana;
    row.attributes_json = attributes_value(base.attributes).dump();
    row.skills_json = val::get_object(_content, "starter_skills").dump();
    (void)_db.save_batch({row}, {});
}

// The result of add_job_experience is passed on as the levels gained, for which
// grant_profession_points adds points; a result of 0 adds none. The reward message goes out either
// way.
void LocalWorld::reward_job_experience(GameSession& session, std::int64_t gained, Messages& messages) {
    if (!_sim || gained <= 0) return;
    grant_profession_points(session.selected, sim_of(session.selected).add_job_experience(session.selected, gained));
    messages.emplace_back("exp_reward", Value{{"base_exp", 0}, {"job_exp", gained}});
}

// Copies what the tick changed into plain rows, so that write_saves can work without the world's
// state. It reads the simulation and clears the dirty marks, so it belongs under the lock.
LocalWorld::Saves LocalWorld::collect_saves(const std::vector<WorldSim::PlayerChange>& changes) {
    Saves saves;
    std::set<std::int64_t> progressed;
    for (const WorldSim::PlayerChange& c : changes) {
        const std::optional<WorldSim::PlayerState> s = sim_of(c.id).player_state(c.id);
        // A character that left the world within the tick has no state to read, so its change is
        // skipped.
        if (!s) continue;
        // A cell of a run's instance is no place to come back to: the store keeps the town's.
        if (c.position && !_run_of.contains(c.id) && !_hosted_of.contains(c.id)) saves.positions.push_back({c.id, s->cell.x, s->cell.y, s->cell.z});
        if (c.stats) progressed.insert(c.id);
    }
    // Merging into the set gives one row per character, even when both its statistics and its bar
    // changed.
    progressed.insert(_hotbar_dirty.begin(), _hotbar_dirty.end());
    _hotbar_dirty.clear();
    for (const std::int64_t id : progressed)
        if (const std::optional<WorldSim::PlayerState> s = sim_of(id).player_state(id)) saves.progress.push_back(progress_row(id, *s));
    // The cell's whole present contents are saved, not the single change, so several changes to
    // one pile in a tick need one entry.
    for (const auto& [x, y, z] : _piles_dirty) saves.piles.push_back({x, y, z, _sim->objects_at({x, y, z})});
    _piles_dirty.clear();
    return saves;
}

// Works from the collected rows alone, so the slow writes need not hold up the simulation. Piles
// are written apart from the characters' batch, and a failure of one does not stop the other.
void LocalWorld::write_saves(const Saves& saves) {
    if (!saves.piles.empty() && !_db.set_map_piles(_options.map, saves.piles)) note("store_piles_failed");
    if (saves.progress.empty() && saves.positions.empty()) return;
    if (!_db.save_batch(saves.progress, saves.positions)) note("store_batch_failed");
    // Counts batches attempted, failed ones included; a tick that saved nothing but piles has
    // returned above and is not counted.
    _store_writes += 1;
}

}  // namespace lw
