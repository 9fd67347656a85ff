/*
 * Answers the account, session and premium requests of tests from memory. Each request goes
 * through handle(), which takes the lock, records the request and returns a scripted reply if one
 * is queued for that path; otherwise lw::AuthApi answers. AuthApi reaches the accounts and tokens
 * through Memory, which works on the fields of the server that owns it. Tests use the public
 * methods, which take the same lock, to add accounts, queue replies, end tokens and look at what
 * was requested or issued.
 */
#include "tests/support/auth/stand_in_auth_server.h"

#include <algorithm>
#include <random>

#include "engine/core/Clock.h"

namespace testauth {

using engine::Value;
using testnet::HttpExchange;
using testnet::HttpReply;
namespace val = engine::val;

namespace {

// Tokens carry a counter (readable in test output) and a random tail (unguessable).
std::string make_token(std::string_view kind, std::int64_t counter) {
    // Seeded once per thread, then reused. Kind "access" with counter 3 gives "access-3-" followed
    // by 24 hex digits.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char HEX[] = "0123456789abcdef";
    std::string token = std::string(kind) + "-" + std::to_string(counter) + "-";
    for (int i = 0; i < 24; ++i) token += HEX[random() % 16];
    return token;
}

HttpReply json_reply(int status, const Value& body) { return lw::AuthApi::json_reply(status, body); }
HttpReply refusal(int status, std::string code) { return lw::AuthApi::refusal(status, std::move(code)); }

}  // namespace

// The routes' view of the accounts above; called under the stand-in's lock.
class StandInAuthServer::Memory : public lw::AuthApi::Store {
public:
    // Keeps only a reference, which stays valid because the server owns this object.
    explicit Memory(StandInAuthServer& owner) : _owner(owner) {}

    std::optional<lw::AuthApi::Account> find_account(std::string_view username) override {
        // The routes get a copy without the password, so they cannot alter the stored account
        // through it.
        return view(_owner.find_account(username));
    }
    std::optional<lw::AuthApi::Account> find_account(std::int64_t id) override { return view(_owner.find_account(id)); }
    bool password_matches(std::int64_t account_id, std::string_view password) override {
        const Account* account = _owner.find_account(account_id);
        // An unknown account gives the same answer as a wrong password.
        return account && account->password == password;
    }
    std::optional<std::int64_t> add_account(const std::string& username, const std::string& email,
                                            const std::string& password) override {
        // Only the user name has to be unique; the same email may be used again. The account is
        // added to the list directly, since StandInAuthServer::add_account would take the lock
        // that handle() already holds.
        if (_owner.find_account(std::string_view(username))) return std::nullopt;
        Account account;
        account.id = _owner._next_id++;
        account.username = username;
        account.password = password;
        account.email = email;
        _owner._accounts.push_back(std::move(account));
        return _owner._accounts.back().id;
    }
    Value players_of(std::int64_t account_id) override {
        const Account* account = _owner.find_account(account_id);
        // An unknown account has an empty list of players, not an error.
        return account ? account->players : Value::array();
    }
    std::string issue(std::int64_t account_id, const std::string& kind, std::int64_t lifetime_s) override {
        // Both kinds share one counter, so the numbers show the order of issue: an access token
        // numbered 1 may be followed by a refresh token numbered 2.
        const std::string token = make_token(kind, ++_owner._token_counter);
        if (kind == "access") {
            // The last field is the revoked flag. Expiry is kept as a point in time, so checking
            // it later needs no record of when the token was issued.
            _owner._access[token] = {account_id, engine::Clock::unix_time() + static_cast<double>(lifetime_s), false};
            _owner._access_issued.push_back(token);
        } else {
            // Every kind other than "access" is kept as a refresh token. These have no expiry
            // here, so lifetime_s goes unused: they live until spent or cleared.
            _owner._refresh_live[token] = account_id;
            _owner._refresh_issued.push_back(token);
        }
        return token;
    }
    lw::AuthApi::Check check(std::string_view token, const std::string& kind, std::int64_t* account_id) override {
        if (kind == "access") return _owner.check_access(token, account_id);
        // A refresh token is either live or unknown. Spent ones are erased, so EXPIRED is never
        // the answer for this kind.
        const auto live = _owner._refresh_live.find(token);
        if (live == _owner._refresh_live.end()) return lw::AuthApi::Check::UNKNOWN;
        if (account_id) *account_id = live->second;
        return lw::AuthApi::Check::LIVE;
    }
    bool spend(std::string_view token, const std::string& kind, std::int64_t* account_id) override {
        // A token can be spent only once. The check also fills in account_id, and it guarantees
        // that the lookups below find the token. A spent access token stays in the map and later
        // reads as EXPIRED, while a spent refresh token is erased and reads as UNKNOWN.
        if (check(token, kind, account_id) != lw::AuthApi::Check::LIVE) return false;
        if (kind == "access")
            _owner._access.find(token)->second.revoked = true;
        else
            _owner._refresh_live.erase(_owner._refresh_live.find(token));
        return true;
    }
    Value worlds() override { return _owner._worlds; }
    HttpReply premium(const std::string& path, std::int64_t account_id, const Value& body) override {
        Account* account = _owner.find_account(account_id);
        // The account may be missing even though the token named it, so that case is refused like
        // a bad token. The purchase needs the stored account itself, not a view, because it
        // changes its coins.
        return account ? _owner.premium(path, *account, body) : refusal(401, "invalid_token");
    }

private:
    static std::optional<lw::AuthApi::Account> view(const Account* account) {
        if (!account) return std::nullopt;
        return lw::AuthApi::Account{account->id, account->username, account->email};
    }
    StandInAuthServer& _owner;
};

StandInAuthServer::StandInAuthServer() : StandInAuthServer(Options{}) {}

// Memory only stores the reference here and does not use the server while it is still being built.
StandInAuthServer::StandInAuthServer(Options options) : _options(options), _memory(std::make_unique<Memory>(*this)) {
    lw::AuthApi::Options routes;
    routes.access_lifetime_s = _options.access_lifetime_s;
    routes.check_formats = false;  // tests register whatever names and passwords they like
    routes.cookie_sessions = _options.cookie_sessions;
    routes.email_confirmation = _options.email_confirmation;
    routes.registration_disabled = _options.registration_disabled;
    // AuthApi works on *_memory, so Memory has to exist before it.
    _api = std::make_unique<lw::AuthApi>(*_memory, std::move(routes));
    // Comes last because the route handlers call _api.
    add_routes();
}

// The handlers use this object, so the server is stopped before any member is destroyed.
StandInAuthServer::~StandInAuthServer() { _server.stop(); }

std::string StandInAuthServer::base_url() const { return _server.http_url(PREFIX); }

void StandInAuthServer::add_routes() {
    for (const auto& [method, path] : lw::AuthApi::ROUTES) {
        std::string name(path);
        // The name is captured by copy because the handler outlives this loop. It has no prefix,
        // and that short form is the key for scripted replies and recorded requests alike.
        _server.route(method, std::string(PREFIX) + name, [this, name](const HttpExchange& ex) { return handle(name, ex); });
    }
}

HttpReply StandInAuthServer::handle(const std::string& path, const HttpExchange& ex) {
    std::lock_guard lock(_mutex);
    // Recorded before the answer is chosen, so requests that get a scripted reply or no answer are
    // listed too.
    _requests.emplace_back(path, ex);
    // Each queued reply serves one request, in the order queued. A request answered this way never
    // reaches AuthApi, so it changes no account or token. Once the queue is empty the path is
    // answered normally again.
    if (auto scripted = _scripted.find(path); scripted != _scripted.end() && !scripted->second.empty()) {
        // Moved out before pop_front, which destroys the queued element.
        HttpReply reply = std::move(scripted->second.front());
        scripted->second.pop_front();
        return reply;
    }
    return _api->answer(path, ex);
}

// Any path other than the three below gets the overview of offers, coins and owned outfits. The
// caller holds the lock.
HttpReply StandInAuthServer::premium(const std::string& path, Account& account, const Value& body) {
    if (path == "premium/history") return json_reply(200, {{"entries", account.history}});
    if (path == "premium/purchase") return purchase_premium(account, body);
    if (path == "premium/outfits/purchase") return purchase_outfit(account, body);

    Value premium_offers = Value::array();
    for (const PremiumOffer& offer : _premium_offers)
        premium_offers.push_back(
            {{"id", offer.id}, {"premium_days", offer.premium_days}, {"price_coins", offer.price_coins}});
    Value outfit_offers = Value::array();
    for (const OutfitOffer& offer : _outfit_offers)
        outfit_offers.push_back({{"outfit", offer.outfit}, {"price_coins", offer.price_coins}});
    return json_reply(200, {{"premium_seconds_left", account.premium_seconds_left},
                            {"coins", account.coins},
                            {"premium_offers", premium_offers},
                            {"outfit_offers", outfit_offers},
                            {"owned_outfits", account.owned_outfits}});
}

HttpReply StandInAuthServer::purchase_premium(Account& account, const Value& body) {
    const std::int64_t offer_id = val::get_int(body, "offer_id");
    const auto offer = std::find_if(_premium_offers.begin(), _premium_offers.end(),
                                    [&](const PremiumOffer& o) { return o.id == offer_id; });
    // All refusals come before the first change, so a refused purchase leaves coins, time and
    // history as they were.
    if (offer == _premium_offers.end()) return refusal(404, "offer_not_found");
    // The client sends the price it showed. If the offer has changed since, the purchase is
    // refused instead of charging another amount.
    if (val::get_int(body, "price_coins") != offer->price_coins) return refusal(409, "offer_changed");
    if (account.coins < offer->price_coins) return refusal(402, "insufficient_coins");
    account.coins -= offer->price_coins;
    // Time that has run out counts as zero, so a purchase never pays off a negative rest: -500
    // seconds plus 30 days gives 2592000, not 2591500. Time still left is extended.
    account.premium_seconds_left = std::max<std::int64_t>(account.premium_seconds_left, 0) + offer->premium_days * 86400;
    // Written after the deduction, so coins_after is the new balance. Entries are appended, which
    // keeps the oldest first.
    account.history.push_back({{"created_at", static_cast<std::int64_t>(engine::Clock::unix_time())},
                               {"kind", "purchase"},
                               {"coins_delta", -offer->price_coins},
                               {"premium_days", offer->premium_days},
                               {"coins_after", account.coins}});
    return json_reply(200, {{"premium_seconds_left", account.premium_seconds_left}, {"coins", account.coins}});
}

HttpReply StandInAuthServer::purchase_outfit(Account& account, const Value& body) {
    const std::string outfit = val::get_string(body, "outfit");
    const auto offer = std::find_if(_outfit_offers.begin(), _outfit_offers.end(),
                                    [&](const OutfitOffer& o) { return o.outfit == outfit; });
    if (offer == _outfit_offers.end()) return refusal(404, "offer_not_found");
    // Ownership is checked before price and coins, so an outfit already owned gives
    // "already_owned" even if its price has changed or the coins would not suffice.
    if (std::find(account.owned_outfits.begin(), account.owned_outfits.end(), outfit) != account.owned_outfits.end())
        return refusal(409, "already_owned");
    if (val::get_int(body, "price_coins") != offer->price_coins) return refusal(409, "offer_changed");
    if (account.coins < offer->price_coins) return refusal(402, "insufficient_coins");
    account.coins -= offer->price_coins;
    account.owned_outfits.push_back(outfit);
    // Has the same keys as a premium purchase, with 0 days, plus the outfit's name.
    account.history.push_back({{"created_at", static_cast<std::int64_t>(engine::Clock::unix_time())},
                               {"kind", "purchase"},
                               {"coins_delta", -offer->price_coins},
                               {"premium_days", 0},
                               {"coins_after", account.coins},
                               {"outfit", outfit}});
    // Buying an outfit leaves the premium time alone; it is sent so that both purchases answer in
    // the same form.
    return json_reply(200, {{"premium_seconds_left", account.premium_seconds_left}, {"coins", account.coins}});
}

// Takes no lock, so the caller has to hold it. account_id may be null and is written only for a
// live token.
lw::AuthApi::Check StandInAuthServer::check_access(std::string_view token, std::int64_t* account_id) const {
    const auto found = _access.find(token);
    if (found == _access.end()) return lw::AuthApi::Check::UNKNOWN;
    // Revoked and outdated tokens look the same to the caller. The end itself counts as expired:
    // issued at 1000 for 60 seconds, a token is live at 1059 and expired at 1060.
    if (found->second.revoked || engine::Clock::unix_time() >= found->second.expires_at) return lw::AuthApi::Check::EXPIRED;
    if (account_id) *account_id = found->second.account_id;
    return lw::AuthApi::Check::LIVE;
}

// The pointer leads into _accounts, so it is for use only while the lock is held. Null means there
// is no such account.
StandInAuthServer::Account* StandInAuthServer::find_account(std::int64_t id) {
    for (Account& account : _accounts)
        if (account.id == id) return &account;
    return nullptr;
}

// Names are compared exactly, upper and lower case included, and the first match wins.
StandInAuthServer::Account* StandInAuthServer::find_account(std::string_view username) {
    for (Account& account : _accounts)
        if (account.username == username) return &account;
    return nullptr;
}

// Unlike registration through the routes, this does not check whether the name is taken. Lookups
// by name return the first match, so each test account needs a name of its own.
std::int64_t StandInAuthServer::add_account(std::string username, std::string password, Value players) {
    std::lock_guard lock(_mutex);
    Account account;
    account.id = _next_id++;
    account.username = std::move(username);
    account.password = std::move(password);
    account.players = std::move(players);
    _accounts.push_back(std::move(account));
    return _accounts.back().id;
}

// The edit runs with the lock held, so it should work only on the account it is given and not call
// back into this class. For an unknown name it is not called at all.
void StandInAuthServer::edit_account(const std::string& username, const std::function<void(Account&)>& edit) {
    std::lock_guard lock(_mutex);
    if (Account* account = find_account(username)) edit(*account);
}

// Returns a copy, which a test can read without the lock but which does not follow later changes.
std::optional<StandInAuthServer::Account> StandInAuthServer::account(const std::string& username) const {
    std::lock_guard lock(_mutex);
    for (const Account& account : _accounts)
        if (account.username == username) return account;
    return std::nullopt;
}

// Both lists change under one lock, so no request sees new premium offers beside old outfits.
void StandInAuthServer::set_premium_offers(std::vector<PremiumOffer> offers, std::vector<OutfitOffer> outfits) {
    std::lock_guard lock(_mutex);
    _premium_offers = std::move(offers);
    _outfit_offers = std::move(outfits);
}

void StandInAuthServer::set_worlds(Value worlds) {
    std::lock_guard lock(_mutex);
    _worlds = std::move(worlds);
}

// The path is the short form without the prefix, such as "premium/purchase". Several replies for
// one path queue up behind each other.
void StandInAuthServer::script(std::string path, HttpReply reply) {
    std::lock_guard lock(_mutex);
    _scripted[std::move(path)].push_back(std::move(reply));
}

void StandInAuthServer::refuse(std::string path, int status, Value body) {
    // Repeats the HTTP status in the JSON body, replacing any "status" the caller put there. The
    // lock is left to script().
    body["status"] = status;
    script(std::move(path), json_reply(status, body));
}

// Holds back the answer to one request only; the next one on this path is answered as usual.
void StandInAuthServer::hold(std::string path) { script(std::move(path), HttpReply::no_answer()); }

void StandInAuthServer::expire_access_tokens() {
    std::lock_guard lock(_mutex);
    // The tokens stay in the map, so they read as EXPIRED and not as UNKNOWN. Refresh tokens are
    // untouched, which lets a test watch a client renew its session. Tokens issued afterwards are
    // live.
    for (auto& [token, state] : _access) state.revoked = true;
}

void StandInAuthServer::revoke_refresh_tokens() {
    std::lock_guard lock(_mutex);
    // Cleared tokens read as UNKNOWN, but they remain in the list of issued ones.
    _refresh_live.clear();
}

// Gives copies in order of arrival, for one path in its short form.
std::vector<HttpExchange> StandInAuthServer::requests(std::string_view path) const {
    std::lock_guard lock(_mutex);
    std::vector<HttpExchange> out;
    for (const auto& [name, ex] : _requests)
        if (name == path) out.push_back(ex);
    return out;
}

std::vector<std::string> StandInAuthServer::issued_access_tokens() const {
    std::lock_guard lock(_mutex);
    // In order of issue, including tokens that have since expired or been spent.
    return _access_issued;
}

std::vector<std::string> StandInAuthServer::issued_refresh_tokens() const {
    std::lock_guard lock(_mutex);
    return _refresh_issued;
}

bool StandInAuthServer::is_refresh_token_live(const std::string& token) const {
    std::lock_guard lock(_mutex);
    return _refresh_live.contains(token);
}

// Lets other parts of a test turn an Authorization header into an account id. Unknown, revoked and
// expired tokens all give nullopt.
std::optional<std::int64_t> StandInAuthServer::account_for_bearer(std::string_view authorization) const {
    std::lock_guard lock(_mutex);
    std::int64_t id = 0;
    if (check_access(lw::AuthApi::bearer_token(authorization), &id) != lw::AuthApi::Check::LIVE) return std::nullopt;
    return id;
}

}  // namespace testauth
