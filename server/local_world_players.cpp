// The game server's HTTP side: the caller's characters under "/players" and the
// one-time socket ticket of "/ws-ticket", both behind the bearer access token.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "server/game/character_rules.h"
#include "server/game/player_routes.h"
#include "server/local_world.h"

namespace lw {

using engine::Value;
using lwnet::HttpExchange;
using lwnet::HttpReply;
namespace val = engine::val;

namespace {

// Passed into CharacterRules on each "/players" request; the Store methods below do not check it
// themselves, they just supply the count.
constexpr std::size_t CHARACTER_LIMIT = 3;
constexpr std::int64_t TICKET_LIFETIME_MS = 30'000;
// Bounds the tickets outstanding at one time across all accounts, so callers that fetch tickets
// without using them cannot grow the table without end.
constexpr std::size_t MAX_TICKETS = 1024;

HttpReply json_reply(int status, const Value& body) { return HttpReply::json(status, body.dump()); }

// The store keeps a character's creation day as a date text ("2026-12-31"); the client reads
// unix seconds. Seconds already stored pass through; anything unreadable is 0 (the epoch).
std::int64_t unix_seconds_of(const std::string& stored) {
    // An all-digit text counts as seconds. The cut to 18 digits keeps std::stoll within 64 bits,
    // where a longer run of digits could make it throw.
    if (!stored.empty() && std::all_of(stored.begin(), stored.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::stoll(stored.substr(0, 18));
    std::tm day{};
    // Text after the day, such as a time, is ignored. For "2026-12-31" the fields become year 126
    // and month 11, as std::tm counts years from 1900 and months from 0, and the result is
    // 1798675200, midnight UTC.
    if (std::sscanf(stored.c_str(), "%4d-%2d-%2d", &day.tm_year, &day.tm_mon, &day.tm_mday) != 3) return 0;
    day.tm_year -= 1900;
    day.tm_mon -= 1;
    // timegm reads the fields as UTC, so the result does not shift with the server's time zone as
    // mktime's would.
    return static_cast<std::int64_t>(timegm(&day));
}

}  // namespace

// The characters the "/players" routes read and write: the local world's database.
class LocalWorld::Characters : public PlayerRoutes::Store {
public:
    // Holds a reference to the world and no data of its own, so players_request can build one on
    // the stack for each request.
    explicit Characters(LocalWorld& world) : _world(world) {}

    Value list(std::int64_t account_id) override {
        Value list = Value::array();
        for (const CharacterRow& row : _world._db.characters_of(account_id)) list.push_back(_world.player_record(row));
        return list;
    }
    std::size_t count(std::int64_t account_id) override { return _world._db.characters_of(account_id).size(); }
    bool name_taken(const std::string& name) override { return _world._db.character_name_taken(name); }
    // Expects a text "name" in the request. The row is added first because the starter items and
    // the progress row need its id; when the store gives no id, nothing further is written.
    std::optional<Value> create(std::int64_t account_id, const Value& request) override {
        CharacterRow row;
        row.account_id = account_id;
        row.name = request["name"].get<std::string>();
        row.gender = val::get_int(request, "gender");
        // The outfit choice is one of the catalog's free outfits (premium ones are bought);
        // anything else gets the first.
        std::string outfit_id = val::get_string(request, "outfit_id");
        const Value& outfits = val::get_array(_world._content, "outfits");
        // An outfit without a "kind" counts as free. An unknown id and a premium one both fail
        // this test, so the client's choice cannot obtain a paid outfit.
        const bool known = std::any_of(outfits.begin(), outfits.end(), [&](const Value& o) {
            return val::get_string(o, "id") == outfit_id && val::get_string(o, "kind", "free") == "free";
        });
        if (!known) outfit_id = outfits.empty() ? "Knight_Male" : val::get_string(outfits[0], "id");
        row.outfit_json = Value({{"outfit_id", outfit_id}, {"body", "#3366cc"}}).dump();
        const std::optional<std::int64_t> id = _world._db.add_character(row);
        if (!id) return std::nullopt;
        _world.give_starter_items(*id);
        {
            // The lock covers just the step that reads the running world's rules; the store calls
            // around it are made without it.
            std::lock_guard lock(_world._mutex);
            _world.store_starting_progress(*id, "novice");
        }
        // Read back so that the reply carries what the store filled in, such as the id and the
        // creation day, which the local row was not given.
        const std::optional<CharacterRow> stored = _world._db.character(*id);
        return _world.player_record(stored.value_or(row));
    }
    // Ownership comes from the store and presence from the running world. The store is read before
    // the lock is taken, so the world's mutex is not held during that query.
    PlayerRoutes::Marks marks(std::int64_t account_id, std::int64_t id) override {
        const std::optional<CharacterRow> row = _world._db.character(id);
        std::lock_guard lock(_world._mutex);
        return {row && row->account_id == account_id, false, _world._sim && _world._sim->has_player(id)};
    }
    bool remove(std::int64_t account_id, std::int64_t id) override { return _world._db.delete_character(account_id, id); }

private:
    LocalWorld& _world;
};

void LocalWorld::mount_players() {
    PlayerRoutes::mount(*_game_server, [this](const HttpExchange& ex) { return players_request(ex); });
    _game_server->route("POST", "/ws-ticket", [this](const HttpExchange& ex) { return ticket_request(ex); });
    // Both paths share one handler and one ticket table, so a ticket does not record which path
    // issued it.
    _game_server->route("POST", "/channel/2/ws-ticket", [this](const HttpExchange& ex) { return ticket_request(ex); });
}

// Builds the client's view of a character from its row, its stored progress and its gold. An
// outfit text that does not parse to an object is sent as an empty object.
Value LocalWorld::player_record(const CharacterRow& row) {
    const Value outfit = val::parse(row.outfit_json);
    // What it has earned, as stored; a character that never entered is whole at its level.
    const GameRules& rules = _sim->rules();
    const std::optional<ProgressRow> progress = _db.progress(row.id);
    const ProfessionRules& profession = rules.profession("novice");
    const DerivedStats stats = derive_stats(profession, rules, row.level,
                                            progress ? stored_attributes(progress->attributes_json) : profession.attributes);
    Value record = {{"id", row.id},
            {"name", row.name},
            {"level", row.level},
            {"gender", row.gender},
            {"outfit", outfit.is_object() ? outfit : Value::object()},
            {"created_at", unix_seconds_of(row.created_at)},
            {"hp", stats.max_hp},
            {"max_hp", stats.max_hp},
            {"mana", stats.max_mana},
            {"max_mana", stats.max_mana},
            {"experience", 0},
            {"gold", _db.gold(row.id)},
            {"move_duration_ms", WorldSim::MOVE_DURATION_MS}};
    // Stored progress replaces the full bars and zero experience set above; without a progress row
    // those defaults stand.
    if (progress) {
        record["hp"] = progress->hp;
        record["mana"] = progress->mana;
        record["experience"] = progress->experience;
    }
    return record;
}

HttpReply LocalWorld::players_request(const HttpExchange& ex) {
    std::int64_t account_id = 0;
    // A token that is not live becomes an empty account id below, which leaves the refusal to
    // PlayerRoutes::answer.
    const bool live = _credentials->check_bearer(ex.header("authorization"), &account_id) == Credentials::Check::LIVE;
    CharacterRules rules;
    rules.character_limit = CHARACTER_LIMIT;
    rules.reserved_names.insert("demo");
    Characters characters(*this);
    return PlayerRoutes::answer(characters, rules, live ? std::optional(account_id) : std::nullopt, ex);
}

HttpReply LocalWorld::ticket_request(const HttpExchange& ex) {
    std::int64_t account_id = 0;
    if (_credentials->check_bearer(ex.header("authorization"), &account_id) != Credentials::Check::LIVE)
        return json_reply(401, {{"error", "unauthorized"}});
    // The ban is checked after the token because it needs the account id; its value is sent as the
    // body of the 403.
    if (const Value barred = sign_in_ban(account_id); !barred.is_null()) return json_reply(403, barred);
    const std::string ticket = Credentials::random_text(24);
    std::lock_guard lock(_mutex);
    const std::int64_t now = now_ms();
    // Expired tickets are dropped before counting, so stale ones cannot cause the "busy" reply.
    // One issued at 1,000,000 ms expires at 1,030,000 and is removed from that very millisecond
    // on.
    std::erase_if(_tickets, [now](const auto& t) { return t.second.second <= now; });
    if (_tickets.size() >= MAX_TICKETS) return json_reply(503, {{"error", "busy"}});
    // The table is keyed by the ticket's digest; the plain text goes out in the reply and is not
    // kept here.
    _tickets[Credentials::digest(ticket)] = {account_id, now + TICKET_LIFETIME_MS};
    return json_reply(200, {{"ticket", ticket}});
}

}  // namespace lw
