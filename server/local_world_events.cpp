// Wave events in the local world: staff start one with a plan (checked again here, whatever
// the window checked), move it on or stop it; the runner spawns its monsters in the world and
// tells every session of the starter's channel, and a session that enters while it runs hears
// its state at the next tick. Every answer is `gm_event_result` with the command's action.

#include "server/local_world.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

constexpr std::int64_t MAP_ID = 1;  // the one map of the local world

}  // namespace

std::optional<std::int64_t> LocalWorld::EventWorld::spawn(const std::string& monster_id, Cell at) {
    for (const Value* kind : _world.staff_monster_kinds())
        if (val::get_string(*kind, "kind", val::get_string(*kind, "monster_id")) == monster_id)
            return _world._sim->place_event_monster(*kind, at);
    return std::nullopt;
}

EventRunner::World::Presence LocalWorld::EventWorld::presence(std::int64_t monster) const {
    switch (_world._sim->monster_presence(monster)) {
        case WorldSim::Presence::ALIVE: return Presence::ALIVE;
        case WorldSim::Presence::DEAD: return Presence::DEAD;
        case WorldSim::Presence::GONE: break;
    }
    return Presence::GONE;
}

void LocalWorld::EventWorld::remove(std::int64_t monster) { _world._sim->remove_monster(monster); }

void LocalWorld::EventWorld::tell(std::int64_t channel, const std::string& message, const Value& body) {
    for (auto& [id, session] : _world._game) {
        if (!session.in_world || session.served_channel != channel) continue;
        _world.send_game(session, {{message, body}});
        _world._event_told.insert(id);
    }
}

LocalWorld::Messages LocalWorld::event_answer(GameSession& session, const std::string& command, const Value& data) {
    const std::string action = EventRunner::action_of(command);
    std::string refused;
    if (command == "event_start") {
        EventRunner::Caller caller;
        caller.in_world = session.in_world && _sim->has_player(session.selected);
        caller.in_dungeon = false;  // the local world has no dungeons
        caller.map_id = MAP_ID;
        EventRunner::Checks checks;
        const std::vector<const Value*> kinds = staff_monster_kinds();
        checks.known_monster = [&kinds](const std::string& id) {
            return std::any_of(kinds.begin(), kinds.end(), [&id](const Value* kind) {
                return val::get_string(*kind, "kind", val::get_string(*kind, "monster_id")) == id;
            });
        };
        checks.on_map = [this](Cell cell) { return _map.has_ground(cell); };
        refused = _events.start(val::get(data, "plan"), caller, checks, session.selected, session.served_channel, sim_now());
    } else if (command == "event_next_wave") {
        refused = _events.next_wave(sim_now());
    } else if (command == "event_stop") {
        refused = _events.stop();
    } else {
        return {{"error", LobbyRules::error("NOT_SUPPORTED", "no such event command")}};
    }
    note("gm_event " + action + (refused.empty() ? std::string(" ok") : " refused=" + refused));
    if (!refused.empty()) return {{"gm_event_result", {{"ok", false}, {"action", action}, {"reason", refused}}}};
    return {{"gm_event_result", {{"ok", true}, {"action", action}}}};
}

void LocalWorld::events_tick(std::int64_t now_ms) {
    _events.tick(now_ms);
    // Sessions that left the world hear the state afresh when they come back.
    std::erase_if(_event_told, [this](std::uint64_t id) {
        const auto it = _game.find(id);
        return it == _game.end() || !it->second.in_world;
    });
    if (!_events.running()) {
        _event_told.clear();
        return;
    }
    const Value state = _events.state(now_ms);
    for (auto& [id, session] : _game) {
        if (!session.in_world || session.served_channel != _events.channel() || _event_told.contains(id)) continue;
        send_game(session, {{"gm_event_state", state}});
        _event_told.insert(id);
    }
}

void LocalWorld::events_left(std::int64_t character_id) { _events.left(character_id); }

}  // namespace lw
