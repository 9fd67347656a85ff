#include "tests/support/auth/stand_in_players.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace testauth {

using engine::Value;
using testnet::HttpExchange;
using testnet::HttpReply;
namespace val = engine::val;

namespace {

HttpReply json_reply(int status, const Value& body) { return HttpReply::json(status, body.dump()); }

}  // namespace

StandInPlayers::StandInPlayers(TokenCheck check) : StandInPlayers(std::move(check), Options{}) {}

StandInPlayers::StandInPlayers(TokenCheck check, Options options) : _check(std::move(check)), _options(std::move(options)) {}

void StandInPlayers::mount(testnet::LoopbackServer& server) {
    const auto handler = [this](const HttpExchange& ex) { return handle(ex); };
    server.route("GET", "/players", handler);
    server.route("POST", "/players", handler);
    server.route("DELETE", "/players/*", handler);
}

HttpReply StandInPlayers::handle(const HttpExchange& ex) {
    {
        std::lock_guard lock(_mutex);
        _requests.push_back(ex);
        for (auto& [method, queue] : _scripted) {
            if (method != ex.method || queue.empty()) continue;
            HttpReply reply = std::move(queue.front());
            queue.pop_front();
            return reply;
        }
    }
    // Asked outside the lock: the check may lock the auth stand-in.
    const std::optional<std::int64_t> account = _check ? _check(ex.header("authorization")) : std::nullopt;
    if (!account) return json_reply(401, {{"error", "unauthorized"}});

    std::lock_guard lock(_mutex);
    if (ex.method == "POST") return create(*account, ex.body);
    if (ex.method == "DELETE") return remove(*account, std::string_view(ex.path).substr(std::string_view("/players/").size()));
    return json_reply(200, [&] {
        Value list = Value::array();
        for (const Character& c : _characters)
            if (c.account_id == *account) list.push_back(record(c));
        return list;
    }());
}

HttpReply StandInPlayers::create(std::int64_t account_id, const std::string& body) {
    bool ok = true;
    const Value request = val::parse(body, &ok);
    const auto owned = static_cast<std::size_t>(std::count_if(
        _characters.begin(), _characters.end(), [&](const Character& c) { return c.account_id == account_id; }));
    if (auto refusal = _options.refuse_creation(ok ? request : Value(), owned, [this](const std::string& n) { return name_taken(n); }))
        return json_reply(refusal->first, refusal->second);
    const std::string name = request["name"].get<std::string>();
    const std::int64_t gender = val::get_int(request, "gender");
    Character character;
    character.id = _next_id++;
    character.account_id = account_id;
    character.name = name;
    character.gender = gender;
    _characters.push_back(character);
    return json_reply(201, record(character));
}

HttpReply StandInPlayers::remove(std::int64_t account_id, std::string_view id_text) {
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(id_text.data(), id_text.data() + id_text.size(), id);
    if (error != std::errc() || end != id_text.data() + id_text.size())
        return json_reply(400, {{"reason", "bad_request"}});
    const auto found = std::find_if(_characters.begin(), _characters.end(), [&](const Character& c) {
        return c.id == id && c.account_id == account_id;
    });
    const bool exists = found != _characters.end();
    if (auto refusal = lw::CharacterRules::refuse_deletion(exists, exists && found->guild_founder, exists && found->active))
        return json_reply(refusal->first, refusal->second);
    _characters.erase(found);
    return HttpReply::text(204, "");
}

bool StandInPlayers::name_taken(const std::string& name) const {
    const std::string wanted = lw::CharacterRules::lower(name);
    return std::any_of(_characters.begin(), _characters.end(),
                       [&](const Character& c) { return lw::CharacterRules::lower(c.name) == wanted; });
}

Value StandInPlayers::record(const Character& character) {
    return {{"id", character.id}, {"name", character.name}, {"gender", character.gender}, {"level", 1}};
}

std::int64_t StandInPlayers::add_character(std::int64_t account_id, std::string name, bool active, bool guild_founder) {
    std::lock_guard lock(_mutex);
    Character character;
    character.id = _next_id++;
    character.account_id = account_id;
    character.name = std::move(name);
    character.active = active;
    character.guild_founder = guild_founder;
    _characters.push_back(std::move(character));
    return _characters.back().id;
}

Value StandInPlayers::characters(std::int64_t account_id) const {
    std::lock_guard lock(_mutex);
    Value list = Value::array();
    for (const Character& c : _characters)
        if (c.account_id == account_id) list.push_back(record(c));
    return list;
}

void StandInPlayers::script(std::string method, HttpReply reply) {
    std::lock_guard lock(_mutex);
    for (auto& [name, queue] : _scripted) {
        if (name == method) {
            queue.push_back(std::move(reply));
            return;
        }
    }
    _scripted.emplace_back(std::move(method), std::deque<HttpReply>{std::move(reply)});
}

std::vector<HttpExchange> StandInPlayers::requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

}  // namespace testauth
