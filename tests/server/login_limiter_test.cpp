// The login route's limits: a name locked after a streak of wrong passwords, the streak
// ended by a success or by time, the cap on all attempts together, the cap on names kept.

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
    EXPECT_EQ(limiter.wait_s("a", 0), 0);
    EXPECT_EQ(limiter.wait_s("b", 10), 0);
    EXPECT_EQ(limiter.wait_s("c", 20), 0);
    EXPECT_EQ(limiter.wait_s("d", 30), 1) << "a fourth attempt within the second";
    EXPECT_EQ(limiter.wait_s("d", 1000), 0) << "the next second";

    limiter.failed("a", 0);
    limiter.failed("b", 0);
    limiter.failed("c", 0);  // full: not kept
    EXPECT_EQ(limiter.names_remembered(), 2u);
    limiter.failed("c", 61'000);  // the old ones are stale by now and make room
    EXPECT_EQ(limiter.names_remembered(), 1u);
}

}  // namespace
