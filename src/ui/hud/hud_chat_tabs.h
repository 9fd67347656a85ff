#pragma once
// The chat panel's tabs: one per open channel, one per private conversation and the
// game log, found by their tags ("channel", "target_player") and never by place or
// name, so routing and closing survive the player reordering them. The guild and
// party tabs follow the chat server's channel list; the channel selector of the input
// row and the "+" menu open, switch and close tabs. At most 32 tabs: a message for a
// new channel or partner past that reuses the least recently active tab other than
// the current one, Global and Log.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"

namespace engine {
class Button;
class PopupMenu;
class ScrollContainer;
class VBoxContainer;
}  // namespace engine

namespace game {

class HudChat;

class HudChatTabs {
public:
    using Box = engine::VBoxContainer;
    using Tab = engine::ScrollContainer;

    static constexpr std::string_view LOG_CHANNEL = "__log__";
    static constexpr std::string_view SERVER_GRANTED_CHANNEL_PREFIXES[] = {"guild.", "party."};
    static constexpr std::size_t MAX_TABS = 32;

    explicit HudChatTabs(HudChat& chat);

    void _setup_chat_tabs();
    void open_private_chat_tab(std::string_view target_name);
    Box* _log_box();
    [[nodiscard]] Tab* _find_channel_tab(std::string_view channel) const;
    [[nodiscard]] Tab* _find_private_tab(std::string_view partner) const;
    Box* _open_channel_tab(std::string_view channel, bool do_subscribe);
    Box* _get_channel_tab_container(std::string_view channel);
    Box* _get_or_create_private_tab(std::string_view partner_name);
    void _on_chat_tab_close_pressed(int tab_idx);
    void _on_chat_tab_changed(int tab_idx);
    void _sync_server_granted_chat_tabs();
    void _sync_channel_selector();
    void _on_channel_selector_selected(int index);
    void _rebuild_add_channel_menu();
    void _on_add_channel_pressed();
    void _on_add_channel_selected(int id);
    void _on_chat_settings_changed(const std::string& key, const engine::Value& value);

    [[nodiscard]] static std::string tab_title(std::string_view channel);
    // The tab's list of lines.
    [[nodiscard]] static Box* messages_of(const Tab* tab);
    [[nodiscard]] static std::string channel_of(const Tab* tab);
    [[nodiscard]] static std::string partner_of(const Tab* tab);
    [[nodiscard]] int tab_count() const;
    [[nodiscard]] Tab* tab(int index) const;
    [[nodiscard]] Tab* current_tab() const;
    [[nodiscard]] engine::Button* add_button() const { return _add_button; }
    [[nodiscard]] engine::PopupMenu* add_menu() const { return _add_menu; }

    std::map<std::string, engine::ObjectRef<Box>> private_chats;
    std::map<int, std::string> _add_menu_channels;

private:
    Tab* _new_tab(std::string_view node_name, const std::string& title);
    void _make_room();
    void _remove_tab(Tab* tab);

    HudChat& _chat;
    engine::Button* _add_button = nullptr;
    engine::PopupMenu* _add_menu = nullptr;
};

}  // namespace game
