// The authentication service under "/auth/" over the local world's database: accounts
// with Argon2id password hashes, random tokens kept as digests, one world with its one
// channel, and a premium shop over per-account ledgers kept in the same store.

#include "server/local_world_accounts.h"
#include "server/net/work_queue.h"

#include <chrono>
#include <thread>

namespace lw {

using engine::Value;
using lwnet::HttpExchange;
using lwnet::HttpReply;
namespace val = engine::val;

namespace {

// An UNKNOWN result leaves the switch and shares the final return with any value outside the
// enumerators, so a token counts as LIVE only when Credentials says exactly that. With no default
// label, compilers can still warn here when an enumerator is added.
AuthApi::Check to_api(Credentials::Check check) {
    switch (check) {
        case Credentials::Check::LIVE: return AuthApi::Check::LIVE;
        case Credentials::Check::EXPIRED: return AuthApi::Check::EXPIRED;
        case Credentials::Check::UNKNOWN: break;
    }
    return AuthApi::Check::UNKNOWN;
}

// Copies only the id, name and address. The row's password hash stays behind, so callers of the
// two find_account overloads do not receive it.
AuthApi::Account account_of(const AccountRow& row) { return {row.id, row.username, row.email}; }

// History dates and premium time are calendar time, unlike the world's steady clock.
std::int64_t unix_now_s() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

// The ledger rules are built from the content's "premium" object in this constructor, so the
// content must be loaded before mount_auth creates the Accounts.
LocalWorld::Accounts::Accounts(LocalWorld& world) : _world(world), _ledger(val::get_object(world._content, "premium")) {}

std::optional<AuthApi::Account> LocalWorld::Accounts::find_account(std::string_view username) {
    const std::optional<AccountRow> row = _world._db.account_by_name(std::string(username));
    return row ? std::optional(account_of(*row)) : std::nullopt;
}

std::optional<AuthApi::Account> LocalWorld::Accounts::find_account(std::int64_t id) {
    const std::optional<AccountRow> row = _world._db.account_by_id(id);
    return row ? std::optional(account_of(*row)) : std::nullopt;
}

// Reads the row afresh for its hash, since AuthApi::Account carries none. An id without a row
// answers false and no hash is computed.
bool LocalWorld::Accounts::password_matches(std::int64_t account_id, std::string_view password) {
    const std::optional<AccountRow> row = _world._db.account_by_id(account_id);
    return row && Credentials::verify_password(row->password_hash, password);
}

void LocalWorld::Accounts::check_without_account(std::string_view password) {
    (void)Credentials::verify_password(_world._credentials->stand_in_hash(), password);
}

std::optional<std::int64_t> LocalWorld::Accounts::add_account(const std::string& username, const std::string& email,
                                                  const std::string& password) {
    const std::string hash = _world._credentials->hash_password(password);
    // An empty hash means hashing failed, and nothing is written. The result is then an optional
    // that holds 0, which a caller testing only for a value will take as present; it differs from
    // nullopt.
    if (hash.empty()) return 0;
    return _world._db.add_account(username, email, hash);
}

// An account without characters gives an empty array, not null.
Value LocalWorld::Accounts::players_of(std::int64_t account_id) {
    Value players = Value::array();
    for (const CharacterRow& row : _world._db.characters_of(account_id)) players.push_back(_world.player_record(row));
    return players;
}

std::string LocalWorld::Accounts::issue(std::int64_t account_id, const std::string& kind, std::int64_t lifetime_s) {
    return _world._credentials->issue(account_id, kind, lifetime_s);
}

AuthApi::Check LocalWorld::Accounts::check(std::string_view token, const std::string& kind, std::int64_t* account_id) {
    return to_api(_world._credentials->check(token, kind, account_id));
}

bool LocalWorld::Accounts::spend(std::string_view token, const std::string& kind, std::int64_t* account_id) {
    return _world._credentials->spend(token, kind, account_id);
}

// Goes through _accounts, so it may be called only after mount_auth has created it.
Value LocalWorld::world_entries() { return _accounts->worlds(); }

Value LocalWorld::Accounts::worlds() {
    // One world with two channels, both served by the one game server (the second under its own path).
    const auto channel = [this](std::int64_t id, const std::string& url) {
        // The player count is that of the whole world, so both channels report the same number:
        // with 7 players in the world each entry says 7.
        return Value{{"channel_id", id},
                     {"ws_url", url},
                     {"players", static_cast<std::int64_t>(_world.players_in_world())},
                     {"pvp", false}};
    };
    const Value channels = Value::array({channel(1, _world.game_ws()), channel(2, _world.game_ws() + "/channel/2")});
    return Value::array({{{"world_id", "local"}, {"world_name", "Local"}, {"status", "online"}, {"channels", channels}}});
}

void LocalWorld::Accounts::signed_out(std::int64_t account_id) { _world.end_account_sessions(account_id); }

// Reads the ledger and may write it, so it needs _premium_mutex held, as premium does. A stored
// text that does not parse is replaced by a ledger opened at now_s.
PremiumLedger::Account LocalWorld::Accounts::ledger_of(std::int64_t account_id, std::int64_t now_s) {
    PremiumLedger::Account account;
    if (PremiumLedger::parse(_world._db.premium_ledger(account_id), account)) return account;
    account = _ledger.opened(now_s);
    // Stored at once, even when the request only asks for the status, so that the next request
    // finds this ledger and its opening time instead of opening another.
    _world._db.set_premium_ledger(account_id, PremiumLedger::stored(account));
    return account;
}

HttpReply LocalWorld::Accounts::premium(const std::string& path, std::int64_t account_id, const Value& body) {
    // Held-back answers run on the workers: purchases must not interleave.
    std::lock_guard lock(_premium_mutex);
    // One reading of the clock serves the whole request, so the opening, the purchase and the
    // balance in the reply agree on the time.
    const std::int64_t now_s = unix_now_s();
    PremiumLedger::Account account = ledger_of(account_id, now_s);
    if (path == "premium") return AuthApi::json_reply(200, _ledger.status(account, now_s));
    if (path == "premium/history") return AuthApi::json_reply(200, PremiumLedger::history(account));
    const bool outfit = path == "premium/outfits/purchase";
    // Both reads have returned by now, so whatever is not one of the two purchase paths ends here.
    if (!outfit && path != "premium/purchase") return AuthApi::refusal(404, "not_found");
    // The purchase changes only the local copy of the account. Until set_premium_ledger succeeds
    // the stored ledger is untouched, so a refusal can simply return and drop the copy.
    const PremiumLedger::Outcome outcome =
        outfit ? _ledger.buy_outfit(account, body, now_s) : _ledger.buy_premium(account, body, now_s);
    if (!outcome.error.empty()) return AuthApi::refusal(outcome.status, outcome.error);
    if (!_world._db.set_premium_ledger(account_id, PremiumLedger::stored(account)))
        return AuthApi::refusal(503, "store_failed");  // nothing was charged
    _world.note("premium purchase by account " + std::to_string(account_id));
    return AuthApi::json_reply(200, PremiumLedger::balance(account, now_s));
}

void LocalWorld::mount_auth() {
    // Must come before the AuthApi, which is given a reference to this object as its store.
    _accounts = std::make_unique<Accounts>(*this);
    AuthApi::Options options;
    options.access_lifetime_s = _options.access_lifetime_s;
    options.refresh_lifetime_s = _options.refresh_lifetime_s;
    // The limiter and the registrations are passed as pointers to members of this world, so their
    // state belongs to the world and must outlive the AuthApi.
    options.limiter = &_login_limiter;
    options.registrations = &_registrations;
    options.now_ms = [] { return now_ms(); };
    options.note = [this](const std::string& line) { note(line); };
    _auth_api = std::make_unique<AuthApi>(*_accounts, std::move(options));
    for (const auto& [method, path] : AuthApi::ROUTES) {
        // An owned copy, because the handlers below capture the name and run long after this loop
        // has ended. The same short name picks the answer, while the route adds "/auth/" in front.
        std::string name(path);
        // rfind with position 0 is a prefix test: "premium" and "premium/history" match, "login"
        // does not. With a delay of 0 the premium routes take the plain synchronous path below.
        const bool held_back = _options.premium_delay_ms > 0 && name.rfind("premium", 0) == 0;
        if (held_back) {
            // Slept on a worker, so the server's thread keeps answering everything else.
            _auth_server->route_async(method, "/auth/" + name, [this, name](const HttpExchange& ex, lwnet::HttpResponder respond) {
                const int delay_ms = _options.premium_delay_ms;
                // The job captures the exchange and the responder by value, since it runs after
                // this handler has returned and its reference parameters are gone.
                if (_hash_workers->post([this, name, ex, respond, delay_ms] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
                        respond(_auth_api->answer(name, ex));
                    }))
                    return;
                // Reached only when the queue did not take the job, so each request gets one
                // response, either from the worker or from here.
                respond(AuthApi::refusal(503, "busy"));
            });
            continue;
        }
        // Everything except the two password routes is answered directly on the server's thread,
        // so those answers should stay quick.
        if (name != "login" && name != "register") {
            _auth_server->route(method, "/auth/" + name, [this, name](const HttpExchange& ex) { return _auth_api->answer(name, ex); });
            continue;
        }
        // These hash a password: on the workers, so that the server's thread keeps answering.
        _auth_server->route_async(method, "/auth/" + name, [this, name](const HttpExchange& ex, lwnet::HttpResponder respond) {
            // A true result means the worker now owes the reply; returning at once keeps the busy
            // reply below from being sent as a second one.
            if (_hash_workers->post([this, name, ex, respond] { respond(_auth_api->answer(name, ex)); })) return;
            HttpReply busy = AuthApi::refusal(503, "busy");
            // Asks the client to wait one second before it tries again.
            busy.headers.emplace_back("Retry-After", "1");
            respond(std::move(busy));
        });
    }
}

}  // namespace lw
