/*
 * Answers the requests a client makes before its character stands in the world: list the
 * characters, choose one, choose a channel, spawn. The World supplies records, holds and channels,
 * while the Session carries the choice from one request to the next, so a spawn needs an earlier
 * successful select_player. A hold, meaning a channel that still keeps the character, is reported
 * in the list and on selection, but only a spawn is turned away because of it here.
 */
#include "server/game/lobby_rules.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

Value LobbyRules::error(const std::string& code, const std::string& message) {
    return {{"code", code}, {"message", message}};
}

// An empty optional means the name is not one handled here, which differs from a handled request
// that failed: that one gets an error message.
std::optional<LobbyRules::Messages> LobbyRules::answer(World& world, Session& session, std::int64_t served_channel,
                                                       const std::string& name, const Value& data) {
    if (name == "get_players") {
        Value players = Value::array();
        for (Value entry : world.characters(session)) {
            const Hold hold = world.hold_of(val::get_int(entry, "id"));
            // The key is added only for a held character, so its absence means free.
            if (hold.channel_id > 0) entry["held_channel_id"] = hold.channel_id;
            players.push_back(std::move(entry));
        }
        return Messages{{"players_list", {{"players", players}}}};
    }
    if (name == "select_player") {
        const std::int64_t id = val::get_int(data, "player_id");
        if (id == 0) return Messages{{"error", error("INVALID_REQUEST", "no character chosen")}};
        const std::optional<Value> record = world.character(session, id);
        if (!record) return Messages{{"error", error("NOT_FOUND", "no such character")}};
        // Asked before the session is touched, so a refused choice leaves the earlier selection in
        // place.
        if (const std::string refusal = world.refuse_selection(session, id); !refusal.empty())
            return Messages{{"error", error(refusal, "the character cannot be chosen now")}};
        session.selected = id;
        // The newly chosen character has not entered the world yet, whatever the one before had
        // done.
        session.spawned = false;
        const Hold hold = world.hold_of(id);
        return Messages{{"player_ready",
                         {{"player", *record},
                          {"held_channel_id", hold.channel_id},
                          {"held_seconds_left", hold.seconds_left},
                          {"held_dungeon", hold.dungeon}}}};
    }
    if (name == "get_channels") return Messages{{"channels_list", {{"channels", world.channels()}}}};
    if (name == "select_channel") {
        const std::int64_t id = val::get_int(data, "channel_id");
        // The id must be the served channel and also be in the world's list; otherwise the session
        // keeps its channel and the error below is sent.
        if (id == served_channel)
            for (Value channel : world.channels())
                if (val::get_int(channel, "channel_id") == id) {
                    session.channel = id;
                    // The answer carries the number under both keys, "id" and "channel_id".
                    channel["id"] = id;
                    return Messages{{"channel_selected", channel}};
                }
        return Messages{{"error", error("INVALID_CHANNEL", "not served here")}};
    }
    if (name == "spawn_request") {
        // The record is fetched again, not kept from the selection, so a character that can no
        // longer be found is refused here.
        const std::optional<Value> record =
            session.selected != 0 ? world.character(session, session.selected) : std::nullopt;
        if (!record) return Messages{{"error", error("NO_PLAYER", "no character chosen")}};
        const Hold hold = world.hold_of(session.selected);
        // A hold on the served channel lets the spawn through, so the player can return to it.
        // With channel 1 served, a hold on 2 is answered with where the character is and the
        // seconds left.
        if (hold.channel_id > 0 && hold.channel_id != served_channel)
            return Messages{{"character_held",
                             {{"channel_id", hold.channel_id}, {"seconds_left", hold.seconds_left}, {"dungeon", hold.dungeon}}}};
        return world.spawn(session, served_channel, *record);
    }
    return std::nullopt;
}

}  // namespace lw
