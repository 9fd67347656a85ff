/*
 * Serves character requests from a vector in memory, leaving the answers to the routes shared with
 * the local world. A request is logged first, then takes a scripted reply queued for its method,
 * and otherwise goes through the token check to the shared routes, which reach the characters
 * through a short-lived Memory. One mutex guards characters, scripts and log, for the server's
 * thread and the tests alike.
 */
#include "tests/support/auth/stand_in_players.h"

#include <algorithm>
#include <cctype>

namespace testauth {

using engine::Value;
using testnet::HttpExchange;
using testnet::HttpReply;
namespace val = engine::val;

StandInPlayers::StandInPlayers(TokenCheck check) : StandInPlayers(std::move(check), Options{}) {}

StandInPlayers::StandInPlayers(TokenCheck check, Options options) : _check(std::move(check)), _options(std::move(options)) {}

// Read under the stand-in's lock.
class StandInPlayers::Memory : public lw::PlayerRoutes::Store {
public:
    explicit Memory(StandInPlayers& owner) : _owner(owner) {}

    Value list(std::int64_t account_id) override {
        Value list = Value::array();
        for (const Character& c : _owner._characters)
            if (c.account_id == account_id) list.push_back(record(c));
        return list;
    }
    std::size_t count(std::int64_t account_id) override { return list(account_id).size(); }
    bool name_taken(const std::string& name) override { return _owner.name_taken(name); }
    // Checks neither duplicates nor limits, so that has to happen before the call. The new
    // character is neither active nor a guild founder.
    std::optional<Value> create(std::int64_t account_id, const Value& request) override {
        Character character;
        character.id = _owner._next_id++;
        character.account_id = account_id;
        character.name = request["name"].get<std::string>();
        character.gender = val::get_int(request, "gender");
        _owner._characters.push_back(character);
        return record(character);
    }
    // Another account's character looks the same as an unknown id: all three marks are false. The
    // null test comes first in each pair, so a missing character is not dereferenced.
    lw::PlayerRoutes::Marks marks(std::int64_t account_id, std::int64_t id) override {
        const Character* found = find(account_id, id);
        return {found != nullptr, found && found->guild_founder, found && found->active};
    }
    bool remove(std::int64_t account_id, std::int64_t id) override {
        return std::erase_if(_owner._characters, [&](const Character& c) { return c.id == id && c.account_id == account_id; }) > 0;
    }

private:
    // The pointer goes into the vector, so it holds only until a character is added or removed.
    const Character* find(std::int64_t account_id, std::int64_t id) const {
        for (const Character& c : _owner._characters)
            if (c.id == id && c.account_id == account_id) return &c;
        return nullptr;
    }
    StandInPlayers& _owner;
};

void StandInPlayers::mount(testnet::LoopbackServer& server) {
    lw::PlayerRoutes::mount(server, [this](const HttpExchange& ex) { return handle(ex); });
}

HttpReply StandInPlayers::handle(const HttpExchange& ex) {
    {
        std::lock_guard lock(_mutex);
        _requests.push_back(ex);
        // A scripted reply goes out before the token check, so it reaches callers without a valid
        // bearer header too.
        for (auto& [method, queue] : _scripted) {
            // A used-up queue stays in the list, so an empty one has to be skipped before front().
            if (method != ex.method || queue.empty()) continue;
            HttpReply reply = std::move(queue.front());
            queue.pop_front();
            return reply;
        }
    }
    // Asked outside the lock: the check may lock the auth stand-in.
    const std::optional<std::int64_t> account = _check ? _check(ex.header("authorization")) : std::nullopt;
    // Characters may have changed while the lock was free; nothing read from them earlier is
    // carried over.
    std::lock_guard lock(_mutex);
    Memory memory(*this);
    return lw::PlayerRoutes::answer(memory, _options, account, ex);
}

// Takes no lock itself: handle() already holds the mutex when the routes get here, and locking it
// twice on one thread is not allowed.
bool StandInPlayers::name_taken(const std::string& name) const {
    const std::string wanted = lw::CharacterRules::lower(name);
    return std::any_of(_characters.begin(), _characters.end(),
                       [&](const Character& c) { return lw::CharacterRules::lower(c.name) == wanted; });
}

Value StandInPlayers::record(const Character& character) {
    return {{"id", character.id}, {"name", character.name}, {"gender", character.gender}, {"level", 1}};
}

// Skips the name and limit rules, so a test can set up states the routes would refuse. Ids are
// shared with create() and start at 100, then 101.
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

// Replies for one method queue up: two scripted for "POST" answer the next two POST requests in
// that order.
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
