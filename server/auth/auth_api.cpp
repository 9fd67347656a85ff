/*
 * Turns one HTTP exchange under the account routes into a JSON reply. The public entry dispatches
 * on the path: open routes come first, then those that need only a parsed body, and last those
 * that need a live access token. Login, registration and refresh end in the same session builder,
 * which has the store issue the tokens. Accounts, passwords and tokens stay behind the store
 * interface. The only state kept here between calls is the account of the newest cookie session.
 */
#include "server/auth/auth_api.h"

#include <algorithm>
#include <cctype>

#include "server/auth/login_limiter.h"
#include "server/auth/registration_limiter.h"

namespace lw {

using engine::Value;
using lwnet::HttpExchange;
using lwnet::HttpReply;
namespace val = engine::val;

namespace {

// The lambda takes unsigned char because std::isalnum is undefined for negative values, which a
// plain char can hold for bytes above 127. "a_1" passes, "ab" is too short.
bool valid_username(const std::string& name) {
    return name.size() >= 3 && name.size() <= 20 &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// A shape test only: something must stand on both sides of the first '@'. "a@b" passes (at is 1, 2
// < 3), "a@" fails because 2 < 2 is false, and "@b" fails on at > 0.
bool valid_email(const std::string& email) {
    const auto at = email.find('@');
    return email.size() <= 254 && at != std::string::npos && at > 0 && at + 1 < email.size() &&
           email.find_first_of(" \t\r\n") == std::string::npos;
}

}  // namespace

// The store is held by reference and the limiters in the options as plain pointers, so they must
// outlive this object.
AuthApi::AuthApi(Store& store, Options options) : _store(store), _options(std::move(options)) {}

HttpReply AuthApi::json_reply(int status, const Value& body) { return HttpReply::json(status, body.dump()); }

HttpReply AuthApi::refusal(int status, std::string code) {
    return json_reply(status, {{"error", std::move(code)}, {"status", status}});
}

// The result is a view into the argument, so the caller's header string must stay alive while the
// token is used. The scheme is matched exactly, including case and the one space.
std::string_view AuthApi::bearer_token(std::string_view authorization) {
    constexpr std::string_view PREFIX = "Bearer ";
    return authorization.substr(0, PREFIX.size()) == PREFIX ? authorization.substr(PREFIX.size()) : std::string_view();
}

HttpReply AuthApi::answer(const std::string& path, const HttpExchange& exchange) {
    if (path == "health") return json_reply(200, {{"status", "ok"}});
    if (path == "worlds") return json_reply(200, {{"worlds", _store.worlds()}});
    // Checked before parsing, so a body over 16384 bytes never reaches the parser.
    if (exchange.body.size() > MAX_BODY_BYTES) return refusal(413, "too_large");
    bool ok = true;
    // An empty body counts as an empty object, which lets routes without parameters, and a logout
    // without a refresh token, pass the object test below.
    const Value body = exchange.body.empty() ? Value::object() : val::parse(exchange.body, &ok);
    if (!ok || !body.is_object()) return refusal(400, "bad_request");
    if (path == "register") return register_account(body, exchange.remote);
    if (path == "login") return login(body, exchange.remote);
    if (path == "refresh") return refresh(body);

    // Kept in a named local because the token views taken from it below point into this string.
    const std::string authorization = exchange.header("authorization");
    std::int64_t account_id = 0;
    switch (_store.check(bearer_token(authorization), "access", &account_id)) {
        case Check::UNKNOWN: return refusal(401, "invalid_token");
        case Check::EXPIRED: return refusal(419, "token_expired");
        case Check::LIVE: break;
    }
    // Logout comes before the account lookup, so a live token can still be ended when its account
    // is gone.
    if (path == "logout") return logout(account_id, bearer_token(authorization), body);
    if (!_store.find_account(account_id)) return refusal(401, "invalid_token");
    // Whatever path was not matched above ends here, so a new route needs its own test further up.
    return _store.premium(path, account_id, body);
}

// Issues the tokens of a new session and builds the answer around them. In cookie mode no refresh
// token is issued; the account is remembered instead, and the next session opened replaces it.
Value AuthApi::open_session(const Account& account, bool with_players) {
    Value answer = {{"access_token", _store.issue(account.id, "access", _options.access_lifetime_s)},
                    {"expires_in", _options.access_lifetime_s}};
    if (_options.cookie_sessions)
        _cookie_account = account.id;
    else
        answer["refresh_token"] = _store.issue(account.id, "refresh", _options.refresh_lifetime_s);
    answer["account"] = {{"id", account.id}, {"username", account.username}};
    if (with_players) answer["players"] = _store.players_of(account.id);
    return answer;
}

// The wait goes out twice: a wait of 7 gives "retry_after": 7 in the body and "Retry-After: 7" as
// a header.
HttpReply AuthApi::wait_reply(const std::string& code, std::int64_t wait_s) {
    HttpReply reply = json_reply(429, {{"error", code}, {"status", 429}, {"retry_after", wait_s},
                                       {"message", "Too many attempts. Try again in " + std::to_string(wait_s) + " s."}});
    reply.headers.emplace_back("Retry-After", std::to_string(wait_s));
    return reply;
}

HttpReply AuthApi::register_account(const Value& body, const std::string& source) {
    if (_options.registration_disabled) return refusal(403, "registration_disabled");
    const std::string username = val::get_string(body, "username");
    const std::string password = val::get_string(body, "password");
    const std::string email = val::get_string(body, "email");
    if (_options.check_formats) {
        if (!valid_username(username)) return refusal(400, "username_invalid");
        // The length is counted in bytes, so a character that takes several bytes in UTF-8 counts
        // more than once.
        if (password.size() < 8 || password.size() > 128) return refusal(400, "password_invalid");
        if (!valid_email(email)) return refusal(400, "email_invalid");
    } else if (username.empty() || password.empty() || email.empty()) {
        return refusal(400, "bad_request");
    }
    // An early answer for the common case; the insert below still decides, since another request
    // can take the name in between.
    if (_store.find_account(std::string_view(username))) return refusal(409, "username_taken");
    if (_options.registrations)
        if (const std::int64_t wait_s = _options.registrations->wait_s(source, _options.now_ms ? _options.now_ms() : 0))
            return wait_reply("too_many_registrations", wait_s);
    const std::optional<std::int64_t> id = _store.add_account(username, email, password);
    if (!id) return refusal(409, "username_taken");  // lost a race for the name
    // The missing id must be ruled out before this line reads it; an id of 0 means the store is
    // unable to add the account now, not that the name is taken.
    if (*id == 0) return refusal(503, "busy");
    if (_options.note) _options.note("account_registered id=" + std::to_string(*id));
    // No session is opened while confirmation is required, so this answer carries no tokens.
    if (_options.email_confirmation) return json_reply(201, {{"email_confirmation_required", true}});
    return json_reply(201, open_session(Account{*id, username, email}, false));
}

// Runs in a fixed order: source and name limits, account lookup, shared hash budget, password
// check, bar on the account, session. A refusal by the limiter at the first step costs neither a
// lookup nor a hash.
HttpReply AuthApi::login(const Value& body, const std::string& source) {
    const std::string username = val::get_string(body, "username");
    const std::string password = val::get_string(body, "password");
    if (username.empty() || password.empty()) return refusal(400, "bad_request");
    const std::int64_t now = _options.now_ms ? _options.now_ms() : 0;
    LoginLimiter* limiter = _options.limiter;
    if (limiter)
        if (const std::int64_t wait_s = limiter->wait_s(source, username, now); wait_s > 0)
            return wait_reply("login_locked", wait_s);
    // Built once and returned for both an unknown name and a wrong password, so the two answers
    // are identical.
    const HttpReply wrong =
        json_reply(401, {{"error", "invalid_credentials"}, {"status", 401}, {"message", "Wrong user name or password."}});
    const std::optional<Account> account = _store.find_account(std::string_view(username));
    // Only a check that reaches the hash spends the shared budget; an unknown name hashes too.
    if (limiter && !limiter->may_hash(now)) return wait_reply("login_busy", 1);
    if (!account) {
        _store.check_without_account(password);
        // Unknown names count as failures just like wrong passwords, so a lock does not reveal
        // whether the name exists.
        if (limiter) limiter->failed(source, username, now);
        return wrong;
    }
    if (!_store.password_matches(account->id, password)) {
        if (limiter) limiter->failed(source, username, now);
        return wrong;
    }
    // Clears the streak as soon as the password is right, even if the account turns out to be
    // barred below.
    if (limiter) limiter->succeeded(source, username);
    // Asked only after the password matched, so the reason for a bar is shown only to someone who
    // knows the password.
    if (const Value barred = _store.sign_in_refusal(account->id); !barred.is_null()) return json_reply(403, barred);
    return json_reply(200, open_session(*account, true));
}

// Finds the account from the spent token or, in cookie mode with an empty token, from the
// remembered session. An account id of 0 stands for no session and leads to the 401.
HttpReply AuthApi::refresh(const Value& body) {
    const std::string token = val::get_string(body, "refresh_token");
    std::int64_t account_id = 0;
    if (token.empty() && _options.cookie_sessions)
        account_id = _cookie_account;
    else if (!_store.spend(token, "refresh", &account_id))
        account_id = 0;
    const std::optional<Account> account = account_id ? _store.find_account(account_id) : std::nullopt;
    if (!account) return refusal(401, "invalid_refresh_token");
    // A token given in the body is already spent here, so a barred account does not get it back.
    if (const Value barred = _store.sign_in_refusal(account->id); !barred.is_null()) return json_reply(403, barred);
    return json_reply(200, open_session(*account, false));
}

HttpReply AuthApi::logout(std::int64_t account_id, std::string_view bearer, const Value& body) {
    // Receives the owner of the refresh token for the comparison below; the later spend calls
    // write to it too, but it is not read again.
    std::int64_t owner = 0;
    const std::string refresh = val::get_string(body, "refresh_token");
    // Only the caller's own session ends: a token of another account is left alone.
    if (_store.check(refresh, "refresh", &owner) == Check::LIVE && owner == account_id) _store.spend(refresh, "refresh", &owner);
    // The access token was found live before this call, so the result of spending it is not
    // needed.
    _store.spend(bearer, "access", &owner);
    // Another account's cookie session stays as it is.
    if (_cookie_account == account_id) _cookie_account = 0;
    _store.signed_out(account_id);
    return json_reply(200, {{"ok", true}});
}

}  // namespace lw
