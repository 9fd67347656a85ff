// The game socket: the ticket admits one connection, the hello describes the wire
// (binary unless the client asks for "format=json"), then the lobby's requests,
// the world's, and ping. What cannot be read or is unknown is answered with
// "error" and the connection stays; a connection that floods is closed.

#include <ctime>
#include <tuple>

#include "server/local_world.h"
#include "server/wire/server_wire.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

constexpr std::int64_t CHANNEL_ID = 1;

Value error(const std::string& code, const std::string& message) { return {{"code", code}, {"message", message}}; }

Value channel_record(std::int64_t players) {
    return {{"channel_id", CHANNEL_ID}, {"player_count", players}, {"pvp", false}, {"name", "Local"}};
}

}  // namespace

void LocalWorld::mount_game_socket() {
    lwnet::WsEndpoint endpoint;
    endpoint.max_message_bytes = _options.max_frame_bytes;
    endpoint.admit = [this](const lwnet::HttpExchange& request) { return admit_game(request); };
    endpoint.on_open = [this](const lwnet::WsSessionPtr& socket) { game_open(socket); };
    endpoint.on_message = [this](const lwnet::WsSessionPtr& socket, const std::string& data, bool text) {
        game_message(socket, data, text);
    };
    endpoint.on_close = [this](const lwnet::WsSessionPtr& socket, int, const std::string&) { game_close(socket); };
    _game_server->websocket("/ws", std::move(endpoint));
}

bool LocalWorld::admit_game(const lwnet::HttpExchange& request) {
    const std::string digest = Credentials::digest(request.query_param("ticket"));
    std::lock_guard lock(_mutex);
    const auto ticket = _tickets.find(digest);
    const std::int64_t now = now_ms();
    if (ticket == _tickets.end() || ticket->second.second <= now) return false;
    std::erase_if(_admitted, [now](const auto& a) { return a.second.second <= now; });  // upgrades that never opened
    _admitted[digest] = {ticket->second.first, ticket->second.second};
    _tickets.erase(ticket);  // one connection per ticket
    return true;
}

void LocalWorld::game_open(const lwnet::WsSessionPtr& socket) {
    const std::string digest = Credentials::digest(socket->query_param("ticket"));
    const std::string format = socket->query_param("format");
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
    session.socket = socket;
    session.wire = std::make_unique<lwwire::ServerWire>(lwwire::game_schema(), binary);
    _admitted.erase(admitted);
    const std::string hello = session.wire->hello(binary);
    if (binary) socket->send_binary(hello);
    else socket->send_text(hello);
}

void LocalWorld::game_close(const lwnet::WsSessionPtr& socket) {
    std::lock_guard lock(_mutex);
    const auto it = _game.find(socket->id());
    if (it == _game.end()) return;
    if (it->second.in_world && _sim) _sim->remove_player(it->second.selected);
    _game.erase(it);
}

void LocalWorld::game_message(const lwnet::WsSessionPtr& socket, const std::string& data, bool text) {
    std::vector<std::pair<std::int64_t, Cell>> to_save;
    {
        std::lock_guard lock(_mutex);
        const auto it = _game.find(socket->id());
        if (it == _game.end()) return;
        GameSession& session = it->second;
        if (over_rate(session.window_ms, session.window_count)) {
            note("game_socket_closed reason=rate_limit session=" + std::to_string(session.id));
            if (session.in_world && _sim) _sim->remove_player(session.selected);
            session.in_world = false;
            socket->close(1008, "too many messages");
            return;
        }
        Messages answers;
        for (const auto& [name, body] : session.wire->read(data, !text)) {
            if (name == "<unreadable>") {
                answers.emplace_back("error", error("MALFORMED", val::get_string(body, "error")));
                break;
            }
            Messages more = game_answer(session, name, body);
            for (auto& m : more) answers.push_back(std::move(m));
            if (name == "move" && session.in_world && _sim)
                if (auto cell = _sim->player_cell(session.selected)) to_save.emplace_back(session.selected, *cell);
        }
        send_game(session, answers);
    }
    // Each step is its own transaction, written outside the world's lock.
    for (const auto& [id, cell] : to_save) _db.save_position(id, cell.x, cell.y, cell.z);
}

LocalWorld::Messages LocalWorld::game_answer(GameSession& session, const std::string& name, const Value& data) {
    if (name == "ping") return {{"pong", {{"timestamp", val::get_int(data, "timestamp")}}}};
    if (name == "get_players") {
        Value players = Value::array();
        for (const CharacterRow& row : _db.characters_of(session.account_id)) players.push_back(player_record(row));
        return {{"players_list", {{"players", players}}}};
    }
    if (name == "select_player") {
        const std::int64_t id = val::get_int(data, "player_id");
        if (id == 0) return {{"error", error("INVALID_REQUEST", "no character chosen")}};
        const std::optional<CharacterRow> row = _db.character(id);
        if (!row || row->account_id != session.account_id) return {{"error", error("NOT_FOUND", "no such character")}};
        if (session.in_world) return {{"error", error("ALREADY_IN_WORLD", "leave the world first")}};
        for (const auto& [other_id, other] : _game)
            if (other_id != session.id && other.selected == id && other.in_world)
                return {{"error", error("CHARACTER_ACTIVE", "the character is in the world")}};
        session.selected = id;
        session.spawned = false;
        return {{"player_ready", {{"player", player_record(*row)}}}};
    }
    if (name == "get_channels")
        return {{"channels_list", {{"channels", {channel_record(static_cast<std::int64_t>(_sim->player_count()))}}}}};
    if (name == "select_channel") {
        if (val::get_int(data, "channel_id") != CHANNEL_ID) return {{"error", error("INVALID_CHANNEL", "no such channel")}};
        session.channel_chosen = true;
        Value answer = channel_record(static_cast<std::int64_t>(_sim->player_count()));
        answer["id"] = CHANNEL_ID;
        return {{"channel_selected", answer}};
    }
    if (name == "spawn_request") return spawn(session);
    if (name == "client_ready") {
        if (!session.spawned) return {{"error", error("NO_PLAYER", "spawn first")}};
        if (session.in_world) return {};
        const std::optional<CharacterRow> row = _db.character(session.selected);
        if (!row) return {{"error", error("NOT_FOUND", "no such character")}};
        WorldSim::PlayerInfo info;
        info.id = row->id;
        info.name = row->name;
        info.level = row->level;
        info.outfit = val::parse(row->outfit_json);
        info.cell = row->placed && _map.walkable({row->x, row->y, row->z}) ? Cell{row->x, row->y, row->z} : _spawn;
        _sim->add_player(info);
        session.in_world = true;
        note("player_entered id=" + std::to_string(row->id));
        return {{"player_stats_update", stats_record(*row)}};
    }
    if (name == "move" || name == "turn") {
        if (!session.in_world) return {{"error", error("NOT_IN_WORLD", "enter the world first")}};
        const std::string direction = val::get_string(data, "direction");
        if (!WorldSim::direction_offset(direction)) return {{"error", error("INVALID_REQUEST", "unknown direction")}};
        if (name == "turn") _sim->turn(session.selected, direction);
        else _sim->step(session.selected, direction, val::get_int(data, "seq"), now_ms());
        return {};  // the answer is the own entry of the next world update
    }
    if (name == "npc_talk_request") {
        if (!session.in_world) return {{"error", error("NOT_IN_WORLD", "enter the world first")}};
        const std::int64_t npc_id = val::get_int(data, "npc_id");
        const std::string kind = _sim->npc_kind(npc_id);
        const Value* npc = nullptr;
        for (const Value& entry : val::get_array(_content, "npcs"))
            if (!kind.empty() && val::get_string(entry, "npc_id") == kind) npc = &entry;
        if (!npc) return {{"error", error("NOT_FOUND", "no such NPC")}};
        const std::string topic = val::get_string(data, "topic_id");
        const Value& answers = val::get_object(*npc, "answers");
        const std::string text_key = topic.empty() ? val::get_string(*npc, "greeting") : val::get_string(answers, topic);
        if (text_key.empty()) return {{"error", error("UNKNOWN_TOPIC", "no such topic")}};
        return {{"npc_talk_response",
                 {{"npc_id", npc_id},
                  {"name_key", val::get_string(*npc, "name_key")},
                  {"text_key", text_key},
                  {"params", Value::array()},
                  {"has_trade", val::get_bool(*npc, "has_trade")},
                  {"has_travel", false},
                  {"has_bank", false},
                  {"has_dungeons", false},
                  {"topics", val::get_array(*npc, "topics")}}}};
    }
    if (name == "push_player" || name == "push_monster") {
        if (!session.in_world) return {{"error", error("NOT_IN_WORLD", "enter the world first")}};
        const bool monster = name == "push_monster";
        const std::int64_t target = val::get_int(data, monster ? "monster_id" : "target_player_id");
        if (_sim->push(session.selected, monster, target, val::get_int(data, "direction", -1)))
            note(name + " target=" + std::to_string(target));
        return {};  // the push shows in the next world update
    }
    // NPC services answered from server/data: a list of ids with a price or cost each.
    static constexpr std::tuple<const char*, const char*, const char*> LISTINGS[] = {
        {"npc_trade_request", "npc_trade_response", "shop"}, {"npc_travel_request", "npc_travel_response", "travel"}};
    for (const auto& [request, answer, key] : LISTINGS) {
        if (name != request) continue;
        Value entries = Value::array(), values = Value::object();
        for (const Value& entry : val::get_array(_content, key)) {
            const std::string id = val::get_string(entry, "id");
            entries.push_back(id);
            values[id] = val::get_int(entry, "amount");
        }
        return {{answer, {{"id", val::get_int(data, "npc_id")}, {"kind", key}, {"entries", entries}, {"values", values}}}};
    }
    if (name == "update_hotbar") {
        if (session.selected == 0) return {{"error", error("NO_PLAYER", "no character chosen")}};
        // What a character may store: at most 13 texts of at most 128 bytes each.
        const Value& list = val::get(data, "hotbar");
        if (!list.is_array() || list.size() > 13) return {{"error", error("INVALID_REQUEST", "a hotbar is 13 texts")}};
        for (const Value& entry : list)
            if (!entry.is_string() || entry.get<std::string>().size() > 128)
                return {{"error", error("INVALID_REQUEST", "a hotbar is 13 texts")}};
        _hotbars[session.selected] = list;
        note("hotbar_saved id=" + std::to_string(session.selected));
        return {};
    }
    if (name == "use_skill") {
        if (!session.in_world) return {{"error", error("NOT_IN_WORLD", "enter the world first")}};
        // Only skills of the catalog are shown; the fight itself is not resolved here.
        const std::string skill_id = val::get_string(data, "skill_id");
        for (const Value& skill : val::get_array(_content, "skills")) {
            if (val::get_string(skill, "id") != skill_id) continue;
            std::optional<lw::Cell> tile;
            if (val::get_bool(data, "target_tile_set"))
                tile = lw::Cell{static_cast<std::int32_t>(val::get_int(data, "target_x")),
                                static_cast<std::int32_t>(val::get_int(data, "target_y")), 0};
            if (_sim->use_skill(session.selected, skill, val::get_int(data, "target_id"), tile, now_ms()))
                note("use_skill " + skill_id);
            return {};
        }
        return {{"error", error("UNKNOWN_SKILL", "no such skill")}};
    }
    if (name == "action") {
        if (!session.in_world) return {{"error", error("NOT_IN_WORLD", "enter the world first")}};
        const lw::Cell at{static_cast<std::int32_t>(val::get_int(data, "x")), static_cast<std::int32_t>(val::get_int(data, "y")),
                          static_cast<std::int32_t>(val::get_int(data, "z"))};
        if (!_sim->start_action(session.selected, val::get_int(data, "action_id"), at, now_ms()))
            return {{"error", error("OUT_OF_RANGE", "too far from the object")}};
        note("action " + std::to_string(val::get_int(data, "action_id")));
        return {};
    }
    if (name == "use_item" || name == "quest_event") return {};  // nothing to resolve locally
    if (name == "npc_bank_request")
        return {{"npc_bank_result", {{"id", val::get_int(data, "npc_id")}, {"kind", "bank"}, {"success", true}, {"amount", 0}}}};
    if (session.wire && lwwire::game_schema().find_message(name, 2))
        return {{"error", error("NOT_SUPPORTED", "the local world does not serve " + name)}};
    return {{"error", error("UNKNOWN_MESSAGE", "unknown message")}};
}

LocalWorld::Messages LocalWorld::spawn(GameSession& session) {
    if (session.selected == 0) return {{"error", error("NO_PLAYER", "no character chosen")}};
    const std::optional<CharacterRow> row = _db.character(session.selected);
    if (!row) return {{"error", error("NO_PLAYER", "no character chosen")}};
    const Cell cell = row->placed && _map.walkable({row->x, row->y, row->z}) ? Cell{row->x, row->y, row->z} : _spawn;
    session.spawned = true;
    Value player = player_record(*row);
    Value items = Value::object();
    for (const ItemRow& item : _db.inventory(row->id))
        items[std::to_string(item.slot)] = {{"iid", row->id * 1000 + item.slot}, {"def", item.def}, {"count", item.count}};
    player["inventory"] = {{"equipment", Value::object()}, {"inv", {{"0", items}}}, {"capacities", {20}}};
    // The bar the character stored, else the starter bar; a novice who knows the content's skills.
    auto stored = _hotbars.find(row->id);
    player["hotbar"] = stored != _hotbars.end() ? stored->second : val::get_array(_content, "starter_hotbar");
    player["skills"] = val::get_object(_content, "starter_skills");
    player["profession"] = "novice";
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    Messages out{{"player_spawned",
                  {{"player", player},
                   {"position", {{"x", cell.x}, {"y", cell.y}, {"z", cell.z}, {"map_id", 1}}},
                   {"chunks", Value::array()},
                   {"world_clock",
                    {{"day_duration_seconds", 3600}, {"anchor_unix", now}, {"anchor_progress", 0.3}, {"paused", false}}},
                   {"server_unix_now", now},
                   {"channel_id", CHANNEL_ID},
                   {"is_gm", false},
                   {"map_name", _map.name()},
                   {"conn", "local-world"}}}};
    // The catalogs later screens read, from server/data.
    static constexpr std::pair<const char*, const char*> CATALOGS[] = {{"skill_catalog", "skills"},
                                                                       {"profession_catalog", "professions"},
                                                                       {"outfit_catalog", "outfits"},
                                                                       {"monster_catalog", "monster_looks"}};
    for (const auto& [message, key] : CATALOGS) {
        const std::string field = std::string(message) == "monster_catalog" ? "monsters" : key;
        out.emplace_back(message, Value{{field, val::get_array(_content, key)}});
    }
    Value quests = Value::array();
    for (const Value& quest : val::get_array(_content, "quests")) quests.push_back(val::get_string(quest, "id"));
    out.emplace_back("quest_log", Value{{"kind", "quests"}, {"entries", quests}});
    return out;
}

}  // namespace lw
