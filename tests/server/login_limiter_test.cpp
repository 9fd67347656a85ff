// The login route's limits: a name locked after a streak of wrong passwords, the streak
// ended by a success or by time, the cap on all password checks together, the cap on names
// kept, and the limits of one source that leave every other source alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/auth/login_limiter.h"

namespace {

using lw::LoginLimiter;

// One attempt: when it is made, for which name, whether the password is right, and the
// wait the limiter must answer before it (0: it goes ahead).
struct Attempt {
    std::int64_t at_ms;
    std::string name;
    bool right;
    std::int64_t wait_s;
};

struct Case {
    const char* what;
    std::vector<Attempt> attempts;
};

TEST(LoginLimiterTest, LocksANameAfterAStreakOfWrongPasswords) {
    const LoginLimiter::Rules rules{3, 60'000, 1000, 64};
    const std::vector<Case> cases = {
        {"the fourth attempt after three wrong ones waits the lock out, even with the right password",
         {{0, "ann", false, 0}, {10, "ann", false, 0}, {20, "ann", false, 0}, {30, "ann", true, 60},
          {59'000, "ann", true, 2}, {60'020, "ann", true, 0}}},
        {"a success ends the streak",
         {{0, "ann", false, 0}, {1, "ann", false, 0}, {2, "ann", true, 0}, {3, "ann", false, 0}, {4, "ann", false, 0},
          {5, "ann", true, 0}}},
        {"wrong passwords further apart than the window do not add up",
         {{0, "ann", false, 0}, {1, "ann", false, 0}, {61'000, "ann", false, 0}, {61'001, "ann", false, 0},
          {61'002, "ann", true, 0}}},
        {"a locked name leaves the others alone, known or not",
         {{0, "ann", false, 0}, {1, "ann", false, 0}, {2, "ann", false, 0}, {3, "bo", true, 0}, {4, "nobody", false, 0},
          {5, "ann", true, 60}}},
        {"after the lock a new streak is needed before the next one",
         {{0, "ann", false, 0}, {1, "ann", false, 0}, {2, "ann", false, 0}, {60'002, "ann", false, 0},
          {60'003, "ann", false, 0}, {60'004, "ann", true, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoginLimiter limiter(rules);
        for (const Attempt& a : c.attempts) {
            SCOPED_TRACE(a.at_ms);
            const std::int64_t wait = limiter.wait_s(a.name, a.at_ms);
            EXPECT_EQ(wait, a.wait_s);
            if (wait > 0) continue;
            if (a.right) limiter.succeeded(a.name);
            else limiter.failed(a.name, a.at_ms);
        }
    }
}

TEST(LoginLimiterTest, CapsAllAttemptsASecondAndTheNamesItKeeps) {
    LoginLimiter limiter({5, 60'000, 3, 2});
    EXPECT_TRUE(limiter.may_hash(0));
    EXPECT_TRUE(limiter.may_hash(10));
    EXPECT_TRUE(limiter.may_hash(20));
    EXPECT_FALSE(limiter.may_hash(30)) << "a fourth password check within the second";
    EXPECT_TRUE(limiter.may_hash(1000)) << "the next second";

    limiter.failed("a", 0);
    limiter.failed("b", 0);
    limiter.failed("c", 0);  // full: not kept
    EXPECT_EQ(limiter.names_remembered(), 2u);
    limiter.failed("c", 61'000);  // the old ones are stale by now and make room
    EXPECT_EQ(limiter.names_remembered(), 1u);
}

// One source's failures (a streak on a name, a spray of names, a burst) hold back that
// source only: another source's right password for the same name goes ahead.
TEST(LoginLimiterTest, OneSourcesFailuresNeverLockAnotherSourceOut) {
    struct Step {
        std::int64_t at_ms;
        const char* source;
        std::string name;
        bool right;
        std::int64_t wait_s;
    };
    struct SourceCase {
        const char* what;
        std::vector<Step> steps;
    };
    std::vector<Step> spray;
    for (int i = 0; i < 30; ++i) spray.push_back({i * 200, "10.0.0.9", "nobody" + std::to_string(i), false, 0});
    spray.push_back({6'000, "10.0.0.9", "ann", true, 60});
    spray.push_back({6'000, "10.0.0.1", "ann", true, 0});
    std::vector<Step> burst;
    for (int i = 0; i < 10; ++i) burst.push_back({i, "10.0.0.9", "x" + std::to_string(i), false, 0});
    burst.push_back({10, "10.0.0.9", "ann", true, 1});
    burst.push_back({11, "10.0.0.1", "ann", true, 0});
    const std::vector<SourceCase> cases = {
        {"a streak on one name locks it for that source only",
         {{0, "10.0.0.9", "ann", false, 0}, {1, "10.0.0.9", "ann", false, 0}, {2, "10.0.0.9", "ann", false, 0},
          {3, "10.0.0.9", "ann", true, 60}, {4, "10.0.0.1", "ann", true, 0}}},
        {"a spray of names locks the spraying source", spray},
        {"a burst past the source's rate waits a second; others do not", burst},
    };
    LoginLimiter::Rules rules;
    rules.failures_allowed = 3;
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.what);
        LoginLimiter limiter(rules);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.at_ms);
            const std::int64_t wait = limiter.wait_s(s.source, s.name, s.at_ms);
            EXPECT_EQ(wait, s.wait_s) << s.source << " " << s.name;
            if (wait > 0) continue;
            if (s.right) limiter.succeeded(s.source, s.name);
            else limiter.failed(s.source, s.name, s.at_ms);
        }
    }
}

}  // namespace
