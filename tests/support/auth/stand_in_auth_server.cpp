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

HttpReply json_reply(int status, const Value& body) { return HttpReply::json(status, body.dump()); }

HttpReply refusal(int status, std::string code) {
    return json_reply(status, {{"error", std::move(code)}, {"status", status}});
}

// Tokens carry a counter (readable in test output) and a random tail (unguessable).
std::string make_token(std::string_view kind, std::int64_t counter) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char HEX[] = "0123456789abcdef";
    std::string token = std::string(kind) + "-" + std::to_string(counter) + "-";
    for (int i = 0; i < 24; ++i) token += HEX[random() % 16];
    return token;
}

std::string bearer_token(std::string_view authorization) {
    constexpr std::string_view scheme = "Bearer ";
    if (!authorization.starts_with(scheme)) return {};
    return std::string(authorization.substr(scheme.size()));
}

Value account_record(const StandInAuthServer::Account& account) {
    return {{"id", account.id}, {"username", account.username}};
}

}  // namespace

StandInAuthServer::StandInAuthServer() : StandInAuthServer(Options{}) {}

StandInAuthServer::StandInAuthServer(Options options) : _options(options) { add_routes(); }

std::string StandInAuthServer::base_url() const { return _server.http_url(PREFIX); }

void StandInAuthServer::add_routes() {
    static constexpr std::pair<std::string_view, std::string_view> ROUTES[] = {
        {"POST", "login"},   {"POST", "register"},         {"POST", "refresh"},          {"POST", "logout"},
        {"GET", "health"},   {"GET", "worlds"},            {"GET", "premium"},           {"GET", "premium/history"},
        {"POST", "premium/purchase"},                      {"POST", "premium/outfits/purchase"}};
    for (const auto& [method, path] : ROUTES) {
        std::string name(path);
        _server.route(std::string(method), std::string(PREFIX) + name,
                      [this, name](const HttpExchange& ex) { return handle(name, ex); });
    }
}

HttpReply StandInAuthServer::handle(const std::string& path, const HttpExchange& ex) {
    std::lock_guard lock(_mutex);
    _requests.emplace_back(path, ex);
    if (auto scripted = _scripted.find(path); scripted != _scripted.end() && !scripted->second.empty()) {
        HttpReply reply = std::move(scripted->second.front());
        scripted->second.pop_front();
        return reply;
    }
    bool ok = true;
    const Value body = ex.body.empty() ? Value::object() : val::parse(ex.body, &ok);
    if (!ok || !body.is_object()) return refusal(400, "bad_request");

    if (path == "login") return login(body);
    if (path == "register") return register_account(body);
    if (path == "refresh") return refresh(body);
    if (path == "logout") return logout(ex, body);
    if (path == "health") return json_reply(200, {{"status", "ok"}});
    if (path == "worlds") return json_reply(200, {{"worlds", _worlds}});
    return premium(path, ex, body);
}

Value StandInAuthServer::open_session(const Account& account, bool with_players) {
    const std::string access = make_token("access", ++_token_counter);
    _access[access] = {account.id, engine::Clock::unix_time() + static_cast<double>(_options.access_lifetime_s), false};
    _access_issued.push_back(access);
    Value answer = {{"access_token", access}, {"expires_in", _options.access_lifetime_s}};
    if (_options.cookie_sessions) {
        _cookie_account = account.id;
    } else {
        const std::string refresh = make_token("refresh", _token_counter);
        _refresh_live[refresh] = account.id;
        _refresh_issued.push_back(refresh);
        answer["refresh_token"] = refresh;
    }
    answer["account"] = account_record(account);
    if (with_players) answer["players"] = account.players;
    return answer;
}

HttpReply StandInAuthServer::login(const Value& body) {
    const std::string username = val::get_string(body, "username");
    const std::string password = val::get_string(body, "password");
    if (username.empty() || password.empty()) return refusal(400, "bad_request");
    Account* account = find_account(username);
    if (!account || account->password != password)
        return json_reply(401, {{"error", "invalid_credentials"}, {"status", 401}, {"message", "Wrong user name or password."}});
    return json_reply(200, open_session(*account, true));
}

HttpReply StandInAuthServer::register_account(const Value& body) {
    if (_options.registration_disabled) return refusal(403, "registration_disabled");
    const std::string username = val::get_string(body, "username");
    const std::string password = val::get_string(body, "password");
    const std::string email = val::get_string(body, "email");
    if (username.empty() || password.empty() || email.empty()) return refusal(400, "bad_request");
    if (find_account(username)) return refusal(409, "username_taken");
    Account account;
    account.id = _next_id++;
    account.username = username;
    account.password = password;
    account.email = email;
    _accounts.push_back(account);
    if (_options.email_confirmation) return json_reply(201, {{"email_confirmation_required", true}});
    return json_reply(201, open_session(_accounts.back(), false));
}

HttpReply StandInAuthServer::refresh(const Value& body) {
    const std::string token = val::get_string(body, "refresh_token");
    std::int64_t account_id = 0;
    if (token.empty() && _options.cookie_sessions) {
        account_id = _cookie_account;
    } else if (auto live = _refresh_live.find(token); live != _refresh_live.end()) {
        account_id = live->second;
        _refresh_live.erase(live);  // rotation: each refresh token buys one exchange
    }
    const Account* account = account_id ? find_account(account_id) : nullptr;
    if (!account) return refusal(401, "invalid_refresh_token");
    return json_reply(200, open_session(*account, false));
}

HttpReply StandInAuthServer::logout(const HttpExchange& ex, const Value& body) {
    std::int64_t account_id = 0;
    switch (check_bearer(ex.header("authorization"), &account_id)) {
        case Bearer::UNKNOWN: return refusal(401, "invalid_token");
        case Bearer::EXPIRED: return refusal(419, "token_expired");
        case Bearer::LIVE: break;
    }
    _refresh_live.erase(val::get_string(body, "refresh_token"));
    if (_cookie_account == account_id) _cookie_account = 0;
    return json_reply(200, {{"ok", true}});
}

HttpReply StandInAuthServer::premium(const std::string& path, const HttpExchange& ex, const Value& body) {
    std::int64_t account_id = 0;
    switch (check_bearer(ex.header("authorization"), &account_id)) {
        case Bearer::UNKNOWN: return refusal(401, "invalid_token");
        case Bearer::EXPIRED: return refusal(419, "token_expired");
        case Bearer::LIVE: break;
    }
    Account* account = find_account(account_id);
    if (!account) return refusal(401, "invalid_token");
    if (path == "premium/history") return json_reply(200, {{"entries", account->history}});
    if (path == "premium/purchase") return purchase_premium(*account, body);
    if (path == "premium/outfits/purchase") return purchase_outfit(*account, body);

    Value premium_offers = Value::array();
    for (const PremiumOffer& offer : _premium_offers)
        premium_offers.push_back(
            {{"id", offer.id}, {"premium_days", offer.premium_days}, {"price_coins", offer.price_coins}});
    Value outfit_offers = Value::array();
    for (const OutfitOffer& offer : _outfit_offers)
        outfit_offers.push_back({{"outfit", offer.outfit}, {"price_coins", offer.price_coins}});
    return json_reply(200, {{"premium_seconds_left", account->premium_seconds_left},
                            {"coins", account->coins},
                            {"premium_offers", premium_offers},
                            {"outfit_offers", outfit_offers},
                            {"owned_outfits", account->owned_outfits}});
}

HttpReply StandInAuthServer::purchase_premium(Account& account, const Value& body) {
    const std::int64_t offer_id = val::get_int(body, "offer_id");
    const auto offer = std::find_if(_premium_offers.begin(), _premium_offers.end(),
                                    [&](const PremiumOffer& o) { return o.id == offer_id; });
    if (offer == _premium_offers.end()) return refusal(404, "offer_not_found");
    if (val::get_int(body, "price_coins") != offer->price_coins) return refusal(409, "offer_changed");
    if (account.coins < offer->price_coins) return refusal(402, "insufficient_coins");
    account.coins -= offer->price_coins;
    account.premium_seconds_left = std::max<std::int64_t>(account.premium_seconds_left, 0) + offer->premium_days * 86400;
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
    if (std::find(account.owned_outfits.begin(), account.owned_outfits.end(), outfit) != account.owned_outfits.end())
        return refusal(409, "already_owned");
    if (val::get_int(body, "price_coins") != offer->price_coins) return refusal(409, "offer_changed");
    if (account.coins < offer->price_coins) return refusal(402, "insufficient_coins");
    account.coins -= offer->price_coins;
    account.owned_outfits.push_back(outfit);
    account.history.push_back({{"created_at", static_cast<std::int64_t>(engine::Clock::unix_time())},
                               {"kind", "purchase"},
                               {"coins_delta", -offer->price_coins},
                               {"premium_days", 0},
                               {"coins_after", account.coins},
                               {"outfit", outfit}});
    return json_reply(200, {{"premium_seconds_left", account.premium_seconds_left}, {"coins", account.coins}});
}

StandInAuthServer::Bearer StandInAuthServer::check_bearer(std::string_view authorization, std::int64_t* account_id) const {
    const auto found = _access.find(bearer_token(authorization));
    if (found == _access.end()) return Bearer::UNKNOWN;
    if (found->second.revoked || engine::Clock::unix_time() >= found->second.expires_at) return Bearer::EXPIRED;
    if (account_id) *account_id = found->second.account_id;
    return Bearer::LIVE;
}

StandInAuthServer::Account* StandInAuthServer::find_account(std::int64_t id) {
    for (Account& account : _accounts)
        if (account.id == id) return &account;
    return nullptr;
}

StandInAuthServer::Account* StandInAuthServer::find_account(const std::string& username) {
    for (Account& account : _accounts)
        if (account.username == username) return &account;
    return nullptr;
}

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

void StandInAuthServer::edit_account(const std::string& username, const std::function<void(Account&)>& edit) {
    std::lock_guard lock(_mutex);
    if (Account* account = find_account(username)) edit(*account);
}

std::optional<StandInAuthServer::Account> StandInAuthServer::account(const std::string& username) const {
    std::lock_guard lock(_mutex);
    for (const Account& account : _accounts)
        if (account.username == username) return account;
    return std::nullopt;
}

void StandInAuthServer::set_premium_offers(std::vector<PremiumOffer> offers, std::vector<OutfitOffer> outfits) {
    std::lock_guard lock(_mutex);
    _premium_offers = std::move(offers);
    _outfit_offers = std::move(outfits);
}

void StandInAuthServer::set_worlds(Value worlds) {
    std::lock_guard lock(_mutex);
    _worlds = std::move(worlds);
}

void StandInAuthServer::script(std::string path, HttpReply reply) {
    std::lock_guard lock(_mutex);
    _scripted[std::move(path)].push_back(std::move(reply));
}

void StandInAuthServer::refuse(std::string path, int status, Value body) {
    body["status"] = status;
    script(std::move(path), json_reply(status, body));
}

void StandInAuthServer::hold(std::string path) { script(std::move(path), HttpReply::no_answer()); }

void StandInAuthServer::expire_access_tokens() {
    std::lock_guard lock(_mutex);
    for (auto& [token, state] : _access) state.revoked = true;
}

void StandInAuthServer::revoke_refresh_tokens() {
    std::lock_guard lock(_mutex);
    _refresh_live.clear();
    _cookie_account = 0;
}

std::vector<HttpExchange> StandInAuthServer::requests(std::string_view path) const {
    std::lock_guard lock(_mutex);
    std::vector<HttpExchange> out;
    for (const auto& [name, ex] : _requests)
        if (name == path) out.push_back(ex);
    return out;
}

std::vector<std::string> StandInAuthServer::issued_access_tokens() const {
    std::lock_guard lock(_mutex);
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

std::optional<std::int64_t> StandInAuthServer::account_for_bearer(std::string_view authorization) const {
    std::lock_guard lock(_mutex);
    std::int64_t id = 0;
    if (check_bearer(authorization, &id) != Bearer::LIVE) return std::nullopt;
    return id;
}

}  // namespace testauth
