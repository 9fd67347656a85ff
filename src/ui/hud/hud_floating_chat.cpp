/*
 * Shows recent chat lines over the game in a fixed set of reusable line widgets. A new message
 * takes the topmost line and moves it to the bottom, so child order is also age order. A repeat of
 * the newest message raises its counter instead. The per-frame style update derives each line's
 * opacity from its `shown_at` time, unless the peek highlight holds them all at full strength.
 * Chat focus hides the whole area and blocks the local player's input until focus is lost.
 */
#include "src/ui/hud/hud_floating_chat.h"

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/input/InputMap.h"
#include "engine/ui/Gui.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/SpinBox.h"
#include "engine/ui/TextEdit.h"
#include "engine/ui/VBoxContainer.h"
#include "src/entities/local_player.h"
#include "src/core/global.h"
#include "src/ui/components/chat_text.h"
#include "src/ui/components/floating_chat_line.h"
#include "src/ui/hud/hud_chat.h"
#include "src/ui/hud/hud_game_log.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// Fading counts as on when there is no Global or the setting is not a boolean, so floating lines
// work before settings exist.
bool fade_on() {
    const Global* global = Global::get();
    if (!global) return true;
    const Value v = global->setting("chat", "fade");
    return v.is_boolean() ? v.get<bool>() : true;
}

}  // namespace

HudFloatingChat::HudFloatingChat(HudChat& chat) : _chat(chat) {}

// Null for a missing area, an index out of range or a child of another type, so callers can loop
// without checking bounds.
FloatingChatLine* HudFloatingChat::line(int index) const {
    engine::VBoxContainer* area = _chat.floating_area();
    if (!area || index < 0 || index >= area->get_child_count()) return nullptr;
    return dynamic_cast<FloatingChatLine*>(area->get_child(index));
}

void HudFloatingChat::_build_floating_chat_lines() {
    engine::VBoxContainer* area = _chat.floating_area();
    // Does nothing if lines already exist, so a second call can't enlarge the set.
    if (!area || area->get_child_count() > 0) return;
    for (int i = 0; i < MAX_FLOATING_MESSAGES; ++i) area->add_new<FloatingChatLine>()->hide();
}

void HudFloatingChat::_add_floating_player_message(std::string_view display_sender, std::string_view content,
                                                   std::string_view nickname_color, std::string_view timestamp,
                                                   std::string_view sender_prefix, std::string_view action_sender) {
    const std::string color = nickname_color.empty() ? std::string(CHAT_NICK_DEFAULT) : std::string(nickname_color);
    const Value entry = ChatText::player_entry(content, color, display_sender, timestamp, sender_prefix, action_sender);
    const std::string text = val::get_string(entry, "sender_prefix") + val::get_string(entry, "display_sender") + ": " +
                             val::get_string(entry, "body");
    // The key holds colour and text but not the timestamp, so the same words sent a minute later
    // still count as a repeat. The "player|" start keeps it apart from system lines.
    _add_floating_message("player|" + color + "|" + text, entry);
}

void HudFloatingChat::_add_floating_system_message(std::string_view content, std::string_view semantic_color,
                                                   std::string_view accent_prefix, std::string_view timestamp,
                                                   const Value& body_runs) {
    const std::string color = semantic_color.empty() ? std::string(CHAT_SYSTEM_INFO) : std::string(semantic_color);
    const Value entry = ChatText::system_entry(content, color, accent_prefix, timestamp, "System", body_runs);
    // The runs' signature is part of the key, so two lines with equal text but different runs are
    // not merged.
    const std::string key = "system|" + color + "|" + std::string(accent_prefix) + std::string(content) + "|" +
                            HudGameLog::_system_runs_signature(body_runs);
    _add_floating_message(key, entry);
}

void HudFloatingChat::_add_floating_message(const std::string& key, const Value& entry) {
    engine::VBoxContainer* area = _chat.floating_area();
    if (!area || !area->is_inside_tree() || !fade_on() || area->get_child_count() == 0) return;
    const auto now = static_cast<std::int64_t>(engine::Clock::ticks_msec());
    FloatingChatLine* newest = line(area->get_child_count() - 1);
    // Only the newest line is compared: A, B, A shows three lines, while A, A shows one with a
    // raised counter.
    if (newest && newest->is_visible() && newest->get_message_key() == key) {
        newest->shown_at = now;
        newest->set_floating_alpha(1);
        // At the limit the counter stops, but the line's time and opacity have already been
        // renewed, so it stays on screen.
        if (newest->duplicate_count() >= ChatText::MAX_DUPLICATE_COUNT) return;
        newest->increment_count();
        newest->flash();
        return;
    }
    FloatingChatLine* oldest = line(0);
    area->move_child(oldest, area->get_child_count() - 1);
    // The widget is reused, so a flash left from its former message must end before the new entry
    // is shown.
    oldest->stop_flash();
    oldest->show_entry(entry);
    oldest->set_meta("message_key", key);
    oldest->shown_at = now;
    oldest->show();
}

void HudFloatingChat::_update_floating_chat() {
    engine::VBoxContainer* area = _chat.floating_area();
    if (!area) return;
    const auto now = static_cast<std::int64_t>(engine::Clock::ticks_msec());
    for (int i = 0; i < area->get_child_count(); ++i) {
        FloatingChatLine* floating = line(i);
        // Faded lines are still visible nodes with opacity 0, which is how a peek can bring them
        // back.
        if (!floating || !floating->is_visible()) continue;
        if (_highlight) {
            floating->set_floating_alpha(1);
            // Sets the age to exactly the display duration, so on release the lines begin to fade
            // at once instead of staying for the full time again.
            floating->shown_at = now - static_cast<std::int64_t>(FLOATING_MESSAGE_DURATION * 1000);
            continue;
        }
        const double age = static_cast<double>(now - floating->shown_at) / 1000.0;
        float alpha = 1;
        if (age >= FLOATING_MESSAGE_DURATION + FLOATING_MESSAGE_FADE_DURATION) alpha = 0;
        else if (age >= FLOATING_MESSAGE_DURATION) alpha = static_cast<float>(1.0 - (age - FLOATING_MESSAGE_DURATION));
        floating->set_floating_alpha(alpha);
    }
}

// Needs the input action, fading switched on and a hidden chat panel, as the panel already shows
// the messages.
bool HudFloatingChat::peek_allowed() const {
    if (!engine::InputMap::get().has_action("highlight_chat") || !fade_on() || _chat.panel_shown()) return false;
    const engine::Gui* gui = _chat.floating_area() ? _chat.floating_area()->get_gui() : nullptr;
    const engine::Control* focus = gui ? gui->get_focus_owner() : nullptr;
    // A text field with the keys: the peek key is being typed.
    return !(dynamic_cast<const engine::LineEdit*>(focus) || dynamic_cast<const engine::TextEdit*>(focus) ||
             dynamic_cast<const engine::SpinBox*>(focus));
}

// Evaluated from the held key and the current conditions together, so the highlight ends when
// either no longer holds.
void HudFloatingChat::_sync_floating_chat_highlight() {
    const bool active = _held && peek_allowed();
    _highlight = active;
    if (active && _chat.floating_area()) _chat.floating_area()->show();
}

void HudFloatingChat::hide_all() {
    for (int i = 0; i < MAX_FLOATING_MESSAGES; ++i)
        if (FloatingChatLine* floating = line(i)) floating->hide();
}

void HudFloatingChat::_set_local_input(bool enabled) {
    engine::SceneTree* tree = _chat.hud().get_tree();
    // The chat's own block reason: a pause or a freeze stays in force when the chat lets go.
    if (auto* local = dynamic_cast<LocalPlayer*>(tree ? tree->get_first_node_in_group("local_player") : nullptr))
        local->set_input_block("chat", !enabled);
}

void HudFloatingChat::_on_chat_focus() {
    // The held state is cleared too; otherwise the highlight could return after the chat loses
    // focus without a new key press.
    _held = false;
    _highlight = false;
    _set_local_input(false);
    if (_chat.floating_area()) _chat.floating_area()->hide();
}

void HudFloatingChat::_on_chat_unfocus() {
    // Undoes both effects of _on_chat_focus, so the two must be called in pairs or the player's
    // input stays blocked.
    _set_local_input(true);
    if (_chat.floating_area()) _chat.floating_area()->show();
}

}  // namespace game
