/*
 * Creates and deletes characters with one HTTP request each. Both operations take the same path:
 * the public method checks the login and its argument, raises a busy flag and waits for a fresh
 * token, then a send method builds the request and hands it to the shared send_request. Once
 * raised, the flag is lowered before the result signal goes out, so a listener may start the next
 * operation from inside its handler. The callbacks hold a reference that turns null with the
 * service, since it may be gone when the answer comes.
 */
#include "src/services/player_service.h"

#include <functional>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Json.h"
#include "engine/net/HttpRequest.h"
#include "src/services/auth_service.h"
#include "src/core/config_service.h"
#include "src/services/service_text.h"
#include "src/services/token_address.h"
#include "src/core/log.h"
#include "src/core/store_text.h"

namespace game {

using engine::HttpRequest;
using engine::Value;
using service_text::text_with;

namespace {

// Text that is not JSON, or JSON of another kind such as "[]", becomes an empty object, so callers
// can look up keys without checking the type first.
Value parse_object(const std::string& body) {
    std::optional<Value> parsed = engine::Json::parse(body);
    return parsed && parsed->is_object() ? std::move(*parsed) : Value::object();
}

using Completion = std::function<void(HttpRequest::Result, int, const std::string&)>;

// One request on a client of its own, freed once its answer has been handled
// (or at once when it cannot start). Returns the start error; an address the
// token may not travel to is refused as a bad one, before anything is made.
engine::NetError send_request(engine::Node& owner, HttpRequest::Method method, const std::string& url,
                              const std::string& body, Completion done) {
    if (!TokenAddress::is_trusted(url)) {
        // The token rides on every request: never in plain text to another machine.
        if (Log* log = Log::get()) log->warn("player_url_refused", {{"origin", TokenAddress::origin(url)}});
        return engine::NetError::ERR_INVALID_PARAMETER;
    }
    std::vector<std::string> headers{"Content-Type: application/json"};
    // Read here and not passed in: the callers arrive after ensure_fresh_token has answered, so
    // the header is taken after any renewal. Without an auth service the request carries no
    // Authorization header.
    if (const AuthService* auth = AuthService::get()) headers.push_back("Authorization: " + auth->get_auth_header());
    auto* http = owner.add_new<HttpRequest>("PlayerRequest");
    http->set_timeout(PlayerService::REQUEST_TIMEOUT);
    http->set_body_size_limit(PlayerService::RESPONSE_SIZE_LIMIT);
    // The target is compared with the address first asked for. That address is captured by value
    // because the check can run after this function has returned.
    http->set_redirect_check([url](const std::string& next) {
        if (TokenAddress::may_follow_redirect(url, next, true)) return true;
        if (Log* log = Log::get()) log->warn("player_url_refused", {{"origin", TokenAddress::origin(next)}});
        return false;
    });
    http->request_completed.connect(&owner, [http, done = std::move(done)](HttpRequest::Result result, int status,
                                                                         const std::vector<std::string>&,
                                                                         const std::string& text) {
        http->free();
        done(result, status, text);
    });
    const engine::NetError error = http->request(url, headers, method, body);
    // A request that did not start is reported through the return value, and the caller must turn
    // it into its failure signal.
    if (error != engine::NetError::OK) http->free();
    return error;
}

// Creation posts to this address as it is; deletion appends the id, as in "/players/42".
std::string players_url() {
    const ConfigService* config = ConfigService::get();
    return (config ? config->game_http_url() : std::string()) + "/players";
}

void log_info(std::string_view event, const Value& fields) {
    if (Log* log = Log::get()) log->info(event, fields);
}

void log_warn(std::string_view event, const Value& fields) {
    if (Log* log = Log::get()) log->warn(event, fields);
}

}  // namespace

PlayerService::PlayerService() : engine::Node("PlayerService") {}

PlayerService* PlayerService::get() {
    engine::SceneTree* tree = engine::SceneTree::current();
    if (!tree) return nullptr;
    return dynamic_cast<PlayerService*>(tree->get_autoload("PlayerService"));
}

// A known reason in the body wins over the status, so a 401 with "name_taken" still gets the name
// text. The status counts only when no reason matches: 401 asks for authorization, and a 500 gives
// the general server text with 500 in it.
std::string PlayerService::creation_refusal_text(int status, const Value& body) {
    const std::string reason = engine::val::get_string(body, "reason");
    if (reason == "name_invalid") return engine::tr("CHARACTER_ERR_NAME_INVALID");
    if (reason == "name_reserved") return engine::tr("CHARACTER_ERR_NAME_RESERVED");
    if (reason == "name_taken") return engine::tr("CHARACTER_ERR_NAME_TAKEN");
    if (reason == "character_limit") return text_with("CHARACTER_ERR_LIMIT", engine::val::get_int(body, "limit"));
    if (reason == "bad_request") return engine::tr("CHARACTER_ERR_BAD_REQUEST");
    if (status == 401) return engine::tr("PLAYER_ERR_UNAUTHORIZED");
    return text_with("PLAYER_ERR_SERVER", status);
}

// Here the status decides first and the reason is read for a 409 alone. A 409 with a reason other
// than "guild_founder", or with none, is shown as an active character.
std::string PlayerService::deletion_refusal_text(int status, const Value& body) {
    switch (status) {
        case 409:
            return engine::tr(engine::val::get_string(body, "reason") == "guild_founder" ? "PS_CANNOT_DELETE_GUILD_FOUNDER"
                                                                                         : "PS_CANNOT_DELETE_ACTIVE");
        case 404: return engine::tr("PS_CHARACTER_NOT_EXIST");
        case 401: return engine::tr("PLAYER_ERR_UNAUTHORIZED");
        default: return text_with("PLAYER_ERR_SERVER", status);
    }
}

// For failures after the flag was raised. The earlier checks emit the signal directly, as the flag
// is still down at that point.
void PlayerService::fail_create(const std::string& message) {
    is_creating_character = false;
    character_creation_failed.emit(message);
}

void PlayerService::fail_delete(const std::string& message) {
    is_deleting_character = false;
    character_deletion_failed.emit(message);
}

void PlayerService::create_character(std::string_view character_name, std::int64_t gender) {
    // A second call during a creation is dropped without a signal; the caller hears only the
    // outcome of the first.
    if (is_creating_character) return;
    const AuthService* auth = AuthService::get();
    if (!auth || !auth->is_logged_in()) {
        character_creation_failed.emit(engine::tr("PLAYER_ERR_NOT_LOGGED_IN"));
        return;
    }
    // The trimmed name is both checked and sent: " Rook " goes out as "Rook", and a name of
    // nothing but spaces is refused without a request.
    const std::string name = store_text::trimmed(character_name);
    if (name.empty()) {
        character_creation_failed.emit(engine::tr("CHARACTER_ERR_NAME_EMPTY"));
        return;
    }
    // Raised before the token is asked for, so that a second call during that wait is dropped too.
    is_creating_character = true;
    const engine::ObjectRef<PlayerService> self(this);
    // The callback owns its copy of the name, because character_name is only a view and its text
    // may be gone by the time the token arrives.
    AuthService::get()->ensure_fresh_token([self, name, gender](bool ok) {
        PlayerService* service = self.get();
        if (!service) return;
        if (!ok) {
            service->fail_create(engine::tr("PLAYER_ERR_SESSION_EXPIRED"));
            return;
        }
        service->send_create(name, gender);
    });
}

void PlayerService::send_create(const std::string& name, std::int64_t gender) {
    const engine::ObjectRef<PlayerService> self(this);
    // Building the body from a Value leaves quoting and escaping to the serializer, so a quote
    // inside the name cannot end the string early.
    const std::string body = engine::Json::stringify(Value{{"name", name}, {"gender", gender}});
    const engine::NetError error = send_request(
        *this, HttpRequest::Method::POST, players_url(), body,
        [self](HttpRequest::Result result, int status, const std::string& text) {
            PlayerService* service = self.get();
            if (!service) return;
            // Lowered ahead of the branches, so that each of the three outcomes below leaves the
            // service ready for another creation.
            service->is_creating_character = false;
            // This result is about the transport; the HTTP status is looked at only after SUCCESS.
            // The number shown to the player is the enum value.
            if (result != HttpRequest::Result::SUCCESS) {
                const int code = static_cast<int>(result);
                log_warn("character_create_failed", {{"result", code}});
                service->character_creation_failed.emit(text_with("PLAYER_ERR_CONNECTION", code));
                return;
            }
            // Parsed before the status is tested, because the body holds the new character on
            // success and the reason on a refusal.
            const Value record = parse_object(text);
            // Only 201 means created. A 200 would be handled as a refusal as well.
            if (status != 201) {
                log_info("character_create_failed", {{"http", status}});
                service->character_creation_failed.emit(creation_refusal_text(status, record));
                return;
            }
            log_info("character_created", {{"player", engine::val::get_string(record, "name")}});
            service->character_created.emit(record);
        });
    // This covers a refused address too. No answer follows in that case, so without fail_create
    // the flag would stay up and block later creations.
    if (error != engine::NetError::OK) fail_create(text_with("PLAYER_ERR_REQUEST_FAILED", std::to_string(static_cast<int>(error))));
}

void PlayerService::delete_character(std::int64_t character_id) {
    if (is_deleting_character) return;
    const AuthService* auth = AuthService::get();
    if (!auth || !auth->is_logged_in()) {
        character_deletion_failed.emit(engine::tr("PLAYER_ERR_NOT_LOGGED_IN"));
        return;
    }
    // An id of 0 counts as no id and is refused before the flag is raised.
    if (character_id == 0) {
        character_deletion_failed.emit(engine::tr("PLAYER_ERR_NO_ID"));
        return;
    }
    is_deleting_character = true;
    const engine::ObjectRef<PlayerService> self(this);
    AuthService::get()->ensure_fresh_token([self, character_id](bool ok) {
        PlayerService* service = self.get();
        if (!service) return;
        if (!ok) {
            service->fail_delete(engine::tr("PLAYER_ERR_SESSION_EXPIRED"));
            return;
        }
        service->send_delete(character_id);
    });
}

void PlayerService::send_delete(std::int64_t character_id) {
    const engine::ObjectRef<PlayerService> self(this);
    const engine::NetError error = send_request(
        *this, HttpRequest::Method::DELETE, players_url() + "/" + std::to_string(character_id), {},
        [self, character_id](HttpRequest::Result result, int status, const std::string& text) {
            PlayerService* service = self.get();
            if (!service) return;
            service->is_deleting_character = false;
            if (result != HttpRequest::Result::SUCCESS) {
                const int code = static_cast<int>(result);
                log_warn("character_delete_failed", {{"result", code}});
                service->character_deletion_failed.emit(text_with("PLAYER_ERR_CONNECTION", code));
                return;
            }
            // Success is taken from the status alone and the body is not read, so the signal
            // carries the id captured when the request was sent.
            if (status == 204) {
                log_info("character_deleted", Value::object());
                service->character_deleted.emit(character_id);
                return;
            }
            log_info("character_delete_failed", {{"http", status}});
            // The body matters only for a 409 (which reason blocks the deletion).
            const Value body = status == 409 ? parse_object(text) : Value::object();
            service->character_deletion_failed.emit(deletion_refusal_text(status, body));
        });
    // As with creation, a request that never started must lower the flag here, or later deletions
    // would be dropped.
    if (error != engine::NetError::OK) fail_delete(text_with("PLAYER_ERR_REQUEST_FAILED", std::to_string(static_cast<int>(error))));
}

}  // namespace game
