// The profession chooser's states: opening for a quest's choice stage, the selection, the
// send and the two halves of the confirmation, the time-out, closing, the layout that
// follows the screen. The branches, lanes and details are drawn in profession_chooser_view.cpp.

#include "src/ui/overlays/profession_chooser.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputMap.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/services/game_session_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/profession_catalog.h"
#include "src/stores/quest_state.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/window_skin.h"

namespace game {

using engine::Button;
using engine::Control;
using engine::Label;
using engine::Value;
using engine::Vector2;
namespace val = engine::val;

namespace {

// Cuts blanks from both ends and returns an empty string for text that is all blanks. For two
// spaces, abc and a space, first is 2 and the last kept index is 4, so 4 - 2 + 1 = 3 characters
// remain.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

// Shared by the footer, the profession row and the back button. Taking no focus keeps keyboard
// input from landing on a button.
Button* footer_button(Control* parent, const char* name) {
    auto* button = parent->add_new<Button>(name);
    WindowSkin::style_button(button);
    button->set_custom_minimum_size({150.0f, 30.0f});
    button->set_focus_mode(Control::FocusMode::NONE);
    button->set_default_cursor_shape(engine::CursorShape::POINTING_HAND);
    return button;
}

}  // namespace

// The tree is built before hide(), so the accessors and open_for_quest() find their controls as
// soon as the object exists.
ProfessionChooser::ProfessionChooser() : Control(NODE_NAME) {
    set_anchors_preset(LayoutPreset::FULL_RECT, true);
    set_mouse_filter(MouseFilter::IGNORE);
    _build();
    hide();
}

ProfessionChooser::~ProfessionChooser() = default;

Button* ProfessionChooser::confirm_button() const { return _confirm.get(); }
Button* ProfessionChooser::cancel_button() const { return _cancel.get(); }
Label* ProfessionChooser::status_label() const { return _status.get(); }
engine::PanelContainer* ProfessionChooser::panel() const { return _panel.get(); }
PanelTitleBar* ProfessionChooser::title_bar() const { return _title.get(); }

// --- static rules ---

Vector2 ProfessionChooser::panel_size_for(Vector2 viewport_size) {
    // The preferred size gives way to the screen less a margin on both sides, separately for width
    // and height.
    const float w = std::min(PREFERRED_PANEL_SIZE.x, viewport_size.x - 2.0f * VIEWPORT_MARGIN);
    const float h = std::min(PREFERRED_PANEL_SIZE.y, viewport_size.y - 2.0f * VIEWPORT_MARGIN);
    // On a screen smaller than its two margins the difference is negative; the floor of 1 keeps
    // the size positive.
    return {std::max(1.0f, w), std::max(1.0f, h)};
}

bool ProfessionChooser::is_compact_viewport(Vector2 viewport_size) {
    // One short side is enough: a wide but low screen also gets the compact layout.
    return viewport_size.x < COMPACT_WIDTH || viewport_size.y < COMPACT_HEIGHT;
}

// Reads the professions a quest stage offers, in the stage's order. Entries that are not strings,
// are unknown or repeat an earlier one are dropped, after trimming, so an id with stray spaces
// still counts as a duplicate.
std::vector<std::string> ProfessionChooser::allowed_ids(const Value& stage) {
    std::vector<std::string> out;
    for (const Value& entry : val::get_array(stage, "profession_ids")) {
        if (!entry.is_string()) continue;
        const std::string id = trimmed(entry.get_ref<const std::string&>());
        const bool known = std::find(PROFESSION_IDS.begin(), PROFESSION_IDS.end(), id) != PROFESSION_IDS.end();
        if (known && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    }
    // A stage that names no usable profession offers all of them rather than leaving the player
    // with nothing to choose.
    if (out.empty())
        for (std::string_view id : PROFESSION_IDS) out.emplace_back(id);
    return out;
}

// --- building ---

void ProfessionChooser::_build() {
    auto* dim = add_new<engine::ColorRect>("Dim", engine::Color{0.0f, 0.0f, 0.0f, DIM_ALPHA});
    dim->set_anchors_preset(LayoutPreset::FULL_RECT, true);
    dim->set_mouse_filter(MouseFilter::STOP);  // nothing beneath is clickable while the choice is open
    _dim = dim;
    auto* panel = add_new<engine::PanelContainer>("Panel");
    panel->set_mouse_filter(MouseFilter::STOP);
    WindowSkin::solid(panel);
    _panel = panel;
    auto* column = panel->add_new<engine::VBoxContainer>("Column");
    column->add_theme_constant_override("separation", 6);
    auto* title = column->add_new<PanelTitleBar>("TitleBar");
    title->close_requested.connect(this, [this] { close(); });
    // The handler looks up the bar and the panel at each event instead of capturing them, and
    // passes null for a bar that is gone.
    title->drag_input.connect(this, [this](engine::InputEvent* event) {
        _drag.bar_input(event, _title.get() ? _title.get()->get_node_as<Control>("Bar") : nullptr, _panel.get());
    });
    _title = title;

    auto* professions = column->add_new<engine::HBoxContainer>("Professions");
    professions->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    professions->add_theme_constant_override("separation", 8);
    _professions = professions;
    for (std::string_view id_view : PROFESSION_IDS) {
        const std::string id(id_view);
        // The node name carries the id, and profession_button() finds the button again by that
        // same prefix and id.
        Button* button = footer_button(professions, ("Profession_" + id).c_str());
        // A press flips the button by itself and no group links the row, so
        // _refresh_profession_buttons() must set the pressed states to match the selection.
        button->set_toggle_mode(true);
        button->set_custom_minimum_size({130.0f, 30.0f});
        button->pressed.connect(this, [this, id] { select_profession(id); });
    }
    Label* description = _text_line(column, "Description", WindowSkin::MUTED, 12);
    description->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    description->set_autowrap_mode(Label::AutowrapMode::WORD);
    description->set_max_lines_visible(2);
    description->set_text_overrun_behavior(Label::OverrunBehavior::TRIM_ELLIPSIS);
    _description = description;

    // The column holds two alternative bodies: this one with branches side by side above the
    // details, and the compact one that shows either the tree or the details. _apply_layout()
    // shows one and hides the other.
    auto* wide = column->add_new<engine::VBoxContainer>("Wide");
    wide->set_v_size_flags(SIZE_EXPAND_FILL);
    wide->add_theme_constant_override("separation", 6);
    _wide = wide;
    auto* scroll = wide->add_new<engine::ScrollContainer>("BranchScroll");
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    auto* branches = scroll->add_new<engine::HBoxContainer>("Branches");
    branches->set_h_size_flags(SIZE_EXPAND_FILL);
    branches->add_theme_constant_override("separation", 8);
    _branch_row = branches;
    auto* details_panel = wide->add_new<engine::PanelContainer>("Details");
    details_panel->add_theme_stylebox_override("panel", WindowSkin::section());
    details_panel->set_custom_minimum_size({0.0f, 96.0f});
    details_panel->hide();
    _details_panel = details_panel;
    _details = details_panel->add_new<engine::VBoxContainer>("Body");

    auto* compact = column->add_new<engine::VBoxContainer>("Compact");
    compact->set_v_size_flags(SIZE_EXPAND_FILL);
    compact->hide();
    _compact_part = compact;
    auto* branch_buttons = compact->add_new<engine::HBoxContainer>("BranchButtons");
    branch_buttons->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    _branch_buttons = branch_buttons;
    auto* tree_page = compact->add_new<engine::ScrollContainer>("TreePage");
    tree_page->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    tree_page->set_v_size_flags(SIZE_EXPAND_FILL);
    _tree_page = tree_page;
    auto* body = tree_page->add_new<engine::VBoxContainer>("Body");
    body->set_h_size_flags(SIZE_EXPAND_FILL);
    _tree_page_body = body;
    auto* detail_page = compact->add_new<engine::VBoxContainer>("DetailPage");
    detail_page->set_v_size_flags(SIZE_EXPAND_FILL);
    // The compact body starts on the tree page; the back button below returns to it.
    detail_page->hide();
    _detail_page = detail_page;
    Button* back = footer_button(detail_page, "BackButton");
    back->pressed.connect(this, [this] { _show_detail_page(false); });
    _page_details = detail_page->add_new<engine::VBoxContainer>("Details");

    Label* status = _text_line(column, "Status", WindowSkin::WARM, 12);
    status->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    status->set_autowrap_mode(Label::AutowrapMode::WORD);
    status->hide();
    _status = status;
    auto* footer = column->add_new<engine::HBoxContainer>("Footer");
    _cancel = footer_button(footer, "CancelButton");
    // The expanding spacer pushes cancel to the left edge and confirm to the right.
    footer->add_new<Control>("Spacer")->set_h_size_flags(SIZE_EXPAND_FILL);
    _confirm = footer_button(footer, "ConfirmButton");
    _cancel.get()->pressed.connect(this, [this] { cancel(); });
    _confirm.get()->pressed.connect(this, [this] { confirm(); });
    // Comes last because it writes to the title, the buttons and the back button made above.
    _apply_texts();
}

void ProfessionChooser::_ready() {
    set_process(true);
    set_process_input(true);
    set_process_unhandled_input(true);
    _apply_layout();
    // _ready() may run again if the node re-enters the tree; a second round of connections would
    // run each handler twice per signal.
    if (_connected) return;
    _connected = true;
    if (GameSessionServiceNew* session = GameSessionServiceNew::get())
        session->player_stats_changed.connect(this, [this](const Value& stats) {
            // The confirmation is taken from the stats in the signal itself, so it counts even if
            // the session's stored player data does not show it yet.
            if (_pending && !_selected_profession_id.empty() &&
                trimmed(val::get_string(stats, "profession")) == _selected_profession_id)
                _profession_confirmed = true;
            _check_completion();
        });
    // The quest half of the confirmation arrives here. The two halves may come in either order,
    // since both handlers end in the same check.
    if (QuestState* quests = QuestState::get()) quests->quest_log_changed.connect(this, [this] { _check_completion(); });
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get())
        ws->error_received.connect(this, [this](const std::string&, const std::string&) {
            // Both strings are ignored: an error that arrives while a choice is pending ends the
            // wait, and at other times it has no effect here.
            if (_pending) _fail("PROFESSION_CHOICE_ERROR");
        });
    if (ProfessionCatalog* catalog = ProfessionCatalog::get())
        catalog->catalog_updated.connect(this, [this] {
            // A new catalog may no longer hold the selected profession; its id is cleared so that
            // it cannot be confirmed.
            if (!_selected_profession_id.empty() && !ProfessionCatalog::get()->has(_selected_profession_id)) {
                _selected_profession_id.clear();
                _selected_branch_id.clear();
            }
            _refresh_profession_buttons();
            if (is_visible()) _render();
        });
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) {
            // Texts are renewed even while hidden, but the branches are redrawn only if visible,
            // as open_for_quest() renders afresh anyway.
            _apply_texts();
            if (is_visible()) _render();
        });
    if (engine::Viewport* view = get_viewport()) view->size_changed.connect(this, [this] { _apply_layout(); });
}

void ProfessionChooser::_apply_texts() {
    if (PanelTitleBar* title = _title.get()) title->set_title_text(engine::tr("PROFESSION_CHOICE_TITLE"));
    if (Button* cancel_button = _cancel.get()) cancel_button->set_text(engine::tr("PROFESSION_CHOICE_CANCEL"));
    // The back button has no field of its own, so it is found by name under the detail page.
    if (_detail_page)
        if (auto* back = _detail_page.get()->get_node_as<Button>("BackButton"))
            back->set_text(engine::tr("PROFESSION_CHOICE_BACK_TO_TREE"));
    _refresh_profession_buttons();
    _update_actions();
}

// Fits and centres the panel, then switches between the wide and compact bodies if needed. It does
// nothing until the node has a viewport, which is why _ready() calls it. Each call recentres the
// panel, undoing an earlier drag.
void ProfessionChooser::_apply_layout() {
    engine::Viewport* view = get_viewport();
    engine::PanelContainer* panel = _panel.get();
    if (!view || !panel) return;
    const Vector2 screen = view->get_visible_rect().size;
    const Vector2 size = panel_size_for(screen);
    panel->set_custom_minimum_size(size);
    panel->set_size(size);
    // Rounding down keeps the panel on whole pixels: a screen 801 wide and a panel 600 wide give
    // 100.5, so x is 100.
    panel->set_position({std::floor(std::max(0.0f, (screen.x - size.x) / 2.0f)),
                         std::floor(std::max(0.0f, (screen.y - size.y) / 2.0f))});
    const bool compact = is_compact_viewport(screen);
    // Stops when the mode is unchanged and the wide body's visibility already agrees with it. For
    // compact false and a visible wide body, both tests hold, so a resize within one mode moves
    // the panel without redrawing.
    if (compact == _compact && _wide.get()->is_visible() != compact) return;
    _compact = compact;
    _wide.get()->set_visible(!compact);
    _description.get()->set_visible(!compact);
    _compact_part.get()->set_visible(compact);
    _render();
}

// --- opening and closing ---

bool ProfessionChooser::open_for_quest(const std::string& quest_id) {
    // Opens the window for a quest whose current stage is a profession choice. It returns false
    // for a missing store, an unknown quest or another kind of stage, and then leaves the
    // chooser's state untouched.
    const QuestState* quests = QuestState::get();
    if (!quests) return false;
    const Value& quest = quests->get_quest(quest_id);
    if (!quest.is_object() || quest.empty() || !QuestState::is_profession_choice_quest(quest)) return false;
    _quest_id = quest_id;
    _allowed_profession_ids = allowed_ids(QuestState::current_stage(quest));
    // Leftovers of an earlier choice must go: a confirmation flag still set would count as half of
    // the next answer.
    _pending = _profession_confirmed = _quest_confirmed = false;
    _pending_seconds = 0.0;
    _selected_profession_id.clear();
    _selected_branch_id.clear();
    _selected_node = Value::object();
    // The baseline for spotting a choice that has already taken effect: _update_actions() and
    // confirm() compare the current profession with it.
    _profession_at_open = _current_profession();
    _status.get()->hide();
    _refresh_profession_buttons();
    // As the last child of its parent the chooser is drawn over its siblings and gets the mouse
    // before them.
    if (engine::Node* parent = get_parent()) parent->move_child(this, parent->get_child_count() - 1);
    show();
    _apply_layout();
    // Needed besides _apply_layout(), which returns early without drawing when the layout mode has
    // not changed.
    _render();
    return true;
}

void ProfessionChooser::close() {
    // A sent choice cannot be dismissed: the window stays until the answer, an error or the
    // time-out ends the wait.
    if (_pending) return;
    _drag.end();
    hide();
    _quest_id.clear();
    // Emitted after the quest id is cleared, so a listener that opens another quest at once does
    // not have its new id wiped.
    closed.emit();
}

void ProfessionChooser::cancel() {
    if (!_pending) close();
}

// --- choosing ---

bool ProfessionChooser::_allowed(std::string_view id) const {
    return std::find(_allowed_profession_ids.begin(), _allowed_profession_ids.end(), id) != _allowed_profession_ids.end();
}

std::string ProfessionChooser::_current_profession() const {
    GameSessionServiceNew* session = GameSessionServiceNew::get();
    // Without a session the profession reads as empty, the same as for a player who has none.
    return session ? trimmed(val::get_string(session->get_player_data(), "profession")) : "";
}

Value ProfessionChooser::_profession() const {
    const ProfessionCatalog* catalog = ProfessionCatalog::get();
    // An empty object stands for no selection, no catalog or an id the catalog lacks, so callers
    // need no null check.
    if (_selected_profession_id.empty() || !catalog || !catalog->has(_selected_profession_id)) return Value::object();
    return catalog->get_profession(_selected_profession_id);
}

std::vector<Value> ProfessionChooser::_branches(const Value& profession) const {
    std::vector<Value> out;
    // Entries that are not objects are skipped and do not use up a place; branches beyond
    // MAX_BRANCHES are left out.
    for (const Value& branch : val::get_array(profession, "branches"))
        if (branch.is_object() && out.size() < MAX_BRANCHES) out.push_back(branch);
    return out;
}

Button* ProfessionChooser::profession_button(std::string_view id) const {
    return _professions ? _professions.get()->get_node_as<Button>("Profession_" + std::string(id)) : nullptr;
}

void ProfessionChooser::select_profession(const std::string& profession_id) {
    const ProfessionCatalog* catalog = ProfessionCatalog::get();
    if (_pending || !_allowed(profession_id) || !catalog || !catalog->has(profession_id)) {
        // The click has already toggled the button, so a refused choice must put the pressed
        // states back.
        _refresh_profession_buttons();
        return;
    }
    _selected_profession_id = profession_id;
    // Branches and nodes belong to one profession, so the old ones cannot carry over to the new
    // choice.
    _selected_branch_id.clear();
    _selected_node = Value::object();
    _render();
}

void ProfessionChooser::select_branch(const std::string& branch_id) {
    // While an answer is awaited the view stays on the branch it showed.
    if (_pending) return;
    _selected_branch_id = branch_id;
    _render();
}

void ProfessionChooser::_refresh_profession_buttons() {
    const ProfessionCatalog* catalog = ProfessionCatalog::get();
    for (std::string_view id : PROFESSION_IDS) {
        Button* button = profession_button(id);
        if (!button) continue;
        const bool listed = catalog && catalog->has(id);
        // Until the catalog lists the id, a translated fallback names the button: an id abc uses
        // the key PROFESSION_ABC.
        button->set_text(listed ? catalog->display_name(id) : engine::tr("PROFESSION_" + [&] {
            std::string up(id);
            for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return up;
        }()));
        button->set_disabled(_pending || !_allowed(id) || !listed);
        // Set without a signal, because pressed would call select_profession() again.
        button->set_pressed_no_signal(id == _selected_profession_id);
    }
}

// Brings the buttons in line with the state, so it must run after each change of _pending or of
// the selection. The player's profession is read anew on every call.
void ProfessionChooser::_update_actions() {
    _refresh_profession_buttons();
    const ProfessionCatalog* catalog = ProfessionCatalog::get();
    // A profession that has changed since opening was chosen already: not again.
    const bool landed = !_quest_id.empty() && _current_profession() != _profession_at_open;
    if (Button* confirm_button = _confirm.get()) {
        // Confirm needs a selection, no request under way and a profession unchanged since
        // opening. If the window opened with none and the player now has one, the button stays
        // disabled.
        confirm_button->set_disabled(_pending || _selected_profession_id.empty() || landed);
        confirm_button->set_text(_selected_profession_id.empty() || !catalog
                                     ? engine::tr("PROFESSION_CHOICE_CONFIRM")
                                     : engine::TextFormat::format(engine::tr("PROFESSION_CHOICE_CONFIRM_NAMED"),
                                                                  Value::array({catalog->display_name(_selected_profession_id)})));
    }
    if (Button* cancel_button = _cancel.get()) cancel_button->set_disabled(_pending);
    // The title bar's close button goes while pending, matching close(), which would refuse it.
    if (PanelTitleBar* title = _title.get()) title->set_show_close(!_pending);
}

void ProfessionChooser::confirm() {
    // The conditions are checked again here because confirm() can be called without the button,
    // whose disabled state may also be out of date.
    if (_pending || _quest_id.empty() || _selected_profession_id.empty() || !_allowed(_selected_profession_id)) return;
    if (_current_profession() != _profession_at_open) return;
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    // A send that fails at once leads to the same error state as a later refusal, and _pending is
    // never set.
    if (!ws || !ws->send_choose_profession(_quest_id, _selected_profession_id)) {
        _fail("PROFESSION_CHOICE_ERROR");
        return;
    }
    _pending = true;
    _pending_seconds = 0.0;
    // Both halves must be confirmed anew for this request, including after a failed attempt.
    _profession_confirmed = _quest_confirmed = false;
    Label* status = _status.get();
    status->set_text(engine::tr("PROFESSION_CHOICE_PENDING"));
    status->add_theme_color_override("font_color", WindowSkin::WARM);
    status->show();
    _update_actions();
}

// Ends the wait but keeps the window, the quest and the selection, so the player can press confirm
// again. The key names the translated message to show.
void ProfessionChooser::_fail(const char* key) {
    _pending = false;
    _pending_seconds = 0.0;
    Label* status = _status.get();
    status->set_text(engine::tr(key));
    status->add_theme_color_override("font_color", engine::Color{0.94f, 0.36f, 0.3f});
    status->show();
    _update_actions();
}

// Closes the window once both the profession and the quest have changed as expected. Each half is
// remembered in its flag, so one that arrived earlier is not lost while the other is awaited.
void ProfessionChooser::_check_completion() {
    if (!_pending || _quest_id.empty()) return;
    if (!_profession_confirmed && !_selected_profession_id.empty() && _current_profession() == _selected_profession_id)
        _profession_confirmed = true;
    if (!_quest_confirmed) {
        const QuestState* quests = QuestState::get();
        const Value& quest = quests ? quests->get_quest(_quest_id) : Value::object();
        // The quest half counts as done when the quest has left the log or its current stage is no
        // longer a profession choice. A missing quest store reads as an empty quest and so counts
        // too.
        if (!quest.is_object() || quest.empty() || !QuestState::is_profession_choice_quest(quest)) _quest_confirmed = true;
    }
    if (!_profession_confirmed || !_quest_confirmed) return;
    // Cleared directly instead of calling close(), which refuses while pending.
    _pending = false;
    _drag.end();
    hide();
    _quest_id.clear();
    // Runs after the id is cleared, so the changed profession no longer counts as landed and the
    // controls are ready for the next opening.
    _update_actions();
    closed.emit();
}

void ProfessionChooser::_process(double delta) {
    if (!_pending) return;
    // Time adds up from the moment of sending, frame by frame. A confirmation that arrives after
    // the time-out no longer closes the window, since _check_completion() needs _pending.
    _pending_seconds += delta;
    if (_pending_seconds >= CONFIRM_TIMEOUT_SECONDS) _fail("PROFESSION_CHOICE_TIMEOUT");
}

void ProfessionChooser::_input(engine::InputEvent& event) {
    // The drag sees events here before the controls do, so it can follow the pointer beyond the
    // title bar.
    if (is_visible()) _drag.window_input(event);
}

void ProfessionChooser::_unhandled_input(engine::InputEvent& event) {
    // While pending the cancel action passes on to the other handlers.
    if (!is_visible_in_tree() || _pending || !engine::InputMap::get().event_is_action_pressed(event, "ui_cancel")) return;
    close();
    // Marked as handled so that the same key press does not also trigger another cancel handler,
    // such as one that opens a menu.
    event.set_handled();
}

}  // namespace game
