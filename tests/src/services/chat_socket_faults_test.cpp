// The chat socket against servers that misbehave: no answer to the opening in
// either scheme, a frame claiming a terabyte, silence, more held-back traffic
// than is kept, and a burst larger than one frame's reading.

#include <chrono>

#include "engine/core/Timer.h"
#include "engine/net/WebSocketPeer.h"
#include "tests/src/services/lobby_test_kit.h"
#include "tests/support/fixtures/busy_wait.h"
#include "tests/support/net/ProbeServer.h"

namespace lobbytest {
namespace {

using game::ChatWebSocketService;

// Drives the chat service through the network loop and judges it by what its signals report. The
// listeners connected in SetUp fill disconnects and ids, and the tests pump until one of these, or
// a counter of the service, reaches the expected value. The hang cases use pump_real_until,
// because their deadlines have to run out; the other tests use the kit's pump_until. The flood
// tests number their messages from 1, so a lost, repeated or swapped message shows up in ids.
class ChatSocketFaults : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        chat->chat_disconnected.connect([this] { ++disconnects; });
        chat->chat_message_received.connect([this](std::int64_t id, const std::string&, std::int64_t, const std::string&,
                                                   const std::string&, std::int64_t, bool) { ids.push_back(id); });
    }
    // Returns as soon as done holds. The extra check after the deadline counts a condition that
    // only the last pass made true.
    bool pump_real_until(const std::function<bool()>& done, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            engine::NetworkLoop::main().wait(5);
            // Request deadlines read the clock; the game's timers wait for frame time, which stays still.
            engine::Clock::advance_usec(5000);
            // Zero frame time still lets the service poll, but a back-off timer started by a loss
            // cannot run out, so no second attempt disturbs the checks.
            tree->step(0.0);
        }
        return done();
    }
    static Value message(std::int64_t id) {
        return {{"type", "chat_msg"}, {"id", id}, {"channel", "global"}, {"sender_id", 2}, {"sender_name", "Bo"},
                {"content", "hi"}, {"timestamp", 1}};
    }
    int disconnects = 0;
    std::vector<std::int64_t> ids;
};

TEST_F(ChatSocketFaults, ServersThatHangAreLostWithTheirCauseAndRetriedWithBackOff) {
    struct Case {
        const char* what;
        testnet::ProbeServer::Script script;
        const char* scheme;
        const char* cause;
    };
    const auto script = [](bool upgrade, std::string raw_after = {}) {
        testnet::ProbeServer::Script made;
        made.upgrade = upgrade;
        made.raw_after = std::move(raw_after);
        return made;
    };
    // Three cases share one cause, so the scripts and schemes tell them apart. 1ULL << 40 is
    // 1,099,511,627,776; the ULL matters, since shifting a 32-bit int that far is undefined.
    const std::vector<Case> cases = {
        {"no answer to the upgrade", script(false), "ws", "timed_out"},
        {"no answer to the TLS handshake", script(false), "wss", "timed_out"},
        {"a frame claiming 1 TiB", script(true, testnet::ProbeServer::binary_header(1ULL << 40)), "ws", "frame_too_large"},
        {"silence after the upgrade", script(true), "ws", "timed_out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testnet::ProbeServer probe(c.script);
        // One second each keeps either deadline well inside the 3000 ms limit of the pump below.
        chat->connect_timeout_s = 1.0;
        chat->idle_timeout_s = 1.0;
        // disconnects runs on across the cases, so each one waits for a rise above its own
        // starting value.
        const int before = disconnects;
        chat->connect_to_chat(probe.base_url(c.scheme), 7, "Ann", 1);
        ASSERT_TRUE(chat->is_connecting);
        EXPECT_TRUE(pump_real_until([&] { return disconnects > before; }, 3000));
        EXPECT_EQ(warned(std::string("cause=") + c.cause), 1);
        // The same back-off as any other loss.
        EXPECT_EQ(chat->reconnect_attempts(), 1);
        ASSERT_TRUE(chat->reconnect_timer());
        EXPECT_FALSE(chat->reconnect_timer()->is_stopped());
        chat->disconnect_chat(true);
        // A fresh capture per case keeps the count of cause=timed_out at 1; otherwise the later
        // cases would count the earlier warnings too.
        capture = std::make_unique<engine::MessageCapture>();
    }
}

TEST_F(ChatSocketFaults, HeldTrafficPastTheCapIsDroppedWithOneWarning) {
    testchat::StandInChatServer::Options options;
    options.tokens = {TOKEN};
    // Without an automatic chat_ready the session opens but everything sent is held back until
    // send_ready below.
    options.auto_ready = false;
    chat_server = std::make_unique<testchat::StandInChatServer>(std::move(options));
    config->chat_ws_url = chat_server->base_url();
    chat->connect_to_chat(config->chat_ws_url, 7, "Ann", 1);
    ASSERT_TRUE(pump_until([&] { return chat_server->open_sessions() == 1 && !chat->is_connecting; }));
    constexpr std::int64_t SENT = 600;
    for (std::int64_t id = 1; id <= SENT; ++id) ASSERT_TRUE(chat_server->send(message(id)));
    ASSERT_TRUE(pump_until([&] { return chat->pending_count() == ChatWebSocketService::PENDING_CAP; }));
    // The cap is reached at message 512, when up to 88 more may still be on their way. They need
    // time to push out the oldest before ready hands the rest on.
    settle();
    ASSERT_TRUE(chat_server->send_ready());
    ASSERT_TRUE(pump_until([&] { return chat->is_connected; }));
    ASSERT_EQ(ids.size(), ChatWebSocketService::PENDING_CAP);
    // The oldest go first: 600 - 512 + 1 = 89, so ids 89 to 600 remain and 88 are dropped.
    EXPECT_EQ(ids.front(), SENT - static_cast<std::int64_t>(ChatWebSocketService::PENDING_CAP) + 1);
    EXPECT_EQ(ids.back(), SENT);
    EXPECT_EQ(warned("chat_ws_pending_dropped count=88 kept=512"), 1);
    // The shorter text matches a drop warning with any count, so this rules out further warnings
    // with other numbers.
    EXPECT_EQ(warned("chat_ws_pending_dropped"), 1);
}

TEST_F(ChatSocketFaults, ABurstIsReadOverSeveralFramesInOrder) {
    std::size_t reads = 0;
    chat->note_frame_cost = [&](const std::string& kind, double) { reads += kind == "chat read"; };
    // Each message costs its listener a known 20 µs: the burst needs many read budgets
    // however fast the build and the machine handle the rest.
    chat->chat_message_received.connect([](std::int64_t, const std::string&, std::int64_t, const std::string&,
                                           const std::string&, std::int64_t, bool) { testfixture::spin_for_usec(20); });
    chat->connect_to_chat(config->chat_ws_url, 7, "Ann", 1);
    ASSERT_TRUE(pump_until([&] { return chat->is_connected; }));
    constexpr std::int64_t BURST = 3000;
    for (std::int64_t id = 1; id <= BURST; ++id) ASSERT_TRUE(chat_server->send(message(id)));
    int polls = 0;
    std::chrono::steady_clock::duration longest{};
    // The limit on polls turns a stalled burst into a failed size check instead of an endless
    // loop.
    while (static_cast<std::int64_t>(ids.size()) < BURST && polls < 20000) {
        engine::NetworkLoop::main().wait(1);
        // The clock starts after the network wait, so only the work done inside one frame is
        // measured.
        const auto start = std::chrono::steady_clock::now();
        tree->step(0.0);
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
        ++polls;
    }
    ASSERT_EQ(static_cast<std::int64_t>(ids.size()), BURST);
    for (std::int64_t i = 0; i < BURST; ++i) ASSERT_EQ(ids[static_cast<std::size_t>(i)], i + 1);
    EXPECT_GT(polls, 5);
    EXPECT_GE(reads, 5u);
    // Reading the whole burst in one frame would cost the listeners alone 3000 × 20 µs = 60 ms,
    // far over this limit of 22 ms.
    EXPECT_LT(longest, std::chrono::milliseconds(2 + 20));
}

}  // namespace
}  // namespace lobbytest
