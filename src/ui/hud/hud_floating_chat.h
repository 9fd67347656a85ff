#pragma once
// The five floating chat lines over the game (Control/FloatingChat), reused in turn:
// the newest line last, opaque for 8 s and then fading out over 1 s; a repeat of the
// newest line restarts it and counts (flashing when its last flash has ended); the
// `highlight_chat` key held with the panel closed brings the last five back at full
// opacity.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace game {

class FloatingChatLine;
class HudChat;

class HudFloatingChat {
public:
    using Value = engine::Value;

    static constexpr int MAX_FLOATING_MESSAGES = 5;
    static constexpr double FLOATING_MESSAGE_DURATION = 8.0;
    static constexpr double FLOATING_MESSAGE_FADE_DURATION = 1.0;
    static constexpr std::string_view CHAT_NICK_DEFAULT = "#FFD84A";
    static constexpr std::string_view CHAT_SYSTEM_INFO = "#AEB8C8";

    explicit HudFloatingChat(HudChat& chat);

    void _build_floating_chat_lines();
    void _add_floating_player_message(std::string_view display_sender, std::string_view content,
                                      std::string_view nickname_color, std::string_view timestamp,
                                      std::string_view sender_prefix = "", std::string_view action_sender = "");
    void _add_floating_system_message(std::string_view content, std::string_view semantic_color,
                                      std::string_view accent_prefix, std::string_view timestamp,
                                      const Value& body_runs = Value::array());
    void _update_floating_chat();
    void _sync_floating_chat_highlight();
    void _on_chat_focus();
    void _on_chat_unfocus();
    // `fade` turned off: every line hidden at once.
    void hide_all();

    // Pressed and released by the key handling; held only while peeking is allowed.
    void set_highlight_held(bool held) { _held = held; }
    [[nodiscard]] bool highlight_active() const { return _highlight; }
    [[nodiscard]] bool peek_allowed() const;
    [[nodiscard]] FloatingChatLine* line(int index) const;

private:
    void _add_floating_message(const std::string& key, const Value& entry);
    void _set_local_input(bool enabled);

    HudChat& _chat;
    bool _held = false;
    bool _highlight = false;
};

}  // namespace game
