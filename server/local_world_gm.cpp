// The staff service: every `gm_command` is checked against the sender's account right
// (accounts.is_gm) before anything is read from it; a sender without the right is refused
// and nothing changes. The commands set the world's clock and god mode, list maps, items
// and monster kinds, read and write a character's statistics (online or stored), grant
// items (stored for an offline character), summon monsters, move the staff member or
// another player, and ban, mute, kick and lift those measures with a written reason.

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "server/game/experience_rules.h"
#include "server/game/moderation_rules.h"
#include "server/local_world.h"
#include "server/wire/server_wire.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

// The one map id that list_maps reports. staff_move falls back to it when the request names no map
// and also lets 0 through; other ids are refused there.
constexpr std::int64_t MAP_ID = 1;
// Ends the folder walk in staff_item_ids before the sort, so beyond 2000 ids the list holds those
// the folder yielded first, not the first in alphabetical order.
constexpr std::size_t MAX_LISTED_ITEMS = 2000;
constexpr std::size_t MAX_HISTORY = 50;
constexpr std::size_t MAX_LISTED_MEASURES = 200;
// Counted in bytes after trimming, not in characters: 32 letters of two bytes each already fill
// it.
constexpr std::size_t MAX_QUERY_BYTES = 64;
constexpr auto error = &LobbyRules::error;

// The statistics staff may set, with their bounds.
struct StatBound {
    // The same text is the key in the request and in the map of accepted values, so a statistic
    // missing from this table is never read, even if ATTRIBUTES names it. The lower bound is 0 for
    // every entry.
    const char* key;
    std::int64_t max;
};
constexpr StatBound STAT_BOUNDS[] = {
    {"level", 1000},           {"experience", 2147483647}, {"current_hp", 10000000}, {"max_hp", 10000000},
    {"current_mana", 10000000}, {"max_mana", 10000000},    {"strength", 100000},     {"agility", 100000},
    {"vitality", 100000},      {"intelligence", 100000},   {"dexterity", 100000},    {"luck", 100000},
    {"job_level", 1000},
};
// These names are always present in a statistics reply, and only these are passed on as attributes
// by set_player_stats. Each also needs an entry in STAT_BOUNDS.
constexpr const char* ATTRIBUTES[] = {"strength", "agility", "vitality", "intelligence", "dexterity", "luck"};

// Wall clock time, because the expiry of a measure is stored as an absolute time and must still
// make sense after a restart. A steady clock would not give that.
std::int64_t unix_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The body shared by the gm_..._result replies. General failures go out as an "error" message
// built with error() instead.
Value refusal(const char* reason) { return {{"ok", false}, {"reason", reason}}; }

// Accepts 1 to 64 letters, digits or underscores. Besides filtering content ids it decides whether
// a command name sent by a client is written to the log, which keeps spaces and line breaks out of
// it. The cast matters: isalnum is undefined for a negative char.
bool plain_id(const std::string& text) {
    return !text.empty() && text.size() <= 64 &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Null stands for "no such measure in force"; the status reply tests for it and leaves the key
// out.
Value measure_record(const std::optional<ModerationRow>& row) {
    if (!row) return nullptr;
    return {{"expires_at", row->expires_ms}, {"reason", row->reason}};
}

}  // namespace

// staff_answer reads the right again at each command, so a grant counts from the account's next
// command, without a new sign-in.
bool LocalWorld::grant_gm(const std::string& username) { return _db.set_gm(username, true); }

bool LocalWorld::is_muted(std::int64_t account_id) {
    return _db.active_measure(account_id, "mute", unix_ms()).has_value();
}

// Null lets the sign-in go on; otherwise the result is the complete error body. An expires_at of 0
// comes from a ban stored with a length of 0, see moderation_answer.
Value LocalWorld::sign_in_ban(std::int64_t account_id) {
    const std::optional<ModerationRow> ban = _db.active_measure(account_id, "ban", unix_ms());
    if (!ban) return nullptr;
    return {{"error", "account_banned"}, {"status", 403}, {"reason", ban->reason}, {"expires_at", ban->expires_ms}};
}

// Builds one set of fields from either of two sources: the live state if the character's
// simulation holds it, else the stored record with its maxima derived again. Both branches must
// fill all the locals, so that the reply has the same shape online and offline.
Value LocalWorld::staff_stats(const CharacterRow& row) {
    const GameRules& rules = _sim->rules();
    Value stats = {{"id", row.id}, {"name", row.name}};
    // Text that does not parse to an object leaves the "outfit" key out of the reply.
    const Value outfit = val::parse(row.outfit_json);
    if (outfit.is_object())
        stats["outfit"] = {{"id", val::get_string(outfit, "outfit_id")}, {"head", val::get_string(outfit, "head")},
                           {"body", val::get_string(outfit, "body")},   {"legs", val::get_string(outfit, "legs")},
                           {"feet", val::get_string(outfit, "feet")}};
    std::int64_t level = row.level, experience = 0, hp = 0, mana = 0, job_level = 1;
    std::vector<std::pair<std::string, std::int64_t>> attributes;
    DerivedStats derived;
    if (const std::optional<WorldSim::PlayerState> s = sim_of(row.id).player_state(row.id)) {
        level = s->progress.level;
        experience = s->progress.experience;
        hp = s->hp;
        mana = s->mana;
        job_level = s->progress.job_level;
        attributes = s->attributes;
        derived = s->derived;
    } else {
        const WorldSim::PlayerInfo info = player_info(row, _spawn);
        const ProfessionRules& profession = rules.profession(info.profession);
        // A record without attributes counts as having those of its profession. This has to be
        // settled before derive_stats, which computes the maxima from them.
        attributes = info.attributes.empty() ? profession.attributes : info.attributes;
        level = info.progress.level;
        experience = info.progress.experience;
        job_level = info.progress.job_level;
        derived = derive_stats(profession, rules, level, attributes);
        // A negative stored value means "full" and becomes the derived maximum, while 0 is kept as
        // 0. With a maximum of 500, -1 reads as 500 and 120 stays 120.
        hp = info.hp < 0 ? derived.max_hp : info.hp;
        mana = info.mana < 0 ? derived.max_mana : info.mana;
    }
    stats["level"] = level;
    stats["experience"] = experience;
    stats["current_hp"] = hp;
    stats["max_hp"] = derived.max_hp;
    stats["current_mana"] = mana;
    stats["max_mana"] = derived.max_mana;
    stats["job_level"] = job_level;
    // Zeros go in first so that an attribute the character lacks still appears; the next loop
    // overwrites those it has and adds any stored under another name.
    for (const char* name : ATTRIBUTES) stats[name] = 0;
    for (const auto& [name, points] : attributes) stats[name] = points;
    return stats;
}

// Used for reading and after a change alike. Whether the character is online is asked of the
// simulation, not of the sessions.
LocalWorld::Messages LocalWorld::player_stats_reply(const CharacterRow& row) {
    const Value stats = staff_stats(row);
    // Worked out from the level alone: level 1 gives 222, level 50 gives 320.
    const double speed = 220.0 + 2.0 * static_cast<double>(val::get_int(stats, "level", 1));
    return {{"gm_player_stats", {{"stats", stats}, {"speed", speed}, {"is_online", sim_of(row.id).player_state(row.id).has_value()}}}};
}

// An empty optional means the message is not a staff command and is left to the caller. Once the
// name is gm_command there is always an answer, if only NOT_SUPPORTED. The returned messages are
// for the sender; other sessions are written to directly with send_game.
std::optional<LocalWorld::Messages> LocalWorld::staff_answer(GameSession& session, const std::string& name,
                                                             const Value& data) {
    if (name != "gm_command") return std::nullopt;
    const std::string command = val::get_string(data, "command");
    // The right is read from the store at every command: a right taken away counts at once.
    if (session.account_id == 0 || !_db.is_gm(session.account_id)) {
        // Refused attempts are logged too, with "?" in place of a name that is not a plain id.
        note("gm_command_refused account=" + std::to_string(session.account_id) + " command=" +
             (plain_id(command) ? command : std::string("?")));
        // Event and watch commands are refused in a message type of their own, the rest with the
        // general error. The prefix tested here is "event", wider than the "event_" that leads to
        // event_answer below.
        if (command.rfind("event", 0) == 0)
            return Messages{{"gm_event_result", {{"ok", false}, {"action", plain_id(command) ? EventRunner::action_of(command) : ""}, {"reason", "forbidden"}}}};
        if (is_watch_command(command))
            return Messages{{"gm_spectate", {{"active", false}, {"reason", "forbidden"}}}};
        return Messages{{"error", error("FORBIDDEN", "staff only")}};
    }
    note("gm_command account=" + std::to_string(session.account_id) + " command=" + (plain_id(command) ? command : "?"));
    // Read once in seconds, so that the change to the clock and the update sent out afterwards
    // refer to the same moment. Measures use unix_ms instead.
    const std::int64_t now_s = static_cast<std::int64_t>(std::time(nullptr));
    // Call this after the clock has been changed. The other sessions in the world are sent the
    // update here; the sender is skipped because it receives the same update as its answer, even
    // when it is not in the world.
    const auto clock_to_all = [&] {
        const Value update = _clock.update(now_s);
        for (auto& [id, other] : _game)
            if (other.in_world && other.id != session.id) send_game(other, {{"world_clock_update", update}});
        return Messages{{"world_clock_update", update}};
    };
    if (command == "set_godmode") {
        if (!session.in_world) return Messages{{"gm_godmode", {{"enabled", false}}}};
        sim_of(session.selected).set_godmode(session.selected, val::get_bool(data, "enabled"));
        // The answer reads the mode back from the simulation, so it shows what is in effect and
        // not merely what was asked.
        return Messages{{"gm_godmode", {{"enabled", sim_of(session.selected).godmode(session.selected)}}}};
    }
    if (command == "set_time") {
        // A missing hour becomes -1, which lies outside the range and is refused like any other
        // bad hour.
        if (!_clock.set_hour(val::get_float(data, "hour", -1.0), now_s)) return Messages{{"error", error("INVALID_REQUEST", "an hour is 0 to below 24")}};
        return clock_to_all();
    }
    if (command == "set_paused") {
        _clock.set_paused(val::get_bool(data, "paused"), now_s);
        return clock_to_all();
    }
    if (command == "set_day_duration") {
        // NaN and infinity are turned away before rounding, since llround has no defined result
        // for them, and the clamp keeps the number well inside 64 bits. So 90.4 becomes 90, while
        // a missing value becomes 0 and is refused as too short.
        const double seconds = val::get_float(data, "day_duration_seconds", 0.0);
        if (!std::isfinite(seconds) || !_clock.set_day_seconds(static_cast<std::int64_t>(std::llround(std::clamp(seconds, 0.0, 1e9))), now_s))
            return Messages{{"error", error("INVALID_REQUEST", "a day lasts 60 s to 7 days")}};
        return clock_to_all();
    }
    if (command == "reset_time") {
        _clock.reset(now_s);
        return clock_to_all();
    }
    if (command == "list_maps") return Messages{{"gm_map_list", {{"maps", Value::array({Value{{"id", MAP_ID}, {"name", _map.name()}}})}}}};
    if (command == "list_items") return Messages{{"gm_item_list", {{"ids", staff_item_ids()}}}};
    if (command == "list_monsters") {
        Value ids = Value::array();
        // The id is "kind", or "monster_id" where that is absent. summon_monster and
        // staff_monster_kinds use the same fallback; if one differed, a listed id could not be
        // summoned.
        for (const Value* kind : staff_monster_kinds()) ids.push_back(val::get_string(*kind, "kind", val::get_string(*kind, "monster_id")));
        return Messages{{"gm_monster_list", {{"ids", ids}}}};
    }
    if (command == "get_player_stats") {
        const std::optional<CharacterRow> row = _db.character(val::get_int(data, "player_id"));
        if (!row) return Messages{{"error", error("NOT_FOUND", "no such character")}};
        return player_stats_reply(*row);
    }
    if (command == "set_player_stats") return set_player_stats(data);
    if (command == "give_item") return give_item(data);
    if (command == "summon_monster") {
        const std::string wanted = val::get_string(data, "monster_id");
        // Points into the world's content, not into the list returned below, so it stays usable
        // after that temporary list is gone.
        const Value* kind = nullptr;
        for (const Value* k : staff_monster_kinds())
            if (val::get_string(*k, "kind", val::get_string(*k, "monster_id")) == wanted) kind = k;
        if (!kind) return Messages{{"gm_summon_result", refusal("unknown_monster")}};
        // Not being in the world and having no cell in the simulation both end as "no_character".
        const std::optional<Cell> at = session.in_world ? sim_of(session.selected).player_cell(session.selected) : std::nullopt;
        if (!at) return Messages{{"gm_summon_result", refusal("no_character")}};
        if (!sim_of(session.selected).summon_monster(*kind, *at)) return Messages{{"gm_summon_result", refusal("no_free_tile")}};
        return Messages{{"gm_summon_result", {{"ok", true}, {"monster_id", wanted}}}};
    }
    if (command == "teleport" || command == "goto_next" || command == "goto") return staff_move(session, command, data);
    // Tested after the named commands above, so a new command starting with "event_" goes to
    // event_answer unless it is matched earlier.
    if (command.rfind("event_", 0) == 0) return event_answer(session, command, data);
    if (command == "summon_player") return summon_player(session, data);
    if (command == "moderation_status" || command == "moderation_list" || ModerationRules::is_measure(command))
        return moderation_answer(session, command, data);
    // Asked last. An empty optional means it is not a watch command either, and the command is
    // reported as unsupported.
    if (std::optional<Messages> watched = watch_answer(session, command, data)) return *watched;
    return Messages{{"error", error("NOT_SUPPORTED", "no such staff command")}};
}

// The ids are the file names without their extension; the files are not opened. Passing an error
// code makes a missing folder give an empty list where the other form would throw.
Value LocalWorld::staff_item_ids() {
    std::vector<std::string> ids;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(_options.data_root / "data" / "items", ec)) {
        // The cap counts ids accepted so far, not files seen.
        if (ids.size() >= MAX_LISTED_ITEMS) break;
        if (entry.path().extension() != ".json") continue;
        const std::string id = entry.path().stem().string();
        // "sword.json" gives "sword", but "sword.v2.json" gives "sword.v2", whose dot fails the
        // check, so it is not listed.
        if (plain_id(id)) ids.push_back(id);
    }
    // The order of a directory walk is unspecified; sorting gives staff the same list each time.
    std::sort(ids.begin(), ids.end());
    Value out = Value::array();
    for (const std::string& id : ids) out.push_back(id);
    return out;
}

// Returns pointers to entries of _content, not copies, so they must not be kept across a change of
// the content. Each id occurs once.
std::vector<const Value*> LocalWorld::staff_monster_kinds() const {
    std::vector<const Value*> kinds;
    const auto add = [&](const Value& entry) {
        const std::string id = val::get_string(entry, "kind", val::get_string(entry, "monster_id"));
        if (!plain_id(id)) return;
        // The first entry with an id wins. As "monsters" is walked before "monster_areas", a
        // definition there takes precedence over one placed in an area.
        for (const Value* k : kinds)
            if (val::get_string(*k, "kind", val::get_string(*k, "monster_id")) == id) return;
        kinds.push_back(&entry);
    };
    for (const Value& entry : val::get_array(_content, "monsters")) add(entry);
    for (const auto& [map, areas] : val::get_object(_content, "monster_areas").items())
        if (areas.is_array())
            for (const Value& entry : areas) add(entry);
    return kinds;
}

// Works in two stages: the whole request is checked first, then applied either to the running
// simulation or, if that does not hold the character, to the stored progress row.
LocalWorld::Messages LocalWorld::set_player_stats(const Value& data) {
    const std::optional<CharacterRow> row = _db.character(val::get_int(data, "player_id"));
    if (!row) return {{"error", error("NOT_FOUND", "no such character")}};
    const Value& sent = val::get_object(data, "stats");
    // Only what was sent changes; every value sent must be a whole number within its bounds.
    std::map<std::string, std::int64_t> values;
    // The first bad value returns before anything has been applied, so level 5 sent together with
    // luck 200000 changes neither. A key that is absent or null is skipped.
    for (const auto& [key, max] : STAT_BOUNDS) {
        const Value& v = val::get(sent, key);
        if (v.is_null()) continue;
        if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > max)
            return {{"error", error("INVALID_REQUEST", std::string(key) + " is out of bounds")}};
        values[key] = v.get<std::int64_t>();
    }
    // Also reached when the request holds only keys that are not in the table.
    if (values.empty()) return {{"error", error("INVALID_REQUEST", "no statistics")}};
    // Keeps "not sent" apart from a sent 0, which is a real value for most statistics.
    const auto take = [&](const char* key) -> std::optional<std::int64_t> {
        const auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional<std::int64_t>(it->second);
    };
    // Filled by position, so the order must match the members of StaffStats. The attributes start
    // empty and are added by the loop below.
    WorldSim::StaffStats stats{take("level"), take("experience"), take("current_hp"), take("current_mana"), take("job_level"), {}};
    for (const char* name : ATTRIBUTES)
        if (const auto v = take(name)) stats.attributes.emplace_back(name, *v);
    // The maxima of health and mana follow from level and attributes here: they are checked, not stored.
    if (sim_of(row->id).set_staff_stats(row->id, stats)) {
        // The change is already live at this point; this only tells the player's own client, if it
        // has a session in the world.
        if (GameSession* target = in_world_session(row->id)) send_game(*target, {{"player_stats_update", own_stats(row->id)}});
    } else {
        // Offline: the stored record, changed where a value was sent.
        WorldSim::PlayerInfo info = player_info(*row, _spawn);
        const ProfessionRules& profession = _sim->rules().profession(info.profession);
        // The attributes are written back as a whole. Without this step, setting only strength on
        // a record that has none would store strength alone and lose the profession's other
        // values.
        if (info.attributes.empty()) info.attributes = profession.attributes;
        const std::optional<ProgressRow> stored = _db.progress(row->id);
        // A character without a progress row starts from a default one, which knows neither its
        // owner nor its level; both are filled in from the character row.
        ProgressRow out = stored.value_or(ProgressRow{});
        out.character_id = row->id;
        if (!stored) out.level = row->level;
        for (const auto& [name, value] : stats.attributes) {
            auto it = std::find_if(info.attributes.begin(), info.attributes.end(), [&](const auto& a) { return a.first == name; });
            if (it != info.attributes.end()) it->second = value;
            else info.attributes.emplace_back(name, value);
        }
        Value attributes = Value::object();
        for (const auto& [name, value] : info.attributes) attributes[name] = value;
        out.attributes_json = attributes.dump();
        // The bounds accept 0, but a stored level is at least 1, so a sent 0 becomes 1. The job
        // level is treated alike.
        if (stats.level) out.level = std::max<std::int64_t>(1, *stats.level);
        if (stats.experience) out.experience = *stats.experience;
        if (stats.job_level) out.job_level = std::max<std::int64_t>(1, *stats.job_level);
        // Must follow the merge of level and attributes: the maxima used below have to belong to
        // the new values, not the old ones.
        const DerivedStats d = derive_stats(profession, _sim->rules(), out.level, info.attributes);
        // A new row begins with full health and mana; values that were sent replace them just
        // after.
        if (!stored) {
            out.hp = d.max_hp;
            out.mana = d.max_mana;
        }
        if (stats.hp) out.hp = *stats.hp;
        if (stats.mana) out.mana = *stats.mana;
        // Health is kept at 1 or more, mana may be 0. With a maximum of 500, a sent 9000 is stored
        // as 500 and a sent 0 as 1. The clamp also lowers an unchanged value when the new maximum
        // is smaller.
        out.hp = std::clamp<std::int64_t>(out.hp, 1, d.max_hp);
        out.mana = std::clamp<std::int64_t>(out.mana, 0, d.max_mana);
        // A row without skills receives the starter set from the content, so that no empty text is
        // stored.
        if (out.skills_json.empty()) out.skills_json = val::get_object(_content, "starter_skills").dump();
        if (!_db.save_batch({out}, {})) return {{"error", error("STORE_FAILED", "the store refused the change")}};
    }
    note("gm_set_player_stats id=" + std::to_string(row->id));
    // The row in hand was read before the change, so it is read again for the reply; the old one
    // serves only if that read finds nothing.
    const std::optional<CharacterRow> fresh = _db.character(row->id);
    return player_stats_reply(fresh.value_or(*row));
}

// Item, amount and character are checked in that order before the backpack is touched, and the
// first failure gives the reason.
LocalWorld::Messages LocalWorld::give_item(const Value& data) {
    const std::int64_t requested = val::get_int(data, "amount", 0);
    const std::string def = val::get_string(data, "item_def_id");
    const ItemFacts facts = item_facts(def);
    // An empty type marks a definition that was not found.
    if (facts.type.empty()) return {{"gm_give_item_result", refusal("unknown_item")}};
    // A grant fills exactly one slot, so it cannot exceed one stack: with a max_stack of 20, 20
    // passes and 21 is refused. A missing amount counts as 0 and is refused.
    if (requested < 1 || requested > facts.max_stack) return {{"gm_give_item_result", refusal("invalid_amount")}};
    const std::optional<CharacterRow> row = _db.character(val::get_int(data, "player_id"));
    if (!row) return {{"gm_give_item_result", refusal("not_found")}};
    // The character's backpack, read from the store when it is offline; kept either way.
    Backpack& pack = backpack_of(row->id);
    // The grant always takes a free slot; stacks of the same item already in the pack are not
    // topped up.
    const std::optional<int> slot = pack.first_free();
    if (!slot) return {{"gm_give_item_result", refusal("inventory_full")}};
    BackpackItem item;
    item.iid = new_iid();
    item.def = def;
    item.count = requested;
    if (!pack.put(*slot, item)) return {{"gm_give_item_result", refusal("inventory_full")}};
    // Saved before the client is told, and only the slot that changed is sent.
    save_backpack(row->id);
    push_inventory_update(row->id, {*slot});
    note("gm_give_item id=" + std::to_string(row->id) + " def=" + def + " count=" + std::to_string(requested));
    return {{"gm_give_item_result", {{"ok", true}, {"amount", requested}, {"requested", requested}}}};
}

// The three commands differ only in how they find the destination; they share the checks before it
// and the teleport after it.
LocalWorld::Messages LocalWorld::staff_move(GameSession& session, const std::string& command, const Value& data) {
    const auto refuse = [](const char* reason) { return Messages{{"gm_teleport_result", refusal(reason)}}; };
    if (!session.in_world) return refuse("no_character");
    // With runs turned away here, the rest of the function works on _sim directly instead of
    // asking sim_of.
    if (_run_of.contains(session.selected)) return refuse("dungeon_map");  // a run's instance is left through its exit
    const std::int64_t map_id = val::get_int(data, "map_id", MAP_ID);
    if (map_id != MAP_ID && map_id != 0) return refuse(command == "teleport" ? "invalid_map" : "cross_map_search");
    // Stays null for a plain teleport, and the reply then has no "target".
    Value target = nullptr;
    Cell to;
    if (command == "teleport") {
        // Clamped as a 64-bit number before it is narrowed: an x of 5000000000 becomes 1000000
        // instead of wrapping to an unrelated coordinate.
        const auto coordinate = [&](const char* key, std::int64_t lo, std::int64_t hi) {
            return static_cast<std::int32_t>(std::clamp<std::int64_t>(val::get_int(data, key), lo, hi));
        };
        const Cell wanted{coordinate("x", -1'000'000, 1'000'000), coordinate("y", -1'000'000, 1'000'000), coordinate("z", -64, 64)};
        // The cell reached may differ from the one asked for, if that one cannot be walked on.
        const std::optional<Cell> cell = _map.nearest_walkable(wanted, 4);
        if (!cell) return refuse("invalid_map");
        to = *cell;
    } else {
        std::optional<WorldSim::Named> found;
        if (command == "goto_next") {
            found = _sim->next_player(session.last_goto, session.selected);
            if (!found) return refuse("no_players");
            // Remembered in the session as the place to go on from, so repeated goto_next commands
            // step through the players.
            session.last_goto = found->id;
        } else {
            const std::string query = ModerationRules::trimmed(val::get_string(data, "query"));
            // Checked after trimming, so a query of spaces alone counts as empty.
            if (query.empty() || query.size() > MAX_QUERY_BYTES) return refuse("invalid_query");
            found = _sim->find_named(query, session.selected);
            if (!found) return refuse("not_found");
        }
        // With no free cell beside the player, the staff member lands on the player's own cell
        // rather than being refused.
        to = _sim->free_cell_beside(found->cell).value_or(found->cell);
        target = {{"name", found->name}, {"id", found->id}};
    }
    _sim->teleport_player(session.selected, to);
    note("gm_teleport id=" + std::to_string(session.selected) + " to=" + std::to_string(to.x) + "," + std::to_string(to.y));
    Value reply = {{"ok", true}};
    if (!target.is_null()) reply["target"] = target;
    return {{"gm_teleport_result", reply}};
}

// Moves another player to the staff member, the reverse of goto. The checks run in a fixed order
// and the first that fails gives the reason, so a dead player in combat is reported as dead.
LocalWorld::Messages LocalWorld::summon_player(GameSession& session, const Value& data) {
    const auto refuse = [](const char* reason) { return Messages{{"gm_summon_player_result", refusal(reason)}}; };
    if (!session.in_world) return refuse("no_character");
    const std::int64_t id = val::get_int(data, "player_id");
    if (id == session.selected) return refuse("self");
    const std::optional<CharacterRow> row = _db.character(id);
    if (!row) return refuse("not_found");
    // Only _sim is asked, so a character it does not hold is answered as "offline".
    const std::optional<WorldSim::PlayerState> state = _sim->player_state(id);
    if (!state) return refuse("offline");
    if (state->dead) return refuse("target_dead");
    if (state->in_combat) return refuse("target_in_combat");
    const std::optional<Cell> own = _sim->player_cell(session.selected);
    if (!own) return refuse("no_character");
    // Falls back to the staff member's own cell when none beside it is free.
    _sim->teleport_player(id, _sim->free_cell_beside(*own).value_or(*own));
    note("gm_summon_player id=" + std::to_string(id));
    return {{"gm_summon_player_result", {{"ok", true}, {"name", row->name}}}};
}

// Handles the list, the status of one player and the measures themselves. The request names a
// character, but measures are looked up and applied by account, so they reach all characters of
// that account.
LocalWorld::Messages LocalWorld::moderation_answer(GameSession& session, const std::string& command, const Value& data) {
    const std::int64_t now = unix_ms();
    if (command == "moderation_list") {
        Value entries = Value::array();
        for (const ModerationRow& row : _db.measures_in_force(now, MAX_LISTED_MEASURES))
            entries.push_back({{"player_id", row.character_id}, {"player_name", row.character_name}, {"kind", row.kind},
                               {"expires_at", row.expires_ms}, {"reason", row.reason}, {"actor_name", row.actor_name}});
        return {{"gm_moderation_list", {{"entries", entries}}}};
    }
    const std::int64_t player_id = val::get_int(data, "player_id");
    // A missing target is not refused yet: the status branch answers for itself, and for a measure
    // the fact is passed to ModerationRules.
    const std::optional<CharacterRow> target = player_id > 0 ? _db.character(player_id) : std::nullopt;
    if (command == "moderation_status") {
        if (!target) return {{"gm_moderation_result", refusal("not_found")}};
        Value history = Value::array();
        // Read by account, so the history can include entries made against another of its
        // characters.
        for (const ModerationRow& row : _db.measures_of(target->account_id, MAX_HISTORY))
            history.push_back({{"at", row.at_ms}, {"action", row.kind}, {"actor_name", row.actor_name}, {"reason", row.reason}});
        Value status = {{"player_id", player_id}, {"history", history}};
        // A measure not in force is left out (the client reads absent as none).
        for (const char* kind : {"ban", "mute"})
            if (const Value record = measure_record(_db.active_measure(target->account_id, kind, now)); !record.is_null())
                status[kind] = record;
        return {{"gm_moderation_status", status}};
    }
    ModerationRules::Request request;
    request.measure = command;
    request.reason = val::get_string(data, "reason");
    request.duration = val::get_string(data, "duration");
    request.target_exists = target.has_value();
    // Accounts are compared, not characters, so another character of the sender's own account
    // still counts as the sender. The leading test keeps an empty target from being dereferenced.
    request.target_is_sender = target && target->account_id == session.account_id;
    request.target_is_staff = target && _db.is_gm(target->account_id);
    // An empty text means allowed. Everything below dereferences the target without a test of its
    // own, so the rules must refuse a request whose target does not exist.
    if (const std::string refused = ModerationRules::refusal(request); !refused.empty())
        return {{"gm_moderation_result", {{"ok", false}, {"reason", refused}}}};
    const std::string reason = ModerationRules::trimmed(request.reason);
    if (command == "unban" || command == "unmute") {
        // Lifting comes first: if nothing was in force, the command is refused and leaves no
        // entry. Otherwise the lift is recorded below like any other measure and shows up in the
        // history.
        if (_db.lift_measures(target->account_id, command == "unban" ? "ban" : "mute") == 0)
            return {{"gm_moderation_result", refusal("invalid_target")}};
    }
    ModerationRow row;
    row.account_id = target->account_id;
    row.character_id = target->id;
    // Names are copied into the record together with the ids, so an entry can be shown without
    // looking up either character.
    row.character_name = target->name;
    row.kind = command;
    row.reason = reason;
    row.actor_name = character_name(session.selected);
    row.at_ms = now;
    if (ModerationRules::takes_duration(command)) {
        // The dereference relies on the refusal check above having rejected a duration that cannot
        // be read. A length of 0 is stored as expiry 0, not as "now"; otherwise an hour, 3600000
        // ms, given at 1000000 expires at 4600000.
        const std::int64_t length = *ModerationRules::duration_ms(request.duration);
        row.expires_ms = length == 0 ? 0 : now + length;
    }
    // On a failed write the function stops here, so no session is ended for a ban or kick that was
    // not recorded.
    if (!_db.add_measure(row)) return {{"gm_moderation_result", refusal("unavailable")}};
    // A ban or kick ends the account's sessions once this answer is out.
    if (command == "ban" || command == "kick") _staff_ended_accounts.push_back(target->account_id);
    note("gm_moderation " + command + " account=" + std::to_string(target->account_id));
    return {{"gm_moderation_result", {{"ok", true}}}};
}

}  // namespace lw
