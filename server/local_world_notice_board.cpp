// Notice boards in the local world. Using a board of server/data's "notice_boards" (its
// action on its cell, from at most its reach) answers `notice_board`: every quest of the
// catalog with whether the character may take it now, and every dungeon with the
// character's entries, whether it may be chosen here, the NPC that serves it and the party
// members whose level keeps them out. A quest taken at the board is put under way and
// stored; a dungeon entered from it takes the keeper's road (dungeon_entry). Each request
// names the board again and is checked against it. The caller holds the world's lock.

#include <algorithm>
#include <ctime>

#include "server/local_world.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

constexpr std::int64_t DEFAULT_REACH = 2;  // cells between the character and the board, either axis
constexpr std::size_t MAX_ID_BYTES = 64;

std::int32_t coordinate(const Value& data, const char* key, std::int64_t most) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(val::get_int(data, key), -most, most));
}

// The catalog states a quest's level as "level" (or "min_level").
std::int64_t quest_min_level(const Value& quest) {
    return std::max<std::int64_t>(val::get_int(quest, "min_level", 0), val::get_int(quest, "level", 0));
}

using Messages = std::vector<std::pair<std::string, Value>>;

Messages quest_result(const std::string& reason) {
    return {{"notice_board_quest_result", {{"ok", reason.empty()}, {"reason", reason}}}};
}

Messages entry_result(const std::string& reason) {
    return {{"npc_dungeon_result", {{"ok", reason.empty()}, {"reason", reason}, {"player", ""}}}};
}

}  // namespace

std::optional<LocalWorld::Messages> LocalWorld::notice_board_answer(GameSession& session, const std::string& name,
                                                                   const Value& data) {
    const bool accepting = name == "notice_board_quest_accept";
    const bool entering = name == "notice_board_dungeon_enter";
    if (name != "action" && !accepting && !entering) return std::nullopt;
    const Value& rules = val::get_object(_content, "notice_boards");
    const Cell at{coordinate(data, "x", INT32_MAX), coordinate(data, "y", INT32_MAX), coordinate(data, "z", 64)};
    const std::int64_t object_id = val::get_int(rules, "object_id", -1);
    bool known = false;
    for (const Value& board : val::get_array(val::get_object(rules, "boards"), _options.map))
        known = known || (val::get_int(board, "x") == at.x && val::get_int(board, "y") == at.y && val::get_int(board, "z") == at.z);
    if (name == "action" && (val::get_int(data, "action_id") != val::get_int(rules, "action_id", -1) || !known))
        return std::nullopt;  // another object's action
    const std::int64_t self = session.selected;
    if (!session.in_world || self == 0) return Messages{{"error", LobbyRules::error("NOT_IN_WORLD", "enter the world first")}};
    // The board is asked for by the cell and the object it stands for; a character in a run is far from every board.
    const std::optional<Cell> here = _run_of.contains(self) ? std::nullopt : _sim->player_cell(self);
    const std::int64_t reach = std::clamp<std::int64_t>(val::get_int(rules, "reach", DEFAULT_REACH), 1, 8);
    const bool near = here && here->z == at.z && cell_distance(*here, at) <= reach;
    if (!known || (name != "action" && val::get_int(data, "object_id") != object_id)) {
        if (accepting) return quest_result("not_found");
        return entering ? entry_result("unknown_dungeon") : Messages{};
    }
    if (!near) {
        if (accepting) return quest_result("too_far");
        return entering ? entry_result("too_far") : Messages{{"error", LobbyRules::error("OUT_OF_RANGE", "too far from the object")}};
    }
    const std::optional<WorldSim::PlayerState> state = _sim->player_state(self);
    const std::int64_t level = state ? state->progress.level : 1;
    const auto level_of = [this](std::int64_t member) {
        const std::optional<WorldSim::PlayerState> s = sim_of(member).player_state(member);
        return s ? s->progress.level : 1;
    };

    // What the board offers this character now.
    const auto board_body = [&] {
        Value quests = Value::array();
        if (_quest_book)
            for (const Value& quest : _quest_book->catalog()) {
                const std::int64_t id = val::get_int(quest, "id");
                const std::int64_t min_level = quest_min_level(quest);
                quests.push_back({{"id", id},
                                  {"name_key", val::get_string(quest, "name_key")},
                                  {"desc_key", val::get_string(quest, "desc_key")},
                                  {"min_level", min_level},
                                  {"available", level >= min_level && _quest_book->refusal(self, id).empty()}});
            }
        const auto own_party = _party_of.find(self);
        const bool in_party = own_party != _party_of.end() && _parties.contains(own_party->second);
        const bool leader = in_party && _parties.at(own_party->second).leader == self;
        Value dungeons = Value::array();
        if (_dungeons) {
            const std::int64_t day = static_cast<std::int64_t>(std::time(nullptr)) / 86'400;
            for (const DungeonDef& def : _dungeons->all()) {
                const DungeonRecord record = _db.dungeon_record(self, def.id, day);
                Value listing = def.listing(record.used_today, record.clears, record.best_time_ms);
                listing["unlocked"] = level >= def.min_level;
                std::string npc_key;
                for (const Value& npc : val::get_array(_content, "npcs"))
                    if (val::get_string(npc, "npc_id") == def.npc) npc_key = val::get_string(npc, "name_key");
                listing["npc_name_key"] = npc_key;
                Value locked = Value::array();
                for (const std::int64_t member : party_or_self(self))
                    if (member != self && level_of(member) < def.min_level) locked.push_back(character_name(member));
                listing["locked_members"] = locked;
                dungeons.push_back(std::move(listing));
            }
        }
        return Value{{"board", {{"x", at.x}, {"y", at.y}, {"z", at.z}, {"object_id", object_id}}},
                     {"quests", quests},
                     {"dungeons", dungeons},
                     {"in_party", in_party},
                     {"leader", leader}};
    };

    if (accepting) {
        if (!_quest_book) return quest_result("not_found");
        const Value& id = val::get(data, "quest_id");
        const std::int64_t quest_id = id.is_number_integer() ? id.get<std::int64_t>() : 0;
        const auto quest = std::find_if(_quest_book->catalog().begin(), _quest_book->catalog().end(),
                                        [&](const Value& q) { return val::get_int(q, "id") == quest_id; });
        if (quest == _quest_book->catalog().end()) return quest_result("not_found");
        if (level < quest_min_level(*quest)) return quest_result("level");
        if (const std::string refused = _quest_book->refusal(self, quest_id); !refused.empty()) return quest_result(refused);
        const std::optional<Value> taken = _quest_book->take(self, quest_id);
        if (!taken) return quest_result("not_found");
        store_journal(self);
        note("quest_taken id=" + std::to_string(quest_id) + " character=" + std::to_string(self));
        // The board again, so the quest shows as taken.
        return Messages{{"notice_board_quest_result", {{"ok", true}, {"reason", ""}}},
                        {"quest_update", Value{{"quest", *taken}}},
                        {"notice_board", board_body()}};
    }

    if (entering) {
        if (!_dungeons) return entry_result("unknown_dungeon");
        const Value& id = val::get(data, "dungeon_id");
        const std::string dungeon_id = id.is_string() ? id.get<std::string>() : "";
        const DungeonDef* def = dungeon_id.size() > MAX_ID_BYTES ? nullptr : _dungeons->find(dungeon_id);
        if (!def) return entry_result("unknown_dungeon");
        if (in_check(self)) return Messages{{"npc_dungeon_result", {{"ok", false}, {"reason", "member_busy"}, {"player", character_name(self)}}}};
        return dungeon_entry(self, *def);
    }

    note("notice_board_opened character=" + std::to_string(self));
    return Messages{{"notice_board", board_body()}};
}

}  // namespace lw
