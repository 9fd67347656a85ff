// The character window's shell: building, tabs, opening and closing, the quest events
// of its pages, and the attribute page driven by the allocation state.

#include "src/ui/hud/library_panel.h"
#include "src/ui/hud/quest_log_tab.h"

#include <algorithm>

#include "engine/core/CallQueue.h"
#include "engine/core/Timer.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/TabContainer.h"
#include "src/core/global.h"
#include "src/services/game_session_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/equipment_manager.h"
#include "src/stores/profession_catalog.h"
#include "src/stores/skill_catalog.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/vertical_resize_handle.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/hud/character_stats_view.h"
#include "src/ui/hud/derived_stats.h"

namespace game {

namespace val = engine::val;

namespace {

// With no session this returns a static empty object, so callers read fields by key and get their
// defaults without a check of their own. The object is static because the result is a reference
// that must outlive the call.
const engine::Value& player_data() {
    static const engine::Value empty = engine::Value::object();
    GameSessionServiceNew* session = GameSessionServiceNew::get();
    return session ? session->get_player_data() : empty;
}

// Walks the subtree depth first and sets the text of labels and buttons from the key kept in their
// meta. The key stays in the meta after the text is set, so the walk can be repeated for each new
// language.
void translate_marked(engine::Node* node) {
    if (!node) return;
    if (node->has_meta(LibraryPanel::I18N_META)) {
        const engine::Value& meta = node->get_meta(LibraryPanel::I18N_META);
        const std::string key = meta.is_string() ? meta.get<std::string>() : "";
        if (auto* label = dynamic_cast<engine::Label*>(node)) label->set_text(engine::tr(key));
        else if (auto* button = dynamic_cast<engine::Button*>(node)) button->set_text(engine::tr(key));
    }
    for (int i = 0; i < node->get_child_count(); ++i) translate_marked(node->get_child(i));
}

}  // namespace

// _self is a shared cell holding this pointer. Deferred calls keep a weak reference to it and so
// can tell whether the window still exists when the queue runs them.
LibraryPanel::LibraryPanel() : engine::PanelContainer(NODE_NAME), _self(std::make_shared<LibraryPanel*>(this)) {
    _build_scene();
}

// Clearing the cell covers a callback that has already locked it. One that runs later fails to
// lock, since the cell goes with the window.
LibraryPanel::~LibraryPanel() { *_self = nullptr; }

void LibraryPanel::_ready() {
    // 1-3: docking, the central skin (before any control of the window's own), the collapse.
    DockableWindowContract::Parts parts;
    parts.window = this;
    parts.content = _content;
    parts.auxiliaries.push_back(_grip);
    parts.height_source = _title_bar;
    parts.grip = _grip;
    parts.skin = DockableWindowContract::Skin::CENTRAL;
    parts.starts_closed = false;  // concealed below, once the page is built
    _contract.attach(parts);
    if (_tabs) _tabs->tab_changed.connect(this, [this](int tab) { _on_tab_changed(tab); });
    if (_title_bar) {
        _title_bar->close_requested.connect(this, [this] { _on_close_pressed_by_bar(); });
        _title_bar->drag_input.connect(this, [this](engine::InputEvent* event) {
            _contract.collapse().handle_title_bar_input(event);
        });
    }
    // 4: the Character page, the save timer, the connection and session signals.
    if (engine::Control* page = _tabs ? _tabs->get_node_as<engine::Control>("Character") : nullptr) {
        // The view is found a parent by the node name given in _build_scene; renaming that page
        // would leave _character_view null, and _refresh_stats would then return at once.
        _character_view = page->add_new<CharacterStatsView>();
        _character_view->set_v_size_flags(SIZE_EXPAND_FILL);
        _character_view->allocation_changed.connect(this, [this](const std::string& stat, int delta) {
            _on_view_allocation(stat, delta);
        });
        _character_view->save_requested.connect(this, [this] { _on_view_save(); });
        _character_view->cancel_requested.connect(this, [this] { _on_view_cancel(); });
        _character_view->discard_requested.connect(this, [this] { _on_view_discard(); });
    }
    _stat_save_timer = add_new<engine::Timer>("StatSaveTimer");
    // One shot, because each start covers a single stat request. _continue_save starts it again
    // for the next one.
    _stat_save_timer->set_one_shot(true);
    _stat_save_timer->set_wait_time(STAT_SAVE_TIMEOUT_SECONDS);
    _stat_save_timer->timeout.connect(this, [this] {
        _stat_allocation.timeout();
        _refresh_stats();
    });
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get())
        ws->connection_lost.connect(this, [this] {
            // The timer stops first, so that a timeout cannot follow and be applied on top of the
            // disconnected state.
            _stat_save_timer->stop();
            _stat_allocation.disconnected();
            _refresh_stats();
        });
    GameSessionServiceNew* session = GameSessionServiceNew::get();
    if (session)
        session->session_ready.connect(this, [this] {
            // The allocation state takes the new session's record before the page is redrawn, and
            // the deadline of a request from before is dropped.
            _stat_allocation.sync(player_data(), true);
            _stat_save_timer->stop();
            _refresh_stats();
        });
    // 5: starts hidden and closed, with no quest event.
    _contract.set_open(false, true);
    _library_panel_open = false;
    // 6: the safe area (the viewport and "ui_scale" are watched by the contract).
    _clamp_at_end_of_frame();
    // 7: the static texts.
    _apply_static_texts();
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) { _on_language_changed(); });
    // 8: the Skills and Jobs pages.
    _prepare_skill_cards();
    if (SkillCatalog* skills = SkillCatalog::get()) skills->catalog_updated.connect(this, [this] { _refresh_skill_points(); });
    if (ProfessionCatalog* professions = ProfessionCatalog::get())
        professions->catalog_updated.connect(this, [this] { _refresh_skill_points(); });
    // 9: equipment and statistics.
    if (EquipmentManager* equipment = EquipmentManager::get())
        equipment->equipment_changed.connect(this, [this](int, const Value&) { _refresh_stats(); });
    if (session) session->player_stats_changed.connect(this, [this](const Value& stats) { _on_stats_changed(stats); });
    // The signals connected above report later changes only, so what is already known is drawn
    // once here.
    _refresh_stats();
    _refresh_skill_points();
    // 10: the job categories, "Trading" first.
    _prepare_job_sidebar();
}

void LibraryPanel::_gui_input(engine::InputEvent& event) { _contract.handle_body_input(&event); }

// The title and the tabs have setters of their own; the rest is found by its meta. The loop stops
// at the shorter of the tab count and the key list, so an extra tab keeps its title instead of
// reading past the array.
void LibraryPanel::_apply_static_texts() {
    if (_title_bar) _title_bar->set_title(engine::tr("LIBRARY_TITLE"));
    if (_tabs)
        for (int i = 0; i < _tabs->get_tab_count() && i < static_cast<int>(LIBRARY_TAB_KEYS.size()); ++i)
            _tabs->set_tab_title(i, engine::tr(LIBRARY_TAB_KEYS[static_cast<std::size_t>(i)]));
    translate_marked(this);
}

// The two refreshes are needed because those pages compose their texts while drawing, for example
// the status line with its numbers, and hold no key that the walk could translate.
void LibraryPanel::_on_language_changed() {
    _apply_static_texts();
    _refresh_stats();
    _refresh_skill_points();
}

// Deferred to the main call queue, so the clamp sees the window as it stands when the queue runs
// and not in the middle of the caller's changes. The weak reference makes it a no-op if the window
// is gone by then.
void LibraryPanel::_clamp_at_end_of_frame() {
    std::weak_ptr<LibraryPanel*> self = _self;
    engine::CallQueue::main().push([self] {
        if (auto locked = self.lock(); locked && *locked) window_bounds::clamp_to_safe_area(*locked);
    });
}

// --- opening and closing ---

int LibraryPanel::current_tab() const { return _tabs ? _tabs->get_current_tab() : -1; }

// The tab index picks the target name, so LIBRARY_TAB_TARGETS must keep the order of the pages:
// index 4 sends "quest_log". Without tabs the index is -1 and nothing is sent.
void LibraryPanel::_send_panel_event(const std::string& event) const {
    const int tab = current_tab();
    if (tab < 0 || tab >= static_cast<int>(LIBRARY_TAB_TARGETS.size())) return;
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get())
        (void)ws->send_quest_event(event, std::string(LIBRARY_TAB_TARGETS[static_cast<std::size_t>(tab)]));
}

// The event goes out only when the flag flips; opening an open window still reaches the contract,
// which may have to expand it. Opening and closing within one frame queues both events, in that
// order.
bool LibraryPanel::set_open(bool open, bool instant) {
    const bool changed = open != _library_panel_open;
    _library_panel_open = open;
    _contract.set_open(open, instant);  // opening expands; closing ends a gesture
    if (changed) {
        // Sent at the end of the frame, for the page current then.
        std::weak_ptr<LibraryPanel*> self = _self;
        // The name is fixed now and captured by value, since the flag may have changed again by
        // the time the queue runs.
        const std::string event = open ? "ui.panel_opened" : "ui.panel_closed";
        engine::CallQueue::main().push([self, event] {
            if (auto locked = self.lock(); locked && *locked) (*locked)->_send_panel_event(event);
        });
    }
    return true;
}

// Page changes in a closed window are not reported; set_open reports the page once the window
// opens.
void LibraryPanel::_on_tab_changed(int) {
    if (_library_panel_open) _send_panel_event("ui.panel_opened");
}

// The tab is set before the window opens. On a closed window, a tab_changed raised by that finds
// the flag still false and sends nothing, so open_to_tab(4) yields one "ui.panel_opened" for
// "quest_log", the one queued by set_open. An index out of range, such as the -1 of a missing tab
// container, keeps the current page.
bool LibraryPanel::open_to_tab(int tab_index) {
    if (_tabs && tab_index >= 0 && tab_index < _tabs->get_tab_count()) _tabs->set_current_tab(tab_index);
    set_open(true);
    _clamp_at_end_of_frame();
    // Each opening through here starts without a skill draft. The attribute draft is left to the
    // allocation state and its sync.
    _clear_skill_draft();
    _refresh_stats();
    _refresh_skill_points();
    return true;
}

// Goes by real visibility, not by _library_panel_open, and opens through open_to_tab so that the
// page is refreshed as well.
bool LibraryPanel::toggle_visibility() {
    if (!is_visible()) return open_to_tab(current_tab());
    return set_open(false);
}

// Nothing is redrawn after the draft is dropped, as open_to_tab refreshes the pages on the next
// opening.
void LibraryPanel::_on_close_pressed_by_bar() {
    _clear_skill_draft();
    set_open(false);
}

// Checks only that the journal node exists. Whether a given quest can be shown is known only once
// open_to_quest tries to select it.
bool LibraryPanel::offers_open_to_quest() const {
    engine::Control* page = _tabs ? _tabs->get_node_as<engine::Control>("Quests") : nullptr;
    return page && page->get_node("QuestLogTab");
}

bool LibraryPanel::open_to_quest(const std::string& quest_id) {
    engine::Control* page = _tabs ? _tabs->get_node_as<engine::Control>("Quests") : nullptr;
    auto* journal = page ? dynamic_cast<QuestLogTab*>(page->get_node("QuestLogTab")) : nullptr;
    // The page is shown only for a quest the journal could select.
    if (!journal || !journal->select_quest(quest_id)) return false;
    // Selecting comes before opening, so a refused quest leaves the window and its current page as
    // they were.
    return open_to_tab(QUESTS_TAB);
}

// --- the Character page ---

std::string LibraryPanel::_status_line() const {
    // The result code decides first: "saving" carries progress numbers, the codes in the table
    // have a fixed text, and any other code falls through to the size of the draft.
    const std::string& code = _stat_allocation.result_code;
    // With 2 of 5 points confirmed, the values 2 and 5 fill the text in that order.
    if (code == "saving")
        return engine::TextFormat::format(engine::tr("LIBRARY_CHARACTER_SAVING"),
                                          Value::array({_stat_allocation.saved_points, _stat_allocation.save_total}));
    static constexpr std::pair<std::string_view, std::string_view> FIXED[] = {
        {"saved", "LIBRARY_CHARACTER_SAVED"},           {"send_failed", "LIBRARY_CHARACTER_SEND_FAILED"},
        {"uncertain", "LIBRARY_CHARACTER_WAITING"},     {"disconnected", "LIBRARY_CHARACTER_DISCONNECTED"},
        {"budget_changed", "LIBRARY_CHARACTER_BUDGET_CHANGED"}, {"interrupted", "LIBRARY_CHARACTER_INTERRUPTED"},
    };
    for (const auto& [which, key] : FIXED)
        if (code == which) return engine::tr(key);
    // A draft of 3 points gives the unsaved text with 3; an empty draft gives the ready text.
    const std::int64_t total = _stat_allocation.total_allocated();
    return total > 0 ? engine::TextFormat::format(engine::tr("LIBRARY_CHARACTER_UNSAVED"), Value::array({total}))
                     : engine::tr("LIBRARY_CHARACTER_READY");
}

// Syncs the allocation state with the player record first, because the remaining points, the
// draft, the lock and the status line below are all read from it. Then it computes the derived
// statistics twice and hands both to the view.
void LibraryPanel::_refresh_stats() {
    if (!_character_view) return;
    const Value& player = player_data();
    _stat_allocation.sync(player);
    base_stats = Value::object();
    base_stats["level"] = val::get_int(player, "level", 1);
    // An attribute missing from the record counts as 1, as does a missing level.
    for (std::string_view key : CharacterAllocationState::ATTRIBUTE_KEYS) base_stats[std::string(key)] = val::get_int(player, key, 1);
    preview_available_points = _stat_allocation.remaining_points();
    // A copy, so that base_stats keeps the saved values while the draft is added on top.
    Value drafted = base_stats;
    Value draft = Value::object();
    // allocated_points is a reference to the allocation state's own map, so it is current after
    // the sync. With a saved value of 5 and 3 drafted points, base_stats keeps 5 and drafted gets
    // 8.
    for (const auto& [key, points] : allocated_points) {
        draft[key] = points;
        // A key that is not among the base attributes still goes into the draft given to the view,
        // but adds nothing to the preview.
        if (drafted.contains(key)) drafted[key] = drafted[key].get<std::int64_t>() + points;
    }
    // Both calls get the same player record, so the drafted points alone make the difference
    // between the two results.
    _preview_current = DerivedStats::calculate(base_stats, player);
    _preview_pending = DerivedStats::calculate(drafted, player);
    _character_view->render(player, base_stats, draft, _preview_current, _preview_pending, preview_available_points,
                            _stat_allocation.is_locked(), _status_line(),
                            _stat_allocation.result_code == "uncertain" && _stat_allocation.is_uncertain());
}

void LibraryPanel::_on_allocate_point(const std::string& stat_key) { _on_view_allocation(stat_key, 1); }

// The sync comes first so that the point is checked against the current budget. A refused change
// leaves the page as it is.
void LibraryPanel::_on_view_allocation(const std::string& stat, int delta) {
    _stat_allocation.sync(player_data());
    if (_stat_allocation.allocate(stat, delta)) _refresh_stats();
}

// Sends only the first request; the following ones leave from _on_stats_changed. The refresh runs
// even if the save did not begin, so the status line shows the outcome either way.
void LibraryPanel::_on_view_save() {
    _stat_allocation.sync(player_data());
    if (_stat_allocation.begin_save()) _continue_save();
    _refresh_stats();
}

void LibraryPanel::_on_view_cancel() {
    _stat_allocation.clear_draft();
    _refresh_stats();
}

// The timer is stopped only when something pending was really discarded; otherwise a running
// deadline goes on.
void LibraryPanel::_on_view_discard() {
    if (_stat_allocation.discard_pending()) _stat_save_timer->stop();
    _refresh_stats();
}

// One step of the save, run from the Save button and again on each statistics update. Saving three
// points therefore takes three passes, each sending one stat.
void LibraryPanel::_continue_save() {
    const std::string stat = _stat_allocation.next_request();
    if (stat.empty()) {
        // An empty name while a save is still going means there is nothing to send yet, so the
        // timer must keep running for the open request. It stops once the save is over.
        if (!_stat_allocation.is_saving()) _stat_save_timer->stop();
        return;
    }
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    if (ws && ws->send_upgrade_stat(stat)) {
        // Each request gets its own full 10 seconds, not a share of one limit for the whole save.
        _stat_save_timer->start(STAT_SAVE_TIMEOUT_SECONDS);
    } else {
        // A missing connection and a refused send end the same way, and no deadline is left
        // running for a request that did not go out.
        _stat_allocation.request_failed();
        _stat_save_timer->stop();
    }
}

// The order matters: the sync lets the allocation state take in the new statistics before
// _continue_save asks it for the next request, and the refresh comes after both so that it shows
// the result.
void LibraryPanel::_on_stats_changed(const Value& stats) {
    _stat_allocation.sync(stats);
    // Only a change of what the skill draft spends on discards it: a health tick keeps it.
    static constexpr std::string_view SKILL_KEYS[] = {"skills", "skill_points", "job_points", "profession"};
    bool skills_changed = false;
    for (std::string_view key : SKILL_KEYS) {
        const Value& now = val::get(stats, key);
        const std::string k(key);
        // On the first update nothing is stored yet, so the old value is null and any field with a
        // value counts as a change.
        const Value before = _last_skill_fields.contains(k) ? _last_skill_fields[k] : Value();
        if (now != before) skills_changed = true;
        // The loop has no early exit, so all four fields are recorded. Stopping at the first
        // change would leave the others stale, and a later tick would then drop a draft for no
        // reason.
        _last_skill_fields[k] = now;
    }
    if (skills_changed) _clear_skill_draft();
    _continue_save();
    _refresh_stats();
    // The server's statistics free a pending profession upgrade, open or not.
    _skill_tree_authoritative = true;
    if (_library_panel_open) {
        _refresh_skill_points();
    } else {
        // While the window is closed only the board is brought up to date. The points left are the
        // clamped total less the drafted ones: 5 points with 2 drafted give 3.
        const auto [novice, jobs] = _drafted_by_pool();
        _sync_skill_tree(std::clamp<std::int64_t>(val::get_int(stats, "skill_points"), 0, MAX_POINTS) - novice, true);
    }
}

}  // namespace game
