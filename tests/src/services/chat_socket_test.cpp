// The chat socket against the stand-in chat service: the identity in the
// address, traffic held until "chat_ready", every frame kind, sends, private
// messages, "replaced", and reconnecting with back-off on a manual clock.

#include <cmath>

#include "engine/core/Timer.h"
#include "engine/net/Uri.h"
#include "engine/net/WebSocketPeer.h"
#include "tests/src/services/lobby_test_kit.h"

namespace lobbytest {
namespace {

using game::ChatWebSocketService;

class ChatSocket : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        chat->chat_connected.connect([this] { seen.emplace_back("connected"); });
        chat->chat_disconnected.connect([this] { seen.emplace_back("disconnected"); });
        chat->chat_connection_failed.connect([this](const std::string& e) { seen.push_back("failed:" + e); });
        chat->chat_message_received.connect([this](std::int64_t id, const std::string& channel, std::int64_t sender,
                                                   const std::string& name, const std::string& content, std::int64_t,
                                                   bool replay) {
            // The timestamp is left out and the suffix appears only for replayed messages, as in
            // "msg:1:global:3:Eve:first:replay".
            seen.push_back("msg:" + std::to_string(id) + ":" + channel + ":" + std::to_string(sender) + ":" + name + ":" +
                           content + (replay ? ":replay" : ""));
        });
        chat->private_message_received.connect([this](std::int64_t, std::int64_t sender, const std::string&,
                                                      std::int64_t recipient, const std::string& recipient_name,
                                                      const std::string& content, std::int64_t) {
            // Gives sender and recipient ids around ">", as in "pm:7>8:Bo:psst"; the message id,
            // sender name and timestamp are not recorded.
            seen.push_back("pm:" + std::to_string(sender) + ">" + std::to_string(recipient) + ":" + recipient_name + ":" +
                           content);
        });
        chat->pm_ack_received.connect([this](std::int64_t id, const std::string& status) {
            seen.push_back("ack:" + std::to_string(id) + ":" + status);
        });
        chat->system_message_received.connect([this](const std::string& content, const std::string& level) {
            seen.push_back("system:" + content + ":" + level);
        });
        chat->chat_error_received.connect([this](const std::string& code, std::int64_t retry) {
            seen.push_back("error:" + code + ":" + std::to_string(retry));
        });
        chat->chat_channels_changed.connect([this](const std::vector<std::string>& channels) {
            // Only the number of channels is kept; tests that care about the names read
            // subscribed_channels.
            seen.push_back("channels:" + std::to_string(channels.size()));
        });
    }

    // A new chat service with these options, at the same address setting.
    void restart_chat_server(testchat::StandInChatServer::Options options) {
        // The new server starts with its own empty handshake list and ticket numbering. Its
        // address goes into the config only, so a test has to connect again to reach it.
        chat_server = std::make_unique<testchat::StandInChatServer>(std::move(options));
        config->chat_ws_url = chat_server->base_url();
    }
    // True means that chat_ready has arrived, not merely that the socket is open. A false return
    // means that pump_until gave up first.
    bool connect_chat(std::int64_t id = 7, const std::string& name = "Ann") {
        chat->connect_to_chat(config->chat_ws_url, id, name, 1);
        return pump_until([&] { return chat->is_connected; });
    }
    // Looks for one entry wherever it stands; use it where other events may come before or after,
    // and compare the whole of seen where order matters.
    [[nodiscard]] bool has(const std::string& event) const { return std::find(seen.begin(), seen.end(), event) != seen.end(); }
    // Refused openings count as well: the back-off test reaches 11 with a single accepted
    // connection.
    [[nodiscard]] std::size_t handshakes() const { return chat_server->handshakes().size(); }

    std::vector<std::string> seen;
};

// Takes the fields by value and adds the type to that copy, so frame("ping") gives an object
// holding just the type.
Value frame(const char* type, Value fields = Value::object()) {
    fields["type"] = type;
    return fields;
}

TEST_F(ChatSocket, ConnectsWithItsIdentityAndHandsHeldTrafficOnAfterReady) {
    testchat::StandInChatServer::Options options;
    // The slash, plus, equals sign and space all change under percent-encoding, so a token leaked
    // in either form can be told apart in the log checks below.
    options.tokens = {"tok/+= en"};
    options.before_ready = {
        frame("chat_msg", {{"id", 1}, {"channel", "global"}, {"sender_id", 3}, {"sender_name", "Eve"}, {"content", "first"},
                           {"replay", true}}),
        frame("ping"),
        frame("chat_error", {{"code", "rate_limited"}, {"retry_after_ms", 1500}}),
        frame("system_msg", {{"content", "Server restarts at noon"}}),
        frame("chat_channels_update", {{"channels", {"global"}}}),
        frame("chat_pm", {{"id", 2}, {"sender_id", 3}, {"recipient_id", 7}, {"recipient_name", "Ann Żółw"}, {"content", "hi"}}),
    };
    restart_chat_server(options);
    auth->access_token = "tok/+= en";
    ASSERT_TRUE(connect_chat(7, "Ann Żółw"));
    // The error and the channel update pass straight through before "connected". The chat, system
    // and private messages are held and then follow in the order they were sent. A system message
    // without a level is reported as "info".
    EXPECT_EQ(seen, (std::vector<std::string>{"error:rate_limited:1500", "channels:1", "connected",
                                              "msg:1:global:3:Eve:first:replay", "system:Server restarts at noon:info",
                                              "pm:3>7:Ann Żółw:hi"}));
    EXPECT_EQ(chat_server->count("pong"), 0u);  // a ping before ready is not answered
    EXPECT_EQ(chat->my_player_id, 7);
    EXPECT_EQ(chat->my_player_name, "Ann Żółw");
    // The update before ready named one channel, yet the list afterwards has three; the last one
    // matches the channel id 1 that connect_chat passes.
    EXPECT_EQ(chat->subscribed_channels, (std::vector<std::string>{"global", "trade", "channel.1"}));

    // The address: a one-time ticket instead of the token, the name percent-encoded; neither the
    // token nor the address reaches the log.
    const testnet::HttpExchange handshake = chat_server->handshakes().back();
    EXPECT_EQ(handshake.target, "/ws?ticket=ticket-1&player_id=7&player_name=" +
                                    engine::Uri::encode_component("Ann Żółw") + "&channel_id=1");
    EXPECT_EQ(handshake.query_param("player_name"), "Ann Żółw");
    EXPECT_FALSE(logged_anywhere("tok/+= en"));
    // The encoded form of the token's first characters, which would appear if an address carrying
    // the token were logged.
    EXPECT_FALSE(logged_anywhere("tok%2F"));
    EXPECT_EQ(printed("chat_ws_ready channels=3"), 1);

    // Once ready, traffic is handed on as it comes, and pings are answered.
    seen.clear();
    chat_server->send(frame("ping"));
    chat_server->send(frame("chat_msg", {{"id", 9}, {"channel", "trade"}, {"content", "wts"}}));
    ASSERT_TRUE(pump_until([&] { return !seen.empty(); }));
    // Fields missing from the frame fall back to defaults: sender id 0 and an empty name, hence
    // the two colons in a row.
    EXPECT_EQ(seen, std::vector<std::string>{"msg:9:trade:0::wts"});
    // Exactly one pong for two pings shows that the one sent before ready was not answered late.
    ASSERT_TRUE(pump_until([&] { return chat_server->count("pong") == 1; }));
}

// Every connection asks for a ticket of its own with the token in a header; a server without
// tickets gets the token in the address; a refused token ends the attempt without retries.
TEST_F(ChatSocket, ConnectsWithAOneTimeTicketWhereTheServerHandsThemOut) {
    ASSERT_TRUE(connect_chat());
    EXPECT_EQ(chat_server->handshakes().back().query_param("ticket"), "ticket-1");
    EXPECT_EQ(chat_server->handshakes().back().target.find("token="), std::string::npos);
    // A reconnect after a loss spends a new ticket: the first one opens nothing any more.
    chat_server->drop_all();
    // The timer may not exist until a loss has been handled, so the pointer is tested before it is
    // used.
    ASSERT_TRUE(pump_until([&] { return chat->reconnect_timer() && !chat->reconnect_timer()->is_stopped(); }));
    // The extra tenth of a second carries the step past the end of the delay.
    step(chat->reconnect_timer()->get_wait_time() + 0.1);
    ASSERT_TRUE(pump_until([&] { return chat->is_connected; }));
    EXPECT_EQ(chat_server->handshakes().back().query_param("ticket"), "ticket-2");
    engine::WebSocketPeer reuse;
    // OK only says that the attempt has started. The refusal of the spent ticket shows later as
    // CLOSED, and this peer is outside the service, so the test has to poll it.
    ASSERT_EQ(reuse.connect_to_url(chat_server->base_url() + "/ws?ticket=ticket-1&player_id=8&player_name=Bo"),
              engine::NetError::OK);
    ASSERT_TRUE(pump_until([&] {
        reuse.poll();
        return reuse.get_ready_state() == engine::WebSocketPeer::State::CLOSED;
    }));

    // An older server without the ticket route.
    testchat::StandInChatServer::Options plain;
    plain.tokens = {TOKEN};
    plain.tickets = false;
    // The old connection is closed quietly first, so that destroying its server does not count as
    // a loss and schedule a retry.
    chat->disconnect_chat(true);
    restart_chat_server(plain);
    ASSERT_TRUE(connect_chat());
    EXPECT_EQ(chat_server->handshakes().back().query_param("token"), TOKEN);

    // A token the ticket route refuses.
    chat->disconnect_chat(true);
    testchat::StandInChatServer::Options ticketed;
    ticketed.tokens = {TOKEN};
    restart_chat_server(ticketed);
    seen.clear();
    // This server accepts only TOKEN, so the ticket request itself is refused.
    auth->access_token = "stale";
    chat->connect_to_chat(config->chat_ws_url, 7, "Ann", 1);
    ASSERT_TRUE(pump_until([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector<std::string>{"failed:MISSING_AUTH"});
    EXPECT_EQ(chat_server->tickets_refused(), 1u);
    // Longer than the longest back-off delay of 45 s, so a retry that had been scheduled would
    // have run by now.
    step(60.0);
    settle(5);
    // The attempt ended at the ticket request, before a socket was opened, so this new server saw
    // no handshake.
    EXPECT_EQ(handshakes(), 0u);
    EXPECT_FALSE(chat->is_connecting || chat->has_socket());
    EXPECT_FALSE(logged_anywhere("stale"));
}

TEST_F(ChatSocket, SendsChannelAndPrivateMessages) {
    // Before ready both sends report false instead of queueing the text.
    EXPECT_FALSE(chat->send_chat_message("global", "too early"));
    EXPECT_FALSE(chat->send_private_message("Bo", "too early"));
    ASSERT_TRUE(connect_chat());
    seen.clear();

    // Another player on the same service.
    engine::WebSocketPeer bo;
    ASSERT_EQ(bo.connect_to_url(chat_server->base_url() + "/ws?token=" + TOKEN + "&player_id=8&player_name=Bo&channel_id=1"),
              engine::NetError::OK);
    ASSERT_TRUE(pump_until([&] {
        bo.poll();
        return bo.get_available_packet_count() > 0;
    }));
    // Taken out here so that bo_got below collects only what arrives after the session is ready.
    bo.get_packet();  // its chat_ready

    EXPECT_TRUE(chat->send_chat_message("global", "hello \"all\""));
    ASSERT_TRUE(pump_until([&] { return !seen.empty(); }));
    // The quotes have to survive JSON encoding and decoding on the way out and back.
    EXPECT_EQ(seen, std::vector<std::string>{"msg:1:global:7:Ann:hello \"all\""});

    seen.clear();
    EXPECT_TRUE(chat->send_private_message("Bo", "psst"));
    // The sender's own copy and the acknowledgement are separate frames and may arrive in
    // different frames of the game, so the wait is for both.
    ASSERT_TRUE(pump_until([&] { return seen.size() >= 2; }));
    // The server numbers channel and private messages in one sequence: the channel message was 1,
    // this one is 2 and the undeliverable one below is 3.
    EXPECT_EQ(seen, (std::vector<std::string>{"pm:7>8:Bo:psst", "ack:2:delivered"}));
    std::string bo_got;
    ASSERT_TRUE(pump_until([&] {
        bo.poll();
        while (bo.get_available_packet_count() > 0) bo_got += bo.get_packet();
        return bo_got.find("\"chat_pm\"") != std::string::npos;
    }));
    EXPECT_NE(bo_got.find("psst"), std::string::npos);

    seen.clear();
    EXPECT_TRUE(chat->send_private_message("Nobody", "hello?"));
    ASSERT_TRUE(pump_until([&] { return has("ack:3:offline"); }));

    seen.clear();
    chat->subscribe_channel("party");
    // The three channels of the ready session plus "party" make four; leaving it brings the count
    // back to three.
    ASSERT_TRUE(pump_until([&] { return has("channels:4"); }));
    EXPECT_EQ(chat->subscribed_channels.back(), "party");
    chat->unsubscribe_channel("party");
    ASSERT_TRUE(pump_until([&] { return has("channels:3"); }));
    bo.close();
}

TEST_F(ChatSocket, ReplacedConnectionDoesNotReconnect) {
    ASSERT_TRUE(connect_chat());
    seen.clear();
    // Signing in with the same player id 7 makes the server replace the first connection.
    engine::WebSocketPeer elsewhere;  // the same player signs in elsewhere
    ASSERT_EQ(elsewhere.connect_to_url(chat_server->base_url() + "/ws?token=" + TOKEN + "&player_id=7&player_name=Ann"),
              engine::NetError::OK);
    ASSERT_TRUE(pump_until([&] {
        elsewhere.poll();
        return has("disconnected");
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"error:replaced:0", "disconnected"}));
    EXPECT_EQ(printed("chat_ws_replaced"), 1);
    EXPECT_EQ(chat->reconnect_attempts(), 0);
    // Holds both when no timer was ever made and when one exists but is stopped.
    EXPECT_FALSE(chat->reconnect_timer() && !chat->reconnect_timer()->is_stopped());
    elsewhere.close();
}

TEST_F(ChatSocket, ReconnectsWithBackOffAndStopsAfterTenAttempts) {
    ASSERT_TRUE(connect_chat());
    seen.clear();
    // Refusal is switched on before the drop, so that no retry can get through in between.
    chat_server->set_refusing(true);
    chat_server->drop_all();
    // The wait doubles from one second: attempt 5 gives 16, and attempt 6 would give 32 but is
    // capped at 30.
    const double bases[] = {1, 2, 4, 8, 16, 30, 30, 30, 30, 30};
    for (int attempt = 1; attempt <= 10; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(pump_until([&] { return chat->reconnect_attempts() == attempt; }));
        engine::Timer* timer = chat->reconnect_timer();
        ASSERT_TRUE(timer);
        const double base = bases[attempt - 1];
        const double delay = timer->get_wait_time();
        EXPECT_GE(delay, base);
        // Jitter adds up to half of the base, so attempt 3 waits between 4 and 6 seconds.
        EXPECT_LE(delay, base * 1.5);
        // The trailing " of=10" keeps the search for attempt=1 from matching attempt=10.
        EXPECT_EQ(printed("chat_ws_reconnect_scheduled attempt=" + std::to_string(attempt) + " of=10"), 1);
        // Nothing happens before the delay has passed.
        const std::size_t before = handshakes();
        step(delay - 0.05);
        // Gives the network time to deliver an attempt made too early, so that the unchanged count
        // means something.
        settle(5);
        EXPECT_EQ(handshakes(), before);
        // Together the two steps come to the delay plus 0.05 s, just past its end.
        step(0.1);
        ASSERT_TRUE(pump_until([&] { return handshakes() == before + 1; }));
    }
    ASSERT_TRUE(pump_until([&] { return has("failed:MAX_ATTEMPTS"); }));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "disconnected"), 11);  // the loss, then every refused attempt
    // No eleventh attempt may follow, even after more time than the longest delay.
    step(60.0);
    settle();
    EXPECT_EQ(handshakes(), 11u);  // the first connection and ten attempts

    // A new connection starts counting again.
    chat_server->set_refusing(false);
    seen.clear();
    ASSERT_TRUE(connect_chat());
    // Giving up is not final: an explicit connection that reaches ready sets the count back to
    // zero.
    EXPECT_EQ(chat->reconnect_attempts(), 0);
}

// A server that fails soon after every ready: the losses of the last minute keep counting,
// so the waits grow instead of starting again at a second after each ready.
TEST_F(ChatSocket, LossesSoonAfterReadyBackOffInsteadOfResetting) {
    ASSERT_TRUE(connect_chat());
    for (int loss = 1; loss <= 4; ++loss) {
        SCOPED_TRACE(loss);
        // Three seconds of being connected is far shorter than the loss window, so the earlier
        // losses still count.
        step(3.0);
        chat_server->drop_all();
        ASSERT_TRUE(pump_until([&] { return printed("chat_ws_reconnect_scheduled attempt=" + std::to_string(loss) + " of=10") == 1; }));
        // The lower bounds are 1, 2, 4 and 8 seconds; jitter only lengthens a wait, so the base
        // alone is a firm minimum.
        EXPECT_GE(chat->reconnect_timer()->get_wait_time(), std::pow(2.0, loss - 1)) << "the wait started again";
        step(chat->reconnect_timer()->get_wait_time() + 0.01);
        ASSERT_TRUE(pump_until([&] { return chat->is_connected; }));
    }
    // Quiet for longer than the window: the next loss starts from the first wait again.
    step(ChatWebSocketService::LOSS_WINDOW_MSEC / 1000.0 + 1.0);
    chat_server->drop_all();
    // The first loss in the loop already logged attempt=1 once, so its second appearance shows
    // that the count has started over.
    ASSERT_TRUE(pump_until([&] { return printed("chat_ws_reconnect_scheduled attempt=1 of=10") == 2; }));
}

// What a server sends is cut to what the game shows: names to a character name's length,
// content to a channel message's, and C1 controls dropped (C0 ones too from names).
TEST_F(ChatSocket, ReceivedNamesAndContentAreCutAndControlsDropped) {
    ASSERT_TRUE(connect_chat());
    seen.clear();
    std::string long_name;
    // This letter takes two bytes in UTF-8, so a cut that counted bytes would keep 10 letters
    // instead of the 20 expected below.
    for (int i = 0; i < 5000; ++i) long_name += "Ż";
    std::string long_content(10'000, 'w');
    chat_server->send(frame("chat_msg", {{"id", 1}, {"channel", "global"}, {"sender_id", 3}, {"sender_name", long_name},
                                         {"content", long_content}}));
    // U+0085 and U+009B are C1 controls and U+0007 is a C0 one. The newline is a C0 control too,
    // but it stands in the content, where it is kept.
    chat_server->send(frame("chat_msg", {{"id", 2}, {"channel", "global"}, {"sender_id", 3},
                                         {"sender_name", "E\u0085v\u009Be\u0007"}, {"content", "a\u0085b\u009Bc\nd"}}));
    ASSERT_TRUE(pump_until([&] { return seen.size() == 2; }));
    std::string cut_name;
    for (int i = 0; i < 20; ++i) cut_name += "Ż";
    EXPECT_EQ(seen[0], "msg:1:global:3:" + cut_name + ":" + std::string(ChatWebSocketService::MAX_CONTENT_CHARS, 'w'));
    EXPECT_EQ(seen[1], "msg:2:global:3:Eve:abc\nd");
}

TEST_F(ChatSocket, JitterStaysWithinHalfTheDelay) {
    for (int attempts = 0; attempts < 12; ++attempts) {
        // The argument is the number of attempts already made, so 0 gives the first wait of one
        // second and 5 or more gives the cap of 30.
        const double base = std::min(std::pow(2.0, attempts), 30.0);
        EXPECT_DOUBLE_EQ(ChatWebSocketService::reconnect_delay(attempts, 0.0), base);
        // The random part is passed in, which makes the result exact: 0.999999 stands close to the
        // upper end, where the wait nears one and a half times the base.
        EXPECT_DOUBLE_EQ(ChatWebSocketService::reconnect_delay(attempts, 0.999999), base + base * 0.5 * 0.999999);
    }
    // Two earlier attempts give a base of 4, and half the jitter adds 4 × 0.5 × 0.5 = 1.
    EXPECT_DOUBLE_EQ(ChatWebSocketService::reconnect_delay(2, 0.5), 5.0);
}

TEST_F(ChatSocket, CloseBeforeReadyCountsAsAFailedAttempt) {
    testchat::StandInChatServer::Options options;
    options.tokens = {TOKEN};
    options.auto_ready = false;
    restart_chat_server(options);
    chat->connect_to_chat(config->chat_ws_url, 7, "Ann", 1);
    // The socket is open on both sides but chat_ready is still outstanding, which is the state
    // this test needs before the close.
    ASSERT_TRUE(pump_until([&] { return chat_server->open_sessions() == 1 && !chat->is_connecting; }));
    chat_server->close_all(1011);
    ASSERT_TRUE(pump_until([&] { return has("disconnected"); }));
    EXPECT_EQ(chat->reconnect_attempts(), 1);
    EXPECT_EQ(printed("chat_ws_closed code=1011"), 1);
    // The next attempt comes, and this time the server is ready.
    step(chat->reconnect_timer()->get_wait_time() + 0.01);
    // The new session does not become ready by itself either, so the test waits for the open
    // socket and then sends chat_ready by hand.
    ASSERT_TRUE(pump_until([&] { return chat_server->open_sessions() == 1 && chat->has_socket() && !chat->is_connecting; }));
    ASSERT_TRUE(chat_server->send_ready());
    ASSERT_TRUE(pump_until([&] { return chat->is_connected; }));
    // Reaching ready clears the failed attempt; an open socket alone is not what is tested here.
    EXPECT_EQ(chat->reconnect_attempts(), 0);
}

TEST_F(ChatSocket, ReconnectGivesUpWhenTheTokenCannotBeRefreshed) {
    ASSERT_TRUE(connect_chat());
    seen.clear();
    // The expiry is still ten seconds ahead, yet the service already wants a refresh before it
    // reconnects.
    auth->access_token_expires_at = game::AuthService::now_seconds() + 10;  // stale, and nothing to refresh it with
    chat_server->drop_all();
    ASSERT_TRUE(pump_until([&] { return chat->reconnect_attempts() == 1; }));
    step(chat->reconnect_timer()->get_wait_time() + 0.01);
    // Checked straight after the step with no pumping, so the failure has to be reported in the
    // very frame in which the timer runs out.
    EXPECT_EQ(seen, (std::vector<std::string>{"disconnected", "failed:MISSING_AUTH"}));
    EXPECT_EQ(printed("chat_ws_reconnect_aborted reason=token_refresh_failed"), 1);
    settle();
    // Only the first connection reached the server; the aborted retry opened nothing.
    EXPECT_EQ(handshakes(), 1u);
    EXPECT_FALSE(chat->is_connecting);
}

TEST_F(ChatSocket, MissingIdentityAndRefusedAddresses) {
    struct Case {
        std::string token;
        std::int64_t id;
        std::string name;
        const char* fields;
    };
    // Each case leaves out exactly one part of the identity, and the expected log text names which
    // parts were present.
    const Case cases[] = {
        {"", 7, "Ann", "token=false player_id=true player=true"},
        {TOKEN, 0, "Ann", "token=true player_id=false player=true"},
        {TOKEN, 7, "", "token=true player_id=true player=false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        seen.clear();
        auth->access_token = c.token;
        chat->connect_to_chat(config->chat_ws_url, c.id, c.name);
        // Nothing is pumped between the call and this check, so the failure has to be signalled
        // from within connect_to_chat.
        EXPECT_EQ(seen, std::vector<std::string>{"failed:MISSING_AUTH"});
        bool logged = false;
        for (const std::string& line : capture->errors())
            logged |= line.find(std::string("chat_ws_missing_auth ") + c.fields) != std::string::npos;
        EXPECT_TRUE(logged);
        EXPECT_FALSE(chat->is_connecting || chat->has_socket());
        EXPECT_EQ(chat->reconnect_attempts(), 0);
    }
    auth->access_token = TOKEN;
    // A malformed address, and plain text to another machine (the token would travel in the clear):
    // refused once and for all, since no retry can make the address acceptable.
    for (const char* base : {"ws://", "ws://chat.example.com"}) {
        SCOPED_TRACE(base);
        seen.clear();
        chat->disconnect_chat(true);
        // Both addresses log the same text, so the count is taken before each one and has to rise
        // by exactly one.
        const int refusals = warned("chat_ws_connect_failed error=\"insecure address\"");
        chat->connect_to_chat(base, 7, "Ann");
        EXPECT_EQ(seen, std::vector<std::string>{"failed:CONNECT_FAILED"});
        EXPECT_EQ(chat->reconnect_attempts(), 0);
        EXPECT_FALSE(chat->is_connecting || chat->has_socket());
        // Past every back-off delay (the longest is 45 s), one frame at a time.
        for (int i = 0; i < 12; ++i) {
            // Twelve steps of 46 s outlast ten attempts at the longest delay, so even a full run
            // of retries would have shown up.
            step(46.0);
            settle(3);
        }
        EXPECT_EQ(seen, std::vector<std::string>{"failed:CONNECT_FAILED"});
        EXPECT_EQ(warned("chat_ws_connect_failed error=\"insecure address\""), refusals + 1);
        EXPECT_EQ(chat->reconnect_attempts(), 0);
        EXPECT_FALSE(chat->is_connecting || chat->has_socket());
    }
    // Covers the whole test: neither a missing identity nor a refused address may schedule a
    // retry.
    EXPECT_EQ(printed("chat_ws_reconnect_scheduled"), 0);
    EXPECT_EQ(handshakes(), 0u);
}

TEST_F(ChatSocket, FramesThatAreNotObjectsAndUnknownTypesAreDropped) {
    // Frames go straight into the handler, so no connection is needed and no reply from a server
    // mixes in.
    chat->_handle_frame("not json");
    chat->_handle_frame("[1,2]");
    chat->_handle_frame(R"({"type":"weather"})");
    chat->_handle_frame(R"({"type":"weather"})");
    EXPECT_EQ(warned("chat_ws_bad_json size=8"), 1);
    // An array is valid JSON but not an object, so it gets the same warning as text that does not
    // parse; the size is the frame's length, here 5.
    EXPECT_EQ(warned("chat_ws_bad_json size=5"), 1);
    // Two frames of the same unknown type give a single warning, which keeps a repeating server
    // from filling the log.
    EXPECT_EQ(warned("chat_ws_unknown_message_type type=weather"), 1);
    EXPECT_TRUE(seen.empty());
}

TEST_F(ChatSocket, LossOfTheGameConnectionClosesTheChatQuietly) {
    // The game connection has to exist first, since its loss is what closes the chat here.
    ASSERT_TRUE(enter_world(7, 1));
    ASSERT_TRUE(connect_chat());
    seen.clear();
    servers[0]->close_socket();
    ASSERT_TRUE(pump_until([&] { return ws->websocket_peer() == nullptr; }));  // the loss has been handled
    EXPECT_FALSE(chat->is_connected || chat->has_socket());
    settle();
    // No "disconnected" is signalled, unlike after a loss of the chat socket itself.
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(handshakes(), 1u);  // and no reconnect
}

TEST_F(ChatSocket, DisconnectIsQuietOnlyWhenAsked) {
    ASSERT_TRUE(connect_chat());
    seen.clear();
    chat->disconnect_chat(true);
    EXPECT_TRUE(seen.empty());
    // Closing also clears the identity and the channels, so nothing of the old player remains for
    // the next connection.
    EXPECT_EQ(chat->my_player_id, 0);
    EXPECT_TRUE(chat->subscribed_channels.empty());
    ASSERT_TRUE(connect_chat());
    seen.clear();
    chat->disconnect_chat();
    settle();
    EXPECT_EQ(seen, std::vector<std::string>{"disconnected"});  // once: the dropped socket's close is never seen
    // The count is set to the maximum, which leaves no attempts for an automatic reconnect after a
    // deliberate close.
    EXPECT_EQ(chat->reconnect_attempts(), ChatWebSocketService::MAX_RECONNECT_ATTEMPTS);
}

}  // namespace
}  // namespace lobbytest
