/*
 * Handles typing and sending in the chat panel. Enter and the send button both end in
 * _on_chat_submit(), which picks the target from a typed command or else from the current tab,
 * then clears the input and closes the panel. Sent text is not drawn here: messages reach the tabs
 * through the socket's signals. Releasing focus and hiding the panel set off the handlers wired in
 * connect_controls(), which look after the floating chat and the emoji picker.
 */
#include "src/ui/hud/hud_chat_input.h"

#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "src/services/chat_web_socket_service.h"
#include "src/core/global.h"
#include "src/stores/quest_state.h"
#include "src/ui/hud/emoji_picker.h"
#include "src/ui/hud/hud_chat.h"
#include "src/ui/hud/hud_chat_buffer.h"
#include "src/ui/hud/hud_chat_tabs.h"
#include "src/ui/hud/hud_floating_chat.h"
#include "src/ui/hud/hud_game_log.h"
#include "src/ui/hud/pm_command.h"

namespace game {

using engine::Value;

HudChatInput::HudChatInput(HudChat& chat) : _chat(chat) {}

// The input, both buttons and the panel are used without a null test, so they must exist before
// this call; only the emoji picker may be absent.
void HudChatInput::connect_controls() {
    engine::Control* hud = &_chat.hud();
    engine::LineEdit* input = _chat.chat_input();
    input->text_submitted.connect(hud, [this](const std::string& text) { _on_chat_submit(text); });
    input->focus_entered.connect(hud, [this] { _chat.floating()._on_chat_focus(); });
    input->focus_exited.connect(hud, [this] { _chat.floating()._on_chat_unfocus(); });
    _chat.send_button()->pressed.connect(hud, [this] { _on_chat_send_pressed(); });
    _chat.emoji_button()->pressed.connect(hud, [this] { _on_chat_emoji_pressed(); });
    _chat.chat_panel()->visibility_changed.connect(hud, [this] { _on_chat_panel_visibility_changed(); });
    if (EmojiPicker* picker = _chat.emoji_picker())
        picker->emoji_selected.connect(hud, [this](const std::string& emoji) { _on_chat_emoji_selected(emoji); });
}

// Chat links are encoded from the quest state; without one the text is sent as typed.
std::string HudChatInput::_encode(std::string_view text) {
    if (const QuestState* quests = QuestState::get()) return quests->encode_chat_links(text);
    return std::string(text);
}

void HudChatInput::_on_chat_send_pressed() { _on_chat_submit(_chat.chat_input()->get_text()); }

void HudChatInput::_on_chat_submit(const std::string& text) {
    const std::string trimmed(PmCommand::trim(text));
    // Enter on an empty or blank line sends nothing and just closes the chat.
    if (trimmed.empty()) {
        _chat.chat_input()->release_focus();
        _dismiss_chat_panel();
        return;
    }
    // Tested before the tab, so a private message can be sent from any tab, the log included. The
    // space in the prefix keeps a word such as "/what" from being read as "/w".
    if (trimmed.starts_with("/pm ") || trimmed.starts_with("/w ")) {
        _handle_pm_command(trimmed);
        _finish_chat_submit();
        return;
    }
    ChatWebSocketService* socket = ChatWebSocketService::get();
    const HudChatTabs::Tab* current = _chat.tabs().current_tab();
    const std::string partner = HudChatTabs::partner_of(current);
    // A private tab has a partner and is served first. Any other tab gives a channel, with
    // "global" standing in when it has none, and the log channel takes no messages, so text typed
    // there is only cleared.
    if (!partner.empty()) {
        if (socket) socket->send_private_message(partner, _encode(trimmed));
    } else {
        std::string channel = HudChatTabs::channel_of(current);
        if (channel.empty()) channel = "global";
        if (channel != HudChatTabs::LOG_CHANNEL) {
            // A missing socket and a refused send end alike, with the same error line in the game
            // log.
            const bool sent = socket && socket->send_chat_message(channel, _encode(trimmed));
            if (!sent) _chat.game_log().add_game_log(NOT_CONNECTED_LINE, "error");
        }
    }
    _finish_chat_submit();
}

void HudChatInput::_finish_chat_submit() {
    _chat.chat_input()->clear();
    _chat.chat_input()->release_focus();
    _dismiss_chat_panel();
}

void HudChatInput::_handle_pm_command(std::string_view command_text) {
    const auto parsed = PmCommand::parse(command_text);
    if (!parsed) {
        _add_pm_usage_log();
        return;
    }
    if (ChatWebSocketService* socket = ChatWebSocketService::get())
        socket->send_private_message(parsed->target, _encode(parsed->message));
}

// The placeholders of the translated usage text are filled with runs that carry their own kind, so
// the command and its arguments can be styled apart from the sentence.
void HudChatInput::_add_pm_usage_log() {
    const Value replacements{
        {"command", Value{{"kind", "command"}, {"text", "/pm"}}},
        {"player", Value{{"kind", "secondary"}, {"text", engine::tr("CHAT_PM_PLAYER_ARG")}}},
        {"message", Value{{"kind", "secondary"}, {"text", engine::tr("CHAT_PM_MESSAGE_ARG")}}},
    };
    _chat.game_log().add_game_log_runs(HudGameLog::compose_game_log_runs(engine::tr("CHAT_PM_USAGE"), replacements),
                                       "error");
}

void HudChatInput::_dismiss_chat_panel() {
    // The portrait layout, which docks the chat, is not built yet: the panel always goes.
    _chat.chat_panel()->hide();
}

void HudChatInput::_on_chat_panel_visibility_changed() {
    // The signal comes on showing as well as on hiding; only hiding must take the picker along, or
    // it would stay open without its panel.
    if (!_chat.chat_panel()->is_visible())
        if (EmojiPicker* picker = _chat.emoji_picker()) picker->hide();
}

void HudChatInput::show_chat_panel() {
    _chat.chat_panel()->show();
    _chat.chat_input()->grab_focus();
}

// Opens the chat but never closes it. Only a setting that is the boolean false refuses, with a
// false result; a setting of another type, or no Global at all, counts as visible.
bool HudChatInput::toggle_chat() {
    const Global* global = Global::get();
    const Value visible = global ? global->setting("chat", "visible") : Value(true);
    if (visible.is_boolean() && !visible.get<bool>()) return false;
    show_chat_panel();
    // The scroll is only queued here and runs from a later process() pass, once the panel has been
    // shown.
    _chat.buffer()._scroll_active_tab_to_bottom();
    return true;
}

void HudChatInput::_on_chat_emoji_pressed() {
    EmojiPicker* picker = _chat.emoji_picker();
    if (!picker) return;
    if (picker->is_visible()) picker->hide();
    else picker->open_above(_chat.emoji_button());
}

void HudChatInput::_on_chat_emoji_selected(const std::string& emoji) {
    EmojiPicker::insert_into(_chat.chat_input(), emoji);
}

}  // namespace game
