// The server status probe against the stand-in account service: what each
// answer makes of a server, one request at a time, losing the worlds on a
// failure, the cleaned names and capped channels, and the proposed intervals.

#include "src/menu/server_probe.h"
#include "tests/src/menu/menu_test_kit.h"

namespace menutest {
namespace {

using game::ServerProbe;
using Status = ServerProbe::Status;
using testnet::HttpReply;

// Runs ServerProbe through its probed signal: make_probe connects a handler that appends the id,
// status and number of worlds of each report to results, and the tests wait until that list
// reaches a given length. A test sets up the servers, builds the probe, chooses what the account
// service will answer and then calls probe_all. Answers arrive while pump_until runs, whereas time
// limits are reached by moving the clock with step.
class ServerProbeTest : public MenuTest {
protected:
    // A fresh probe over the given sets (it takes its servers when it enters the tree).
    ServerProbe* make_probe(Value entries) {
        config->use_servers(std::move(entries));
        if (probe) probe->queue_free();
        // Gives the queued removal a frame to happen, so that the old probe is gone before its
        // successor is added.
        step();
        probe = tree->get_root()->add_new<ServerProbe>();
        probe->probed.connect([this](const std::string& id, Status status, const Value& worlds) {
            results.push_back({id, status, worlds.size()});
        });
        // Starts the count from zero for the new probe. Otherwise reports of an earlier case would
        // satisfy wait_results at once.
        results.clear();
        return probe;
    }
    ServerProbe* make_main_probe() {
        return make_probe(Value::array({server_entry("Main", accounts.base_url(), game_server->ws_base())}));
    }
    // Returns as soon as enough reports are in and accepts more than asked for, so tests that need
    // an exact number compare the size afterwards.
    bool wait_results(std::size_t count) { return pump_until([&] { return results.size() >= count; }); }

    struct Result {
        std::string id;
        Status status;
        std::size_t worlds;
    };
    ServerProbe* probe = nullptr;
    std::vector<Result> results;
};

TEST_F(ServerProbeTest, EachAnswerMakesTheServerOnlineOrOffline) {
    struct Case {
        const char* name;
        std::function<void()> script;
        Status status;
    };
    // Spaces after a JSON value are still valid JSON. The oversized body would therefore parse and
    // name a world, which leaves its length as the one reason to refuse it.
    const std::string big(ServerProbe::BODY_LIMIT + 10, ' ');
    // The status 500 row also carries a usable list of worlds, so it is the status code that makes
    // the server offline there.
    const Case cases[] = {
        {"worlds", [&] { accounts.set_worlds(sample_worlds()); }, Status::ONLINE},
        {"empty worlds", [&] { accounts.set_worlds(Value::array()); }, Status::OFFLINE},
        {"missing worlds", [&] { accounts.script("worlds", HttpReply::json(200, R"({"servers":[1]})")); }, Status::OFFLINE},
        {"not an object", [&] { accounts.script("worlds", HttpReply::json(200, R"([{"world_id":"w"}])")); }, Status::OFFLINE},
        {"not JSON", [&] { accounts.script("worlds", HttpReply::text(200, "worlds: yes")); }, Status::OFFLINE},
        {"status 500", [&] { accounts.script("worlds", HttpReply::json(500, R"({"worlds":[{"world_id":"w"}]})")); }, Status::OFFLINE},
        {"body over 1 MiB", [&] { accounts.script("worlds", HttpReply::json(200, R"({"worlds":[{"world_id":"w"}]})" + big)); }, Status::OFFLINE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new probe for each case, because the status has to start from CHECKING again.
        make_main_probe();
        c.script();
        EXPECT_EQ(probe->status_of("Main"), Status::CHECKING);
        probe->probe_all();
        ASSERT_TRUE(wait_results(1));
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].id, "Main");
        EXPECT_EQ(results[0].status, c.status);
        EXPECT_EQ(probe->status_of("Main"), c.status);
        // The sample holds one world, w-ash. An offline server must give an empty list and an
        // empty world instead.
        EXPECT_EQ(probe->worlds_of("Main").size(), c.status == Status::ONLINE ? 1u : 0u);
        EXPECT_EQ(engine::val::get_string(probe->world_of("Main"), "world_id"), c.status == Status::ONLINE ? "w-ash" : "");
    }
    // The request itself: a plain GET of "worlds" under the account base, with no authorization.
    const auto sent = accounts.requests("worlds");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].path, "/auth/worlds");
    EXPECT_EQ(sent[0].header("content-type"), "application/json");
    EXPECT_FALSE(sent[0].has_header("authorization"));
}

TEST_F(ServerProbeTest, UnreachableServersAreOffline) {
    // A refused port fails on the network; an address that cannot be used fails at once.
    make_probe(Value::array({server_entry("Refused", "http://127.0.0.1:1/auth/", "ws://127.0.0.1:1"),
                             server_entry("Broken", "no address at all/", "")}));
    probe->probe_all();
    // Nothing has been pumped since probe_all, so this report was made inside that call.
    ASSERT_EQ(results.size(), 1u);  // the unusable address, before any network work
    EXPECT_EQ(results[0].id, "Broken");
    EXPECT_EQ(results[0].status, Status::OFFLINE);
    EXPECT_FALSE(probe->is_in_flight("Broken"));
    ASSERT_TRUE(wait_results(2));
    EXPECT_EQ(results[1].id, "Refused");
    EXPECT_EQ(results[1].status, Status::OFFLINE);
}

TEST_F(ServerProbeTest, AStallIsOfflineAfterFiveSeconds) {
    make_main_probe();
    accounts.hold("worlds");
    probe->probe_all();
    // Waits until the service has the request before moving the clock, so that the time limit runs
    // against a missing answer and not a slow start.
    ASSERT_TRUE(pump_until([&] { return accounts.count("worlds") == 1; }));
    // 4.9 seconds is just inside the limit; the 0.2 added below makes 5.1, just past it.
    step(4.9);
    // The condition is never met, so this pumps up to its limit and gives an early report the
    // chance to arrive before the list is checked.
    pump_until([] { return false; }, 20);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(probe->is_in_flight("Main"));
    step(0.2);
    ASSERT_TRUE(wait_results(1));
    EXPECT_EQ(results[0].status, Status::OFFLINE);
    EXPECT_FALSE(probe->is_in_flight("Main"));
}

TEST_F(ServerProbeTest, TwoProbesInARowSendOneRequest) {
    accounts.set_worlds(sample_worlds());
    make_main_probe();
    probe->probe_all();
    // The first request is still in flight here, so this call must not send another.
    probe->probe_all();
    ASSERT_TRUE(wait_results(1));
    pump_until([] { return false; }, 20);
    EXPECT_EQ(accounts.count("worlds"), 1u);
    EXPECT_EQ(results.size(), 1u);
    // Once answered, the next probe asks again.
    probe->probe_all();
    ASSERT_TRUE(wait_results(2));
    EXPECT_EQ(accounts.count("worlds"), 2u);
    EXPECT_EQ(results[1].status, Status::ONLINE);  // reported although nothing changed
}

TEST_F(ServerProbeTest, AFailureAfterOnlineDropsTheWorldsAndNeverReturnsToChecking) {
    accounts.set_worlds(sample_worlds());
    make_main_probe();
    probe->probe_all();
    ASSERT_TRUE(wait_results(1));
    ASSERT_EQ(probe->status_of("Main"), Status::ONLINE);
    // A scripted answer serves one request: the next probe gets the 503, and the one after it gets
    // the sample worlds again.
    accounts.script("worlds", HttpReply::json(503, "{}"));
    probe->probe_all();
    EXPECT_EQ(probe->status_of("Main"), Status::ONLINE);  // in flight: the old answer stands
    ASSERT_TRUE(wait_results(2));
    EXPECT_EQ(probe->status_of("Main"), Status::OFFLINE);
    EXPECT_TRUE(probe->worlds_of("Main").empty());
    EXPECT_TRUE(probe->world_of("Main").empty());
    probe->probe_all();
    ASSERT_TRUE(wait_results(3));
    EXPECT_EQ(probe->status_of("Main"), Status::ONLINE);
    // An id the probe does not know.
    EXPECT_EQ(probe->status_of("Elsewhere"), Status::CHECKING);
    EXPECT_TRUE(probe->world_of("Elsewhere").empty());
}

TEST_F(ServerProbeTest, ThreeSecondsWhileAnyServerIsSilentFifteenOnceAllAnswer) {
    // A second service of its own, so that one server can stay silent while the other answers.
    testauth::StandInAuthServer second;
    second.set_worlds(sample_worlds());
    accounts.set_worlds(sample_worlds());
    make_probe(Value::array({server_entry("Main", accounts.base_url(), game_server->ws_base()),
                             server_entry("Second", second.base_url(), game_server->ws_base())}));
    // No server has answered yet, so the short interval applies before the first probe too.
    EXPECT_EQ(probe->next_interval(), ServerProbe::INTERVAL_WAITING);
    second.hold("worlds");
    probe->probe_all();
    ASSERT_TRUE(wait_results(1));
    EXPECT_EQ(results[0].id, "Main");
    EXPECT_EQ(probe->next_interval(), 3.0);
    step(5.1);  // the silent one times out
    ASSERT_TRUE(wait_results(2));
    // Both servers have reported by now, but a timeout does not count as an answer, so the
    // interval stays short.
    EXPECT_EQ(probe->next_interval(), 3.0);
    probe->probe_all();
    // The hold caught one request, so both servers answer this time: two earlier reports and two
    // new ones make four.
    ASSERT_TRUE(wait_results(4));
    EXPECT_EQ(probe->status_of("Second"), Status::ONLINE);
    EXPECT_EQ(probe->next_interval(), 15.0);
}

TEST_F(ServerProbeTest, NamesAreCleanedAndChannelsCapped) {
    Value channels = Value::array();
    for (int i = 1; i <= 100; ++i) channels.push_back({{"channel_id", i}, {"ws_url", game_server->ws_base()}, {"players", 1}});
    // Mixes in control characters, among them the two-byte U+0085, and is longer than a name may
    // be. Cleaning leaves the 8 characters of "Ashvale " and then 56 of the 80 x, which is 64 in
    // all, so the last letter is cut off.
    const std::string name = "Ash\x01vale\n\x7f\xc2\x85 " + std::string(80, 'x') + "\xc5\x9b";
    accounts.set_worlds(Value::array({{{"world_id", "w"}, {"world_name", name}, {"channels", channels}}}));
    make_main_probe();
    probe->probe_all();
    ASSERT_TRUE(wait_results(1));
    const Value world = probe->world_of("Main");
    EXPECT_EQ(world["world_name"], "Ashvale " + std::string(56, 'x'));
    EXPECT_EQ(world["channels"].size(), ServerProbe::MAX_CHANNELS);
    // Multi-byte letters count as one character and stay whole.
    EXPECT_EQ(ServerProbe::clean_world_name("Łódź\tśnieżna"), "Łódźśnieżna");
}

}  // namespace
}  // namespace menutest
