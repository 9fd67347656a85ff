/*
 * Keeps the player's sign-in state and changes it through requests whose answers arrive later in
 * callbacks. login, register_account and resume_session each post a body and pass the reply to a
 * matching answer method, which checks it, takes over tokens and account and then emits a signal.
 * Token refreshes share one request: callers queue in _refresh_callbacks, and on_refresh_answer
 * answers them together. The session epoch, raised by logout, separates refresh answers of the
 * present session from those of an ended one. Callbacks that need this node hold an ObjectRef, so
 * an answer that arrives after the node is gone is dropped.
 */
#include "src/services/auth_service.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "src/services/api_service.h"
#include "src/services/credential_store.h"
#include "src/services/service_text.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/core/store_text.h"

namespace game {

using engine::Value;
using service_text::text_with;
namespace val = engine::val;

namespace {

// Without a Log instance the event is dropped, so callers need no null check of their own.
void log_info(std::string_view event, const Value& fields = Value::object()) {
    if (Log* log = Log::get()) log->info(event, fields);
}

// The token an answer carries; login and register also know the older name.
std::string answer_token(const Value& data, bool accept_old_name) {
    std::string token = val::get_string(data, "access_token");
    if (token.empty() && accept_old_name) token = val::get_string(data, "token");
    return token;
}

// The answer's whole number, or the fallback for anything else.
std::int64_t whole_seconds(const Value& data, std::string_view key, std::int64_t fallback) {
    const Value& v = val::get(data, key);
    if (!v.is_number()) return fallback;
    const double seconds = v.get<double>();
    // The bound is tested before the cast, because converting a double outside the range of
    // std::int64_t is undefined; 9.0e15 lies well inside that range. The cast cuts toward zero, so
    // 3599.9 becomes 3599.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e15) return fallback;
    return static_cast<std::int64_t>(seconds);
}

}  // namespace

AuthService::AuthService() : engine::Node("AuthService") {}

AuthService::~AuthService() = default;

// Gives null without a current scene tree, and also when the autoload of that name has another
// type, so callers have to check the result.
AuthService* AuthService::get() {
    engine::SceneTree* tree = engine::SceneTree::current();
    if (!tree) return nullptr;
    return dynamic_cast<AuthService*>(tree->get_autoload("AuthService"));
}

ApiService* AuthService::api() const { return ApiService::get(); }

// Whole Unix seconds, the unit in which access_token_expires_at is kept.
std::int64_t AuthService::now_seconds() { return static_cast<std::int64_t>(std::floor(engine::Clock::unix_time())); }

// The answer methods forget the remembered session on true, so a passing trouble has to give
// false: 401 and 403 are rejections, while 429, 503 or an answer without a whole-number status are
// not.
bool AuthService::is_token_rejection(const Value& data) {
    const Value& status = val::get(data, "status");
    if (!val::is_whole_number(status)) return false;
    const auto code = static_cast<std::int64_t>(status.get<double>());
    return code >= 400 && code <= 499 && code != 429;
}

bool AuthService::is_token_fresh() const {
    if (access_token.empty() || _refresh_failed) return false;
    // An expiry of 0 means that the answer named no usable lifetime; such a token counts as fresh
    // until a refresh fails. With an expiry of 1000 and the skew of 60, the token is fresh at 939
    // and stale from 940 on.
    return access_token_expires_at <= 0 || now_seconds() < access_token_expires_at - _TOKEN_REFRESH_SKEW_S;
}

// Without a token the result is an empty string, not a bare "Bearer " prefix.
std::string AuthService::get_auth_header() const { return access_token.empty() ? std::string() : "Bearer " + access_token; }

std::int64_t AuthService::get_user_id() const { return val::get_int(current_user, "id"); }

std::string AuthService::get_username() const { return val::get_string(current_user, "username"); }

// Tests in a fixed order and stops at the first gap; the name it returns goes into the log. Only
// the presence of id and username is tested, not their type.
std::string AuthService::missing_in_answer(const Value& data) {
    if (answer_token(data, true).empty()) return "access_token";
    const Value& account = val::get(data, "account");
    if (!account.is_object()) return "account";
    if (!account.contains("id")) return "account.id";
    if (!account.contains("username")) return "account.username";
    return {};
}

// Replaces the whole token state from one answer; callers make sure beforehand that it holds an
// access token. An answer without a refresh token empties the stored one and marks the session as
// held in a cookie, which keeps has_session() true. An expires_in of 3600 taken at second 10000
// gives an expiry of 13600; a missing, zero or negative one gives 0.
void AuthService::take_tokens(const Value& data, bool accept_old_token_name) {
    access_token = answer_token(data, accept_old_token_name);
    refresh_token = val::get_string(data, "refresh_token");
    _session_in_cookie = refresh_token.empty();
    const std::int64_t lifetime = whole_seconds(data, "expires_in", 0);
    access_token_expires_at = lifetime > 0 ? now_seconds() + lifetime : 0;
    _refresh_failed = false;
}

// Reads the username out of current_user, so the account has to be set before this call. A sign-in
// that is not to be remembered also removes what an earlier one left in the store.
void AuthService::store_session() {
    if (remember_session)
        CredentialStore::save(get_username(), refresh_token);
    else
        CredentialStore::clear();
}

void AuthService::forget_remembered_session() {
    // The flag goes together with the stored entry, because on_refresh_answer saves the session
    // again whenever the flag is set.
    remember_session = false;
    CredentialStore::clear();
}

std::string AuthService::ban_notice(const Value& data) {
    const std::string reason = val::get_string(data, "ban_reason");
    // With banned_until the notice takes two parameters, that value first and the reason second;
    // without it the permanent form takes the reason alone.
    if (val::has(data, "banned_until"))
        return Global::format_moderation_notice("LOGIN_ERR_BANNED", Value::array({data["banned_until"], reason}));
    return Global::format_moderation_notice("LOGIN_ERR_BANNED_PERM", Value::array({reason}));
}

// The banned, locked and unconfirmed cases return their text at once. The three version codes only
// choose a key and go on to the shared part at the end, which also leaves the text in Global. An
// unknown code falls back to the message passed in.
std::string AuthService::login_refusal_text(const Value& data, const std::string& message) const {
    const std::string code = val::get_string(data, "error");
    if (code == "account_banned") return ban_notice(data);
    // A retry_after that is missing or not a usable number counts as 60 seconds.
    if (code == "login_locked") return text_with("LOGIN_ERR_LOCKED", whole_seconds(data, "retry_after", 60));
    if (code == "email_not_confirmed") return engine::tr("LOGIN_ERR_EMAIL_NOT_CONFIRMED");

    std::string key;
    Value params = Value::array();
    if (code == "client_outdated") {
        key = "LOGIN_ERR_CLIENT_OUTDATED";
        if (val::has(data, "required_version")) params.push_back(data["required_version"]);
    } else if (code == "client_update_in_progress") {
        key = "LOGIN_ERR_UPDATE_IN_PROGRESS";
    } else if (code == "version_check_failed") {
        key = "LOGIN_ERR_VERSION_CHECK_FAILED";
    } else {
        return message;
    }
    std::string text = Global::format_version_notice(key, params);
    if (Global* global = Global::get()) {
        global->pending_login_message = text;
        global->force_update = Global::version_notice_needs_update(key);
    }
    return text;
}

// login_failed may be emitted before this call returns: for empty fields without a login_started
// before it, for an absent ApiService after it.
void AuthService::login(std::string_view username, std::string_view password, std::string_view world_id,
                        bool remember) {
    const std::string name = store_text::trimmed(username);
    // The password is trimmed for this test only: spaces alone are refused, but any other password
    // is sent exactly as it was given.
    if (name.empty() || store_text::trimmed(password).empty()) {
        login_failed.emit(engine::tr("LOGIN_ERR_EMPTY"));
        return;
    }
    remember_session = remember;
    login_started.emit();
    Value body = {{"username", name}, {"password", std::string(password)}};
    if (!world_id.empty()) body["world_id"] = std::string(world_id);
    ApiService* service = api();
    if (!service) {
        login_failed.emit(text_with("API_ERR_SEND_FAILED", 1));
        return;
    }
    const engine::ObjectRef<AuthService> self(this);
    service->post_api(ApiService::AUTH_LOGIN, body, [self](bool ok, const Value& data, const std::string& message) {
        if (AuthService* auth = self.get()) auth->on_login_answer(ok, data, message);
    });
}

void AuthService::on_login_answer(bool success, const Value& data, const std::string& message) {
    if (!success) {
        log_info("login_failed", {{"code", val::get_string(data, "error")}});
        login_failed.emit(login_refusal_text(data, message));
        return;
    }
    // A success that lacks the token or part of the account becomes a failure here, before any
    // session state has been changed.
    if (const std::string missing = missing_in_answer(data); !missing.empty()) {
        if (Log* log = Log::get()) log->error("login_response_invalid", {{"missing", missing}});
        login_failed.emit(engine::tr("AUTH_ERR_BAD_RESPONSE"));
        return;
    }
    // The order matters from here on: store_session needs current_user, and listeners of
    // login_success should find the tokens, the flag and the prefetched players already in place.
    take_tokens(data, true);
    current_user = data["account"];
    is_authenticated = true;
    store_session();
    const Value players = val::get_array(data, "players");
    if (Global* global = Global::get()) global->prefetched_players = players;
    log_info("login_ok", {{"characters", players.size()}});
    login_success.emit(current_user);
}

void AuthService::register_account(std::string_view username, std::string_view email, std::string_view password) {
    const std::string name = store_text::trimmed(username);
    const std::string address = store_text::trimmed(email);
    if (name.empty() || address.empty() || store_text::trimmed(password).empty()) {
        register_failed.emit(engine::tr("REGISTER_ERR_FIELDS_REQUIRED"));
        return;
    }
    // With the flag off, on_refresh_answer does not write the new session to the credential store.
    remember_session = false;
    register_started.emit();
    // The prefix test covers regional forms such as en_GB; a locale with any other beginning is
    // sent as pl.
    const bool english = engine::TranslationServer::get().get_locale().starts_with("en");
    const Value body = {
        {"username", name}, {"email", address}, {"password", std::string(password)}, {"lang", english ? "en" : "pl"}};
    ApiService* service = api();
    if (!service) {
        register_failed.emit(text_with("API_ERR_SEND_FAILED", 1));
        return;
    }
    const engine::ObjectRef<AuthService> self(this);
    service->post_api(ApiService::AUTH_REGISTER, body, [self](bool ok, const Value& data, const std::string& message) {
        if (AuthService* auth = self.get()) auth->on_register_answer(ok, data, message);
    });
}

void AuthService::on_register_answer(bool success, const Value& data, const std::string& message) {
    if (!success) {
        const std::int64_t status = val::get_int(data, "status");
        log_info("register_failed", {{"code", val::get_string(data, "error")}, {"status", status}});
        // The error code is tested before the status, so registration_disabled keeps its own text
        // even if it came with a 409.
        if (val::get_string(data, "error") == "registration_disabled")
            register_failed.emit(engine::tr("REGISTER_ERR_DISABLED"));
        else if (status == 409)
            register_failed.emit(engine::tr("REGISTER_ERR_TAKEN"));
        else
            register_failed.emit(message);
        return;
    }
    // Tested before the completeness check, because this kind of success signs nobody in: no token
    // or account is taken from it, and a missing one is no error.
    if (val::get_bool(data, "email_confirmation_required")) {
        log_info("register_awaiting_confirmation");
        register_awaiting_confirmation.emit();
        return;
    }
    if (const std::string missing = missing_in_answer(data); !missing.empty()) {
        if (Log* log = Log::get()) log->error("login_response_invalid", {{"missing", missing}});
        register_failed.emit(engine::tr("AUTH_ERR_BAD_RESPONSE"));
        return;
    }
    take_tokens(data, true);
    current_user = data["account"];
    is_authenticated = true;
    log_info("register_ok");
    register_success.emit(current_user);
}

// True means that a request was handed over and its outcome will come through login_success or
// login_failed. False is returned before any field is changed.
bool AuthService::resume_session(bool remember) {
    const Value stored = CredentialStore::load();
    if (stored.empty()) return false;
    ApiService* service = api();
    if (!service) return false;
    remember_session = remember;
    refresh_token = val::get_string(stored, "refresh_token");
    // A stored entry without a refresh token stands for a session held in a cookie; the request
    // then carries an empty refresh_token.
    _session_in_cookie = refresh_token.empty();
    login_started.emit();
    const engine::ObjectRef<AuthService> self(this);
    service->post_api(ApiService::AUTH_REFRESH, {{"refresh_token", refresh_token}},
                      [self](bool ok, const Value& data, const std::string& message) {
                          if (AuthService* auth = self.get()) auth->on_resume_answer(ok, data, message);
                      });
    return true;
}

void AuthService::on_resume_answer(bool success, const Value& data, const std::string& message) {
    // Less strict about the account than a login: it has to be an object, but its id and username
    // are not tested. The older token name is not accepted here.
    if (success && !answer_token(data, false).empty() && val::get(data, "account").is_object()) {
        current_user = data["account"];
        take_tokens(data, false);
        is_authenticated = true;
        store_session();
        // No player list is read from this answer, so an empty one replaces what an earlier login
        // may have left.
        if (Global* global = Global::get()) global->prefetched_players = Value::array();
        log_info("session_resumed");
        login_success.emit(current_user);
        return;
    }
    log_info("session_resume_failed", {{"code", val::get_string(data, "error")}});
    // The token in memory goes on every failure, the stored one only on a rejection. After a
    // time-out or a server error resume_session can therefore be tried again.
    refresh_token.clear();
    _session_in_cookie = false;
    if (is_token_rejection(data)) {
        forget_remembered_session();
        login_failed.emit(val::get_string(data, "error") == "account_banned" ? ban_notice(data)
                                                                             : engine::tr("LOGIN_ERR_SESSION_EXPIRED"));
        return;
    }
    // A well-formed exchange with a useless answer still needs a text to show.
    login_failed.emit(message.empty() ? engine::tr("AUTH_ERR_BAD_RESPONSE") : message);
}

// Closes the session at once without waiting for the server. With remember_session set, no logout
// request is sent and the stored entry stays, so that resume_session can use it. All fields are
// reset before logout_completed and the waiting callbacks run, so both see a signed-out service.
void AuthService::logout() {
    log_info("logout", {{"keep_session", remember_session}});
    ApiService* service = api();
    if (!remember_session && has_session() && service) {
        // Sent before the state is cleared, so it still carries the bearer header.
        service->post_api(ApiService::AUTH_LOGOUT, {{"refresh_token", refresh_token}},
                          [](bool ok, const Value& data, const std::string&) {
                              // The reply matters only for the log, so the callback captures
                              // nothing of this object.
                              if (ok) return;
                              if (Log* log = Log::get())
                                  log->warn("logout_request_failed", {{"code", val::get_string(data, "error")}});
                          });
    }
    access_token.clear();
    refresh_token.clear();
    _session_in_cookie = false;
    _refresh_failed = false;
    access_token_expires_at = 0;
    is_authenticated = false;
    remember_session = false;
    current_user = Value::object();
    ++_session_epoch;
    // A refresh in flight belongs to the closed session: its waiters are answered false.
    _refreshing = false;
    // Moved into a local list first, because a callback may ask for a token again and push onto
    // the member while the loop runs. The clear() after it is needed as a moved-from vector is not
    // guaranteed to be empty.
    std::vector<BoolCallback> waiting = std::move(_refresh_callbacks);
    _refresh_callbacks.clear();
    logout_completed.emit();
    for (const BoolCallback& callback : waiting) callback(false);
}

// The callback may run before this call returns: with true for a fresh token, with false when no
// session is left to refresh.
void AuthService::ensure_fresh_token(BoolCallback callback) {
    if (is_token_fresh()) {
        if (callback) callback(true);
        return;
    }
    refresh_access_token(std::move(callback));
}

void AuthService::refresh_access_token(BoolCallback callback) {
    if (!has_session()) {
        log_info("token_refresh_skipped", {{"reason", "no_refresh_token"}});
        if (callback) callback(false);
        return;
    }
    // Queued before the test for a running refresh, so a latecomer is served by the request in
    // flight: three callers cause one request and get three answers.
    if (callback) _refresh_callbacks.push_back(std::move(callback));
    if (_refreshing) return;
    ApiService* service = api();
    if (!service) {
        // Takes the regular failure path, so the queued callers get false. The empty object has no
        // status and thus is no rejection, which keeps the session for a later try.
        on_refresh_answer(_session_epoch, false, Value::object());
        return;
    }
    _refreshing = true;
    const engine::ObjectRef<AuthService> self(this);
    // Copied at sending time, to be compared with the member when the answer comes. Sent in epoch
    // 4, a request whose session was closed finds epoch 5 and changes nothing.
    const std::uint64_t epoch = _session_epoch;
    service->post_api(ApiService::AUTH_REFRESH, {{"refresh_token", refresh_token}},
                      [self, epoch](bool ok, const Value& data, const std::string&) {
                          if (AuthService* auth = self.get()) auth->on_refresh_answer(epoch, ok, data);
                      });
}

void AuthService::on_refresh_answer(std::uint64_t epoch, bool success, const Value& data) {
    if (epoch != _session_epoch) {
        // Signed out meanwhile: the logout ended this flight and answered its
        // callers; a later session may have a flight of its own by now.
        log_info("token_refresh_failed", {{"code", "signed_out"}});
        return;
    }
    _refreshing = false;
    bool outcome = false;
    if (success && !answer_token(data, false).empty()) {
        take_tokens(data, false);
        // take_tokens may have replaced the refresh token, so the stored copy has to follow or the
        // next resume would send the earlier one.
        if (remember_session) CredentialStore::save(get_username(), refresh_token);
        if (Log* log = Log::get()) log->debug("net", "token_refreshed");
        outcome = true;
    } else {
        log_info("token_refresh_failed", {{"code", val::get_string(data, "error")}});
        // Not fresh any more either way, so the next caller asks again.
        _refresh_failed = true;
        // After a rejection has_session() is false, so further refresh calls are answered false
        // without a request. access_token and is_authenticated are left as they are.
        if (is_token_rejection(data)) {
            refresh_token.clear();
            _session_in_cookie = false;
            access_token_expires_at = 0;
            forget_remembered_session();
        }
        // Anything else (our own request limit, a time-out, a server error) says
        // nothing about the token: the session and its tokens stay for a retry.
    }
    std::vector<BoolCallback> waiting = std::move(_refresh_callbacks);
    _refresh_callbacks.clear();
    // The refresh is closed and the new state set by now, so a callback may itself start another
    // refresh.
    for (const BoolCallback& callback : waiting) callback(outcome);
}

}  // namespace game
