#pragma once
// The account endpoints of the authentication service over HTTP (login, logout,
// registration, token refresh, health): JSON bodies with the client's headers,
// at most five requests in flight, every outcome turned into one callback
// (success, data, message ready to show), and one refresh-and-retry when an
// authorised call finds its access token expired (status 419).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Value.h"
#include "engine/net/HttpRequest.h"

namespace game {

class ApiService : public engine::Node {
public:
    enum Endpoint : int { AUTH_LOGIN, AUTH_LOGOUT, AUTH_REGISTER, AUTH_REFRESH, HEALTH_CHECK };
    using Method = engine::HttpRequest::Method;
    using Result = engine::HttpRequest::Result;
    // (success, response data, message for the player; empty on success)
    using Callback = std::function<void(bool, const engine::Value&, const std::string&)>;

    static constexpr double REQUEST_TIMEOUT = 5.0;
    static constexpr int MAX_CONCURRENT_REQUESTS = 5;
    // In the order of Endpoint; appended to BASE_URL.
    static constexpr std::string_view ENDPOINT_PATHS[] = {"login", "logout", "register", "refresh", "health"};
    // Account answers are small; a larger body is a broken or hostile server.
    static constexpr std::int64_t RESPONSE_SIZE_LIMIT = 1 << 20;

    // What one answer means to the caller.
    struct Response {
        bool success = false;
        engine::Value data = engine::Value::object();
        std::string message;
    };

    ApiService();
    ~ApiService() override;

    [[nodiscard]] static ApiService* get();

    // The callback runs exactly once: within the call when the request is refused
    // (an address neither over TLS nor on this machine included) or cannot
    // start, else when the outcome is known; never once cancelled.
    void call_api(int endpoint, Method method, const engine::Value& data = engine::Value::object(),
                  Callback callback = {}, bool is_retry = false);
    void get_api(int endpoint, Callback callback) { call_api(endpoint, Method::GET, engine::Value::object(), std::move(callback)); }
    void delete_api(int endpoint, Callback callback) {
        call_api(endpoint, Method::DELETE, engine::Value::object(), std::move(callback));
    }
    void post_api(int endpoint, const engine::Value& data, Callback callback) {
        call_api(endpoint, Method::POST, data, std::move(callback));
    }
    void put_api(int endpoint, const engine::Value& data, Callback callback) {
        call_api(endpoint, Method::PUT, data, std::move(callback));
    }

    [[nodiscard]] int get_active_requests_count() const { return static_cast<int>(active_requests.size()); }
    [[nodiscard]] bool is_request_active(std::string_view endpoint_path) const;
    // Forgets every request in flight; their callbacks never run.
    void cancel_all_requests();

    // BASE_URL from the chosen server set: the new account API, or the older one
    // when use_new_api is off. Called at start and whenever a server set is chosen.
    void update_base_url();

    [[nodiscard]] static bool is_public(int endpoint) { return endpoint != AUTH_LOGOUT; }
    [[nodiscard]] static std::string_view endpoint_path(int endpoint);
    // The body of an answer as the caller sees it (the transport succeeded).
    [[nodiscard]] static Response interpret_response(int status, std::string_view body);
    // The outcome names of the log and of "API_ERR_CONNECTION".
    [[nodiscard]] static std::string result_name(Result result);
    [[nodiscard]] static std::string method_name(Method method);

    std::string BASE_URL;
    bool use_new_api = true;

    void _ready() override;
    void _exit_tree() override;

private:
    struct RequestData {
        std::string endpoint_path;
        int endpoint = -1;
        Method method = Method::GET;
        engine::Value request_data = engine::Value::object();
        bool retried = false;
        Callback callback;
        double timestamp = 0.0;
        engine::HttpRequest* http = nullptr;
        bool redirect_refused = false;  // a redirect led where this request may not go
    };
    struct PoolEntry {
        engine::HttpRequest* http = nullptr;  // a child of this node
        std::string request_id;               // the request it carries now
    };

    PoolEntry& free_client();
    [[nodiscard]] bool is_busy(const engine::HttpRequest* http) const;
    [[nodiscard]] std::vector<std::string> request_headers(int endpoint) const;
    void on_request_completed(std::size_t pool_index, Result result, int status, const std::string& body);
    void retry_after_refresh(RequestData record);

    std::map<std::string, RequestData> active_requests;
    std::int64_t request_counter = 0;
    std::vector<PoolEntry> http_request_pool;
};

}  // namespace game
