// AuthService: the premium requests of the account shop. Each one makes sure
// the token is fresh, then goes out on an HTTP request of its own; only a 200
// answer is a success, and nothing is retried or kept.
#include "src/services/auth_service.h"

#include "engine/core/ObjectRef.h"
#include "engine/io/Json.h"
#include "engine/net/HttpRequest.h"
#include "src/core/config_service.h"
#include "src/services/token_address.h"
#include "src/core/log.h"

namespace game {

using engine::Value;

// The empty body makes send_premium_request send no payload with this GET.
void AuthService::fetch_premium(PremiumCallback callback) {
    premium_request(false, "premium", Value::object(), std::move(callback));
}

void AuthService::fetch_premium_history(PremiumCallback callback) {
    premium_request(false, "premium/history", Value::object(), std::move(callback));
}

// The result comes back only through the callback; current_user is not changed by a purchase.
void AuthService::buy_premium(std::int64_t offer_id, std::int64_t price_coins, PremiumCallback callback) {
    premium_request(true, "premium/purchase", {{"offer_id", offer_id}, {"price_coins", price_coins}},
                    std::move(callback));
}

void AuthService::buy_outfit(std::string_view outfit, std::int64_t price_coins, PremiumCallback callback) {
    premium_request(true, "premium/outfits/purchase", {{"outfit", std::string(outfit)}, {"price_coins", price_coins}},
                    std::move(callback));
}

// Packs the parts of the request into a callback for ensure_fresh_token, so that the authorization
// header is built after a possible refresh and from the token held then. With a token that is
// already fresh, all of this happens before the function returns.
void AuthService::premium_request(bool post, std::string path, Value body, PremiumCallback callback) {
    const engine::ObjectRef<AuthService> self(this);
    ensure_fresh_token([self, post, path = std::move(path), body = std::move(body), callback](bool ok) {
        AuthService* auth = self.get();
        // The caller gets its answer even when the node is gone. A failed refresh and a vanished
        // service look the same to it: false with an empty object.
        if (!ok || !auth) {
            if (callback) callback(false, Value::object());
            return;
        }
        auth->send_premium_request(post, path, body, callback);
    });
}

void AuthService::send_premium_request(bool post, const std::string& path, const Value& body,
                                       const PremiumCallback& callback) {
    using engine::HttpRequest;
    const ConfigService* config = ConfigService::get();
    // Base and path are joined without a separator, so api_url_new has to end in a slash. Without
    // a ConfigService the address is the bare path.
    const std::string url = (config ? config->api_url_new : std::string()) + path;
    if (!TokenAddress::is_trusted(url)) {
        // The token rides on every request: never in plain text to another machine.
        if (Log* log = Log::get()) log->warn("premium_url_refused", {{"path", path}, {"origin", TokenAddress::origin(url)}});
        if (callback) callback(false, Value::object());
        return;
    }
    const std::vector<std::string> headers{"Authorization: " + get_auth_header(), "Content-Type: application/json"};

    // A node for each request lets several run side by side. It is freed in its completion handler
    // or, when the request cannot be started, right after the failed call.
    auto* http = add_new<HttpRequest>("PremiumRequest");
    http->set_timeout(PREMIUM_TIMEOUT);
    http->set_body_size_limit(PREMIUM_RESPONSE_SIZE_LIMIT);
    // Every hop of a redirect chain is compared with the first address, which the lambda captured,
    // and not with the hop before it.
    http->set_redirect_check([url, path](const std::string& next) {
        if (TokenAddress::may_follow_redirect(url, next, true)) return true;
        if (Log* log = Log::get()) log->warn("premium_url_refused", {{"path", path}, {"origin", TokenAddress::origin(next)}});
        return false;
    });
    // Connected before request() is called, so that no completion can be missed.
    http->request_completed.connect(
        this, [http, path, callback](HttpRequest::Result result, int status, const std::vector<std::string>&,
                                     const std::string& text) {
            http->free();
            Value data = Value::object();
            // The body is parsed whatever the status, so that a refusal's error code reaches the
            // log and the callback. Text that is not a JSON object leaves data empty; with a 200
            // that still counts as a success.
            if (result == HttpRequest::Result::SUCCESS) {
                std::optional<Value> parsed = engine::Json::parse(text);
                if (parsed && parsed->is_object()) data = std::move(*parsed);
            }
            // A 200 whose body was cut off or ran past the limit is no answer at all.
            if (status != 200 || result != HttpRequest::Result::SUCCESS) {
                if (Log* log = Log::get())
                    log->warn("premium_request_failed", {{"path", path},
                                                         {"result", static_cast<int>(result)},
                                                         {"http", status},
                                                         {"code", engine::val::get_string(data, "error")}});
                if (callback) callback(false, data);
                return;
            }
            if (callback) callback(true, data);
        });
    const std::string payload = body.empty() ? std::string() : engine::Json::stringify(body);
    const engine::NetError error = http->request(url, headers, post ? HttpRequest::Method::POST : HttpRequest::Method::GET, payload);
    // A request that did not start is answered here, in place of the completion handler, and the
    // callback then runs before this function returns.
    if (error != engine::NetError::OK) {
        http->free();
        if (Log* log = Log::get()) log->warn("premium_request_failed", {{"path", path}, {"error", static_cast<int>(error)}});
        if (callback) callback(false, Value::object());
    }
}

}  // namespace game
