/*
 * Builds an invite popup whose three setup methods pass their translation keys and names to _show,
 * which writes the title and the filled message. The constructor leaves both texts empty, so one
 * of the setup methods has to run before the popup is of use. Both buttons end in _answer, which
 * lets a single answer out and then queues the popup for removal.
 */
#include "src/ui/overlays/invite_notification.h"

#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/VBoxContainer.h"

namespace game {

InviteNotification::InviteNotification() : engine::PanelContainer("InviteNotification") {
    set_custom_minimum_size({260.0f, 0.0f});
    auto* rows = add_new<engine::VBoxContainer>("Rows");
    _title = rows->add_new<engine::Label>("Title");
    _message = rows->add_new<engine::Label>("Message");
    auto* buttons = rows->add_new<engine::HBoxContainer>("Buttons");
    _accept = buttons->add_new<engine::Button>("Accept", engine::tr("INVITE_ACCEPT"));
    _decline = buttons->add_new<engine::Button>("Decline", engine::tr("INVITE_DECLINE"));
    _accept->pressed.connect(this, [this] { _answer(true); });
    _decline->pressed.connect(this, [this] { _answer(false); });
}

// Walks the template once and builds the result in a separate string, so a sender named "{1}"
// still reads "{1}" in "{0} invites you to {1}".
std::string InviteNotification::fill(const std::string& text, const std::string& first, const std::string& second) {
    std::string out;
    out.reserve(text.size() + first.size() + second.size());
    bool first_used = false, second_used = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Near the end of the text compare sees fewer than three characters and does not match. A
        // second "{0}" is copied as plain text.
        if (text.compare(i, 3, "{0}") == 0 && !first_used) {
            out += first;
            first_used = true;
            // Two here and one from the loop step over the placeholder's three characters.
            i += 2;
        } else if (text.compare(i, 3, "{1}") == 0 && !second_used) {
            out += second;
            second_used = true;
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

void InviteNotification::_show(const char* title_key, const char* message_key, const std::string& first,
                               const std::string& second) {
    _title->set_text(engine::tr(title_key));
    _message->set_text(fill(engine::tr(message_key), first, second));
}

void InviteNotification::setup(const std::string& sender, const std::string& party) {
    _show("INVITE_PARTY_TITLE", "INVITE_PARTY_MESSAGE", sender, party);
}

void InviteNotification::setup_guild(const std::string& sender, const std::string& guild_name) {
    _show("INVITE_GUILD_TITLE", "INVITE_GUILD_MESSAGE", sender, guild_name);
}

void InviteNotification::setup_friend(const std::string& sender) {
    // With no second name, a "{1}" in the message is replaced by nothing.
    _show("INVITE_FRIEND_TITLE", "INVITE_FRIEND_MESSAGE", sender, {});
}

std::string InviteNotification::title_text() const { return _title.get() ? _title->get_text() : std::string(); }
std::string InviteNotification::message_text() const { return _message.get() ? _message->get_text() : std::string(); }
engine::Button* InviteNotification::accept_button() const { return _accept.get(); }
engine::Button* InviteNotification::decline_button() const { return _decline.get(); }

void InviteNotification::_answer(bool accept) {
    if (_answered) return;
    // Set before the signal goes out: queue_free only queues the removal, so a second press, or a
    // handler that leads back here, must find the answer already given.
    _answered = true;
    (accept ? accepted : declined).emit();
    queue_free();
}

}  // namespace game
