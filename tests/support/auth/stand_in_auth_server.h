#pragma once
// A stand-in authentication service on 127.0.0.1, under "/auth/", answering by the
// local world's own routes (lw::AuthApi) over accounts kept in memory:
//   POST login {"username", "password", "world_id"?}  -> tokens, "account", "players"
//   POST register {"username", "email", "password", "lang"} -> tokens and "account"
//        (201), or {"email_confirmation_required": true}; 409 for a taken name
//   POST refresh {"refresh_token"}   -> a new access token and a ROTATED refresh
//        token (the old one stops working), "expires_in" and "account"
//   POST logout {"refresh_token"} with the bearer token -> revokes that session
//   GET  health, GET worlds
//   GET  premium, GET premium/history, POST premium/purchase,
//        POST premium/outfits/purchase with the bearer token
// Access tokens expire on the engine clock (a manual test clock moves them); an
// expired one is answered 419, an unknown one 401. Refusals are JSON objects
// with "error" and the repeated "status". Tests script the next answer of a
// path (refusals, raw bodies, silence) and read what the client sent. Handlers
// run on the server's thread; every accessor is safe from the test thread.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"
#include "server/auth/auth_api.h"
#include "tests/support/net/LoopbackServer.h"

namespace testauth {

struct PremiumOffer {
    std::int64_t id = 0;
    std::int64_t premium_days = 0;
    std::int64_t price_coins = 0;
};

struct OutfitOffer {
    std::string outfit;
    std::int64_t price_coins = 0;
};

class StandInAuthServer {
public:
    struct Options {
        std::int64_t access_lifetime_s = 900;
        // Answer without refresh tokens, as when a browser cookie carries the
        // session; a refresh with an empty token then names the newest session.
        bool cookie_sessions = false;
        bool email_confirmation = false;
        bool registration_disabled = false;
    };

    struct Account {
        std::int64_t id = 0;
        std::string username;
        std::string password;
        std::string email;
        engine::Value players = engine::Value::array();
        std::int64_t coins = 0;
        std::int64_t premium_seconds_left = 0;
        std::vector<std::string> owned_outfits;
        engine::Value history = engine::Value::array();
    };

    static constexpr std::string_view PREFIX = "/auth/";

    StandInAuthServer();
    explicit StandInAuthServer(Options options);
    ~StandInAuthServer();

    // "http://127.0.0.1:<port>/auth/": what the client takes as api_url_new.
    [[nodiscard]] std::string base_url() const;
    [[nodiscard]] testnet::LoopbackServer& loopback() { return _server; }

    std::int64_t add_account(std::string username, std::string password, engine::Value players = engine::Value::array());
    void edit_account(const std::string& username, const std::function<void(Account&)>& edit);
    [[nodiscard]] std::optional<Account> account(const std::string& username) const;
    void set_premium_offers(std::vector<PremiumOffer> offers, std::vector<OutfitOffer> outfits);
    void set_worlds(engine::Value worlds);

    // The next request to `path` ("login", "premium/purchase", ...) gets this
    // answer instead of the normal one; several queue up in order.
    void script(std::string path, testnet::HttpReply reply);
    // A refusal: `body` with "status" added.
    void refuse(std::string path, int status, engine::Value body);
    // The next request to `path` is never answered.
    void hold(std::string path);

    // Every access token issued so far stops working (419) / every refresh token (401).
    void expire_access_tokens();
    void revoke_refresh_tokens();

    [[nodiscard]] std::vector<testnet::HttpExchange> requests(std::string_view path) const;
    [[nodiscard]] std::size_t count(std::string_view path) const { return requests(path).size(); }
    [[nodiscard]] std::vector<std::string> issued_access_tokens() const;
    [[nodiscard]] std::vector<std::string> issued_refresh_tokens() const;
    [[nodiscard]] bool is_refresh_token_live(const std::string& token) const;

    // The account a bearer header ("Bearer <token>") signs in while its token is
    // live; nullopt otherwise. For the game stand-in's own routes.
    [[nodiscard]] std::optional<std::int64_t> account_for_bearer(std::string_view authorization) const;

private:
    struct AccessToken {
        std::int64_t account_id = 0;
        double expires_at = 0.0;
        bool revoked = false;
    };
    class Memory;  // the accounts and tokens the shared routes read, kept here on the test clock

    void add_routes();
    testnet::HttpReply handle(const std::string& path, const testnet::HttpExchange& ex);
    testnet::HttpReply premium(const std::string& path, Account& account, const engine::Value& body);
    testnet::HttpReply purchase_premium(Account& account, const engine::Value& body);
    testnet::HttpReply purchase_outfit(Account& account, const engine::Value& body);
    [[nodiscard]] lw::AuthApi::Check check_access(std::string_view token, std::int64_t* account_id) const;
    Account* find_account(std::int64_t id);
    Account* find_account(std::string_view username);

    Options _options;
    mutable std::mutex _mutex;
    std::vector<Account> _accounts;
    std::map<std::string, AccessToken, std::less<>> _access;
    std::map<std::string, std::int64_t, std::less<>> _refresh_live;  // live refresh token -> account id
    std::vector<std::string> _access_issued;
    std::vector<std::string> _refresh_issued;
    std::map<std::string, std::deque<testnet::HttpReply>, std::less<>> _scripted;
    std::vector<std::pair<std::string, testnet::HttpExchange>> _requests;
    std::vector<PremiumOffer> _premium_offers;
    std::vector<OutfitOffer> _outfit_offers;
    engine::Value _worlds = engine::Value::array();
    std::int64_t _next_id = 1;
    std::int64_t _token_counter = 0;
    std::unique_ptr<Memory> _memory;
    std::unique_ptr<lw::AuthApi> _api;
    testnet::LoopbackServer _server;  // last: its thread stops before the state above goes
};

}  // namespace testauth
