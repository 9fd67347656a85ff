/*
 * Sends account calls through a pool of reusable HTTP clients and hands the outcome to a callback.
 * call_api checks the address and the limit, takes a client from free_client, files a record in
 * active_requests under a fresh id and starts the transfer. on_request_completed goes from pool
 * index to id to record, and interpret_response turns the body into a result. The request_id of a
 * pool entry and the key in active_requests have to agree, since that id leads from a client back
 * to its record. An expired token sends the record through retry_after_refresh and back into
 * call_api once.
 */
#include "src/services/api_service.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Json.h"
#include "src/services/auth_service.h"
#include "src/core/config_service.h"
#include "src/services/service_text.h"
#include "src/services/token_address.h"
#include "src/core/web_platform.h"
#include "src/core/log.h"

namespace game {

using engine::Value;
using service_text::text_with;

namespace {

Log* log() { return Log::get(); }

}  // namespace

ApiService::ApiService() : engine::Node("ApiService") {}

ApiService::~ApiService() { cancel_all_requests(); }

// Null without a current scene tree, or when the autoload of that name is missing or of another
// type, so callers have to check.
ApiService* ApiService::get() {
    engine::SceneTree* tree = engine::SceneTree::current();
    if (!tree) return nullptr;
    return dynamic_cast<ApiService*>(tree->get_autoload("ApiService"));
}

void ApiService::_ready() { update_base_url(); }

void ApiService::_exit_tree() { cancel_all_requests(); }

// Without a ConfigService the previous BASE_URL stays. Requests already started keep the address
// they were given.
void ApiService::update_base_url() {
    if (const ConfigService* config = ConfigService::get()) BASE_URL = use_new_api ? config->api_url_new : config->api_url;
}

// Any number outside the table, such as -1 or 5, gives an empty view, which call_api takes as the
// sign of an unknown endpoint.
std::string_view ApiService::endpoint_path(int endpoint) {
    if (endpoint < 0 || endpoint >= static_cast<int>(std::size(ENDPOINT_PATHS))) return {};
    return ENDPOINT_PATHS[endpoint];
}

std::string ApiService::result_name(Result result) {
    const std::string name = engine::HttpRequest::result_name(result);
    return name.empty() ? "UNKNOWN_ERROR" : name;
}

std::string ApiService::method_name(Method method) {
    switch (method) {
        case Method::GET: return "GET";
        case Method::POST: return "POST";
        case Method::PUT: return "PUT";
        case Method::DELETE: return "DELETE";
        case Method::HEAD: return "HEAD";
        case Method::PATCH: return "PATCH";
        default: return "UNKNOWN";
    }
}

bool ApiService::is_request_active(std::string_view endpoint_path) const {
    for (const auto& [id, record] : active_requests)
        if (record.endpoint_path == endpoint_path) return true;
    return false;
}

// Clearing the ids as well as the records matters: a completion that still arrives finds an empty
// id and is dropped in on_request_completed. The clients stay in the pool for reuse, and a second
// call does no harm, so both the tree exit and the destructor may make it.
void ApiService::cancel_all_requests() {
    for (PoolEntry& entry : http_request_pool) {
        if (entry.http) entry.http->cancel_request();
        entry.request_id.clear();
    }
    active_requests.clear();
}

bool ApiService::is_busy(const engine::HttpRequest* http) const {
    for (const auto& [id, record] : active_requests)
        if (record.http == http) return true;
    return false;
}

ApiService::PoolEntry& ApiService::free_client() {
    // Both checks are needed. A record can still name a client whose transfer has ended while its
    // callback runs, and a client can be busy without any record.
    for (PoolEntry& entry : http_request_pool)
        if (!is_busy(entry.http) && !entry.http->is_busy()) return entry;
    auto* http = add_new<engine::HttpRequest>("ApiRequest");
    const std::size_t index = http_request_pool.size();
    // The handler keeps the index rather than the entry's address, because push_back may move the
    // entries. Entries are never removed, so an index stays valid. The returned reference, though,
    // lasts only until the pool grows again.
    http->request_completed.connect(
        this, [this, index](Result result, int status, const std::vector<std::string>&, const std::string& body) {
            on_request_completed(index, result, status, body);
        });
    http_request_pool.push_back({http, {}});
    return http_request_pool.back();
}

std::vector<std::string> ApiService::request_headers(int endpoint) const {
    std::vector<std::string> headers{"Content-Type: application/json"};
    if (!WebPlatform::is_web()) headers.emplace_back("X-Client: native");
    const ConfigService* config = ConfigService::get();
    headers.push_back("X-Client-Version: " + (config ? config->game_version : std::string(ConfigService::DEFAULT_VERSION)));
    // Only logout is not public, so it alone carries the access token. Without a login the request
    // still goes out, just with no Authorization line.
    if (!is_public(endpoint)) {
        const AuthService* auth = AuthService::get();
        if (auth && auth->is_logged_in()) {
            const std::string header = auth->get_auth_header();
            if (!header.empty()) headers.push_back("Authorization: " + header);
        }
    }
    return headers;
}

void ApiService::call_api(int endpoint, Method method, const Value& data, Callback callback, bool is_retry) {
    // Holds the callback by reference, so it is usable only for the refusals below, before the
    // callback is moved into the record.
    const auto answer = [&callback](const std::string& message) {
        if (callback) callback(false, Value::object(), message);
    };
    const std::string path(endpoint_path(endpoint));
    if (path.empty()) {
        if (Log* l = log()) l->error("api_unknown_endpoint", {{"endpoint", endpoint}});
        answer(engine::tr("API_ERR_UNKNOWN_ENDPOINT"));
        return;
    }
    // The two parts are joined with nothing between them, so BASE_URL has to end in its own
    // separator.
    const std::string url = BASE_URL + path;
    if (!TokenAddress::is_trusted(url)) {
        // Account calls carry passwords and tokens: never in plain text to another machine.
        if (Log* l = log()) l->warn("api_url_refused", {{"endpoint", path}, {"origin", TokenAddress::origin(url)}});
        answer(text_with("API_ERR_SEND_FAILED", static_cast<int>(engine::NetError::ERR_INVALID_PARAMETER)));
        return;
    }
    // The count includes requests whose callback is still running: with five records held, a sixth
    // call is refused at once rather than queued.
    if (get_active_requests_count() >= MAX_CONCURRENT_REQUESTS) {
        if (Log* l = log()) l->warn("api_request_refused", {{"endpoint", path}, {"reason", "too_many_active"}});
        answer(engine::tr("API_ERR_TOO_MANY_REQUESTS"));
        return;
    }

    const double now = engine::Clock::unix_time();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%.6f", now);
    // The counter keeps ids distinct even when two calls read the same time: the third call at
    // time 12.5 becomes req_3_12.500000.
    const std::string id = "req_" + std::to_string(++request_counter) + "_" + stamp;

    PoolEntry& client = free_client();
    client.http->set_timeout(REQUEST_TIMEOUT);
    client.http->set_body_size_limit(RESPONSE_SIZE_LIMIT);
    // Passwords and tokens never follow a redirect to another origin, TLS or not.
    const bool carries_secret = !is_public(endpoint) || data.contains("password") || data.contains("refresh_token");
    const engine::ObjectRef<ApiService> self(this);
    // Set anew for each request because clients are reused and the check holds this request's id
    // and address. A refusal is marked on the record, so that the completion reports a failed send
    // and not a connection error. The service is reached through an ObjectRef, as it may be gone
    // by then.
    client.http->set_redirect_check([self, id, path, url, carries_secret](const std::string& next) {
        if (TokenAddress::may_follow_redirect(url, next, carries_secret)) return true;
        if (Log* l = log()) l->warn("api_redirect_refused", {{"endpoint", path}, {"origin", TokenAddress::origin(next)}});
        if (ApiService* service = self.get())
            if (auto found = service->active_requests.find(id); found != service->active_requests.end())
                found->second.redirect_refused = true;
        return false;
    });

    RequestData record;
    record.endpoint_path = path;
    record.endpoint = endpoint;
    record.method = method;
    record.request_data = data;
    record.retried = is_retry;
    record.callback = std::move(callback);
    record.timestamp = now;
    record.http = client.http;

    const std::vector<std::string> headers = request_headers(endpoint);
    // Empty data sends no body at all, not an empty JSON object.
    const std::string body = data.empty() ? std::string() : engine::Json::stringify(data);

    if (Log* l = log())
        l->debug("net", "api_request", {{"id", id}, {"method", method_name(method)}, {"endpoint", path}});

    // The id and the record have to be in place before request() starts, since
    // on_request_completed finds its record through them.
    client.request_id = id;
    engine::HttpRequest* http = client.http;
    auto& stored = active_requests[id] = std::move(record);
    const engine::NetError error = http->request(url, headers, method, body);
    if (error != engine::NetError::OK) {
        const int number = static_cast<int>(error);
        if (Log* l = log()) l->error("api_request_failed", {{"endpoint", path}, {"error", number}});
        // The callback is moved out before erase destroys the record, and runs last, when the slot
        // and the client are free again for a call it may make.
        Callback failed = std::move(stored.callback);
        active_requests.erase(id);
        for (PoolEntry& entry : http_request_pool)
            if (entry.request_id == id) entry.request_id.clear();
        if (failed) failed(false, Value::object(), text_with("API_ERR_SEND_FAILED", number));
    }
}

ApiService::Response ApiService::interpret_response(int status, std::string_view body) {
    Response out;
    // An empty body counts as a failure whatever the status, a 2xx included.
    if (body.empty()) {
        out.message = engine::tr("API_ERR_EMPTY_RESPONSE");
        return out;
    }
    std::optional<Value> parsed = engine::Json::parse(body);
    if (!parsed) {
        if (status >= 500)
            out.message = text_with("API_ERR_SERVER_UNAVAILABLE", status);
        else if (status >= 400)
            out.message = text_with("API_ERR_SERVER", status);
        else
            out.message = engine::tr("AUTH_ERR_BAD_RESPONSE");
        return out;
    }
    // Callers get an object in every successful case: a body of [1,2] becomes {"data": [1,2]} and
    // a body of 7 becomes {"value": 7}.
    if (status >= 200 && status <= 299) {
        out.success = true;
        if (parsed->is_object())
            out.data = std::move(*parsed);
        else if (parsed->is_array())
            out.data = Value{{"data", std::move(*parsed)}};
        else
            out.data = Value{{"value", std::move(*parsed)}};
        return out;
    }
    if (!parsed->is_object()) {
        out.message = text_with("API_ERR_SERVER", status);
        return out;
    }
    // The error body is kept in data so that callers can read further fields such as code. The
    // text comes from message first, then error, then the status; a value that is not a string is
    // converted to text.
    out.data = std::move(*parsed);
    const Value& message = engine::val::get(out.data, "message");
    const Value& error = engine::val::get(out.data, "error");
    if (out.data.contains("message"))
        out.message = message.is_string() ? message.get<std::string>() : engine::TextFormat::to_text(message);
    else if (out.data.contains("error"))
        out.message = error.is_string() ? error.get<std::string>() : engine::TextFormat::to_text(error);
    else
        out.message = text_with("API_ERR_SERVER", status);
    return out;
}

void ApiService::on_request_completed(std::size_t pool_index, Result result, int status, const std::string& body) {
    if (pool_index >= http_request_pool.size()) return;
    const std::string id = http_request_pool[pool_index].request_id;
    auto found = active_requests.find(id);
    // Reached when an answer comes after cancel_all_requests has emptied the ids.
    if (id.empty() || found == active_requests.end()) {
        if (Log* l = log()) l->warn("api_response_unknown_request", {{"id", id}});
        return;
    }
    const RequestData& record = found->second;
    const auto elapsed_ms =
        static_cast<std::int64_t>(std::floor((engine::Clock::unix_time() - record.timestamp) * 1000.0));
    if (Log* l = log())
        l->debug("net", "api_response",
                 {{"id", id}, {"endpoint", record.endpoint_path}, {"result", result_name(result)}, {"http", status},
                  {"ms", elapsed_ms}});

    Response response;
    if (record.redirect_refused) {
        // Refused as an address given up front would have been.
        response.message = text_with("API_ERR_SEND_FAILED", static_cast<int>(engine::NetError::ERR_INVALID_PARAMETER));
    } else if (result != Result::SUCCESS) {
        response.message = text_with("API_ERR_CONNECTION", result_name(result));
        if (Log* l = log())
            l->warn("api_connection_failed", {{"endpoint", record.endpoint_path}, {"result", result_name(result)}});
    } else {
        response = interpret_response(status, body);
        if (!response.success) {
            if (Log* l = log())
                l->info("api_error", {{"endpoint", record.endpoint_path},
                                      {"http", status},
                                      {"code", engine::val::has(response.data, "code")
                                                   ? engine::TextFormat::to_text(response.data["code"])
                                                   : std::string()}});
        }
    }

    // Retried calls are left out, so a second 419 ends in the callback as an ordinary failure
    // instead of another refresh.
    if (result == Result::SUCCESS && status == 419 && !record.retried && !is_public(record.endpoint) &&
        record.endpoint != AUTH_REFRESH) {
        if (Log* l = log()) l->debug("net", "api_token_expired_retrying", {{"endpoint", record.endpoint_path}});
        // The record is moved out before its entry is erased. While it waits for the refresh it
        // holds no client and does not count towards the limit.
        RequestData waiting = std::move(found->second);
        active_requests.erase(found);
        http_request_pool[pool_index].request_id.clear();
        retry_after_refresh(std::move(waiting));
        return;
    }

    // The record stays active while its callback runs, so a request started
    // from inside the callback takes another client.
    const Callback callback = record.callback;
    // The callback may delete this service or cancel its requests. It therefore runs from a copy,
    // self is checked before any member is touched, and the record is erased by id, because the
    // iterator may no longer be valid.
    const engine::ObjectRef<ApiService> self(this);
    if (callback) callback(response.success, response.data, response.message);
    if (!self) return;
    active_requests.erase(id);
    if (pool_index < http_request_pool.size() && http_request_pool[pool_index].request_id == id)
        http_request_pool[pool_index].request_id.clear();
}

void ApiService::retry_after_refresh(RequestData record) {
    AuthService* auth = AuthService::get();
    if (!auth) {
        if (record.callback) record.callback(false, Value::object(), engine::tr("API_ERR_SESSION_EXPIRED"));
        return;
    }
    const engine::ObjectRef<ApiService> self(this);
    auth->refresh_access_token([self, record = std::move(record)](bool ok) {
        ApiService* service = self.get();
        if (ok && service) {
            // call_api builds the headers again, so the retry reads the authorization as it stands
            // after the refresh. The final true marks it as the retry.
            service->call_api(record.endpoint, record.method, record.request_data, record.callback, true);
            return;
        }
        if (record.callback) record.callback(false, Value::object(), engine::tr("API_ERR_SESSION_EXPIRED"));
    });
}

}  // namespace game
