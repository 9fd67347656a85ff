#pragma once
// The chat panel's input row: what a submitted text does (a private-message command,
// a private message in a private tab, else a message to the current tab's channel;
// nothing typed in the game log is sent), when the panel is shown and dismissed, and
// the emoji button. Sent text is never shown here: the line appears when the chat
// server sends it back.

#include <string>
#include <string_view>

namespace game {

class HudChat;

class HudChatInput {
public:
    // Characters the input takes.
    static constexpr int MAX_INPUT_CHARS = 500;
    static constexpr std::string_view NOT_CONNECTED_LINE = "Chat: cannot send — not connected";

    explicit HudChatInput(HudChat& chat);

    // Connects the input, send and emoji buttons and the focus handlers.
    void connect_controls();
    void _on_chat_submit(const std::string& text);
    void _on_chat_send_pressed();
    void _finish_chat_submit();
    void _handle_pm_command(std::string_view command_text);
    void _add_pm_usage_log();
    void _dismiss_chat_panel();
    void _on_chat_panel_visibility_changed();
    void _on_chat_emoji_pressed();
    void _on_chat_emoji_selected(const std::string& emoji);
    // `toggle_chat`: shows the panel, focuses the input and scrolls to the newest line;
    // false when the chat is switched off in the settings.
    bool toggle_chat();
    void show_chat_panel();

private:
    [[nodiscard]] static std::string _encode(std::string_view text);

    HudChat& _chat;
};

}  // namespace game
