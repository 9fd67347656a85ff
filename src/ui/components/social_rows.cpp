/*
 * Builds one row of the friends list and fills it from a data entry. The constructor creates the
 * labels and all five buttons once, and `setup` then writes the labels and shows the buttons that
 * fit the row's type. It also stores the entry's account id and name, which the press signals
 * carry, so `setup` has to run before a press means anything.
 */
#include "src/ui/components/social_rows.h"

#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "src/ui/components/presence_text.h"
#include "src/ui/components/window_skin.h"

namespace game {

namespace val = engine::val;

FriendRow::FriendRow() : engine::HBoxContainer("FriendRow") {
    add_theme_constant_override("separation", 6);
    _name = add_new<engine::Label>("NameLabel");
    _name->set_h_size_flags(SIZE_EXPAND_FILL);
    _name->set_text_overrun_behavior(engine::Label::OverrunBehavior::TRIM_ELLIPSIS);
    _name->set_clip_text(true);
    _level = add_new<engine::Label>("LevelLabel");
    _level->set_custom_minimum_size({32.0f, 0.0f});
    _status = add_new<engine::Label>("StatusLabel");
    _status->set_custom_minimum_size({96.0f, 0.0f});
    auto* actions = add_new<engine::HBoxContainer>("ActionsContainer");
    actions->add_theme_constant_override("separation", 2);
    // Buttons start hidden, so a row that has not been through `setup` offers no action.
    const auto button = [&](const char* node, const char* key) {
        auto* b = actions->add_new<engine::Button>(node);
        b->set_text(engine::tr(key));
        WindowSkin::style_button(b);
        b->set_visible(false);
        return b;
    };
    _accept = button("AcceptButton", "COMMUNITY_ACTION_ACCEPT");
    _reject = button("RejectButton", "COMMUNITY_ACTION_REJECT");
    _cancel = button("CancelButton", "COMMUNITY_ACTION_CANCEL");
    _remove = button("RemoveButton", "COMMUNITY_ACTION_REMOVE");
    _message = button("MessageButton", "COMMUNITY_ACTION_MESSAGE");
    _message->set_tooltip_text(engine::tr("COMMUNITY_ACTION_MESSAGE"));
    // The handlers capture the row, not the id, and read the member at the moment of the press.
    // Running `setup` again for another person therefore needs no reconnecting.
    _accept->pressed.connect(this, [this] { accept_pressed.emit(_account_id); });
    _reject->pressed.connect(this, [this] { reject_pressed.emit(_account_id); });
    _cancel->pressed.connect(this, [this] { cancel_pressed.emit(_account_id); });
    _remove->pressed.connect(this, [this] { remove_pressed.emit(_account_id); });
    // Unlike the other four signals, this one carries the player's name instead of the account id.
    _message->pressed.connect(this, [this] { message_pressed.emit(_player_name); });
}

// Sets every label and the visibility of every button on each call, so nothing of an earlier entry
// or type remains. An entry without a level shows 1.
void FriendRow::setup(const engine::Value& entry, const std::string& type) {
    _account_id = val::get_int(entry, "account_id");
    _player_name = val::get_string(entry, "name");
    _name->set_text(_player_name);
    _level->set_text(std::to_string(val::get_int(entry, "level", 1)));
    if (type == "friend") {
        const bool online = val::get_bool(entry, "is_online");
        _status->set_text(PresenceText::status(online, val::get_int(entry, "channel_id", 1), val::get_int(entry, "last_seen")));
        _status->add_theme_color_override("font_color", PresenceText::color(online));
    } else {
        // A type that is none of the three gets an empty status.
        _status->set_text(type == "invite" ? engine::tr("COMMUNITY_STATUS_RECEIVED")
                          : type == "sent" ? engine::tr("COMMUNITY_STATUS_SENT")
                                           : "");
        _status->add_theme_color_override("font_color", PresenceText::COLOR_OFFLINE);
    }
    _accept->set_visible(type == "invite");
    _reject->set_visible(type == "invite");
    _cancel->set_visible(type == "sent");
    _remove->set_visible(type == "friend");
    _message->set_visible(type == "friend");
}

}  // namespace game
