// Incoming chat against the stand-in chat service: channel, private and system lines,
// where they go and when they float, the name colours, message times, the mute text
// and the social event lines; and what the input line sends.

#include <gtest/gtest.h>

#include "engine/ui/LineEdit.h"
#include "src/stores/guild_state.h"
#include "src/ui/components/chat_text.h"
#include "src/ui/components/floating_chat_line.h"
#include "src/ui/hud/hud_chat_incoming.h"
#include "src/ui/hud/hud_chat_input.h"
#include "src/ui/hud/hud_floating_chat.h"
#include "tests/src/ui/hud/hud_chat_kit.h"

namespace {

using engine::Value;
using Strings = std::vector<std::string>;
using game::HudChatIncoming;

class ChatIncomingTest : public chat_test::HudChatTest {
protected:
    Strings floating_texts() const {
        Strings out;
        // A slot may have no line yet, or a hidden one; both are skipped. The tests take the last
        // text as the newest, so they rely on the slots being in order of arrival.
        for (int i = 0; i < game::HudFloatingChat::MAX_FLOATING_MESSAGES; ++i)
            if (auto* line = chat().floating().line(i); line && line->is_visible()) out.push_back(line->message_text());
        return out;
    }
    Strings pending_texts(game::HudChatBuffer::Box* box) const {
        Strings out;
        for (const Value& entry : buffer().pending_entries(box)) out.push_back(game::ChatText::plain_text(entry));
        return out;
    }
    game::HudChatBuffer::Box* private_box(const std::string& partner) const {
        // The result is null until the private tab exists, so callers that wait for a tab test for
        // null before reading its entries.
        return game::HudChatTabs::messages_of(tabs()._find_private_tab(partner));
    }
};

TEST_F(ChatIncomingTest, OwnAndAnsweredPrivateMessagesShareOneTabAndAlwaysFloat) {
    // The client's own id is 7. A message to recipient 7 therefore reads "From", while the
    // client's own message reads "To".
    ASSERT_TRUE(connect(7, "Ann"));
    settle(3);
    show_panel_on("Global");  // open: a private line floats all the same
    ASSERT_TRUE(socket->send_private_message("Bob", "are you there?"));
    ASSERT_TRUE(pump_until([&] { return private_box("Bob") != nullptr && !pending_texts(private_box("Bob")).empty(); }));
    ASSERT_TRUE(server->send(Value{{"type", "chat_pm"}, {"id", 5}, {"sender_id", 8}, {"sender_name", "Bob"},
                                   {"recipient_id", 7}, {"recipient_name", "Ann"}, {"content", "yes"}, {"timestamp", 0}}));
    ASSERT_TRUE(pump_until([&] { return pending_texts(private_box("Bob")).size() == 2; }));
    // Both directions are filed under the partner's name, which is why the answer opens no second
    // tab.
    EXPECT_EQ(pending_texts(private_box("Bob")), (Strings{"To Bob: are you there?", "From Bob: yes"}));
    EXPECT_EQ(tabs().private_chats.size(), 1u);
    const Strings floating = floating_texts();
    ASSERT_GE(floating.size(), 2u);
    EXPECT_EQ(floating.back(), "From Bob: yes");

    // A channel message floats only while the panel is hidden.
    ASSERT_TRUE(server->send(Value{{"type", "chat_msg"}, {"id", 6}, {"channel", "global"}, {"sender_id", 9},
                                   {"sender_name", "Eve"}, {"content", "open panel"}, {"timestamp", 0}}));
    // The global tab is the one shown, so its line is already built and is read from the nodes,
    // not from the waiting entries.
    ASSERT_TRUE(pump_until([&] { return lines_of(box_of("global")).size() == 1; }));
    // The newest floating line is still the private one, so the channel message did not float
    // while the panel was open.
    EXPECT_EQ(floating_texts().back(), "From Bob: yes");
    chat().chat_panel()->hide();
    ASSERT_TRUE(server->send(Value{{"type", "chat_msg"}, {"id", 7}, {"channel", "global"}, {"sender_id", 9},
                                   {"sender_name", "Eve"}, {"content", "closed panel"}, {"timestamp", 0}}));
    ASSERT_TRUE(pump_until([&] { return floating_texts().back() == "Eve: closed panel"; }));

    // A system message: a log line of its level and a floating line marked as the system's.
    ASSERT_TRUE(server->send(Value{{"type", "system_msg"}, {"content", "Restart soon"}, {"level", "WARN"}}));
    ASSERT_TRUE(pump_until([&] { return floating_texts().back() == "▲ [SYSTEM] Restart soon"; }));
    // The log line has the level's sign but not the [SYSTEM] mark, which only the floating line
    // carries.
    EXPECT_EQ(pending_texts(box_of("__log__")).back(), "▲ Restart soon");
}

TEST_F(ChatIncomingTest, TimesMuteTextsColoursAndEventLines) {
    EXPECT_EQ(HudChatIncoming::_format_msg_time(0), game::HudGameLog::now_stamp());
    EXPECT_EQ(HudChatIncoming::_format_msg_time(-5), game::HudGameLog::now_stamp());
    // The remaining time is rounded up at each unit, so the text does not promise less than is
    // left: 61 000 ms is 61 seconds and reads "2 min". 59 001 ms rounds up to 60 seconds and so
    // moves on to "1 min", while 59 000 stays "59 s".
    const std::pair<std::int64_t, const char*> mutes[] = {
        {61'000, "2 min"}, {3'600'000, "1 h"}, {3'601'000, "2 h"}, {59'001, "1 min"}, {59'000, "59 s"}, {1, "1 s"}};
    for (const auto& [ms, text] : mutes) EXPECT_EQ(HudChatIncoming::_format_mute_remaining(ms), text) << ms;

    HudChatIncoming& incoming = chat().incoming();
    game::GuildState* guild = tree->add_autoload_new<game::GuildState>("GuildState");
    guild->members = Value::array({Value{{"player_id", 5}}, Value{{"player_id", 6}}});
    // Id 0 stands for no player and is left out of the cached members.
    incoming._cache_party_members(Value{{"members", Value::array({Value{{"player_id", 5}}, Value{{"player_id", 0}}})}});
    EXPECT_EQ(incoming.party_member_ids(), (std::set<std::int64_t>{5}));
    EXPECT_EQ(incoming._chat_sender_color(5, "global"), "#55A7FF");  // party before guild
    EXPECT_EQ(incoming._chat_sender_color(6, "global"), "#58D26A");
    EXPECT_EQ(incoming._chat_sender_color(0, "global"), "#FFD84A");
    // The channel decides before the membership does: a sender with id 0 gets the guild colour in
    // a guild channel, and guild member 6 gets the party colour in a party channel.
    EXPECT_EQ(incoming._chat_sender_color(0, "guild.3"), "#58D26A");
    EXPECT_EQ(incoming._chat_sender_color(6, "party.1"), "#55A7FF");
    // A record without members means no party, so the cache is emptied instead of keeping the old
    // ids.
    incoming._cache_party_members(Value::object());
    EXPECT_TRUE(incoming.party_member_ids().empty());

    incoming._on_friend_presence_changed(Value{{"account_id", 99}, {"online", true}});  // nameless: nothing
    incoming._on_friend_presence_changed(Value{{"name", "Bob"}, {"online", true}, {"channel_id", 2}});
    incoming._on_chat_error("muted", 61'000);
    incoming._on_chat_error("rate_limited", 1'500);
    incoming._on_chat_error("", 0);
    // The code is put in as plain text, so a "%s" inside it appears unchanged.
    incoming._on_chat_error("weird %s code", 0);
    // Six calls give four lines: the nameless friend and the empty error code add nothing.
    EXPECT_EQ(pending_texts(box_of("__log__")),
              (Strings{"✓ Bob is now online (channel 2).", "✕ You are muted for 2 min more.",
                       "✕ Too many messages. Try again in 2 s.", "✕ Chat error: weird %s code"}));
}

TEST_F(ChatIncomingTest, WhatTheInputSends) {
    game::HudChatInput& input = chat().input();
    // Not connected: the channel line cannot go.
    ASSERT_TRUE(input.toggle_chat());
    // The failed line is reported in the log, and the panel closes just as it does after a
    // successful send.
    input._on_chat_submit("hello?");
    EXPECT_EQ(pending_texts(box_of("__log__")).back(), "✕ Chat: cannot send — not connected");
    EXPECT_FALSE(chat().panel_shown());

    ASSERT_TRUE(connect(7, "Ann"));
    settle(3);
    input.toggle_chat();
    input._on_chat_submit("  hello all  ");
    ASSERT_TRUE(pump_until([&] { return pending_texts(box_of("global")) == Strings{"Ann: hello all"}; }));
    EXPECT_TRUE(chat().chat_input()->get_text().empty());

    // Quotes allow a recipient name with a space. The next line has a recipient but no message, so
    // it only logs the usage text.
    input._on_chat_submit("/w \"Old Tom\" see you");
    input._on_chat_submit("/pm Bob");
    input._on_chat_submit("/PM Bob shouting");  // no command: an ordinary line
    // One private message and two channel lines are expected: "hello all" and the "/PM" line,
    // since commands are matched in small letters only.
    ASSERT_TRUE(pump_until([&] { return server->count("chat_pm") == 1 && server->count("chat_msg") == 2; }));
    const auto received = server->received();
    // The whisper went out just before the "/PM" line, so it is the last but one message received.
    EXPECT_EQ(received[received.size() - 2]["recipient"], "Old Tom");
    EXPECT_EQ(received.back()["content"], "/PM Bob shouting");
    EXPECT_EQ(pending_texts(box_of("__log__")).back(), "✕ Usage: /pm <player> <message>");

    // Spaces only: the panel closes, nothing goes and the text stays.
    input.toggle_chat();
    chat().chat_input()->set_text("   ");
    input._on_chat_send_pressed();
    EXPECT_FALSE(chat().panel_shown());
    EXPECT_EQ(chat().chat_input()->get_text(), "   ");
    // In the log tab nothing is sent; in a private tab the line goes to the partner.
    show_panel_on("Log");
    input._on_chat_submit("to nobody");
    tabs().open_private_chat_tab("Bob");
    input._on_chat_submit("private words");
    ASSERT_TRUE(pump_until([&] { return server->count("chat_pm") == 2; }));
    // The extra frames give a line wrongly sent from the log tab time to arrive, so that the
    // unchanged count of 2 means something.
    settle(3);
    EXPECT_EQ(server->count("chat_msg"), 2u);
    EXPECT_EQ(server->received().back()["recipient"], "Bob");
    EXPECT_EQ(chat().chat_input()->get_max_length(), game::HudChatInput::MAX_INPUT_CHARS);
}

}  // namespace
