// The community window's party page: the party as the server pushes it (name, members with
// level, profession, health and mana, the sharing rules), renaming and the sharing for the
// leader, promote and kick on the members' rows, invite and leave. It never asks for the
// party; it follows the pushed updates.

#include <algorithm>
#include <memory>

#include "engine/core/CallQueue.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/core/store_text.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/guild_state.h"
#include "src/ui/components/party_tab_member_row.h"
#include "src/ui/components/player_search_field.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/hud/community_panel.h"

namespace game {

namespace val = engine::val;

namespace {

// Builds the party page and keeps it in step with the party the server pushes. Each push goes
// through _on_party_updated into update_party_ui, which rebuilds the member rows only when their
// signature changes and otherwise refreshes the values in place. Sharing choices are kept twice,
// as the current choice and as the last one received, so that a refused change can be rolled back.
// The page has to be built before the other methods run, because they use its controls without
// checking them.
WebSocketServiceNew* socket() { return WebSocketServiceNew::get(); }

// Entry i labels entry i of XP_SHARE_MODES, and LOOT_KEYS pairs with LOOT_SHARE_MODES in the same
// way. The loops run to the size of the mode tables, so a new mode needs its key here at the same
// position.
constexpr const char* XP_KEYS[] = {"PARTY_XP_SHARE_SHARED", "PARTY_XP_SHARE_INDIVIDUAL"};
constexpr const char* LOOT_KEYS[] = {"PARTY_LOOT_SHARE_ROUND_ROBIN", "PARTY_LOOT_SHARE_RANDOM", "PARTY_LOOT_SHARE_LEADER"};

// Returns 0 when there is no Global; _on_party_updated reads 0 as "own player unknown".
std::int64_t own_player_id() {
    const Global* global = Global::get();
    return global ? global->player_id : 0;
}

}  // namespace

void CommunityPanel::_build_party_tab(engine::Control& page) {
    _party_page = &page;
    auto* header = page.add_new<engine::HBoxContainer>("Header");
    _party_name_input = header->add_new<engine::LineEdit>("PartyNameInput");
    _party_name_input->set_h_size_flags(SIZE_EXPAND_FILL);
    _party_name_input->set_max_length(24);
    // Focus alone already counts as renaming, so a push that arrives before the first keystroke
    // doesn't replace the text either.
    _party_name_input->focus_entered.connect(this, [this] { _begin_party_rename(); });
    _party_name_input->text_changed.connect(this, [this](const std::string&) { _begin_party_rename(); });
    _party_name_input->text_submitted.connect(this, [this](const std::string&) { _on_party_rename(); });
    _rename_btn = header->add_new<engine::Button>("RenameButton");
    WindowSkin::style_button(_rename_btn);
    _rename_btn->pressed.connect(this, [this] { _on_party_rename(); });
    auto* scroll = page.add_new<engine::ScrollContainer>("MembersScroll");
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    _party_members = scroll->add_new<engine::VBoxContainer>("MembersContainer");
    _party_members->set_h_size_flags(SIZE_EXPAND_FILL);
    _party_members->add_theme_constant_override("separation", 4);
    auto* footer = page.add_new<engine::VBoxContainer>("Footer");
    auto* invite = footer->add_new<engine::HBoxContainer>("InviteRow");
    _party_invite_input = invite->add_new<engine::LineEdit>("InviteInput");
    _party_invite_input->set_h_size_flags(SIZE_EXPAND_FILL);
    _party_invite_input->set_max_length(32);
    _party_invite_btn = invite->add_new<engine::Button>("InviteButton");
    WindowSkin::style_button(_party_invite_btn);
    // Sends the trimmed name and then empties the field; a name of nothing but spaces is ignored
    // and stays there.
    _party_invite_btn->pressed.connect(this, [this] {
        const std::string name = store_text::trimmed(_party_invite_input->get_text());
        if (name.empty()) return;
        if (WebSocketServiceNew* ws = socket()) (void)ws->send_party_invite(name);
        _party_invite_input->set_text("");
    });
    auto* settings = footer->add_new<engine::HBoxContainer>("SettingsRow");
    settings->add_theme_constant_override("separation", 4);
    _party_leave_btn = settings->add_new<engine::Button>("LeaveButton");
    WindowSkin::style_button(_party_leave_btn);
    _party_leave_btn->pressed.connect(this, [] {
        if (WebSocketServiceNew* ws = socket()) (void)ws->send_party_leave();
    });
    _xp_option = settings->add_new<engine::OptionButton>("XPOption");
    _loot_option = settings->add_new<engine::OptionButton>("LootOption");
    for (engine::OptionButton* option : {_xp_option, _loot_option}) option->set_h_size_flags(SIZE_EXPAND_FILL);
    // Filled once, in the table's order; each option carries the value it sends.
    for (std::size_t i = 0; i < XP_SHARE_MODES.size(); ++i) {
        _xp_option->add_item(engine::tr(XP_KEYS[i]));
        // The mode is stored beside the label, so sending and selecting go by value and don't
        // depend on the language shown.
        _xp_option->set_item_metadata(static_cast<int>(i), Value(std::string(XP_SHARE_MODES[i])));
    }
    for (std::size_t i = 0; i < LOOT_SHARE_MODES.size(); ++i) {
        _loot_option->add_item(engine::tr(LOOT_KEYS[i]));
        _loot_option->set_item_metadata(static_cast<int>(i), Value(std::string(LOOT_SHARE_MODES[i])));
    }
    // Selected before the handlers below are connected, so the starting choice can't reach
    // _on_party_setting_changed and send a request.
    _xp_option->select(0);
    _loot_option->select(0);
    _xp_option->item_selected.connect(this, [this](int index) { _on_party_setting_changed(index, "xp"); });
    _loot_option->item_selected.connect(this, [this](int index) { _on_party_setting_changed(index, "loot"); });
}

// Can run again after a language change: it replaces only texts and leaves the items' stored modes
// alone.
void CommunityPanel::_apply_party_i18n() {
    _rename_btn->set_text(engine::tr("PARTY_RENAME_BUTTON"));
    _party_name_input->set_placeholder(engine::tr("PARTY_NAME_PLACEHOLDER"));
    _party_invite_btn->set_text(engine::tr("PARTY_INVITE"));
    _party_invite_input->set_placeholder(engine::tr("PARTY_INVITE_PLACEHOLDER"));
    _party_leave_btn->set_text(engine::tr("PARTY_LEAVE"));
    for (std::size_t i = 0; i < XP_SHARE_MODES.size(); ++i) _xp_option->set_item_text(static_cast<int>(i), engine::tr(XP_KEYS[i]));
    for (std::size_t i = 0; i < LOOT_SHARE_MODES.size(); ++i)
        _loot_option->set_item_text(static_cast<int>(i), engine::tr(LOOT_KEYS[i]));
    _xp_option->set_tooltip_text(engine::tr("PARTY_XP_SHARE_HINT"));
    _loot_option->set_tooltip_text(engine::tr("PARTY_LOOT_SHARE_HINT"));
}

// Needs both pages built, since it attaches the search to the guild page's invite controls and
// ends by drawing both pages.
void CommunityPanel::_connect_guild_and_party() {
    _guild_search = add_new<PlayerSearchField>();
    _guild_search->set_name("GuildSearch");
    _guild_search->attach(_guild_invite_input, _guild_invite_results);
    if (GuildState* guild = GuildState::get()) {
        guild->guild_changed.connect(this, [this] { _render_guild(); });
        guild->invites_changed.connect(this, [this] { _render_guild(); });
        guild->directory_changed.connect(this, [this] { _render_guild_directory(); });
    }
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) {
        ws->party_updated.connect(this, [this](const Value& party) { _on_party_updated(party); });
        // A refused share change goes back to what the server last said.
        ws->error_received.connect(this, [this](const std::string& code, const std::string&) {
            // The flag ties the error to a sharing change made here; without it, the same code
            // raised by another request would also reset the drop-downs. If the server last said
            // "shared" and the leader picked the other mode, a NOT_LEADER puts "shared" back.
            if (_share_change_pending && (code == "NOT_LEADER" || code == "NO_PARTY" || code == "INVALID_REQUEST")) {
                _share_change_pending = false;
                _current_xp_share = _received_xp_share;
                _current_loot_share = _received_loot_share;
                _select_share(_xp_option, _current_xp_share);
                _select_share(_loot_option, _current_loot_share);
            }
        });
    }
    _render_guild();
    // Starts the page as "no party": empty name, no rows, leader controls off. The first push
    // fills it.
    update_party_ui("", Value::array(), false);
}

// Any push settles an open sharing change, because what it carries replaces the local choice.
void CommunityPanel::_on_party_updated(const Value& party_data) {
    _share_change_pending = false;
    // An empty or non-object value means there is no party. The rename flag is dropped before the
    // redraw, as update_party_ui would otherwise leave the old name in the field.
    if (!party_data.is_object() || party_data.empty()) {
        _current_party_name.clear();
        _renaming_party = false;
        _party_leader = false;
        update_party_ui("", Value::array(), false);
        return;
    }
    _current_party_name = val::get_string(party_data, "name", "Party");
    const Value& settings = val::get_object(party_data, "settings");
    // Current and received are set together, so a later choice changes only the current one and
    // the received one stays as the way back.
    _current_xp_share = _received_xp_share = val::get_string(settings, "xp_share", "shared");
    _current_loot_share = _received_loot_share = val::get_string(settings, "loot_share", "round_robin");
    const std::int64_t self = own_player_id();
    // Without the test against 0, an unknown own id would match a leader_id of 0 and open the
    // leader's controls.
    _party_leader = self != 0 && val::get_int(party_data, "leader_id") == self;
    update_party_ui(_current_party_name, val::get_array(party_data, "members"), _party_leader);
    _select_share(_xp_option, _current_xp_share);
    _select_share(_loot_option, _current_loot_share);
}

// Finds the item by its stored mode and not by its label. A value that no item carries leaves the
// selection as it was.
void CommunityPanel::_select_share(engine::OptionButton* option, const std::string& value) {
    for (int i = 0; i < option->get_item_count(); ++i)
        if (const Value meta = option->get_item_metadata(i); meta.is_string() && meta.get<std::string>() == value) {
            option->select(i);
            return;
        }
}

void CommunityPanel::update_party_ui(const std::string& party_name, const Value& members, bool i_am_leader) {
    // While a rename is under way the field keeps what is being typed; otherwise each push would
    // overwrite it.
    if (!_renaming_party) _party_name_input->set_text(party_name);
    _party_name_input->set_editable(i_am_leader);
    _rename_btn->set_visible(i_am_leader);
    // Only the leader changes the sharing; the others see it.
    _xp_option->set_disabled(!i_am_leader);
    _loot_option->set_disabled(!i_am_leader);
    // A value that isn't an array counts as no members, and members past MAX_PARTY_ROWS get no
    // row.
    const std::size_t count = std::min(members.is_array() ? members.size() : 0, MAX_PARTY_ROWS);
    // Describes what the rows are built from, in order. A leader seeing player 7, "Ana", level 3
    // gets "1|7:Ana:3"; a new level, a changed order or a change of leadership gives another
    // string and a rebuild. Health and mana stay out, so their frequent changes don't recreate the
    // rows.
    std::string signature = i_am_leader ? "1" : "0";
    for (std::size_t i = 0; i < count; ++i) {
        const Value& m = members[i];
        signature += "|" + std::to_string(val::get_int(m, "player_id")) + ":" + val::get_string(m, "name", "Unknown") + ":" +
                     std::to_string(val::get_int(m, "level", 1));
    }
    if (signature != _member_rows_signature) {
        _member_rows_signature = signature;
        while (_party_members->get_child_count() > 0) {
            // The queued empty call holds a reference to the removed row, so the row outlives this
            // loop. That matters when the update was set off from one of the row's own buttons,
            // whose handler may still be running.
            std::shared_ptr<engine::Node> old = _party_members->remove_child(_party_members->get_child(0));
            engine::CallQueue::main().push([old] {});
        }
        const std::int64_t self = own_player_id();
        for (std::size_t i = 0; i < count; ++i) {
            const Value& m = members[i];
            auto* row = _party_members->add_new<PartyTabMemberRow>();
            // The last argument is true only on the leader's view of other members: if player 7
            // leads, the row of 7 gets false and the row of 9 gets true.
            row->setup(val::get_string(m, "name", "Unknown"), val::get_int(m, "level", 1),
                       val::get_string(m, "class", "Novice"), i_am_leader && val::get_int(m, "player_id") != self);
            ++_party_rows_built;
            // Captures nothing; the row hands over the name, so the handler doesn't depend on the
            // member list of this update.
            row->promote_pressed.connect(this, [](const std::string& name) {
                if (WebSocketServiceNew* ws = socket()) (void)ws->send_party_promote(name);
            });
            row->kick_pressed.connect(this, [](const std::string& name) {
                if (WebSocketServiceNew* ws = socket()) (void)ws->send_party_kick(name);
            });
        }
    }
    // Values that change often go into the rows in place, position by position.
    const int rows = std::min(_party_members->get_child_count(), static_cast<int>(count));
    for (int i = 0; i < rows; ++i) {
        auto* row = dynamic_cast<PartyTabMemberRow*>(_party_members->get_child(i));
        if (!row) continue;
        const Value& m = members[static_cast<std::size_t>(i)];
        // Falls back when the record isn't an object, the key is missing or the value isn't a
        // number. A member with only hp 40 shows 40 of 100 health and 50 of 50 mana.
        const auto number = [&](const char* key, double fallback) {
            return m.is_object() && m.contains(key) && m[key].is_number() ? m[key].get<double>() : fallback;
        };
        row->update_stats(number("hp", 100), number("max_hp", 100), number("mana", 50), number("max_mana", 50));
        row->set_online(val::get_bool(m, "online", true));
    }
}

// The flag holds until the rename is submitted or a push says there is no party.
void CommunityPanel::_begin_party_rename() { _renaming_party = true; }

// One request carries the name and both sharing modes, so a rename sends the current modes along
// with it.
void CommunityPanel::_on_party_rename() {
    if (WebSocketServiceNew* ws = socket())
        (void)ws->send_party_update_settings(store_text::trimmed(_party_name_input->get_text()), _current_xp_share,
                                             _current_loot_share);
    // From here the next push may write the field again, so it shows the name the server reports.
    _renaming_party = false;
}

void CommunityPanel::_on_party_setting_changed(int index, const std::string& which) {
    engine::OptionButton* option = which == "xp" ? _xp_option : _loot_option;
    // A reference to the member itself: the assignment below changes the very value that the
    // request then sends.
    std::string& current = which == "xp" ? _current_xp_share : _current_loot_share;
    if (!_party_leader) {  // a disabled drop-down still reached: nothing changes
        _select_share(option, current);
        return;
    }
    const Value meta = index >= 0 ? option->get_item_metadata(index) : Value();
    current = meta.is_string() ? meta.get<std::string>() : "";
    // Set before sending, so that a refusal is recognised as belonging to this change and rolled
    // back.
    _share_change_pending = true;
    // Sends the last name received and not the field's text, so changing the sharing doesn't
    // submit a half-typed rename.
    if (WebSocketServiceNew* ws = socket())
        (void)ws->send_party_update_settings(_current_party_name, _current_xp_share, _current_loot_share);
}

// Redraws only the "no party" state. With a party, the page already shows the last push and is
// left alone.
void CommunityPanel::_refresh_party() {
    if (_current_party_name.empty()) update_party_ui("", Value::array(), false);
}

}  // namespace game
