// The authentication service under "/auth/": register, login, refresh (the old
// refresh token stops working), logout, health, worlds and the premium listing.
// Refusals are JSON objects with "error" and the repeated "status".

#include <algorithm>
#include <cctype>

#include "server/local_world.h"

namespace lw {

using engine::Value;
using lwnet::HttpExchange;
using lwnet::HttpReply;
namespace val = engine::val;

namespace {

constexpr std::size_t MAX_BODY_BYTES = 16 * 1024;

HttpReply json_reply(int status, const Value& body) { return HttpReply::json(status, body.dump()); }

HttpReply refusal(int status, std::string code) {
    return json_reply(status, {{"error", std::move(code)}, {"status", status}});
}

bool valid_username(const std::string& name) {
    return name.size() >= 3 && name.size() <= 20 &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

bool valid_email(const std::string& email) {
    const auto at = email.find('@');
    return email.size() <= 254 && at != std::string::npos && at > 0 && at + 1 < email.size() &&
           email.find_first_of(" \t\r\n") == std::string::npos;
}

}  // namespace

void LocalWorld::mount_auth() {
    static constexpr std::pair<const char*, const char*> ROUTES[] = {
        {"POST", "login"},  {"POST", "register"}, {"POST", "refresh"},          {"POST", "logout"},
        {"GET", "health"},  {"GET", "worlds"},    {"GET", "premium"},           {"GET", "premium/history"},
        {"POST", "premium/purchase"},             {"POST", "premium/outfits/purchase"}};
    for (const auto& [method, path] : ROUTES) {
        std::string name(path);
        _auth_server->route(method, "/auth/" + name, [this, name](const HttpExchange& ex) { return auth_request(name, ex); });
    }
}

Value LocalWorld::open_session(const AccountRow& account, bool with_players) {
    Value answer = {{"access_token", _credentials->issue(account.id, "access", _options.access_lifetime_s)},
                    {"refresh_token", _credentials->issue(account.id, "refresh", _options.refresh_lifetime_s)},
                    {"expires_in", _options.access_lifetime_s},
                    {"account", {{"id", account.id}, {"username", account.username}}}};
    if (with_players) {
        Value players = Value::array();
        for (const CharacterRow& row : _db.characters_of(account.id)) players.push_back(player_record(row));
        answer["players"] = std::move(players);
    }
    return answer;
}

HttpReply LocalWorld::auth_request(const std::string& path, const HttpExchange& ex) {
    if (path == "health") return json_reply(200, {{"status", "ok"}});
    if (path == "worlds")
        // One world with its one channel, in the shape the client's login screen reads.
        return json_reply(200, {{"worlds", Value::array({{{"world_id", "local"},
                                                          {"world_name", "Local"},
                                                          {"status", "online"},
                                                          {"channels", Value::array({{{"channel_id", 1},
                                                                                      {"ws_url", game_ws()},
                                                                                      {"players", static_cast<std::int64_t>(players_in_world())},
                                                                                      {"pvp", false}}})}}})}});
    if (ex.body.size() > MAX_BODY_BYTES) return refusal(413, "too_large");
    bool ok = true;
    const Value body = ex.body.empty() ? Value::object() : val::parse(ex.body, &ok);
    if (!ok || !body.is_object()) return refusal(400, "bad_request");

    if (path == "register") {
        const std::string username = val::get_string(body, "username");
        const std::string password = val::get_string(body, "password");
        const std::string email = val::get_string(body, "email");
        if (!valid_username(username)) return refusal(400, "username_invalid");
        if (password.size() < 8 || password.size() > 128) return refusal(400, "password_invalid");
        if (!valid_email(email)) return refusal(400, "email_invalid");
        if (_db.account_by_name(username)) return refusal(409, "username_taken");
        const std::string hash = _credentials->hash_password(password);
        if (hash.empty()) return refusal(503, "busy");
        const std::optional<std::int64_t> id = _db.add_account(username, email, hash);
        if (!id) return refusal(409, "username_taken");  // lost a race for the name
        note("account_registered id=" + std::to_string(*id));
        return json_reply(201, open_session(AccountRow{*id, username, email, hash}, false));
    }
    if (path == "login") {
        const std::string username = val::get_string(body, "username");
        const std::string password = val::get_string(body, "password");
        if (username.empty() || password.empty()) return refusal(400, "bad_request");
        if (const std::int64_t wait_s = _login_limiter.wait_s(username, now_ms()); wait_s > 0) {
            HttpReply reply = json_reply(429, {{"error", "login_locked"}, {"status", 429}, {"retry_after", wait_s},
                                               {"message", "Too many attempts. Try again in " + std::to_string(wait_s) + " s."}});
            reply.headers.emplace_back("Retry-After", std::to_string(wait_s));
            return reply;
        }
        const std::optional<AccountRow> account = _db.account_by_name(username);
        if (!account || !Credentials::verify_password(account->password_hash, password)) {
            _login_limiter.failed(username, now_ms());
            return json_reply(401, {{"error", "invalid_credentials"}, {"status", 401},
                                    {"message", "Wrong user name or password."}});
        }
        _login_limiter.succeeded(username);
        return json_reply(200, open_session(*account, true));
    }
    if (path == "refresh") {
        std::int64_t account_id = 0;
        if (!_credentials->spend(val::get_string(body, "refresh_token"), "refresh", &account_id))
            return refusal(401, "invalid_refresh_token");
        const std::optional<AccountRow> account = _db.account_by_id(account_id);
        if (!account) return refusal(401, "invalid_refresh_token");
        return json_reply(200, open_session(*account, false));
    }

    std::int64_t account_id = 0;
    switch (_credentials->check_bearer(ex.header("authorization"), &account_id)) {
        case Credentials::Check::UNKNOWN: return refusal(401, "invalid_token");
        case Credentials::Check::EXPIRED: return refusal(419, "token_expired");
        case Credentials::Check::LIVE: break;
    }
    if (path == "logout") {
        std::int64_t owner = 0;
        const std::string refresh = val::get_string(body, "refresh_token");
        // Only the caller's own session ends: a token of another account is left alone.
        if (_credentials->check(refresh, "refresh", &owner) == Credentials::Check::LIVE && owner == account_id)
            _credentials->spend(refresh, "refresh", &owner);
        const std::string bearer = ex.header("authorization");
        _credentials->spend(std::string_view(bearer).substr(7), "access", &owner);
        return json_reply(200, {{"ok", true}});
    }
    const Value& premium = val::get_object(_content, "premium");
    if (path == "premium")
        return json_reply(200, {{"premium_seconds_left", 0},
                                {"coins", 0},
                                {"premium_offers", val::get_array(premium, "premium_offers")},
                                {"outfit_offers", val::get_array(premium, "outfit_offers")},
                                {"owned_outfits", Value::array()}});
    if (path == "premium/history") return json_reply(200, {{"entries", Value::array()}});
    // The local world sells nothing: every account has no coins.
    return refusal(402, "insufficient_coins");
}

}  // namespace lw
