#pragma once
// The HUD with its chat on the chat tree, a chat socket and the account service
// holding the stand-in chat service's token; readers of tabs and lines.

#include <functional>
#include <string>
#include <vector>

#include "engine/net/NetworkLoop.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/TabContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/services/auth_service.h"
#include "src/services/chat_web_socket_service.h"
#include "src/ui/components/chat_message.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_chat.h"
#include "src/ui/hud/hud_chat_buffer.h"
#include "src/ui/hud/hud_chat_tabs.h"
#include "src/ui/hud/hud_game_log.h"
#include "tests/src/ui/hud/chat_test_kit.h"
#include "tests/support/chat/stand_in_chat_server.h"
#include "tests/support/fixtures/tree_pump.h"

namespace chat_test {

class HudChatTest : public ChatTree {
protected:
    void SetUp() override {
        ChatTree::SetUp();
        auth = tree->add_autoload_new<game::AuthService>("AuthService");
        // Set before any connect call, which passes an address, an id and a name but no token.
        auth->access_token = "chat-token";
        socket = tree->add_autoload_new<game::ChatWebSocketService>("ChatWebSocketService");
        before_hud();
        tree->step(0.0);
        hud = tree->get_root()->add_new<game::HUD>();
        hud->set_size({1280, 720});
        // The size is set before this step, so the HUD's first frame already runs at 1280 by 720.
        tree->step(0.0);
    }
    void TearDown() override {
        hud = nullptr;
        // The server ends before the base teardown runs, while the tree is still there.
        server.reset();
        ChatTree::TearDown();
    }

    // Services and stores a test needs before the HUD starts.
    virtual void before_hud() {}

    game::HudChat& chat() const { return hud->chat(); }
    game::HudChatTabs& tabs() const { return chat().tabs(); }
    game::HudChatBuffer& buffer() const { return chat().buffer(); }

    bool connect(std::int64_t id = 7, const std::string& name = "Ann") {
        // A second call builds the new server first; the assignment then destroys the old one.
        server = std::make_unique<testchat::StandInChatServer>();
        socket->connect_to_chat(server->base_url(), id, name, 1);
        // False means the wait ran out, so callers assert the result.
        return pump_until([&] { return socket->is_connected; });
    }
    // At most `limit` frames when one is given, else a generous stretch of real time.
    bool pump_until(const std::function<bool()>& done, int limit = 0) {
        return limit > 0 ? testfixture::pump_tree_until(*tree, done, limit) : testfixture::pump_tree_within(*tree, done);
    }
    void settle(int frames = 20) {
        for (int i = 0; i < frames; ++i) {
            engine::NetworkLoop::main().wait(2);
            // A step of zero runs a frame without adding game time, so settling does not use up
            // cooldowns.
            tree->step(0.0);
        }
    }

    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (int i = 0; i < tabs().tab_count(); ++i) out.push_back(chat().chat_tabs()->get_tab_title(i));
        return out;
    }
    std::vector<std::string> selector_items() const {
        std::vector<std::string> out;
        engine::OptionButton* selector = chat().channel_selector();
        for (int i = 0; i < selector->get_item_count(); ++i) out.push_back(selector->get_item_text(i));
        return out;
    }
    int tab_index(const std::string& title) const {
        // The first match wins when titles repeat.
        for (int i = 0; i < tabs().tab_count(); ++i)
            if (chat().chat_tabs()->get_tab_title(i) == title) return i;
        return -1;
    }
    // The copy texts of a list's built lines.
    static std::vector<std::string> lines_of(const engine::VBoxContainer* box) {
        std::vector<std::string> out;
        // A null box and a box without lines give the same empty list, so an empty result does not
        // prove that the tab exists.
        if (!box) return out;
        for (const auto& child : box->children())
            if (const auto* line = dynamic_cast<const game::ChatMessage*>(child.get()))
                out.push_back(line->message_text());
        return out;
    }
    // Takes the channel tag, such as "party.1", and not the title "Party".
    game::HudChatBuffer::Box* box_of(const std::string& channel) const {
        return game::HudChatTabs::messages_of(tabs()._find_channel_tab(channel));
    }
    void show_panel_on(const std::string& title) {
        chat().chat_panel()->show();
        // The title must belong to an open tab, because the -1 for an absent one is passed on as
        // it is.
        chat().chat_tabs()->set_current_tab(tab_index(title));
    }

    game::AuthService* auth = nullptr;
    game::ChatWebSocketService* socket = nullptr;
    game::HUD* hud = nullptr;
    std::unique_ptr<testchat::StandInChatServer> server;
};

}  // namespace chat_test
