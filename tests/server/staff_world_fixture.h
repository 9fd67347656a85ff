#pragma once
// The populated local world on a manual clock with two scripted players in it: Ann, whose
// account the world gives the staff right, and Bob, whose account has none. The sample's
// companions are there too.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "tests/server/manual_world_fixture.h"

namespace worldtest {

class StaffWorldFixture : public ManualWorldTest {
protected:
    static constexpr const char* PASSWORD = "long enough 1";

    void SetUp() override {
        ManualWorldTest::SetUp();
        if (HasFatalFailure()) return;
        ann = player("ann", "Ann", true);
        bob = player("bob", "Bob", false);
        ASSERT_TRUE(ann && bob);
    }
    void TearDown() override {
        ann.reset();
        bob.reset();
        ManualWorldTest::TearDown();
    }
    // A new account with one character, in the world; its spawn says whether it is staff.
    std::unique_ptr<WorldBot> player(const std::string& account, const std::string& name, bool staff) {
        auto bot = std::make_unique<WorldBot>(world->auth_url(), world->game_ws());
        if (!bot->sign_in(account, PASSWORD, true)) return nullptr;
        if (staff && !world->grant_gm(account)) return nullptr;
        const std::int64_t id = bot->create_character(name);
        const std::size_t before = world->players_in_world();
        std::optional<Value> spawned;
        if (id <= 0 || !bot->connect() || !(spawned = bot->enter(id)) ||
            !pump_until([&] { return world->players_in_world() > before; }))
            return nullptr;
        if (val::get_bool(*spawned, "is_gm") != staff) return nullptr;
        ids[name] = id;
        return bot;
    }
    // Sends one staff command and waits for the answer of that type.
    static std::optional<Value> command(WorldBot& bot, const std::string& name, Value params, const std::string& answer) {
        params["command"] = name;
        if (!bot.send("gm_command", params)) return std::nullopt;
        return bot.wait_for(answer, 3000);
    }

    std::unique_ptr<WorldBot> ann, bob;
    std::map<std::string, std::int64_t> ids;
};

}  // namespace worldtest
