#pragma once
// The player's account session: login, registration, resuming the remembered
// session, logout, and a fresh access token for every call made on the
// player's behalf (one refresh in flight, every waiting caller answered in the
// order of asking). Also the premium requests of the account shop, each on its
// own HTTP request. Tokens and passwords never reach the log or an error text.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"

namespace game {

class ApiService;

class AuthService : public engine::Node {
public:
    static constexpr std::int64_t _TOKEN_REFRESH_SKEW_S = 60;
    static constexpr double PREMIUM_TIMEOUT = 5.0;
    static constexpr std::int64_t PREMIUM_RESPONSE_SIZE_LIMIT = 1 << 20;

    using BoolCallback = std::function<void(bool)>;
    // (ok, data): the answer's object, or the refusal object on failure (may be empty).
    using PremiumCallback = std::function<void(bool, const engine::Value&)>;

    AuthService();
    ~AuthService() override;

    [[nodiscard]] static AuthService* get();

    void login(std::string_view username, std::string_view password, std::string_view world_id = {},
               bool remember = false);
    // Registers an account ("register" is a reserved word here).
    void register_account(std::string_view username, std::string_view email, std::string_view password);
    // False when nothing is remembered (nothing is sent, nothing is emitted).
    bool resume_session(bool remember = true);
    void logout();

    void ensure_fresh_token(BoolCallback callback);
    void refresh_access_token(BoolCallback callback = {});

    [[nodiscard]] bool is_token_valid() const { return !access_token.empty(); }
    [[nodiscard]] bool is_logged_in() const { return is_authenticated && !access_token.empty(); }
    // Fresh until 60 seconds before its expiry; never after a refresh failed.
    [[nodiscard]] bool is_token_fresh() const;
    // A refresh token, or a browser cookie, can buy a new access token.
    [[nodiscard]] bool has_session() const { return _session_in_cookie || !refresh_token.empty(); }
    [[nodiscard]] bool is_refreshing() const { return _refreshing; }
    [[nodiscard]] std::string get_auth_header() const;
    [[nodiscard]] const std::string& get_access_token() const { return access_token; }
    [[nodiscard]] const engine::Value& get_current_user() const { return current_user; }
    [[nodiscard]] std::int64_t get_user_id() const;
    [[nodiscard]] std::string get_username() const;

    // --- premium account requests (the base is ConfigService.api_url_new) ---
    void fetch_premium(PremiumCallback callback);
    void fetch_premium_history(PremiumCallback callback);
    void buy_premium(std::int64_t offer_id, std::int64_t price_coins, PremiumCallback callback);
    void buy_outfit(std::string_view outfit, std::int64_t price_coins, PremiumCallback callback);

    bool is_authenticated = false;
    engine::Value current_user = engine::Value::object();
    std::string access_token;
    std::string refresh_token;
    std::int64_t access_token_expires_at = 0;
    bool remember_session = false;

    engine::Signal<> login_started;
    engine::Signal<const engine::Value&> login_success;
    engine::Signal<const std::string&> login_failed;
    engine::Signal<> logout_completed;
    engine::Signal<> register_started;
    engine::Signal<const engine::Value&> register_success;
    engine::Signal<> register_awaiting_confirmation;
    engine::Signal<const std::string&> register_failed;

    // A refusal whose repeated status says the token itself was turned down.
    [[nodiscard]] static bool is_token_rejection(const engine::Value& data);
    [[nodiscard]] static std::int64_t now_seconds();

private:
    [[nodiscard]] ApiService* api() const;
    // The first missing part of a sign-in answer ("access_token", "account",
    // "account.id", "account.username"), or empty when it is whole.
    [[nodiscard]] static std::string missing_in_answer(const engine::Value& data);
    void take_tokens(const engine::Value& data, bool accept_old_token_name);
    void store_session();
    void forget_remembered_session();
    [[nodiscard]] std::string login_refusal_text(const engine::Value& data, const std::string& message) const;
    [[nodiscard]] static std::string ban_notice(const engine::Value& data);
    void on_login_answer(bool success, const engine::Value& data, const std::string& message);
    void on_register_answer(bool success, const engine::Value& data, const std::string& message);
    void on_resume_answer(bool success, const engine::Value& data, const std::string& message);
    void on_refresh_answer(std::uint64_t epoch, bool success, const engine::Value& data);
    void premium_request(bool post, std::string path, engine::Value body, PremiumCallback callback);
    void send_premium_request(bool post, const std::string& path, const engine::Value& body,
                              const PremiumCallback& callback);

    bool _session_in_cookie = false;
    bool _refreshing = false;
    std::vector<BoolCallback> _refresh_callbacks;
    // Set when a refresh failed: the old access token is no longer offered as fresh.
    bool _refresh_failed = false;
    // Bumped by logout: a refresh answer from before it must not sign the player back in.
    std::uint64_t _session_epoch = 0;
};

}  // namespace game
