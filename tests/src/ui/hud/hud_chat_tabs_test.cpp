// The chat tabs against the stand-in chat service: the start tabs and the selector,
// closing and reopening channels, the guild and party tabs that follow the server's
// channel list, private tabs, and the cap on tabs.

#include <gtest/gtest.h>

#include "engine/input/InputEventMouseButton.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PopupMenu.h"
#include "src/ui/hud/emoji_picker.h"
#include "src/ui/hud/hud_chat_input.h"
#include "tests/src/ui/hud/hud_chat_kit.h"

namespace {

using engine::Value;
using Strings = std::vector<std::string>;

class ChatTabsTest : public chat_test::HudChatTest {
protected:
    void grant(Strings channels) {
        ASSERT_TRUE(server->send(Value{{"type", "chat_channels_update"}, {"channels", channels}}));
        ASSERT_TRUE(pump_until([&] { return socket->subscribed_channels == channels; }));
        settle(2);
    }
};

TEST_F(ChatTabsTest, StartTabsAndSelector) {
    EXPECT_EQ(titles(), (Strings{"Global", "Trade", "Ch.1", "Log"}));
    EXPECT_EQ(selector_items(), (Strings{"Global", "Trade", "Ch.1", "Log", "", "WHISPER", "+ KANAŁ", "× ZAMKNIJ BIEŻĄCY"}));
    EXPECT_EQ(chat().channel_selector()->get_tooltip_text(), "Kanał: Global");
    chat().chat_tabs()->set_current_tab(tab_index("Log"));
    EXPECT_EQ(selector_items().back(), "+ KANAŁ");
    // The log tab cannot be closed; with every default open and no guild or party, "+" offers nothing.
    tabs()._on_chat_tab_close_pressed(tab_index("Log"));
    EXPECT_EQ(tab_index("Log"), 3);
    tabs()._on_add_channel_pressed();
    EXPECT_EQ(tabs().add_menu()->get_item_count(), 0);
    EXPECT_FALSE(tabs().add_menu()->is_visible());
    // Tabs are found by their tags after the player reorders them.
    chat().chat_tabs()->get_tab_bar()->move_tab(0, 2);
    EXPECT_EQ(game::HudChatTabs::channel_of(tabs()._find_channel_tab("global")), "global");
}

TEST_F(ChatTabsTest, ClosingAndReopeningChannels) {
    ASSERT_TRUE(connect());
    settle();
    tabs()._on_chat_tab_close_pressed(tab_index("Trade"));
    ASSERT_TRUE(pump_until([&] { return server->count("unsubscribe") == 1; }));
    EXPECT_EQ(tab_index("Trade"), -1);
    tabs()._on_add_channel_pressed();
    ASSERT_EQ(tabs().add_menu()->get_item_count(), 1);
    EXPECT_EQ(tabs().add_menu()->get_item_text(0), "Trade");
    tabs()._on_add_channel_selected(0);
    ASSERT_TRUE(pump_until([&] { return server->count("subscribe") == 1; }));
    EXPECT_EQ(chat().chat_tabs()->get_tab_title(chat().chat_tabs()->get_current_tab()), "Trade");
    EXPECT_TRUE(chat().panel_shown());

    // A message on a channel whose tab was closed opens it again, without a subscribe.
    tabs()._on_chat_tab_close_pressed(tab_index("Ch.1"));
    ASSERT_TRUE(server->send(Value{{"type", "chat_msg"}, {"id", 9}, {"channel", "channel.1"}, {"sender_id", 3},
                                   {"sender_name", "Eve"}, {"content", "back"}, {"timestamp", 0}}));
    ASSERT_TRUE(pump_until([&] { return tab_index("Ch.1") >= 0; }));
    settle(5);
    EXPECT_EQ(server->count("subscribe"), 1u);
}

TEST_F(ChatTabsTest, GuildAndPartyTabsFollowTheChannelList) {
    ASSERT_TRUE(connect());
    grant({"global", "trade", "channel.1", "guild.5", "party.1"});
    EXPECT_NE(tab_index("Guild"), -1);
    EXPECT_NE(tab_index("Party"), -1);
    const std::size_t unsubscribes = server->count("unsubscribe");
    tabs()._on_chat_tab_close_pressed(tab_index("Guild"));
    settle(5);
    EXPECT_EQ(server->count("unsubscribe"), unsubscribes);
    EXPECT_EQ(tab_index("Guild"), -1);

    // The party renamed: the old tab goes with its lines, the new one comes; the guild comes back.
    buffer()._add_chat_message(box_of("party.1"), "old party line", "#FFFFFF", "Ann", "", "#55A7FF");
    grant({"global", "trade", "channel.1", "guild.5", "party.2"});
    EXPECT_EQ(tabs()._find_channel_tab("party.1"), nullptr);
    ASSERT_NE(tabs()._find_channel_tab("party.2"), nullptr);
    EXPECT_TRUE(buffer().pending_entries(box_of("party.2")).empty());
    EXPECT_NE(tabs()._find_channel_tab("guild.5"), nullptr);
}

TEST_F(ChatTabsTest, PrivateTabsAndTheCap) {
    hud->open_private_chat_tab("Bob\nthe\u202Ebuilder");
    EXPECT_TRUE(chat().panel_shown());
    const auto* current = tabs().current_tab();
    EXPECT_EQ(game::HudChatTabs::partner_of(current), "Bob thebuilder");
    EXPECT_EQ(chat().chat_tabs()->get_tab_title(chat().chat_tabs()->get_current_tab()), "Bob thebuilder");
    EXPECT_EQ(current->get_name(), "PM_Bob_thebuilder");

    // Past 32 tabs the least recently active one (not current, Global or Log) is reused.
    for (int i = 0; i < 40; ++i) tabs()._get_or_create_private_tab("P" + std::to_string(i));
    EXPECT_EQ(tabs().tab_count(), 32);
    EXPECT_NE(tabs()._find_channel_tab("global"), nullptr);
    EXPECT_NE(tabs()._find_channel_tab("__log__"), nullptr);
    EXPECT_NE(tabs()._find_private_tab("Bob thebuilder"), nullptr);  // the current one stays
    EXPECT_EQ(tabs()._find_private_tab("P0"), nullptr);
    EXPECT_NE(tabs()._find_private_tab("P39"), nullptr);
    EXPECT_LE(tabs().private_chats.size(), 32u);
}

}  // namespace

namespace {

TEST_F(ChatTabsTest, APressOutsideThePanelDismissesItUnlessAPopupHasIt) {
    ASSERT_TRUE(chat().input().toggle_chat());
    frame();
    engine::InputEventMouseButton inside(engine::MouseButton::LEFT, true, chat().chat_panel()->get_global_rect().position + chat().chat_panel()->get_size() * 0.5f);
    chat().handle_pointer_press(inside);
    EXPECT_TRUE(chat().panel_shown());
    chat().input()._on_chat_emoji_pressed();  // a pop-up open: the press is its own
    engine::InputEventMouseButton outside(engine::MouseButton::LEFT, true, {5, 5});
    chat().handle_pointer_press(outside);
    EXPECT_TRUE(chat().panel_shown());
    chat().emoji_picker()->hide();
    chat().handle_pointer_press(outside);
    EXPECT_FALSE(chat().panel_shown());
    EXPECT_FALSE(chat().chat_input()->has_focus());
}

}  // namespace
