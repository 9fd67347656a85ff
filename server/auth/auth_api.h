#pragma once
// The authentication routes under "/auth/" as the game's account service answers
// them: register, login, refresh (each refresh token buys one exchange: rotation),
// logout (only the caller's own session ends), health, worlds and the premium
// routes behind a live bearer token. Refusals are JSON objects with "error" and the
// repeated "status"; an expired access token is answered 419, an unknown one 401.
// Where accounts, passwords and tokens live is the store's business: the local
// world keeps them in its database, the tests' stand-in in memory on the test clock.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Value.h"
#include "server/net/loopback_server.h"

namespace lw {

class LoginLimiter;
class RegistrationLimiter;

class AuthApi {
public:
    enum class Check { LIVE, EXPIRED, UNKNOWN };

    struct Account {
        std::int64_t id = 0;
        std::string username;
        std::string email;
    };

    class Store {
    public:
        virtual ~Store() = default;
        [[nodiscard]] virtual std::optional<Account> find_account(std::string_view username) = 0;
        [[nodiscard]] virtual std::optional<Account> find_account(std::int64_t id) = 0;
        [[nodiscard]] virtual bool password_matches(std::int64_t account_id, std::string_view password) = 0;
        // The same work as a password check, for a name that has no account: the answer to an
        // unknown name takes as long as a wrong password's, so timing tells no names apart.
        virtual void check_without_account(std::string_view /*password*/) {}
        // The new account's id; nullopt when the name is taken, 0 when the store cannot take it now.
        virtual std::optional<std::int64_t> add_account(const std::string& username, const std::string& email,
                                                        const std::string& password) = 0;
        // The account's characters as the login answer lists them.
        [[nodiscard]] virtual engine::Value players_of(std::int64_t account_id) = 0;
        // Tokens of a kind ("access", "refresh").
        virtual std::string issue(std::int64_t account_id, const std::string& kind, std::int64_t lifetime_s) = 0;
        [[nodiscard]] virtual Check check(std::string_view token, const std::string& kind, std::int64_t* account_id) = 0;
        // True (and the account) only for the first use of a live token.
        virtual bool spend(std::string_view token, const std::string& kind, std::int64_t* account_id) = 0;
        [[nodiscard]] virtual engine::Value worlds() = 0;
        // "premium", "premium/history", "premium/purchase" and "premium/outfits/purchase"
        // for a signed-in account.
        virtual lwnet::HttpReply premium(const std::string& path, std::int64_t account_id, const engine::Value& body) = 0;
        // The account logged out: whatever else it holds open (game tickets, sockets) ends.
        virtual void signed_out(std::int64_t /*account_id*/) {}
        // Why the account may not sign in now (a body such as {error, reason, expires_at}); null: it may.
        [[nodiscard]] virtual engine::Value sign_in_refusal(std::int64_t /*account_id*/) { return nullptr; }
    };

    struct Options {
        std::int64_t access_lifetime_s = 900;
        std::int64_t refresh_lifetime_s = 30 * 24 * 3600;
        // The registration's rules for user names, passwords and e-mail addresses.
        bool check_formats = true;
        // Answer without refresh tokens, as when a browser cookie carries the session;
        // a refresh with an empty token then names the newest session.
        bool cookie_sessions = false;
        bool email_confirmation = false;
        bool registration_disabled = false;
        LoginLimiter* limiter = nullptr;  // none: logins are not limited
        RegistrationLimiter* registrations = nullptr;  // none: registrations are not limited
        std::function<std::int64_t()> now_ms;
        std::function<void(const std::string&)> note;  // one line per registered account
    };

    // Method and path (below "/auth/") of every route.
    static constexpr std::pair<const char*, const char*> ROUTES[] = {
        {"POST", "login"},  {"POST", "register"}, {"POST", "refresh"},          {"POST", "logout"},
        {"GET", "health"},  {"GET", "worlds"},    {"GET", "premium"},           {"GET", "premium/history"},
        {"POST", "premium/purchase"},             {"POST", "premium/outfits/purchase"}};
    static constexpr std::size_t MAX_BODY_BYTES = 16 * 1024;

    AuthApi(Store& store, Options options);

    // The answer of `path` (a name of ROUTES).
    lwnet::HttpReply answer(const std::string& path, const lwnet::HttpExchange& exchange);

    [[nodiscard]] static lwnet::HttpReply json_reply(int status, const engine::Value& body);
    [[nodiscard]] static lwnet::HttpReply refusal(int status, std::string code);
    // The token of "Bearer <token>", empty for anything else.
    [[nodiscard]] static std::string_view bearer_token(std::string_view authorization);

private:
    lwnet::HttpReply register_account(const engine::Value& body, const std::string& source);
    lwnet::HttpReply login(const engine::Value& body, const std::string& source);
    [[nodiscard]] static lwnet::HttpReply wait_reply(const std::string& code, std::int64_t wait_s);
    lwnet::HttpReply refresh(const engine::Value& body);
    lwnet::HttpReply logout(std::int64_t account_id, std::string_view bearer, const engine::Value& body);
    engine::Value open_session(const Account& account, bool with_players);

    Store& _store;
    Options _options;
    std::int64_t _cookie_account = 0;
};

}  // namespace lw
