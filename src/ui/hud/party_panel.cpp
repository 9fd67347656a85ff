/*
 * Builds the party window's controls once, then redraws them from the last party record it was
 * handed. A new record, a language change or a new support target ends in a pass over the member
 * rows, which are built again only when the leader or a shown id, name or level differs. Height is
 * settled separately: whatever may alter it asks for a fit, and one deferred fit measures the
 * rows, bounds the roster and shrinks the window around it. Embedded panels share this path but
 * leave the docking contract unattached, so calls that would reach it test for embedding first.
 */
#include "src/ui/hud/party_panel.h"

#include <algorithm>
#include <vector>

#include "engine/core/InputEvent.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/core/store_text.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/player_search_field.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/hud/party_member_row.h"

namespace game {

namespace val = engine::val;

namespace {

// Reads 0 while there is no Global, so callers treat 0 as "own character unknown", not as an id to
// match.
std::int64_t own_id() {
    const Global* global = Global::get();
    return global ? global->player_id : 0;
}

}  // namespace

PartyPanel::PartyPanel(bool embedded) : engine::PanelContainer("PartyPanel"), _embedded(embedded) {}

PartyPanel::~PartyPanel() = default;

// With chrome of 100 on a tall screen, 414 - 100 leaves 314: rows totalling 310 keep their height,
// rows totalling 388 are cut to 314 and scroll. If the safe area leaves less than 76, the inner
// max still grants one row, even though the window then passes the limit. Members shorter than
// that keep their own height, because the outer min comes last.
float PartyPanel::roster_height(float members_height, float screen_height, float chrome_height) {
    const float safe = screen_height - window_bounds::TOP_SAFE_Y - window_bounds::BOTTOM_SAFE_Y;
    const float limit = std::min(MAX_PANEL_HEIGHT, safe);
    return std::min(members_height, std::max(MEMBER_ROW_HEIGHT, limit - chrome_height));
}

// The controls come first, then the dialogs, then the texts, then the first render, since each
// step writes into what the one before created. A party or support target set earlier is only
// stored, and that first render draws it.
void PartyPanel::_ready() {
    auto* column = add_new<engine::VBoxContainer>("Column");
    _title_bar = column->add_new<PanelTitleBar>();
    auto* content = column->add_new<engine::VBoxContainer>("Content");
    auto* body = content->add_new<engine::VBoxContainer>("Body");
    body->add_theme_constant_override("separation", 4);
    _body = body;
    _party_name = body->add_new<engine::Label>("PartyName");
    _party_name->add_theme_color_override("font_color", NAME_COLOR);
    if (_embedded) _party_name->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _roster_scroll = body->add_new<engine::ScrollContainer>("RosterScroll");
    _roster_scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    _members = _roster_scroll->add_new<engine::VBoxContainer>("Members");
    _members->set_h_size_flags(SIZE_EXPAND_FILL);
    _members->add_theme_constant_override("separation", _embedded ? 5 : 2);
    auto* empty = body->add_new<engine::VBoxContainer>("EmptyState");
    auto* empty_label = empty->add_new<engine::Label>("EmptyLabel");
    empty_label->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    _empty_state = empty;
    _create = empty->add_new<engine::Button>("CreatePartyButton");
    auto* actions = body->add_new<engine::HBoxContainer>("Actions");
    actions->add_theme_constant_override("separation", 4);
    _actions = actions;
    _invite = actions->add_new<engine::Button>("InviteButton");
    _leave = actions->add_new<engine::Button>("LeaveButton");
    for (engine::Button* button : {_create, _invite, _leave}) {
        WindowSkin::style_button(button);
        button->set_h_size_flags(SIZE_EXPAND_FILL);
    }
    _leave->add_theme_color_override("font_color", {0.93f, 0.61f, 0.55f});
    _leave->add_theme_color_override("font_hover_color", {1.0f, 0.72f, 0.66f});
    _create->pressed.connect(this, [this] { _open_create_dialog(); });
    _invite->pressed.connect(this, [this] { _open_invite_dialog(); });
    _leave->pressed.connect(this, [this] { leave_party_requested.emit(); });
    // Has to precede _apply_texts, which gives the dialogs their titles and prompts and skips them
    // while they do not exist.
    _build_dialogs();
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) {
            _apply_texts();
            _rows_leader = -1;  // every row again, in the new language
            _render();
        });
    // Catches rows that change height without being rebuilt, for instance when a row's condition
    // chips change.
    _members->minimum_size_changed.connect(this, [this] { request_fit(); });
    if (_embedded) {
        // Part of its holder: the holder's input, not a window's.
        const std::initializer_list<engine::Control*> parts{this, column, content, body, _title_bar, _empty_state,
                                                             _actions, _members};
        // The buttons and the member rows are not in this list, so they keep their own mouse
        // filters and still take presses.
        for (engine::Control* part : parts)
            part->set_mouse_filter(MouseFilter::IGNORE);
        for (engine::Control* part : {_empty_state, _actions}) {
            part->set_custom_minimum_size({EMBEDDED_CONTENT_WIDTH, 0.0f});
            part->set_h_size_flags(SIZE_SHRINK_CENTER);
        }
        // The embedded setup ends here, before the contract is attached and before the window gets
        // a position or a viewport listener.
        _apply_texts();
        _render();
        return;
    }
    set_custom_minimum_size({WIDTH, 0.0f});
    set_position({8.0f, 190.0f});
    DockableWindowContract::Parts parts;
    parts.window = this;
    parts.content = content;
    parts.height_source = _title_bar;
    parts.title_bar = _title_bar;
    _contract.attach(parts);
    // Requests made while collapsed are dropped, so expanding has to ask again or the window would
    // keep an outdated height.
    _contract.collapse().collapsed_changed.connect(this, [this](bool collapsed) {
        if (!collapsed) request_fit();
    });
    // The roster's limit depends on the screen height, and the window may now lie outside the safe
    // area.
    if (engine::Viewport* view = engine::Viewport::of_tree(get_tree()))
        view->size_changed.connect(this, [this] { request_fit(); });
    _apply_texts();
    _render();
}

// Embedded, visibility is the only open state there is.
std::optional<bool> PartyPanel::is_open() const {
    if (_embedded) return is_visible();
    return _contract.is_open();
}

bool PartyPanel::set_collapsed(bool collapsed) { return !_embedded && _contract.set_collapsed(collapsed); }

// The pending flag is set only once a tree is there to run the call; set earlier, it would stay up
// with nothing to clear it and block later fits. The deferred call holds an ObjectRef instead of
// this, because the panel may be gone by the time it runs.
void PartyPanel::request_fit() {
    if (is_collapsed() || _fit_pending) return;
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    _fit_pending = true;
    const engine::ObjectRef<PartyPanel> alive(this);
    tree->call_deferred([alive] {
        if (PartyPanel* panel = alive.get()) panel->_fit_content();
    });
}

// Goes from the members up to the panel itself, child before parent, because a container's least
// size is made from its children's. The walk stops at the panel and leaves its holder alone.
void PartyPanel::_remeasure() {
    // Least sizes reach the window a frame at a time; the fit needs them as they are now.
    for (engine::Node* node = _members; node; node = node->get_parent()) {
        if (auto* control = dynamic_cast<engine::Control*>(node)) control->update_minimum_size();
        if (node == this) break;
    }
}

void PartyPanel::_fit_content() {
    // Cleared before anything can return, so a fit that finds the panel outside the tree does not
    // block the next request.
    _fit_pending = false;
    if (!is_inside_tree() || !_roster_scroll) return;
    _remeasure();
    if (_roster_scroll->is_visible()) {
        const engine::Viewport* view = engine::Viewport::of_tree(get_tree());
        // Without a viewport the height counts as 0, which makes the limit negative and holds the
        // roster to at most one row.
        const float screen = view ? view->get_visible_rect().size.y : 0.0f;
        const float roster_now = _roster_scroll->get_combined_minimum_size().y;
        // Chrome is everything but the roster. The roster's present minimum, including what the
        // last fit gave it, is taken off first: a panel of 250 with a roster of 150 has 100 of
        // chrome. Otherwise the old height would count against the new one.
        const float chrome = get_combined_minimum_size().y - roster_now;
        _roster_scroll->set_custom_minimum_size(
            {0.0f, roster_height(_members->get_combined_minimum_size().y, screen, chrome)});
    } else {
        _roster_scroll->set_custom_minimum_size({0.0f, 0.0f});
    }
    // Measured a second time so that the roster's new minimum reaches the panel before it is
    // resized to its least height.
    _remeasure();
    set_size({get_size().x, 0.0f});  // down to its least size
    if (_embedded) {
        layout_changed.emit();
        return;
    }
    window_bounds::clamp_to_safe_area(this);
}

void PartyPanel::_gui_input(engine::InputEvent& event) {
    if (!_embedded) _contract.handle_body_input(&event);
}

// Opening also expands a collapsed window, so it does not come up as a bare title bar. Embedded,
// only visibility changes, and a fit follows.
bool PartyPanel::set_open(bool open, bool instant) {
    if (_embedded) {
        set_visible(open);
        request_fit();
        return true;
    }
    if (open && is_collapsed()) set_collapsed(false);
    _contract.set_open(open, instant);
    return true;
}

// An empty record and one whose id is 0 both mean no party.
bool PartyPanel::has_party() const { return !_party.empty() && val::get_int(_party, "id") != 0; }

// Anything but an object becomes an empty record, which renders as the empty state.
void PartyPanel::set_party(const Value& snapshot) {
    _party = snapshot.is_object() ? snapshot : Value::object();
    _render();
}

// Needs no render, as only the rows' selection depends on the target.
void PartyPanel::set_support_target_id(std::int64_t player_id) {
    if (player_id == _support_target_id) return;
    _support_target_id = player_id;
    _style_rows();
}

void PartyPanel::_apply_texts() {
    if (auto* empty = _empty_state ? _empty_state->get_node_as<engine::Label>("EmptyLabel") : nullptr)
        empty->set_text(engine::tr("PARTY_PANEL_EMPTY"));
    if (_create) _create->set_text(engine::tr("PARTY_CREATE"));
    if (_invite) _invite->set_text(engine::tr("PARTY_INVITE"));
    if (_leave) _leave->set_text(engine::tr("PARTY_LEAVE"));
    _apply_dialog_texts();
}

// Takes the name from the label, not the record, so it must run after _render has written the
// label. With no party that text is empty and the title stands alone.
void PartyPanel::_apply_title() {
    if (!_title_bar) return;
    // The party's name is shown literally, as the server sent it.
    const std::string name = _party_name ? _party_name->get_text() : "";
    std::string title = engine::tr("HUD_TOOLTIP_PARTY");
    if (!_embedded && !name.empty()) title += " \u00b7 " + name;
    _title_bar->set_title(title);
}

// Safe to repeat with the same record: rows are then updated in place and no fit is requested from
// here. Before _ready there are no members, and it returns at once.
void PartyPanel::_render() {
    if (!_members) return;
    const bool party = has_party();
    // The first render always counts as a structure change, so the panel gets an initial fit even
    // with no party.
    const bool structure_was = _rendered && _rendered_party == party;
    _rendered = true;
    _rendered_party = party;
    bool structure_changed = !structure_was;
    _empty_state->set_visible(!party);
    _roster_scroll->set_visible(party);
    _actions->set_visible(party);
    const std::int64_t leader = val::get_int(_party, "leader_id");
    const std::int64_t self = own_id();
    // The test for leader 0 matters when the own id is unknown: both would be 0 and would
    // otherwise match.
    _invite->set_disabled(!party || leader == 0 || leader != self);
    _invite->set_tooltip_text(engine::tr(_invite->is_disabled() ? "PARTY_INVITE_LEADER_ONLY" : "PARTY_INVITE"));
    // The party's name is shown literally, as the server sent it.
    _party_name->set_visible(party && _embedded);  // docked, the title says it
    _party_name->set_text(party ? val::get_string(_party, "name", engine::tr("HUD_TOOLTIP_PARTY")) : "");
    _party_name->set_tooltip_text(_party_name->get_text());
    _apply_title();
    std::vector<const Value*> shown;
    for (const Value& member : val::get_array(_party, "members")) {
        // The cap counts listed members, so an own row skipped below does not use up a place.
        if (!party || shown.size() >= MAX_MEMBERS) break;
        // Embedded, the holder shows the own character elsewhere.
        if (_embedded && self != 0 && val::get_int(member, "player_id") == self) continue;
        shown.push_back(&member);
    }
    std::vector<MemberKey> signature;
    for (const Value* member : shown)
        signature.emplace_back(val::get_int(*member, "player_id"), val::get_string(*member, "name", "?"),
                               val::get_int(*member, "level", 1));
    // The vectors compare in order, so a reordered roster rebuilds as well. A level going from 9
    // to 10 rebuilds, while new health or mana values only pass through update below.
    if (signature != _rows_signature || leader != _rows_leader || _members->get_child_count() != static_cast<int>(shown.size())) {
        structure_changed = true;
        _rows_signature = std::move(signature);
        _rows_leader = leader;
        ++_rows_rebuilt;
        // Destroyed at once, so the window measures only the new rows.
        while (_members->get_child_count() > 0) _members->remove_child(_members->get_child(0));
        for (const Value* member : shown) {
            auto* row = _members->add_new<PartyMemberRow>(val::get_int(*member, "player_id"));
            if (_embedded) {
                row->set_custom_minimum_size({EMBEDDED_CONTENT_WIDTH, row->get_custom_minimum_size().y});
                row->set_h_size_flags(SIZE_SHRINK_CENTER);
            }
            row->activated.connect(this, [this](std::int64_t id) { member_support_target_requested.emit(id); });
        }
    }
    // Row i belongs to shown[i], because any difference in ids, order or count has just rebuilt
    // the rows. Fresh rows get their contents here too.
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (auto* row = dynamic_cast<PartyMemberRow*>(_members->get_child(static_cast<int>(i))))
            row->update(*shown[i], leader, self);
    // Rebuilt rows start without a support target, so it is handed to them again.
    _style_rows();
    if (structure_changed) request_fit();
}

void PartyPanel::_style_rows() {
    if (!_members) return;
    for (int i = 0; i < _members->get_child_count(); ++i)
        if (auto* row = dynamic_cast<PartyMemberRow*>(_members->get_child(i))) row->set_support_target(_support_target_id);
}

}  // namespace game
