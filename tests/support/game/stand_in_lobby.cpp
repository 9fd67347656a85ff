#include "tests/support/game/stand_in_lobby.h"

#include <memory>

namespace testgame {

using engine::Value;

namespace {

std::int64_t int_of(const Value& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_number() ? it->get<std::int64_t>() : 0;
}

}  // namespace

std::unique_ptr<StandInLobby> StandInLobby::sample() {
    // The lobby holds a mutex, so it cannot be moved; on the heap it also keeps the address that
    // responders capture.
    auto lobby = std::make_unique<StandInLobby>();
    const Value look = {{"outfit_id", "citizen"}, {"body", "#3366cc"}};
    lobby->add_character({{"id", 7}, {"name", "Ann"}, {"level", 12}, {"outfit", look}, {"created_at", 1704153600},
                          {"gold", 150}, {"bank_gold", 900}, {"gender", 1}, {"hp", 80}, {"mana", 40},
                          {"skills", {{"sword", 3}, {"shield", 1}}}});
    lobby->add_character({{"id", 8}, {"name", "Bo Lind"}, {"level", 30}, {"outfit", look}, {"created_at", 1706918400},
                          {"gold", 5}, {"move_duration_ms", 320}});
    lobby->add_character({{"id", 9}, {"name", "Cy"}, {"level", 3}, {"outfit", look}, {"created_at", 1709510400}});
    lobby->add_channel(1, false, 12);
    lobby->add_channel(2, true, 40);
    lobby->hold(8, {2, 90, false});
    const Value sword = {{"iid", 501}, {"def", "iron_sword"}, {"count", 1}, {"quality", "rare"}, {"sockets", 1}};
    const Value potions = {{"iid", 502}, {"def", "health_potion"}, {"count", 5}, {"quality", "common"}};
    lobby->set_spawn_player_fields(
        {{"inventory", {{"equipment", {{"0", sword}}}, {"inv", {{"0", {{"3", potions}}}}}, {"capacities", {10, 4}}}},
         {"hotkeys",
          {{"layout", 2},
           {"bindings", {{{"action", "sit"}, {"keys", {{{"keycode", 90}, {"physical_keycode", 90}}}}}}}}}});
    // server_unix_now lies 100 seconds after anchor_unix, about 0.028 of the 3600-second day.
    lobby->set_spawn_fields({{"world_clock",
                              {{"day_duration_seconds", 3600},
                               {"anchor_unix", 1700000000},
                               {"anchor_progress", 0.25},
                               {"paused", false}}},
                             {"server_unix_now", 1700000100},
                             {"position", {{"x", 100}, {"y", 200}, {"z", 7}, {"map_id", 3}}},
                             {"chunks", {"3_3_7"}},
                             {"map_name", "Meadow"},
                             {"is_gm", false},
                             {"conn", "stand-in"}});
    return lobby;
}

void StandInLobby::add_character(Value record) {
    std::lock_guard lock(_mutex);
    _characters.push_back(std::move(record));
}

void StandInLobby::add_channel(std::int64_t channel_id, bool pvp, std::int64_t player_count) {
    std::lock_guard lock(_mutex);
    _channels.push_back({{"channel_id", channel_id},
                         {"player_count", player_count},
                         {"pvp", pvp},
                         {"name", "Channel " + std::to_string(channel_id)}});
}

void StandInLobby::hold(std::int64_t player_id, Hold hold) {
    std::lock_guard lock(_mutex);
    // Replaces an earlier hold. The time in it does not run down here: it stays as set until
    // another call replaces it or the character spawns.
    _holds[player_id] = hold;
}

void StandInLobby::set_spawn_player_fields(Value fields) {
    std::lock_guard lock(_mutex);
    // Keys given again overwrite the earlier ones and the rest stay, so several calls add up.
    _spawn_player.update(fields);
}

void StandInLobby::set_spawn_fields(Value fields) {
    std::lock_guard lock(_mutex);
    _spawn.update(fields);
}

void StandInLobby::fail_next(const std::string& request, const std::string& code, const std::string& message) {
    std::lock_guard lock(_mutex);
    // Errors and silences share one queue per request name, across all channels, and are used
    // oldest first.
    _scripted[request].emplace_back(code, message);
}

void StandInLobby::ignore_next(const std::string& request) {
    std::lock_guard lock(_mutex);
    _scripted[request].emplace_back("", "");
}

StandInLobby::Responder StandInLobby::responder(std::int64_t channel_id) {
    // Captures this, so the lobby must outlive the use of the responder.
    return [this, channel_id](std::uint64_t session, const std::string& name, const Value& data) {
        return answer(channel_id, session, name, data);
    };
}

StandInLobby::Hold StandInLobby::hold_of(std::int64_t player_id) const {
    std::lock_guard lock(_mutex);
    const auto it = _holds.find(player_id);
    return it == _holds.end() ? Hold{} : it->second;
}

std::map<std::int64_t, std::int64_t> StandInLobby::in_world() const {
    std::lock_guard lock(_mutex);
    return _in_world;
}

std::size_t StandInLobby::spawn_count() const {
    std::lock_guard lock(_mutex);
    return _spawns;
}

// Takes no lock, so the caller must hold _mutex. The result points into _characters, which
// add_character may reallocate, so it must not be kept past that lock. With duplicate ids the
// first record wins.
const Value* StandInLobby::find(std::int64_t player_id) const {
    for (const Value& record : _characters)
        if (int_of(record, "id") == player_id) return &record;
    return nullptr;
}

// Read under the lobby's lock.
class StandInLobby::Data : public lw::LobbyRules::World {
public:
    explicit Data(StandInLobby& lobby) : _lobby(lobby) {}

    Value characters(const lw::LobbyRules::Session&) override { return Value(_lobby._characters); }
    std::optional<Value> character(const lw::LobbyRules::Session&, std::int64_t id) override {
        const Value* record = _lobby.find(id);
        return record ? std::optional<Value>(*record) : std::nullopt;
    }
    Value channels() override { return _lobby._channels; }
    // Searches the map itself because the lobby's own hold_of would lock _mutex again while answer
    // holds it.
    Hold hold_of(std::int64_t id) override {
        const auto it = _lobby._holds.find(id);
        return it == _lobby._holds.end() ? Hold{} : it->second;
    }
    Messages spawn(lw::LobbyRules::Session& session, std::int64_t channel_id, const Value& record) override {
        // The hold ends whichever channel it was on. A later spawn on another channel overwrites
        // the in_world entry, while _spawns counts both.
        _lobby._holds.erase(session.selected);
        _lobby._in_world[session.selected] = channel_id;
        ++_lobby._spawns;
        session.spawned = true;
        Value player = record;
        // Scripted player fields win over the character's record. The player and channel_id below
        // are written after _spawn is copied, so set_spawn_fields cannot change those two.
        player.update(_lobby._spawn_player);
        Value answer = _lobby._spawn;
        answer["player"] = std::move(player);
        answer["channel_id"] = channel_id;
        return {{"player_spawned", std::move(answer)}};
    }

private:
    StandInLobby& _lobby;
};

StandInLobby::Messages StandInLobby::answer(std::int64_t channel_id, std::uint64_t session_id, const std::string& name,
                                            const Value& data) {
    std::lock_guard lock(_mutex);
    // A scripted answer returns before the rules run, so the session stays as it was: after a
    // scripted error to "select_player", an earlier selection still stands.
    if (auto it = _scripted.find(name); it != _scripted.end() && !it->second.empty()) {
        // Copied rather than referenced, because the erase below destroys the entry.
        const auto [code, message] = it->second.front();
        it->second.erase(it->second.begin());
        if (code.empty()) return {};
        return {{"error", lw::LobbyRules::error(code, message)}};
    }
    Data world(*this);
    // The first request of a channel and session id pair creates its session; the channel in the
    // key keeps equal ids from different servers apart. If the rules return nothing, the empty
    // list means no frame is sent.
    return lw::LobbyRules::answer(world, _sessions[{channel_id, session_id}], channel_id, name, data).value_or(Messages{});
}

}  // namespace testgame
