// The game socket: the ticket admits one connection, the hello describes the wire
// (binary unless the client asks for "format=json"), then the lobby's requests,
// the world's, and ping. What cannot be read or is unknown is answered with
// "error" and the connection stays; a connection that floods is closed.

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <tuple>

#include "server/game/character_stat_rules.h"
#include "server/local_world.h"
#include "server/wire/server_wire.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

// Channel ids are set per socket path by mount_game_socket and kept as session.served_channel,
// which decides which sessions receive a team ping.
constexpr std::int64_t CHANNEL_ID = 1;
constexpr std::int64_t SECOND_CHANNEL_ID = 2;
// The only map id a team ping may name, and the one player_spawned reports with the arrival cell.
constexpr std::int64_t MAP_ID = 1;
// Team pings: how far from the sender a tile may be, how long a marker lives, and at
// most PING_BURST accepted in any PING_WINDOW_MS.
constexpr std::int32_t PING_REACH = 64;
constexpr std::int64_t PING_LIFETIME_MS = 5000;
constexpr std::size_t PING_BURST = 3;
constexpr std::int64_t PING_WINDOW_MS = 2000;

// A pointer to a function carries no default arguments, so each call through this short name has
// to pass both the code and the text.
constexpr auto error = &LobbyRules::error;

Value channel_record(std::int64_t channel_id, std::int64_t players) {
    return {{"channel_id", channel_id}, {"player_count", players}, {"pvp", false}, {"name", "Local"}};
}

}  // namespace

// The handlers keep a bare this, so the world has to outlive every callback the game server can
// still make. admit runs before the upgrade and game_open after it; the two meet through
// _admitted.
void LocalWorld::mount_game_socket() {
    // Both channels are served here; the second one's socket lives under its own path.
    for (const auto& [channel_id, path] : {std::pair<std::int64_t, const char*>{CHANNEL_ID, "/ws"},
                                           std::pair<std::int64_t, const char*>{SECOND_CHANNEL_ID, "/channel/2/ws"}}) {
        lwnet::WsEndpoint endpoint;
        endpoint.max_message_bytes = _options.max_frame_bytes;
        endpoint.max_queued_bytes = _options.max_queued_bytes;
        endpoint.admit = [this](const lwnet::HttpExchange& request) { return admit_game(request); };
        // The channel id is copied into the handler by the init-capture, because the loop's pair
        // is gone long before a socket opens.
        endpoint.on_open = [this, channel = channel_id](const lwnet::WsSessionPtr& socket) { game_open(socket, channel); };
        endpoint.on_message = [this](const lwnet::WsSessionPtr& socket, const std::string& data, bool text) {
            game_message(socket, data, text);
        };
        endpoint.on_close = [this](const lwnet::WsSessionPtr& socket, int, const std::string&) { game_close(socket); };
        _game_server->websocket(path, std::move(endpoint));
    }
}

// Trades a ticket for an admission that game_open picks up. Tickets are looked up by digest, and
// each holds the account id and an expiry in milliseconds. A ticket expiring exactly at now is
// already refused. Both steps happen under one lock, so two connections racing with the same
// ticket cannot both be admitted.
bool LocalWorld::admit_game(const lwnet::HttpExchange& request) {
    const std::string digest = Credentials::digest(request.query_param("ticket"));
    std::lock_guard lock(_mutex);
    const auto ticket = _tickets.find(digest);
    const std::int64_t now = now_ms();
    if (ticket == _tickets.end() || ticket->second.second <= now) return false;
    std::erase_if(_admitted, [now](const auto& a) { return a.second.second <= now; });  // upgrades that never opened
    // The admission keeps the ticket's own expiry, so an upgrade that never opens is swept out by
    // a later call. It has to be copied before the erase below, which invalidates the iterator.
    _admitted[digest] = {ticket->second.first, ticket->second.second};
    _tickets.erase(ticket);  // one connection per ticket
    return true;
}

// Digests the query's ticket again to find the admission left by admit_game, and takes the account
// from there, never from anything the client claims. Without an admission the socket is closed and
// no session is made.
void LocalWorld::game_open(const lwnet::WsSessionPtr& socket, std::int64_t channel_id) {
    const std::string digest = Credentials::digest(socket->query_param("ticket"));
    const std::string format = socket->query_param("format");
    // An explicit format wins over the server option: "binary" gives binary and "json" gives text
    // even if json_wire says otherwise. A missing or different value follows the option, so "xml"
    // with json_wire set gives text.
    const bool binary = format == "binary" || (format != "json" && !_options.json_wire);
    std::lock_guard lock(_mutex);
    const auto admitted = _admitted.find(digest);
    if (admitted == _admitted.end()) {
        socket->close(1008, "no ticket");
        return;
    }
    GameSession& session = _game[socket->id()];
    session.id = socket->id();
    session.account_id = admitted->second.first;
    session.served_channel = channel_id;
    session.socket = socket;
    session.wire = std::make_unique<lwwire::ServerWire>(lwwire::game_schema(), binary);
    // The account was copied above, so the admission can go. The hello is sent with the lock still
    // held, and game_message takes the same lock, so no request of this session is answered before
    // the hello is sent.
    _admitted.erase(admitted);
    const std::string hello = session.wire->hello(binary);
    if (binary) socket->send_binary(hello);
    else socket->send_text(hello);
}

// A socket refused in game_open has no entry here and is ignored. leave_world needs the session,
// so it runs before the erase; the inner block ends the lock before the saves are written, so
// storage does not hold up the world.
void LocalWorld::game_close(const lwnet::WsSessionPtr& socket) {
    Saves saves;
    {
        std::lock_guard lock(_mutex);
        const auto it = _game.find(socket->id());
        if (it == _game.end()) return;
        saves = leave_world(it->second);
        _game.erase(it);
    }
    write_saves(saves);
}

// Takes a character out of everything that refers to it and returns the rows still to be stored;
// the caller writes them after releasing the lock. The state must be read before remove_player,
// since afterwards there is nothing left to save.
LocalWorld::Saves LocalWorld::leaving(std::int64_t character_id) {
    // What the character had not yet stored goes with it: its cell and its progress.
    Saves saves;
    // A character inside a run keeps its town cell in the store: it comes back in town.
    const bool in_run = _run_of.contains(character_id) || _hosted_of.contains(character_id);
    // Without a simulation, or for a character that never entered it, no rows are made and just
    // the cleanup below runs. A character inside a run yields a progress row but no position row.
    if (const std::optional<WorldSim::PlayerState> s = _sim ? sim_of(character_id).player_state(character_id) : std::nullopt) {
        if (!in_run) saves.positions.push_back({character_id, s->cell.x, s->cell.y, s->cell.z});
        saves.progress.push_back(progress_row(character_id, *s));
    }
    _hotbar_dirty.erase(character_id);
    end_stall(character_id);  // a stall lasts while its keeper is here
    end_trade(character_id, "partner_left");
    depot_left(character_id);
    for (const std::unique_ptr<Companion>& companion : _companions) companion->trader().forget(character_id);
    if (_sim) {
        dungeon_member_gone(character_id);
        hosted_gone(character_id);
        _sim->remove_player(character_id);
    }
    return saves;
}

// Handles one frame under the world's lock: decode, charge the rate limit, answer the messages in
// order, then send the answers together. Frames from a socket with no session are dropped.
void LocalWorld::game_message(const lwnet::WsSessionPtr& socket, const std::string& data, bool text) {
    std::unique_lock lock(_mutex);
    const auto it = _game.find(socket->id());
    if (it == _game.end()) return;
    GameSession& session = it->second;
    // Every message counts, however many share a frame.
    const std::vector<std::pair<std::string, Value>> messages = session.wire->read(data, !text);
    const bool crowded = messages.size() > _options.max_messages_per_frame;
    // over_rate stands first so that the frame is charged even when it is also crowded; the other
    // way round, || would skip the count. A frame that decodes to nothing is still charged as one
    // message, and a frame of five as five.
    if (over_rate(session.window_ms, session.window_count, std::max<std::size_t>(1, messages.size())) || crowded) {
        note(std::string("game_socket_closed reason=") + (crowded ? "frame_too_crowded" : "rate_limit") +
             " session=" + std::to_string(session.id) + " messages=" + std::to_string(messages.size()));
        // The character leaves the world here, but the session's entry stays in _game until
        // game_close erases it. Nothing from this frame is answered, because the limit is checked
        // before the first message is handled.
        const Saves saves = leave_world(session);
        socket->close(1008, crowded ? "too many messages in one frame" : "too many messages");
        lock.unlock();
        write_saves(saves);  // outside the world's lock
        return;
    }
    Messages answers;
    for (const auto& [name, body] : messages) {
        // An unreadable part ends the frame: messages before it have been handled and their
        // answers still go out, while those after it are dropped.
        if (name == "<unreadable>") {
            answers.emplace_back("error", error("MALFORMED", val::get_string(body, "error")));
            break;
        }
        Messages more = game_answer(session, name, body);
        for (auto& m : more) answers.push_back(std::move(m));
        // Marks the next tick to begin as one that follows a request: with 41 ticks begun the mark
        // becomes 42. A ping changes nothing in the world and leaves the mark alone.
        if (name != "ping") _request_tick = _ticks_begun + 1;
    }
    // Positions and progress are stored with the next tick, before its updates confirm them.
    send_game(session, answers);
    // A staff ban or kick: the target's sessions end once the answer is out (outside the lock).
    if (!_staff_ended_accounts.empty()) {
        // The list is moved out and emptied while the lock is held, so the loop walks a private
        // copy even if another thread adds accounts after the unlock. The session reference must
        // not be used past that point.
        const std::vector<std::int64_t> ended = std::exchange(_staff_ended_accounts, {});
        lock.unlock();
        for (const std::int64_t account : ended) end_account_sessions(account);
    }
}

// Gives LobbyRules access to the world for a single request. It holds plain references and expects
// the world's lock to be held, so it must not outlive the block in game_answer that creates it.
class LocalWorld::Lobby : public LobbyRules::World {
public:
    Lobby(LocalWorld& world, GameSession& session) : _world(world), _session(session) {}

    Value characters(const LobbyRules::Session& session) override {
        Value players = Value::array();
        for (const CharacterRow& row : _world._db.characters_of(session.account_id)) players.push_back(_world.player_record(row));
        return players;
    }
    // A character of another account gets the same empty result as one that does not exist, so the
    // asker cannot tell the two apart.
    std::optional<Value> character(const LobbyRules::Session& session, std::int64_t id) override {
        const std::optional<CharacterRow> row = _world._db.character(id);
        if (!row || row->account_id != session.account_id) return std::nullopt;
        return _world.player_record(*row);
    }
    Value channels() override {
        // Both channels feed the same simulation, so the list shows the same count for each rather
        // than a count per channel.
        const auto players = static_cast<std::int64_t>(_world._sim->player_count());
        return Value::array({channel_record(CHANNEL_ID, players), channel_record(SECOND_CHANNEL_ID, players)});
    }
    // An empty result means the choice is accepted. A session already in the world cannot switch
    // characters; before that it may choose again, since its own entry is left out of the search
    // for another session playing the character.
    std::string refuse_selection(const LobbyRules::Session&, std::int64_t id) override {
        if (_session.in_world) return "ALREADY_IN_WORLD";
        for (const auto& [other_id, other] : _world._game)
            if (other_id != _session.id && other.selected == id && other.in_world) return "CHARACTER_ACTIVE";
        return {};
    }
    Messages spawn(LobbyRules::Session&, std::int64_t, const Value&) override { return _world.spawn(_session); }

private:
    LocalWorld& _world;
    GameSession& _session;
};

// Offers the message to each group of handlers in turn. An empty optional means "not mine" and
// passes it on; an empty Messages means "handled, nothing to send" and stops the search. Earlier
// groups therefore win when two know the same name, so a new handler's place in the chain matters.
// The world's lock is already held by game_message.
LocalWorld::Messages LocalWorld::game_answer(GameSession& session, const std::string& name, const Value& data) {
    if (name == "ping") return {{"pong", {{"timestamp", val::get_int(data, "timestamp")}}}};
    {
        Lobby lobby(*this, session);
        if (std::optional<Messages> answer = LobbyRules::answer(lobby, session, session.served_channel, name, data)) return *answer;
    }
    if (std::optional<Messages> party = party_answer(session, name, data)) return *party;
    if (std::optional<Messages> stall = stall_answer(session, name, data)) return *stall;
    if (std::optional<Messages> trade = trade_answer(session, name, data)) return *trade;
    if (std::optional<Messages> profession = profession_answer(session, name, data)) return *profession;
    if (std::optional<Messages> progress = progress_answer(session, name, data)) return *progress;
    if (std::optional<Messages> quests = quest_answer(session, name, data)) return *quests;
    if (std::optional<Messages> shop = npc_shop_answer(session, name, data)) return *shop;
    if (std::optional<Messages> served = bank_travel_answer(session, name, data)) return *served;
    if (std::optional<Messages> dungeon = dungeon_answer(session, name, data)) return *dungeon;
    if (std::optional<Messages> social = social_answer(session, name, data)) return *social;
    if (std::optional<Messages> staff = staff_answer(session, name, data)) return *staff;
    if (std::optional<Messages> board = notice_board_answer(session, name, data)) return *board;
    if (std::optional<Messages> depot = depot_answer(session, name, data)) return *depot;
    if (name == "client_update_now") {
        // With a negative deadline the request has no effect and gets no error.
        if (session.update_deadline_ms >= 0) end_for_update(session);
        return {};
    }
    if (name == "client_ready") {
        // Second half of entering: spawn must have run first, since it sets the arrival cell used
        // here. A repeated client_ready gets an empty answer, so the player is not added to the
        // simulation twice.
        if (!session.spawned) return {{"error", error("NO_PLAYER", "spawn first")}};
        if (session.in_world) return {};
        const std::optional<CharacterRow> row = _db.character(session.selected);
        if (!row) return {{"error", error("NOT_FOUND", "no such character")}};
        // The row is read afresh, but the cell is the one spawn already told the client, so both
        // sides start from the same place. The player has to be in the simulation before the
        // weapons are synced and the stats are read.
        _sim->add_player(player_info(*row, session.arrival));
        sync_weapons(row->id);
        session.in_world = true;
        social_entered(session, !row->placed);
        note("player_entered id=" + std::to_string(row->id));
        return {{"player_stats_update", own_stats(row->id, true)}};
    }
    if (name == "move" || name == "turn") {
        if (!session.in_world) return {{"error", error("NOT_IN_WORLD", "enter the world first")}};
        const std::string direction = val::get_string(data, "direction");
        // The direction is checked before the simulation sees it, for both messages. Only a step
        // carries the client's seq; a turn is applied without one.
        if (!WorldSim::direction_offset(direction)) return {{"error", error("INVALID_REQUEST", "unknown direction")}};
        if (name == "turn") sim_of(session.selected).turn(session.selected, direction);
        else sim_of(session.selected).step(session.selected, direction, val::get_int(data, "seq"), sim_now());
        return {};  // the answer is the own entry of the next world update
    }
    if (name == "npc_talk_request") {
        if (!session.in_world) return {{"error", error("NOT_IN_WORLD", "enter the world first")}};
        const std::int64_t npc_id = val::get_int(data, "npc_id");
        const Value* npc = npc_content_for(session.selected, npc_id);
        if (!npc) return {{"error", error("NOT_FOUND", "no such NPC")}};
        const std::string topic = val::get_string(data, "topic_id");
        const Value& answers = val::get_object(*npc, "answers");
        // No topic means the greeting. An unknown topic yields an empty key and ends in
        // UNKNOWN_TOPIC, and so does an NPC without a greeting.
        const std::string text_key = topic.empty() ? val::get_string(*npc, "greeting") : val::get_string(answers, topic);
        if (text_key.empty()) return {{"error", error("UNKNOWN_TOPIC", "no such topic")}};
        Messages talked;
        // The quest book is asked by the content's textual npc_id, not by the number in the
        // request. Its messages are gathered first but appended after the dialogue, and the
        // journal is stored only when the talk produced some.
        if (_quest_book) quest_changes(session.selected, _quest_book->talked(session.selected, val::get_string(*npc, "npc_id")), talked);
        if (!talked.empty()) store_journal(session.selected);
        Messages answer{{"npc_talk_response",
                 {{"npc_id", npc_id},
                  {"name_key", val::get_string(*npc, "name_key")},
                  {"text_key", text_key},
                  {"params", Value::array()},
                  {"has_trade", val::get_bool(*npc, "has_trade")},
                  {"has_travel", val::get_bool(*npc, "has_travel")},
                  {"has_bank", val::get_bool(*npc, "has_bank")},
                  {"has_dungeons", val::get_bool(*npc, "has_dungeons")},
                  {"topics", val::get_array(*npc, "topics")}}}};
        for (auto& message : talked) answer.push_back(std::move(message));
        return answer;
    }
    if (name == "push_player" || name == "push_monster") {
        if (!session.in_world) return {{"error", error("NOT_IN_WORLD", "enter the world first")}};
        const bool monster = name == "push_monster";
        const std::int64_t target = val::get_int(data, monster ? "monster_id" : "target_player_id");
        // A missing direction is passed on as -1. A refused push is neither logged nor reported to
        // the client.
        if (sim_of(session.selected).push(session.selected, monster, target, val::get_int(data, "direction", -1)))
            note(name + " target=" + std::to_string(target));
        return {};  // the push shows in the next world update
    }
    if (name == "update_hotbar") {
        // Needs a chosen character but not one in the world, so the bar can also be changed before
        // client_ready.
        if (session.selected == 0) return {{"error", error("NO_PLAYER", "no character chosen")}};
        // What a character may store: at most 13 texts of at most 128 bytes each.
        const Value& list = val::get(data, "hotbar");
        // Shorter lists pass too, and the limit counts bytes, not letters: a text of 128 bytes is
        // accepted and one of 129 refuses the whole list, leaving the held bar as it was.
        if (!list.is_array() || list.size() > 13) return {{"error", error("INVALID_REQUEST", "a hotbar is 13 texts")}};
        for (const Value& entry : list)
            if (!entry.is_string() || entry.get<std::string>().size() > 128)
                return {{"error", error("INVALID_REQUEST", "a hotbar is 13 texts")}};
        // The new list replaces the whole bar in memory, where spawn looks before the database.
        // The dirty mark records that the write is still owed.
        _hotbars[session.selected] = list;
        _hotbar_dirty.insert(session.selected);
        note("hotbar_saved id=" + std::to_string(session.selected));
        return {};
    }
    if (name == "use_skill") {
        if (!session.in_world) return {{"error", error("NOT_IN_WORLD", "enter the world first")}};
        // Only skills of the catalog are shown; the fight itself is not resolved here.
        const std::string skill_id = val::get_string(data, "skill_id");
        // The simulation receives the catalog's own entry, so the client chooses which skill is
        // used but not its values. When the simulation refuses, the client gets an empty answer
        // and nothing is logged.
        for (const Value& skill : val::get_array(_content, "skills")) {
            if (val::get_string(skill, "id") != skill_id) continue;
            std::optional<lw::Cell> tile;
            if (val::get_bool(data, "target_tile_set"))
                tile = lw::Cell{static_cast<std::int32_t>(val::get_int(data, "target_x")),
                                static_cast<std::int32_t>(val::get_int(data, "target_y")), 0};
            if (sim_of(session.selected).use_skill(session.selected, skill, val::get_int(data, "target_id"), tile, sim_now()))
                note("use_skill " + skill_id);
            return {};
        }
        return {{"error", error("UNKNOWN_SKILL", "no such skill")}};
    }
    if (name == "action") {
        if (!session.in_world) return {{"error", error("NOT_IN_WORLD", "enter the world first")}};
        // The actions server/data runs as a timing minigame; the others need no answer here.
        const std::int64_t action = val::get_int(data, "action_id");
        for (const Value& id : val::get_array(_content, "minigame_actions"))
            if (id.is_number_integer() && id.get<std::int64_t>() == action) {
                note("minigame_started action=" + std::to_string(action));
                // The serial belongs to the world, not to the session, so two players' rounds do
                // not get the same number.
                return {{"minigame_started", session.minigame.start(++_minigame_serial, action, sim_now())}};
            }
        // Any other action is channelled: its bar runs while the character stays beside the object.
        const lw::Cell at{static_cast<std::int32_t>(val::get_int(data, "x")), static_cast<std::int32_t>(val::get_int(data, "y")),
                          static_cast<std::int32_t>(val::get_int(data, "z"))};
        if (!sim_of(session.selected).start_action(session.selected, action, at, sim_now()))
            return {{"error", error("OUT_OF_RANGE", "too far from the object")}};
        note("action " + std::to_string(action));
        return {};
    }
    if (name == "minigame_hit") {
        // The loop below walks a copy because reward_job_experience is handed messages itself, and
        // appending to a list while iterating over it would invalidate the iteration.
        Messages messages = session.minigame.strike(data, sim_now());
        // A round struck in time is the job's work done.
        for (const auto& [type, body] : Messages(messages))
            if (type == "minigame_closed" && val::get_string(body, "result") == "completed")
                reward_job_experience(session, _sim ? _sim->rules().job_experience_minigame : 0, messages);
        return messages;
    }
    if (name == "combine_items") return combine_items(session, data);
    // Has to stand before item_answer, which would otherwise be offered this message first.
    // Without a positive ground_id, use_item goes on down the chain.
    if (name == "use_item" && val::get_int(data, "ground_id") > 0) {
        // A torch or bonfire on the ground: lit or put out; the next world update shows it.
        if (!session.in_world) return {{"error", error("NOT_IN_WORLD", "enter the world first")}};
        if (!sim_of(session.selected).toggle_light(session.selected, val::get_int(data, "ground_id")))
            return {{"error", error("INVALID_REQUEST", "nothing to light there")}};
        return {};
    }
    if (std::optional<Messages> crafted = craft_answer(session, name, data)) return *crafted;
    if (std::optional<Messages> items = item_answer(session, name, data)) return *items;
    if (name == "move_object") return move_object(session, data);
    if (name == "respawn") {
        if (!session.in_world) return {{"error", error("NOT_IN_WORLD", "enter the world first")}};
        // Only the dead rise: a living character's respawn would be a free trip to town.
        const std::optional<WorldSim::PlayerState> state = sim_of(session.selected).player_state(session.selected);
        if (!state || !state->dead) return {{"error", error("NOT_DEAD", "only the dead respawn")}};
        // Inside a run the dead rise at its entry; elsewhere in town.
        const DungeonRun* run = run_of(session.selected);
        // The option sent by the client is only logged; the place is decided here, by whether the
        // character is in a run.
        sim_of(session.selected).respawn(session.selected, run ? run->def().entry : _spawn);
        note("respawn id=" + std::to_string(session.selected) + " option=" + val::get_string(data, "option"));
        return {};
    }
    if (name == "team_ping") return team_ping(session, data);
    if (name == "set_outfit") return set_outfit(session, data);
    if (name == "refresh_outfit_access") return {{"outfit_access", outfit_access(session.account_id)}};
    if (name == "use_item" || name == "quest_event") return {};  // nothing to resolve locally
    // Reached only when everything above has declined. A name the schema knows is reported as
    // unsupported, and any other as unknown.
    if (session.wire && lwwire::game_schema().find_message(name, 2))
        return {{"error", error("NOT_SUPPORTED", "the local world does not serve " + name)}};
    return {{"error", error("UNKNOWN_MESSAGE", "unknown message")}};
}

LocalWorld::Messages LocalWorld::move_object(GameSession& session, const Value& data) {
    if (!session.in_world) return {{"error", error("NOT_IN_WORLD", "enter the world first")}};
    static constexpr std::pair<const char*, const char*> REFUSALS[] = {
        {"dead", "DEAD"}, {"not_found", "NOT_FOUND"}, {"fixed", "NOT_MOVABLE"},
        {"too_far", "OUT_OF_RANGE"}, {"blocked", "BLOCKED"}, {"tile_full", "TILE_FULL"}};
    // Clamps before narrowing, so a huge number stays at the edge instead of wrapping: 3000000000
    // becomes 2147483647, not a negative coordinate.
    const auto coordinate = [&](const char* field) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(val::get_int(data, field), INT32_MIN, INT32_MAX));
    };
    const Cell from{coordinate("x"), coordinate("y"), coordinate("z")};
    // The target takes its floor from the source, so an object cannot change floors this way.
    const Cell to{coordinate("to_x"), coordinate("to_y"), from.z};
    if (_run_of.contains(session.selected)) return {{"error", error("NOT_MOVABLE", "fixed")}};  // an instance's objects are not stored
    const std::string refused = _sim->move_object(session.selected, coordinate("object_id"), from, to);
    if (refused.empty()) {
        _piles_dirty.insert({from.x, from.y, from.z});  // both piles are stored with the tick's saves
        _piles_dirty.insert({to.x, to.y, to.z});
        note("move_object id=" + std::to_string(session.selected) + " object=" + std::to_string(coordinate("object_id")));
        return {};  // both piles go out with the next world update
    }
    // Turns the simulation's reason into the client's code. A reason missing from the table still
    // gets an answer, as INVALID_REQUEST with the raw reason as text.
    for (const auto& [reason, code] : REFUSALS)
        if (refused == reason) return {{"error", error(code, refused)}};
    return {{"error", error("INVALID_REQUEST", refused)}};
}

LocalWorld::Messages LocalWorld::team_ping(GameSession& session, const Value& data) {
    static constexpr const char* KINDS[] = {"assist", "danger", "on_my_way", "retreat"};
    const auto refuse = [](const char* reason) { return Messages{{"team_ping_rejected", {{"reason", reason}}}}; };
    if (!session.in_world) return refuse("invalid_target");
    const std::string kind = val::get_string(data, "kind");
    const Cell tile{static_cast<std::int32_t>(std::clamp<std::int64_t>(val::get_int(data, "x"), INT32_MIN, INT32_MAX)),
                    static_cast<std::int32_t>(std::clamp<std::int64_t>(val::get_int(data, "y"), INT32_MIN, INT32_MAX)),
                    static_cast<std::int32_t>(std::clamp<std::int64_t>(val::get_int(data, "z"), -64, 64))};
    const std::optional<Cell> own = _sim->player_cell(session.selected);
    const bool known_kind = std::find(std::begin(KINDS), std::end(KINDS), kind) != std::end(KINDS);
    // A ping marks a tile of this map the sender could see on the minimap.
    if (!known_kind || val::get_int(data, "map_id") != MAP_ID || !own ||
        cell_distance(tile, *own) > PING_REACH)
        return refuse("invalid_target");
    const std::int64_t now = now_ms();
    while (!session.pings_ms.empty() && now - session.pings_ms.front() >= PING_WINDOW_MS) session.pings_ms.pop_front();
    // Only accepted pings are recorded, so refused ones do not lengthen the wait. With pings at 0,
    // 500 and 1000 ms, one at 1900 is refused; at 2000 the first has left the window and a new one
    // passes.
    if (session.pings_ms.size() >= PING_BURST) return refuse("rate_limited");
    session.pings_ms.push_back(now);
    const std::optional<CharacterRow> row = _db.character(session.selected);
    const Value ping{{"id", ++_next_ping_id}, {"kind", kind}, {"x", tile.x}, {"y", tile.y}, {"z", tile.z},
                     {"map_id", MAP_ID}, {"channel_id", session.served_channel}, {"player_id", session.selected},
                     {"player_name", row ? row->name : std::string()}, {"created_at_ms", now},
                     {"expires_at_ms", now + PING_LIFETIME_MS}};
    // No parties here: the team is everyone on the tile's floor who would see it.
    for (auto& [id, other] : _game) {
        // The sender is skipped because it gets the ping as the answer returned below; without
        // this it would receive it twice.
        if (id == session.id || !other.in_world || other.served_channel != session.served_channel) continue;
        const std::optional<Cell> cell = _sim->player_cell(other.selected);
        if (cell && cell->z == tile.z && std::abs(cell->x - tile.x) <= WorldSim::VIEW_RADIUS_X &&
            std::abs(cell->y - tile.y) <= WorldSim::VIEW_RADIUS_Y)
            send_game(other, {{"team_ping", ping}});
    }
    note("team_ping kind=" + kind + " from=" + std::to_string(session.selected));
    return {{"team_ping", ping}};
}

std::string LocalWorld::main_skill_of(const CharacterRow& row) {
    // A chosen profession's own; before the choice "Archer_Female" is an archer's look.
    if (const std::string& chosen = profession_of(row.id).profession; chosen != "novice")
        if (const Value* entry = profession_entry(chosen)) return val::get_string(*entry, "main_skill");
    const std::string outfit = val::get_string(val::parse(row.outfit_json), "outfit_id");
    // "Archer_Female" is cut at the underscore to "Archer" and lowered to "archer", which is
    // compared with the profession ids. A name without an underscore is used whole, and no match
    // gives an empty skill.
    std::string profession = outfit.substr(0, outfit.find('_'));
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char may hold.
    for (char& c : profession) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Value& entry : val::get_array(_content, "professions"))
        if (!profession.empty() && val::get_string(entry, "id") == profession) return val::get_string(entry, "main_skill");
    return {};
}

// First half of entering: fixes the arrival cell and builds everything the client needs to draw
// itself, but does not put the player into the simulation. That waits for client_ready, which
// checks spawned and reuses arrival.
LocalWorld::Messages LocalWorld::spawn(GameSession& session) {
    if (session.selected == 0) return {{"error", error("NO_PLAYER", "no character chosen")}};
    const std::optional<CharacterRow> row = _db.character(session.selected);
    if (!row) return {{"error", error("NO_PLAYER", "no character chosen")}};
    const Cell cell = arrival_cell(*row);
    session.arrival = cell;
    session.spawned = true;
    schedule_update_offer(session);
    Value player = player_record(*row);
    player["inventory"] = {{"equipment", doll_of(row->id).snapshot()},
                           {"inv", {{"0", backpack_of(row->id).snapshot()}}},
                           {"capacities", {Backpack::SLOTS}}};
    // The bar the character stored, else the starter bar; a novice who knows the content's skills.
    // The bar the world holds, else the stored one, else the starter bar.
    auto stored = _hotbars.find(row->id);
    // The database is read only when the world holds no bar, and a valid one is then kept in
    // _hotbars. If it is missing or not a list, stored stays at end(), which selects the starter
    // bar and below still means "no bar of its own".
    if (stored == _hotbars.end())
        if (const std::optional<ProgressRow> progress = _db.progress(row->id))
            if (Value bar = val::parse(progress->hotbar_json); bar.is_array()) stored = _hotbars.emplace(row->id, bar).first;
    player["hotbar"] = stored != _hotbars.end() ? stored->second : val::get_array(_content, "starter_hotbar");
    // A new character of a profession finds its main skill in the profession slot (the 13th).
    const std::string main_skill = main_skill_of(*row);
    _main_skills[row->id] = main_skill;
    if (!main_skill.empty()) {
        player["main_skill"] = main_skill;
        // Index 12 is the 13th slot. It is filled only in a starter bar, so a bar the player
        // arranged is left alone, and the size check keeps a shorter bar from being written past
        // its end.
        if (Value& bar = player["hotbar"]; stored == _hotbars.end() && bar.is_array() && bar.size() > 12) bar[12] = main_skill;
    }
    player["skills"] = val::get_object(_content, "starter_skills");
    // Hotkeys belong to the account, so its characters share them. If the stored text is not an
    // object, the field is left out.
    if (const Value keys = val::parse(_db.hotkeys(session.account_id)); keys.is_object()) player["hotkeys"] = keys;
    player["profession"] = profession_of(row->id).profession;
    CharacterStatRules::complete_stats_record(player);
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    Messages out{{"player_spawned",
                  {{"player", player},
                   {"position", {{"x", cell.x}, {"y", cell.y}, {"z", cell.z}, {"map_id", MAP_ID}}},
                   {"chunks", Value::array()},
                   {"world_clock", _clock.state()},
                   {"server_unix_now", _clock.server_unix(now)},
                   {"channel_id", session.served_channel},
                   {"is_gm", _db.is_gm(session.account_id)},
                   {"map_name", _map.name()},
                   {"conn", "local-world"}}}};
    // The catalogs later screens read, from server/data.
    static constexpr std::pair<const char*, const char*> CATALOGS[] = {{"skill_catalog", "skills"},
                                                                       {"profession_catalog", "professions"},
                                                                       {"outfit_catalog", "outfits"},
                                                                       {"monster_catalog", "monster_looks"}};
    for (const auto& [message, key] : CATALOGS) {
        // The monster list is stored as "monster_looks" but sent as "monsters"; the other catalogs
        // keep their key. The std::string is needed because == on two C strings would compare
        // addresses, not text.
        const std::string field = std::string(message) == "monster_catalog" ? "monsters" : key;
        out.emplace_back(message, Value{{field, val::get_array(_content, key)}});
    }
    for (auto& message : quest_spawn_messages(session)) out.push_back(std::move(message));
    out.emplace_back("outfit_access", outfit_access(session.account_id));
    return out;
}

}  // namespace lw
