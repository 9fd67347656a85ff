// Staff watching another character: the lists of who can be watched (players and companions
// in the world, the content's NPCs), starting and ending a watch with its refusals, the
// watched one's card every second and its hotbar on request, both only of the watcher's own
// target. While a watch lasts the watcher's world updates are built around the target.
// The staff right is checked before any of this runs (staff_answer).

#include <algorithm>

#include "server/local_world.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

constexpr std::int64_t CARD_EVERY_MS = 1000;
// At most this many rows in one list, and this many staff watching one character.
constexpr std::size_t MAX_LISTED = 200;
constexpr std::size_t MAX_WATCHERS = 8;
constexpr std::size_t MAX_NPC_KEY_BYTES = 64;

Value refused(const char* reason) { return {{"active", false}, {"reason", reason}}; }

}  // namespace

bool LocalWorld::is_watch_command(const std::string& command) {
    return command.rfind("spectate", 0) == 0 || command == "list_online" || command == "list_npcs";
}

Value LocalWorld::hotbar_of(std::int64_t character_id) {
    Value bar = Value::array();
    const auto held = _hotbars.find(character_id);
    Value source = held != _hotbars.end() ? held->second : Value();
    if (!source.is_array())
        if (const std::optional<ProgressRow> progress = _db.progress(character_id)) source = val::parse(progress->hotbar_json);
    if (!source.is_array()) source = val::get_array(_content, "starter_hotbar");
    for (const Value& slot : source)
        if (bar.size() < 13) bar.push_back(slot.is_string() ? slot.get<std::string>() : std::string("empty"));
    return bar;
}

Value LocalWorld::watch_card(const GameSession& watcher) {
    if (watcher.watch.player == 0) return {{"id", watcher.watch.npc_id}, {"npc", true}, {"name", watcher.watch.npc}};
    const std::int64_t id = watcher.watch.player;
    const std::optional<WorldSim::PlayerState> s = _sim->player_state(id);
    if (!s) return nullptr;
    const GameRules& rules = _sim->rules();
    const std::int64_t floor = rules.experience_for(s->progress.level);
    const std::int64_t span =
        s->progress.level >= rules.max_level() ? 1 : rules.experience_for(s->progress.level + 1) - floor;
    return {{"id", id},
            {"npc", false},
            {"name", character_name(id)},
            {"level", s->progress.level},
            {"profession", s->profession},
            {"is_dead", s->dead},
            {"hp", s->hp},
            {"max_hp", s->derived.max_hp},
            {"mana", s->mana},
            {"max_mana", s->derived.max_mana},
            {"experience", s->progress.experience - floor},
            {"exp_to_next", span},
            {"gold", gold_of(id)}};
}

std::optional<LocalWorld::Messages> LocalWorld::watch_answer(GameSession& session, const std::string& command,
                                                                const Value& data) {
    if (command == "list_online") {
        Value rows = Value::array();
        const auto add = [&](std::int64_t id, std::int64_t channel) {
            const std::optional<WorldSim::PlayerState> s = _sim->player_state(id);
            if (!s || rows.size() >= MAX_LISTED) return;
            rows.push_back({{"id", id},           {"name", character_name(id)}, {"level", s->progress.level},
                            {"profession", s->profession}, {"channel_id", channel}, {"map_name", _map.name()},
                            {"in_combat", s->in_combat}, {"in_dungeon", false}, {"is_dead", s->dead},
                            {"ghost", false}});
        };
        for (const auto& [sid, other] : _game)
            if (other.in_world) add(other.selected, other.served_channel);
        for (const std::unique_ptr<Companion>& companion : _companions) add(companion->id(), 1);  // they live on the first
        return Messages{{"gm_online_list", {{"players", rows}}}};
    }
    if (command == "list_npcs") {
        Value rows = Value::array();
        for (const Value& entry : val::get_array(_content, "npcs")) {
            const std::string key = val::get_string(entry, "npc_id");
            const auto found = _sim->npc_of_kind(key);
            if (!found || rows.size() >= MAX_LISTED) continue;
            rows.push_back({{"key", key}, {"name_key", val::get_string(entry, "name_key")}, {"map_name", _map.name()},
                            {"x", found->second.x}, {"y", found->second.y}, {"z", found->second.z}});
        }
        return Messages{{"gm_npc_list", {{"npcs", rows}}}};
    }
    if (command == "spectate_stop") {
        const bool was = session.watch.player != 0 || !session.watch.npc.empty();
        session.watch = {};
        if (session.in_world) _sim->clear_view_focus(session.selected);
        return Messages{{"gm_spectate", {{"active", false}, {"reason", was ? "stopped" : ""}}}};
    }
    if (command == "spectate_hotbar") {
        // Only the caller's own target: a staff member cannot read any bar by naming its id.
        const std::int64_t id = val::get_int(data, "player_id");
        if (id == 0 || id != session.watch.player) return Messages{};
        return Messages{{"gm_spectate_hotbar", {{"player_id", id}, {"hotbar", hotbar_of(id)}}}};
    }
    if (command != "spectate_start") return std::nullopt;
    if (!session.in_world || !_sim->has_player(session.selected)) return Messages{{"gm_spectate", refused("no_character")}};
    const std::string npc = val::get_string(data, "npc");
    GameSession::Watch next;
    std::string name;
    if (!npc.empty()) {
        const auto found = npc.size() <= MAX_NPC_KEY_BYTES ? _sim->npc_of_kind(npc) : std::nullopt;
        const Value* entry = nullptr;
        for (const Value& e : val::get_array(_content, "npcs"))
            if (val::get_string(e, "npc_id") == npc) entry = &e;
        if (!found || !entry) return Messages{{"gm_spectate", refused("unknown_npc")}};
        next.npc = npc;
        next.npc_id = found->first;
        name = val::get_string(*entry, "name_key");
    } else {
        const std::int64_t id = val::get_int(data, "player_id");
        if (id == session.selected) return Messages{{"gm_spectate", refused("self")}};
        // Someone played: a connection's character or a companion (a stall keeper is nobody's).
        const GameSession* target = in_world_session(id);
        if (id <= 0 || !_sim->player_state(id) || (!target && !is_companion(id)))
            return Messages{{"gm_spectate", refused("offline")}};
        const std::int64_t channel = target ? target->served_channel : 1;
        if (channel != session.served_channel) return Messages{{"gm_spectate", refused("other_channel")}};
        std::size_t watchers = 0;
        for (const auto& [sid, other] : _game)
            if (other.id != session.id && other.watch.player == id) ++watchers;
        if (watchers >= MAX_WATCHERS) return Messages{{"gm_spectate", refused("queue_full")}};
        next.player = id;
        name = character_name(id);
    }
    session.watch = next;
    session.watch.card_ms = sim_now();
    _sim->set_view_focus(session.selected, next.player, next.npc_id);
    note("gm_spectate id=" + std::to_string(session.selected) + " target=" +
         (next.player ? std::to_string(next.player) : next.npc));
    Messages out{{"gm_spectate", {{"active", true}, {"player_id", next.player}, {"npc", next.npc}, {"name", name}, {"reason", ""}}}};
    if (Value card = watch_card(session); !card.is_null()) out.emplace_back("gm_spectate_card", std::move(card));
    return out;
}

void LocalWorld::play_watches(std::int64_t now_ms) {
    for (auto& [sid, session] : _game) {
        GameSession::Watch& watch = session.watch;
        if (watch.player == 0 && watch.npc.empty()) continue;
        const bool there = watch.player != 0 ? _sim->player_state(watch.player).has_value()
                                             : _sim->npc_of_kind(watch.npc).has_value();
        if (!session.in_world || !there) {
            watch = {};
            if (session.in_world) {
                _sim->clear_view_focus(session.selected);
                send_game(session, {{"gm_spectate", {{"active", false}, {"reason", "target_lost"}}}});
            }
            continue;
        }
        if (now_ms - watch.card_ms < CARD_EVERY_MS) continue;
        watch.card_ms = now_ms;
        if (Value card = watch_card(session); !card.is_null()) send_game(session, {{"gm_spectate_card", std::move(card)}});
    }
}

bool LocalWorld::companion_leaves(const std::string& name) {
    Saves saves;
    {
        std::lock_guard lock(_mutex);
        const auto it = std::find_if(_companions.begin(), _companions.end(),
                                     [&](const std::unique_ptr<Companion>& c) { return c->profile().name == name; });
        if (it == _companions.end() || !_sim) return false;
        const std::int64_t id = (*it)->id();
        party_member_gone(id);
        saves = leaving(id);
        _companion_ids.erase(id);
        _companions.erase(it);
        note("companion_left name=" + name);
    }
    write_saves(saves);
    return true;
}

}  // namespace lw
