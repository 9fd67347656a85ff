#include "src/ui/hud/party_panel.h"

#include <algorithm>
#include <vector>

#include "engine/core/InputEvent.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/core/store_text.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/player_search_field.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/hud/party_member_row.h"

namespace game {

namespace val = engine::val;

namespace {

std::int64_t own_id() {
    const Global* global = Global::get();
    return global ? global->player_id : 0;
}

}  // namespace

PartyPanel::PartyPanel() : engine::PanelContainer("PartyPanel") {}

PartyPanel::~PartyPanel() = default;

void PartyPanel::_ready() {
    auto* column = add_new<engine::VBoxContainer>("Column");
    _title_bar = column->add_new<PanelTitleBar>();
    auto* content = column->add_new<engine::VBoxContainer>("Content");
    auto* body = content->add_new<engine::VBoxContainer>("Body");
    body->add_theme_constant_override("separation", 4);
    _body = body;
    _party_name = body->add_new<engine::Label>("PartyName");
    _party_name->add_theme_color_override("font_color", NAME_COLOR);
    _members = body->add_new<engine::VBoxContainer>("Members");
    _members->add_theme_constant_override("separation", 2);
    auto* empty = body->add_new<engine::VBoxContainer>("EmptyState");
    auto* empty_label = empty->add_new<engine::Label>("EmptyLabel");
    empty_label->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    _empty_state = empty;
    _name_input = body->add_new<engine::LineEdit>("NameInput");
    _name_input->set_max_length(32);
    // Typing a player's name looks it up; a pick fills the field for the invitation.
    auto* results = body->add_new<engine::ItemList>("NameResults");
    results->set_custom_minimum_size({0.0f, 72.0f});
    _search = add_new<PlayerSearchField>();
    _search->attach(_name_input, results);
    auto* actions = body->add_new<engine::HBoxContainer>("Actions");
    actions->add_theme_constant_override("separation", 4);
    _create = actions->add_new<engine::Button>("CreatePartyButton");
    _invite = actions->add_new<engine::Button>("InviteButton");
    _leave = actions->add_new<engine::Button>("LeaveButton");
    for (engine::Button* button : {_create, _invite, _leave}) {
        WindowSkin::style_button(button);
        button->set_h_size_flags(SIZE_EXPAND_FILL);
    }
    _leave->add_theme_color_override("font_color", {0.93f, 0.61f, 0.55f});
    _leave->add_theme_color_override("font_hover_color", {1.0f, 0.72f, 0.66f});
    // Only a name that is not blank is asked for; the field empties once it is sent.
    _create->pressed.connect(this, [this] {
        if (const std::string name = _typed_name(); !name.empty()) {
            _name_input->clear();
            create_party_requested.emit(name);
        }
    });
    _invite->pressed.connect(this, [this] {
        if (const std::string name = _typed_name(); !name.empty()) {
            _search->clear();
            invite_party_requested.emit(name);
        }
    });
    _leave->pressed.connect(this, [this] { leave_party_requested.emit(); });
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) {
            _apply_texts();
            _rows_leader = -1;  // every row again, in the new language
            _render();
        });
    set_custom_minimum_size({WIDTH, 0.0f});
    set_position({8.0f, 190.0f});
    DockableWindowContract::Parts parts;
    parts.window = this;
    parts.content = content;
    parts.height_source = _title_bar;
    parts.title_bar = _title_bar;
    _contract.attach(parts);
    _apply_texts();
    _render();
}

void PartyPanel::_gui_input(engine::InputEvent& event) { _contract.handle_body_input(&event); }

bool PartyPanel::set_open(bool open, bool instant) {
    if (open && is_collapsed()) set_collapsed(false);
    _contract.set_open(open, instant);
    return true;
}

std::string PartyPanel::_typed_name() const { return _name_input ? store_text::trimmed(_name_input->get_text()) : ""; }

bool PartyPanel::has_party() const { return !_party.empty() && val::get_int(_party, "id") != 0; }

void PartyPanel::set_party(const Value& snapshot) {
    _party = snapshot.is_object() ? snapshot : Value::object();
    _render();
}

void PartyPanel::set_support_target_id(std::int64_t player_id) {
    if (player_id == _support_target_id) return;
    _support_target_id = player_id;
    _style_rows();
}

void PartyPanel::_apply_texts() {
    if (_title_bar) _title_bar->set_title(engine::tr("HUD_TOOLTIP_PARTY"));
    if (auto* empty = _empty_state ? _empty_state->get_node_as<engine::Label>("EmptyLabel") : nullptr)
        empty->set_text(engine::tr("PARTY_PANEL_EMPTY"));
    if (_name_input) _name_input->set_placeholder(engine::tr("PARTY_NAME_PLACEHOLDER"));
    if (_create) _create->set_text(engine::tr("PARTY_CREATE"));
    if (_invite) _invite->set_text(engine::tr("PARTY_INVITE"));
    if (_leave) _leave->set_text(engine::tr("PARTY_LEAVE"));
}

void PartyPanel::_render() {
    if (!_members) return;
    const bool party = has_party();
    _empty_state->set_visible(!party);
    _members->set_visible(party);
    _create->set_visible(!party);
    _invite->set_visible(party);
    _leave->set_visible(party);
    const std::int64_t leader = val::get_int(_party, "leader_id");
    _invite->set_disabled(!party || leader == 0 || leader != own_id());
    _invite->set_tooltip_text(_invite->is_disabled() ? "PARTY_INVITE_LEADER_ONLY" : "PARTY_INVITE");
    // The party's name is shown literally, as the server sent it.
    _party_name->set_visible(party);
    _party_name->set_text(party ? val::get_string(_party, "name", engine::tr("HUD_TOOLTIP_PARTY")) : "");
    std::vector<const Value*> shown;
    for (const Value& member : val::get_array(_party, "members")) {
        if (!party || shown.size() >= MAX_MEMBERS) break;
        shown.push_back(&member);
    }
    std::vector<MemberKey> signature;
    for (const Value* member : shown)
        signature.emplace_back(val::get_int(*member, "player_id"), val::get_string(*member, "name", "?"),
                               val::get_int(*member, "level", 1));
    if (signature != _rows_signature || leader != _rows_leader || _members->get_child_count() != static_cast<int>(shown.size())) {
        _rows_signature = std::move(signature);
        _rows_leader = leader;
        ++_rows_rebuilt;
        // Destroyed at once, so the window measures only the new rows.
        while (_members->get_child_count() > 0) _members->remove_child(_members->get_child(0));
        for (const Value* member : shown) {
            auto* row = _members->add_new<PartyMemberRow>(val::get_int(*member, "player_id"));
            row->activated.connect(this, [this](std::int64_t id) { member_support_target_requested.emit(id); });
        }
    }
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (auto* row = dynamic_cast<PartyMemberRow*>(_members->get_child(static_cast<int>(i))))
            row->update(*shown[i], leader, own_id());
    _style_rows();
}

void PartyPanel::_style_rows() {
    if (!_members) return;
    for (int i = 0; i < _members->get_child_count(); ++i)
        if (auto* row = dynamic_cast<PartyMemberRow*>(_members->get_child(i))) row->set_support_target(_support_target_id);
}

}  // namespace game
