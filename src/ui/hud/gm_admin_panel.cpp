// The staff window's frame: its tree, opening and closing, the time tab, god mode, the tab
// changes and their list requests, the replies routed to the tabs, and language changes.

#include "src/ui/hud/gm_admin_panel.h"

#include <cmath>

#include "engine/core/CallQueue.h"
#include "engine/i18n/TextFormat.h"
#include "engine/render/Viewport.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpinBox.h"
#include "engine/ui/TabContainer.h"
#include "engine/core/Clock.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/world_clock.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/player_search_field.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/hud/gm_event_tab.h"
#include "src/ui/hud/gm_items_tab.h"
#include "src/ui/hud/gm_moderation_tab.h"
#include "src/ui/hud/gm_monsters_tab.h"
#include "src/ui/hud/gm_perf_tab.h"
#include "src/ui/hud/gm_watch_tab.h"
#include "src/systems/perf_recorder.h"
#include "src/ui/hud/gm_stats_tab.h"
#include "src/ui/hud/gm_teleport_tab.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// The index is the Tab value, and the length sets how many pages _build makes. The name itself is
// used just for a tab without a class of its own, which is the time tab. The other pages are built
// by their own constructors.
constexpr std::array<const char*, 9> PAGE_NODES = {"TimeSection",     "StatsSection",      "ItemsSection",
                                                   "TeleportSection", "ModerationSection", "PerfSection",
                                                   "MonstersSection", "WatchSection",      "EventSection"};

// The parent owns the new field, and the returned pointer is borrowed.
engine::SpinBox* spin(engine::Control& parent, const char* name, double lo, double hi, double step) {
    auto* field = parent.add_new<engine::SpinBox>(name);
    field->set_min(lo);
    field->set_max(hi);
    field->set_step(step);
    field->set_custom_minimum_size({64.0f, 0.0f});
    return field;
}

}  // namespace

// The tree is built here and not in _ready, so the member pointers are valid before the panel
// enters the scene. _self is a shared cell holding this panel's address, which deferred calls
// watch through a weak pointer.
GmAdminPanel::GmAdminPanel() : engine::PanelContainer(NODE_NAME), _self(std::make_shared<GmAdminPanel*>(this)) { _build(); }

// Empties the cell that the calls queued by _clamp_next_frame look at, so one that runs later does
// not touch a destroyed panel.
GmAdminPanel::~GmAdminPanel() { *_self = nullptr; }

engine::Control* GmAdminPanel::body() const { return _content; }

// Works at any time, even though the tabs are built already: they hold a function that goes
// through _send, which looks at _sender on each call.
void GmAdminPanel::set_sender(GmSend send) { _sender = std::move(send); }

// A sender that is set replaces the socket entirely, and its result is returned as it is. With
// neither a sender nor a socket the command is dropped and the answer is false.
bool GmAdminPanel::_send(const std::string& command, const Value& params) {
    if (_sender) return _sender(command, params);
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    return ws && ws->send_gm_command(command, params);
}

// Any index outside the pages gives null, -1 included.
engine::VBoxContainer* GmAdminPanel::tab_page(int tab) const {
    return tab >= 0 && tab < static_cast<int>(_pages.size()) ? _pages[static_cast<std::size_t>(tab)] : nullptr;
}

// The order matters: the recorder and the confirmation dialog are created before the loop because
// the performance and moderation tabs take their pointers, and _godmode before _build_time_tab,
// which connects it.
void GmAdminPanel::_build() {
    auto* column = add_new<engine::VBoxContainer>("Column");
    auto* title_group = column->add_new<engine::VBoxContainer>("TitleBarGroup");
    _title_bar = title_group->add_new<PanelTitleBar>("TitleBar");
    _content = column->add_new<engine::VBoxContainer>("ContentContainer");
    _content->set_v_size_flags(SIZE_EXPAND_FILL);
    _godmode = _content->add_new<engine::CheckBox>("GodModeCheck");
    _tabs = _content->add_new<engine::TabContainer>("Tabs");
    _tabs->set_v_size_flags(SIZE_EXPAND_FILL);
    _recorder = add_new<PerfRecorder>();
    const GmSend send = [this](const std::string& command, const Value& params) { return _send(command, params); };
    _confirm = add_new<engine::ConfirmationDialog>("ModerationConfirm");
    for (std::size_t i = 0; i < PAGE_NODES.size(); ++i) {
        std::unique_ptr<engine::VBoxContainer> page;
        switch (static_cast<Tab>(i)) {
            case TAB_STATS: page = std::make_unique<GmStatsTab>(send); break;
            case TAB_ITEMS: page = std::make_unique<GmItemsTab>(send); break;
            case TAB_TELEPORT: page = std::make_unique<GmTeleportTab>(send); break;
            case TAB_MODERATION: page = std::make_unique<GmModerationTab>(send, _confirm); break;
            case TAB_MONSTERS: page = std::make_unique<GmMonstersTab>(send); break;
            case TAB_EVENT: page = std::make_unique<GmEventTab>(send); break;
            case TAB_SPECTATE: page = std::make_unique<GmWatchTab>(send); break;
            // The parent is fetched through a function because this runs in the constructor, when
            // the panel has not been added to anything yet.
            case TAB_PERF:
                // The bar goes on the HUD layer, so it stays while the window is closed.
                page = std::make_unique<GmPerfTab>(_recorder, [this] { return get_parent(); });
                break;
            default: page = std::make_unique<engine::VBoxContainer>(PAGE_NODES[i]); break;
        }
        // The container takes ownership and _pages keeps a plain pointer. Pages are added in Tab
        // order, so the container's tab number, the Tab value and the index in _pages are the
        // same, which _on_tab_changed and the tab titles rely on.
        _pages[i] = static_cast<engine::VBoxContainer*>(_tabs->add_child(std::move(page)));
    }
    // These casts are not checked at run time. They hold because the switch above made exactly
    // these classes for these tabs, so a change of class there needs the same change here.
    _stats = static_cast<GmStatsTab*>(_pages[TAB_STATS]);
    _items = static_cast<GmItemsTab*>(_pages[TAB_ITEMS]);
    _teleport = static_cast<GmTeleportTab*>(_pages[TAB_TELEPORT]);
    _moderation = static_cast<GmModerationTab*>(_pages[TAB_MODERATION]);
    _monsters = static_cast<GmMonstersTab*>(_pages[TAB_MONSTERS]);
    _perf = static_cast<GmPerfTab*>(_pages[TAB_PERF]);
    _build_time_tab(*_pages[TAB_TIME]);
    // One player search per tab that acts on a player, each the window's own.
    for (PlayerSearchField*& search : _searches) search = add_new<PlayerSearchField>();
    // The four fixed indexes require _searches to hold at least four fields.
    _stats->attach_search(_searches[0]);
    _items->attach_search(_searches[1]);
    _teleport->attach_search(_searches[2]);
    _moderation->attach_search(_searches[3]);
}

void GmAdminPanel::_build_time_tab(engine::VBoxContainer& page) {
    _current_time = page.add_new<engine::Label>("CurrentTime");
    auto* hour_row = page.add_new<engine::HBoxContainer>("HourRow");
    _hour_label = hour_row->add_new<engine::Label>("HourLabel");
    _hour = spin(*hour_row, "HourSpin", 0.0, 23.0, 1.0);
    _minute = spin(*hour_row, "MinuteSpin", 0.0, 59.0, 1.0);
    _apply_hour = hour_row->add_new<engine::Button>("ApplyHour");
    _freeze = page.add_new<engine::CheckBox>("FreezeCheck");
    auto* day_row = page.add_new<engine::HBoxContainer>("DayLengthRow");
    _day_label = day_row->add_new<engine::Label>("DayLabel");
    // From one minute to seven days (604800 seconds), in steps of one minute.
    _day_length = spin(*day_row, "DayLengthSpin", 60.0, 7.0 * 86400.0, 60.0);
    _apply_day = day_row->add_new<engine::Button>("ApplyDayLength");
    _reset = page.add_new<engine::Button>("ResetButton");
    _apply_hour->pressed.connect(this, [this] { apply_hour(); });
    _apply_day->pressed.connect(this, [this] { apply_day_length(); });
    _reset->pressed.connect(this, [this] { _send("reset_time"); });
    // A toggle by hand sends a command. Code that copies the server's state into this box or the
    // god mode box therefore uses set_pressed_no_signal, or each update would be sent straight
    // back.
    _freeze->toggled.connect(this, [this](bool on) { _send("set_paused", {{"paused", on}}); });
    _godmode->toggled.connect(this, [this](bool on) { _send("set_godmode", {{"enabled", on}}); });
}

// Sends one fractional hour: 13 and 30 become 13.5. With the ranges of the two fields the largest
// value is 23 + 59/60, so it stays below 24.
void GmAdminPanel::apply_hour() {
    _send("set_time", {{"hour", std::round(_hour->get_value()) + std::round(_minute->get_value()) / 60.0}});
}

void GmAdminPanel::apply_day_length() { _send("set_day_duration", {{"day_duration_seconds", _day_length->get_value()}}); }

// Does what needs the scene or the global services: attaches the window contract, copies the
// current state and connects the signals. The tree itself comes from the constructor.
void GmAdminPanel::_ready() {
    set_custom_minimum_size(PANEL_SIZE);
    set_size(PANEL_SIZE);
    DockableWindowContract::Parts parts;
    parts.window = this;
    parts.content = _content;
    // The path must match the node names given in _build.
    parts.height_source = get_node_as<engine::Control>("Column/TitleBarGroup");
    parts.title_bar = _title_bar;
    parts.skin = DockableWindowContract::Skin::SOLID;
    _contract.attach(parts);  // conceals the content at once and hides the window
    // Ends the closing state that set_open starts for a close with a fade.
    _contract.closed.connect([this] { _closing = false; });
    WindowSkin::style_dialog(_confirm);
    // A change made before this panel connected would not be signalled again, so the present state
    // is read once here.
    if (const WebSocketServiceNew* ws = WebSocketServiceNew::get()) _godmode->set_pressed_no_signal(ws->gm_godmode_enabled);
    _connect_replies();
    // A sync refreshes just the freeze box. The hour, minute and day length fields keep what was
    // typed until the window is opened again.
    if (WorldClock* clock = WorldClock::get())
        clock->clock_synced.connect(this, [this] {
            if (const WorldClock* c = WorldClock::get()) _freeze->set_pressed_no_signal(c->is_paused());
        });
    if (Global* global = Global::get()) global->language_changed.connect(this, [this](const std::string&) { _on_language_changed(); });
    // A hidden window is left alone here, since set_open queues a clamp of its own.
    if (engine::Viewport* view = get_viewport())
        view->size_changed.connect(this, [this] {
            if (is_visible()) window_bounds::clamp_to_safe_area(this);
        });
    // The pages were added in the constructor, so adding them cannot trigger a list request
    // through this handler.
    _tabs->tab_changed.connect(this, [this](int tab) { _on_tab_changed(tab); });
    _apply_texts();
    set_process(true);
    _clamp_next_frame();
}

// Commands return no data themselves: their answers arrive as these signals, and each is passed to
// the tab that shows it. Without a socket service nothing is connected.
void GmAdminPanel::_connect_replies() {
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    if (!ws) return;
    ws->gm_godmode_changed.connect(this, [this](bool on) { _godmode->set_pressed_no_signal(on); });
    ws->gm_map_list.connect(this, [this](const Value& maps) { _teleport->set_maps(maps); });
    ws->gm_item_list_received.connect(this, [this](const Value& ids) { _items->set_catalogue(ids); });
    ws->gm_monster_list_received.connect(this, [this](const Value& ids) { _monsters->set_catalogue(ids); });
    ws->gm_player_stats.connect(this, [this](const Value& stats, double speed, bool online) { _stats->load(stats, speed, online); });
    ws->gm_give_item_result.connect(this, [this](const Value& r) { _items->show_reply(r); });
    ws->gm_summon_result.connect(this, [this](const Value& r) { _monsters->show_reply(r); });
    ws->gm_teleport_result.connect(this, [this](const Value& r) { _teleport->show_teleport_reply(r); });
    ws->gm_summon_player_result.connect(this, [this](const Value& r) { _teleport->show_summon_reply(r); });
    ws->gm_moderation_result.connect(this, [this](const Value& r) { _moderation->show_result(r); });
    ws->gm_moderation_status.connect(this, [this](const Value& s) { _moderation->show_status(s); });
    ws->gm_moderation_list.connect(this, [this](const Value& p) { _moderation->show_list(p); });
    // A spawn without the right closes the window (the HUD hides its button).
    ws->player_spawned.connect(this, [this](const Value& spawn) {
        // Visibility is tested as well as the open state, so a window that is still fading out is
        // also removed at once.
        if (!val::get_bool(spawn, "is_gm") && (is_open().value_or(false) || is_visible())) set_open(false, true);
        // A recording can run while the window is closed, so it is stopped separately from the
        // window.
        if (!val::get_bool(spawn, "is_gm") && _recorder->recording()) _perf->stop();
    });
}

void GmAdminPanel::_apply_texts() {
    _title_bar->set_title(engine::tr("PANEL_GM_TITLE"));
    _godmode->set_text(engine::tr("GM_GODMODE"));
    // TAB_TITLE_KEYS has to follow the Tab order, like PAGE_NODES.
    for (std::size_t i = 0; i < TAB_TITLE_KEYS.size(); ++i) _tabs->set_tab_title(static_cast<int>(i), engine::tr(TAB_TITLE_KEYS[i]));
    _hour_label->set_text(engine::tr("GM_SET_HOUR"));
    _apply_hour->set_text(engine::tr("GM_APPLY"));
    _freeze->set_text(engine::tr("GM_FREEZE"));
    _day_label->set_text(engine::tr("GM_DAY_LENGTH"));
    _apply_day->set_text(engine::tr("GM_APPLY"));
    _reset->set_text(engine::tr("GM_RESET_TIME"));
    _stats->apply_texts();
    _items->apply_texts();
    _teleport->apply_texts();
    _moderation->apply_texts();
    _monsters->apply_texts();
}

// The teleport and monsters tabs have a further step of their own, run after their fixed texts are
// renewed.
void GmAdminPanel::_on_language_changed() {
    _apply_texts();
    _teleport->on_language_changed();
    _monsters->on_language_changed();
}

// Asks for the list when its tab comes to the front. Reopening the window on the same tab is no
// tab change, so set_open repeats the request for that case.
void GmAdminPanel::_on_tab_changed(int tab) {
    switch (tab) {
        case TAB_ITEMS: _send("list_items"); break;
        case TAB_TELEPORT: _send("list_maps"); break;
        case TAB_MONSTERS: _send("list_monsters"); break;
        default: break;  // the other tabs ask for their data themselves
    }
}

// An open state without a value counts as closed, so the toggle then opens the window.
bool GmAdminPanel::toggle_open() { return set_open(!is_open().value_or(false)); }

// Both directions return true, also when there was nothing to close. Opening refills the time
// fields from the clock and asks again for the lists, so values typed there earlier are replaced.
bool GmAdminPanel::set_open(bool open, bool instant) {
    if (!open) {
        // Returning early keeps the remembered position. A window in its fade is still visible and
        // passes this test, so an instant close can cut the fade short.
        if (!is_open().value_or(false) && !is_visible()) return true;
        _last_panel_pos = get_position();
        // Set before the contract is called, so that its closed signal, which clears the flag,
        // cannot come first. An instant close clears the flag directly and does not depend on the
        // signal.
        _closing = !instant;
        _contract.set_open(false, instant);
        if (instant) _closing = false;
        return true;
    }
    _closing = false;
    // Expanded first, so that the full panel size is applied to an expanded window.
    if (is_collapsed()) set_collapsed(false);
    set_custom_minimum_size(PANEL_SIZE);
    set_size(PANEL_SIZE);
    // Until the window has been closed once there is no remembered position, and it stays where it
    // was placed.
    if (_last_panel_pos) set_position(*_last_panel_pos);
    _contract.set_open(true, instant);
    if (const WorldClock* clock = WorldClock::get()) {
        // The fractional hour is split for the two fields: 13.75 gives 13 and 45. Rounding down
        // keeps the minutes at 59 or less, where 13.995 would otherwise round to 60.
        const double hour = clock->get_game_hour();
        // Nothing listens to these fields' changes: set_value also redraws their texts.
        _hour->set_value(std::floor(hour));
        _minute->set_value(std::floor((hour - std::floor(hour)) * 60.0));
        _day_length->set_value(static_cast<double>(clock->real_day_duration_seconds()));
        _freeze->set_pressed_no_signal(clock->is_paused());
    }
    _teleport->fill_from_own_character();
    // The maps are requested at each opening whatever tab is in front, the item and monster lists
    // just when their own tab is.
    _send("list_maps");
    if (_tabs->get_current_tab() == TAB_ITEMS) _send("list_items");
    else if (_tabs->get_current_tab() == TAB_MONSTERS) _send("list_monsters");
    _clamp_next_frame();
    return true;
}

// The clamp is queued instead of done at once, and the panel may be destroyed before the queue
// runs. The call therefore holds a weak pointer to _self and does nothing if the cell is gone or
// empty.
void GmAdminPanel::_clamp_next_frame() {
    std::weak_ptr<GmAdminPanel*> self = _self;
    engine::CallQueue::main().push([self] {
        if (auto locked = self.lock(); locked && *locked) window_bounds::clamp_to_safe_area(*locked);
    });
}

// Splits the hour as set_open does, so 7.5 is shown as 07:30. Without a clock the label keeps its
// last text.
void GmAdminPanel::_refresh_current_time() {
    const WorldClock* clock = WorldClock::get();
    if (!clock) return;
    const double hour = clock->get_game_hour();
    const auto hours = static_cast<std::int64_t>(std::floor(hour));
    const auto minutes = static_cast<std::int64_t>(std::floor((hour - std::floor(hour)) * 60.0));
    _current_time->set_text(
        engine::TextFormat::format("%s %02d:%02d", Value::array({engine::tr("GM_CURRENT_TIME"), hours, minutes})));
}

// The clock text is renewed just while it can be seen, not when the window is hidden or its
// content concealed. The recorder's tick does not depend on visibility, so a recording goes on
// behind a closed window.
void GmAdminPanel::_process(double /*delta*/) {
    if (is_visible() && _content->is_visible()) _refresh_current_time();
    if (_recorder->recording()) _perf->tick(engine::Clock::ticks_msec());
}

void GmAdminPanel::_gui_input(engine::InputEvent& event) { _contract.handle_body_input(&event); }

}  // namespace game
