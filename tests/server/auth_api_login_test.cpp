// The login route's handling of names without an account: the same password work as a wrong
// password and the same share of the checks a second, so neither the answer's time nor the
// shared budget tells a taken name from a free one.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Value.h"
#include "server/auth/auth_api.h"
#include "server/auth/login_limiter.h"

namespace {

using engine::Value;

// One account, "alice" with the password "right one"; counts the password work done.
class OneAccount : public lw::AuthApi::Store {
public:
    // Any name but "alice" gives nullopt, which sends the login down the path for names without an
    // account.
    std::optional<lw::AuthApi::Account> find_account(std::string_view name) override {
        return name == "alice" ? std::optional(lw::AuthApi::Account{1, "alice", "a@example.org"}) : std::nullopt;
    }
    std::optional<lw::AuthApi::Account> find_account(std::int64_t id) override {
        return id == 1 ? find_account("alice") : std::nullopt;
    }
    bool password_matches(std::int64_t, std::string_view password) override {
        // Counted before the comparison, so right and wrong passwords cost the same.
        ++checks;
        return password == "right one";
    }
    // Adds to the same counter as password_matches, so the test sees equal work on both paths.
    void check_without_account(std::string_view) override { ++checks; }
    // From here on the members are stubs with fixed answers; the login steps look only at the
    // status, the error and the count.
    std::optional<std::int64_t> add_account(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    Value players_of(std::int64_t) override { return Value::array(); }
    std::string issue(std::int64_t, const std::string& kind, std::int64_t) override { return kind + "-token"; }
    lw::AuthApi::Check check(std::string_view, const std::string&, std::int64_t*) override {
        return lw::AuthApi::Check::UNKNOWN;
    }
    bool spend(std::string_view, const std::string&, std::int64_t*) override { return false; }
    Value worlds() override { return Value::array(); }
    lwnet::HttpReply premium(const std::string&, std::int64_t, const Value&) override { return {}; }

    int checks = 0;
};

TEST(AuthApiLogin, AnUnknownNameCostsAPasswordCheckAndItsShareOfTheBudget) {
    OneAccount store;
    lw::LoginLimiter::Rules rules;
    rules.attempts_per_s = 2;  // password checks a second, all sources together
    // The limiter, the clock and the store live outside the api and are declared before it, so
    // they outlast it.
    lw::LoginLimiter limiter(rules);
    std::int64_t now = 10'000;
    lw::AuthApi::Options options;
    options.limiter = &limiter;
    // Reads the variable at each call, so a step sets the time by assigning to now.
    options.now_ms = [&] { return now; };
    lw::AuthApi api(store, options);
    const auto login = [&](const std::string& name, const std::string& password, const std::string& source) {
        lwnet::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = Value({{"username", name}, {"password", password}}).dump();
        exchange.remote = source;
        const lwnet::HttpReply reply = api.answer("login", exchange);
        // Joins the status and the error name. A reply without an error leaves the part after the
        // blank empty, hence "200 " for a successful login.
        return std::to_string(reply.status) + " " + engine::val::get_string(engine::val::parse(reply.body), "error");
    };
    struct Step {
        const char* what;
        std::string name, password, source;
        std::int64_t at_ms;
        std::string answer;
        // A running total since the start of the test, not the work of a single step.
        int checks;
    };
    // At 10'000 the wrong password and the unknown name use up the two checks of that second. The
    // right password is then refused without a check, so the total stays 2. At 11'000 there is
    // budget again, and the same login succeeds as check 3. The first three steps use different
    // sources, so it is the common budget that runs out.
    const Step steps[] = {
        {"a wrong password", "alice", "guess", "10.0.0.1", 10'000, "401 invalid_credentials", 1},
        {"an unknown name answers alike, after the same work", "nobody", "guess", "10.0.0.2", 10'000,
         "401 invalid_credentials", 2},
        {"the two used the second's checks", "alice", "right one", "10.0.0.3", 10'000, "429 login_busy", 2},
        {"the next second", "alice", "right one", "10.0.0.3", 11'000, "200 ", 3},
    };
    // The steps share one store and one limiter, so each depends on those before it and their
    // order matters.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        now = s.at_ms;
        EXPECT_EQ(login(s.name, s.password, s.source), s.answer);
        EXPECT_EQ(store.checks, s.checks);
    }
}

}  // namespace
