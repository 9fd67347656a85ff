// The HUD's node tree, its start-up, the frame step, the latency display, the
// refresh on a language change and leaving the scene.

#include "src/ui/hud/hud.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <tuple>

#include "engine/core/Clock.h"
#include "engine/core/InputEvent.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Timer.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/ProjectSettings.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/FlowContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/HFlowContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/map/game_map.h"
#include "src/services/game_session_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/global.h"
#include "src/ui/notice_fonts.h"
#include "src/ui/hud/minimap_window.h"
#include "src/ui/hud/portrait_layout.h"
#include "src/ui/system_notice.h"
#include "src/ui/components/compact_density.h"
#include "src/ui/components/docking_grid_overlay.h"
#include "src/ui/components/retro_game_theme.h"
#include "src/ui/components/window_docking.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/hud/hud_chat.h"
#include "src/ui/hud/hud_chat_input.h"
#include "src/ui/hud/hud_chat_tabs.h"
#include "src/ui/hud/hud_game_log.h"
#include "src/ui/hud/equipment_panel.h"
#include "src/ui/hud/hud_drop_zone.h"
#include "src/ui/hud/split_stack_dialog.h"
#include "src/ui/hud/hud_hotbar.h"
#include "src/ui/overlays/profession_chooser.h"
#include "src/ui/overlays/combine_items_window.h"
#include "src/ui/overlays/crafting_window.h"
#include "src/ui/overlays/depot_panel.h"
#include "src/ui/overlays/dungeon_ready_check.h"
#include "src/ui/overlays/notice_board_window.h"
#include "src/ui/overlays/dungeon_summary.h"
#include "src/ui/overlays/global_controls.h"
#include "src/ui/overlays/shop_name_dialog.h"
#include "src/ui/overlays/trade_invite_dialog.h"
#include "src/ui/overlays/trade_window.h"
#include "src/ui/overlays/shop_window.h"
#include "src/ui/overlays/timing_minigame.h"
#include "src/ui/hud/hud_hotkeys.h"
#include "src/ui/hud/hud_menu_bar.h"
#include "src/ui/hud/hud_party.h"
#include "src/ui/hud/community_panel.h"
#include "src/ui/hud/library_panel.h"
#include "src/ui/hud/quest_tracker.h"
#include "src/ui/hud/dungeon_tracker.h"
#include "src/ui/hud/party_panel.h"
#include "src/ui/hud/battle_list_panel.h"
#include "src/ui/hud/boss_health_bar.h"
#include "src/ui/hud/location_banner.h"
#include "src/ui/hud/player_status_panel.h"
#include "src/ui/hud/premium_panel.h"
#include "src/ui/hud/gm_admin_panel.h"
#include "src/ui/hud/gm_console.h"

namespace game {

using engine::Control;
using engine::Label;

namespace {

// The overlay windows the HUD makes at start, in this order. A window not built yet has no
// row; each window's own change adds its row here.
struct OverlayRow {
    std::unique_ptr<Control> (*make)();
    bool under_control;
    bool themed;
};
constexpr std::array<OverlayRow, 12> OVERLAYS{{
    {[]() -> std::unique_ptr<Control> { return std::make_unique<TimingMinigame>(); }, false, true},
    {[]() -> std::unique_ptr<Control> { return std::make_unique<ShopNameDialog>(); }, false, true},
    {[]() -> std::unique_ptr<Control> { return std::make_unique<ShopWindow>(); }, false, true},
    {[]() -> std::unique_ptr<Control> { return std::make_unique<TradeWindow>(); }, false, true},
    {[]() -> std::unique_ptr<Control> { return std::make_unique<TradeInviteDialog>(); }, false, true},
    {[]() -> std::unique_ptr<Control> { return std::make_unique<CombineItemsWindow>(); }, false, true},
    {[]() -> std::unique_ptr<Control> { return std::make_unique<DepotPanel>(); }, false, true},
    {[]() -> std::unique_ptr<Control> { return std::make_unique<CraftingWindow>(); }, false, true},
    {[]() -> std::unique_ptr<Control> { return std::make_unique<NoticeBoardWindow>(); }, false, true},
    // The ready check after the summary: of the two, the one shown last lies on top.
    {[]() -> std::unique_ptr<Control> { return std::make_unique<DungeonCompleteWindow>(); }, false, true},
    {[]() -> std::unique_ptr<Control> { return std::make_unique<DungeonReadyWindow>(); }, false, true},
    // The profession chooser of a quest's choice stage, which the tracker opens.
    {[]() -> std::unique_ptr<Control> { return std::make_unique<ProfessionChooser>(); }, true, true},
}};

// The windows that take the compact density once they are in the tree.
constexpr std::array<const char*, 9> COMPACT_WINDOWS = {"PlayerStatusPanel", "PartyPanel",    "QuestTracker",
                                                        "LibraryPanel",      "CommunityPanel", "GMAdminPanel",
                                                        "Minimap",           "EquipmentPanel", "BattleListPanel"};
// The windows dearest to enter the tree: under a cover they enter after the HUD, a few a frame.
constexpr std::array<const char*, 6> LATE_PANELS = {"LibraryPanel", "CommunityPanel", "PremiumPanel",
                                                    "GMAdminPanel", "GMConsole",      "EquipmentPanel"};

void apply_compact_density(engine::Node* window) {
    if (std::find_if(COMPACT_WINDOWS.begin(), COMPACT_WINDOWS.end(), [window](const char* name) {
            return window->get_name() == name;
        }) != COMPACT_WINDOWS.end())
        compact_density::apply(window);
}

Control* host(Control* parent, const char* name) {
    auto* node = parent->add_new<Control>(name);
    node->set_mouse_filter(Control::MouseFilter::IGNORE);
    return node;
}

// Anchored to the bottom of the screen, `top` and `bottom` above it.
void bottom_band(Control* control, float top, float bottom) {
    control->set_anchor(engine::SIDE_TOP, 1.0f, true);
    control->set_anchor(engine::SIDE_BOTTOM, 1.0f, true);
    control->set_offset(engine::SIDE_TOP, top);
    control->set_offset(engine::SIDE_BOTTOM, bottom);
}

}  // namespace

HUD::HUD() : Control("HUD") {
    set_anchors_preset(LayoutPreset::FULL_RECT, true);
    // The HUD covers the world only where its windows are: elsewhere the world takes the pointer.
    set_mouse_filter(MouseFilter::IGNORE);
    set_process(true);
    set_process_input(true);
    set_process_unhandled_input(true);
    _build_tree();
}

HUD::~HUD() = default;

void HUD::_build_tree() {
    auto* root = add_new<Control>("Control");
    root->set_anchors_preset(LayoutPreset::FULL_RECT, true);
    root->set_mouse_filter(MouseFilter::IGNORE);
    root->set_theme(RetroGameTheme::get());

    // The chat panel and its floating lines; then the hosts the hotbar and the menu bar fill in.
    _hotbar = std::make_unique<HudHotbar>(*this);
    root->add_new<HudDropZone>(*_hotbar);  // first: behind every window
    _chat = std::make_unique<HudChat>(*this);
    Control* backdrop = host(root, "SkillBarBackdrop");
    bottom_band(backdrop, SKILL_BAR_TOP, SKILL_BAR_BOTTOM);
    auto* skill_bar = root->add_new<engine::HBoxContainer>("SkillBar");
    skill_bar->set_mouse_filter(MouseFilter::IGNORE);
    skill_bar->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    bottom_band(skill_bar, SKILL_BAR_TOP, SKILL_BAR_BOTTOM);
    _hotbar->build();
    // The menu bar with the global controls, top right.
    _menu = std::make_unique<HudMenuBar>(*this);
    _menu->build();

    _build_bars();

    // The own status card; the HUD fills its row of status icons.
    auto* status = root->add_new<PlayerStatusPanel>();
    status->outfit_requested.connect(this, [this] { outfit_requested.emit(); });

    // The minimap window, open at start at the top right.
    root->add_new<MinimapWindow>();

    root->add_new<PartyPanel>();
    _party = std::make_unique<HudParty>(*this);
    _hotkeys = std::make_unique<HudHotkeys>(*this, *_menu, *_chat, *_hotbar);

    // The top overlays and the battle list, beside the utility buttons they stack under.
    root->add_new<LocationBanner>();
    root->add_new<BossHealthBar>();
    root->add_new<BattleListPanel>();
    root->add_new<EquipmentPanel>();
    root->add_new<LibraryPanel>();
    auto* community = root->add_new<CommunityPanel>();
    community->open_private_chat_requested.connect(this, [this](const std::string& name) { open_private_chat_tab(name); });
    root->add_new<PremiumPanel>();
    root->add_new<GmAdminPanel>();
    root->add_new<GmConsole>();
    root->add_new<QuestTracker>();
    root->add_new<DungeonTracker>();
    add_new<SplitStackDialog>();
}

void HUD::_input(engine::InputEvent& event) { _hotkeys->handle_input(event); }

// Below the interface (a pop-up closes on Escape first) and above the game root, whose
// pause menu only opens on an Escape the chain left alone.
void HUD::_unhandled_input(engine::InputEvent& event) { _hotkeys->handle_cancel(event); }

void HUD::open_private_chat_tab(const std::string& target_name) { _chat->tabs().open_private_chat_tab(target_name); }

void HUD::_enter_tree() {
    Control::_enter_tree();
    add_to_group(GROUP);
}

void HUD::_ready() {
    if (_started) return;
    _started = true;
    // 2-4: the docking grid, the compact density of the windows the scene holds, their docking.
    add_new<DockingGridOverlay>();
    if (engine::Node* control = get_node("Control"))
        for (const char* name : COMPACT_WINDOWS)
            if (engine::Node* window = control->get_node(name)) compact_density::apply(window);
    for (const char* path : {"Control/PlayerStatusPanel", "Control/Minimap"}) {
        auto* window = get_node_as<Control>(path);
        if (window && window->is_visible() && window_docking::dockable_owner(window)) window_docking::schedule_opened(window);
    }
    // 5-7, 11: the services; the chat's tabs, channels and incoming lines.
    _connect_services();
    _chat->start();
    _hotbar->start();
    _menu->start();
    _party->start();
    _build_touch_layer();
    // 9: the layout follows the viewport.
    if (engine::Viewport* view = get_viewport()) view->size_changed.connect(this, [this] { _apply_responsive_layout(); });
    if (engine::SceneTree* tree = get_tree()) {
        const engine::ObjectRef<HUD> self(this);
        tree->call_deferred([self] {
            if (self) self->_apply_responsive_layout();
        });
    }
    // 12: the overlay windows, all now or a few a frame from here on (build_windows_over_frames).
    _window_slot[0] = get_child_count();
    _window_slot[1] = get_node("Control")->get_child_count() + static_cast<int>(_late_panels.size());
    if (_windows_per_frame == 0) _make_windows(OVERLAYS.size());
    _wire_client_update();
    // 13: the interface root lets the pointer through to the world.
    get_node_as<Control>("Control")->set_mouse_filter(MouseFilter::IGNORE);
    // 15: the status icons.
    _build_status_indicators();
    // 17: the bars, the action points and the level-up buttons.
    auto* timer = add_new<engine::Timer>("ActionPointTimer");
    timer->set_wait_time(ACTION_POINT_INTERVAL_S);
    timer->timeout.connect(this, &HUD::_on_action_point_tick);
    timer->start();
    _ap_timer = timer;
    _style_bars();
    _build_level_up_buttons();
    // The own character is made after the interface: its bars are read once it exists.
    if (engine::SceneTree* tree = get_tree()) {
        const engine::ObjectRef<HUD> self(this);
        tree->call_deferred([self] {
            if (!self) return;
            self->_update_player_stats();
            self->_show_session_record();
        });
    }
}

void HUD::_connect_services() {
    if (GameSessionServiceNew* session = GameSessionServiceNew::get())
        session->player_stats_changed.connect(this, &HUD::_on_player_stats_updated);
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) {
        ws->latency_update.connect(this, &HUD::_on_latency_update);
        ws->player_spawned.connect(this, [this](const Value&) { _refresh_player_identity(IDENTITY_RETRIES); });
        ws->player_spawned.connect(this, [this](const Value& spawn) {
            const Value& player = engine::val::get(spawn, "player");
            const Value& list = engine::val::get(spawn, "active_conditions");
            _apply_active_conditions(list.is_array() ? list : engine::val::get(player, "active_conditions"));
        });
        // The own character wears a new outfit: the card follows once the character has it.
        ws->player_outfit_updated.connect(this, [this](std::int64_t player_id, const Value&) {
            const GameSessionServiceNew* session = GameSessionServiceNew::get();
            engine::SceneTree* tree = get_tree();
            if (!session || !tree || player_id != session->get_player_id()) return;
            const engine::ObjectRef<HUD> self(this);
            tree->call_deferred([self] {
                if (self) self->_refresh_player_identity(IDENTITY_RETRIES);
            });
        });
        ws->connection_lost.connect(this, &HUD::_on_game_connection_lost);
        ws->player_stats_updated.connect(this, &HUD::_on_own_stats_delta);
    }
    if (Global* global = Global::get()) global->language_changed.connect(this, &HUD::_on_language_changed);
}

// --- the frame step ---

void HUD::_process(double delta) {
    // The real cost, also under a manual clock (tests, captures).
    const auto start = std::chrono::steady_clock::now();
    if (_windows_per_frame > 0) _make_windows(_windows_per_frame);
    _frame_step(delta);
    GameMap::note_frame_cost(
        FRAME_COST_KIND,
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
}

void HUD::_frame_step(double delta) {
    if (PortraitLayout* portrait = _portrait.get()) portrait->note_landscape();
    // The chat peek, floating lines and backfill.
    _chat->process();
    _update_active_condition_indicators();
    _update_fps(delta);
    _hotbar->update_cooldowns();
    _menu->process();
}

void HUD::_update_fps(double delta) {
    ++_fps_frames;
    _fps_window_s += delta;
    if (_fps_window_s >= 1.0) {
        _fps_value = static_cast<int>(_fps_frames / _fps_window_s + 0.5);
        _fps_frames = 0;
        _fps_window_s = 0.0;
    }
    auto* minimap = get_node_as<MinimapWindow>("Control/Minimap");
    Label* label = minimap ? minimap->fps_label() : nullptr;
    if (!label) return;
    // Nothing is written before the first whole second is measured.
    if (!label->is_visible_in_tree() || _fps_value <= 0 || _fps_value == fps_shown) return;
    fps_shown = _fps_value;
    label->set_text(engine::TextFormat::format("FPS: %d", _fps_value));
}

void HUD::_on_latency_update(std::int64_t latency_ms) {
    auto* minimap = get_node_as<MinimapWindow>("Control/Minimap");
    Label* label = minimap ? minimap->ping_label() : nullptr;
    if (!label) return;
    label->set_text(engine::TextFormat::format("Ping: %d", latency_ms));
    label->add_theme_color_override("font_color", latency_ms < 100 ? PING_GOOD : (latency_ms < 200 ? PING_FAIR : PING_BAD));
}

void HUD::_on_language_changed(const std::string& /*locale*/) {
    _hotbar->_on_language_changed();
    _chat->retext();
    _render_experience(BASE_EXP_LABEL, "Control/ExpBarsContainer/LevelBar/LevelBg/LevelProgress",
                       "Control/ExpBarsContainer/ExperienceReadouts/BaseReadout/Content/LevelLabel",
                       "Control/ExpBarsContainer/ExperienceReadouts/BaseReadout/Content/NameLabel", base_snapshot);
    _render_experience(CLASS_EXP_LABEL, "Control/ExpBarsContainer/JobLevelBar/JobLevelBg/JobLevelProgress",
                       "Control/ExpBarsContainer/ExperienceReadouts/ClassReadout/Content/JobLevelLabel",
                       "Control/ExpBarsContainer/ExperienceReadouts/ClassReadout/Content/NameLabel", job_snapshot);
    for (auto [button, key, tip] : {std::tuple{base_level_up_btn, "HUD_BASE_LEVEL_UP", "HUD_TOOLTIP_BASE_LEVEL_UP"},
                                    std::tuple{job_level_up_btn, "HUD_JOB_LEVEL_UP", "HUD_TOOLTIP_JOB_LEVEL_UP"}}) {
        if (!button) continue;
        button->set_text(engine::tr(key));
        button->set_tooltip_text(engine::tr(tip));
    }
    if (Label* zone = pvp_zone_label.get()) zone->set_tooltip_text(engine::tr("HUD_TOOLTIP_SAFE_ZONE"));
    if (Label* combat = combat_status_label.get()) combat->set_tooltip_text(engine::tr("HUD_TOOLTIP_IN_COMBAT"));
    if (Label* lock = pvp_lock_label.get()) lock->set_tooltip_text(engine::tr("HUD_TOOLTIP_PVP_LOCK"));
    _refresh_condition_tooltips();
}

void HUD::_exit_tree() {
    _hotbar->_cancel_tile_targeting(false);  // a running tile pick ends quietly
    Control::_exit_tree();
}

// --- what the game scene hands over ---

void HUD::show_location(const Value& location) {
    if (shown_locations.size() >= LOG_LINES) shown_locations.erase(shown_locations.begin());
    shown_locations.push_back(location);
    if (auto* banner = get_node_as<LocationBanner>("Control/LocationBanner")) banner->show_location(location);
}

void HUD::add_game_log(const std::string& line) { add_game_log_kind(line, "info"); }

void HUD::add_game_log_runs(const Value& runs, const std::string& type) {
    add_game_log_kind(HudGameLog::_system_runs_text(runs), type, runs);
}

std::string HUD::hotkey_listening_action() const { return _hotbar ? _hotbar->_hotkey_listening_action : std::string(); }

bool HUD::is_chat_panel_shown() const { return _chat && _chat->panel_shown(); }

bool HUD::close_chat_panel() {
    if (!is_chat_panel_shown()) return false;
    if (engine::LineEdit* input = _chat->chat_input()) input->release_focus();
    _chat->input()._dismiss_chat_panel();
    return true;
}

void HUD::add_game_log_kind(const std::string& line, std::string_view kind, const Value& runs) {
    _chat->game_log().add_game_log(line, kind, true, runs);
    // The lines as given, before the Log tab folds repeats into counts: checks that count
    // what was said read them here.
    if (game_log.size() >= LOG_LINES) {
        game_log.erase(game_log.begin());
        game_log_kinds.erase(game_log_kinds.begin());
    }
    game_log.push_back(line);
    game_log_kinds.emplace_back(kind);
}

void HUD::build_windows_over_frames() {
    _windows_per_frame = WINDOWS_PER_FRAME;
    engine::Node* root = get_node("Control");
    if (is_inside_tree() || !root) return;
    std::vector<std::pair<int, engine::Node*>> late;
    for (const char* name : LATE_PANELS)
        if (engine::Node* panel = root->get_node(name)) late.emplace_back(panel->get_index(), panel);
    std::sort(late.begin(), late.end());
    for (const auto& [index, panel] : late) _late_panels.push_back({root->remove_child(panel), index});
}

bool HUD::windows_pending() const { return _late_returned < _late_panels.size() || _windows_made < OVERLAYS.size(); }

void HUD::_make_windows(std::size_t count) {
    // One late panel a frame, from the HUD's second frame in the tree (its first also reads the
    // map's first chunks); each goes back to its place, all before it being there by then.
    if (_late_returned < _late_panels.size() && ++_late_frames > 1) {
        LatePanel& late = _late_panels[_late_returned++];
        engine::Node* root = get_node("Control");
        engine::Node* panel = root->add_child(std::move(late.panel));
        root->move_child(panel, std::min(late.index, root->get_child_count() - 1));
        apply_compact_density(panel);
    }
    for (; count > 0 && _windows_made < OVERLAYS.size(); --count) {
        const OverlayRow& row = OVERLAYS[_windows_made++];
        Control* window = _add_overlay(row.make(), row.under_control, row.themed);
        if (!window) continue;
        engine::Node* parent = window->get_parent();
        int& slot = _window_slot[row.under_control ? 1 : 0];
        // The late panels still out of the tree all lie before the overlay windows' places.
        const int missing = row.under_control ? static_cast<int>(_late_panels.size() - _late_returned) : 0;
        slot = std::min(slot, parent->get_child_count() - 1 + missing);
        parent->move_child(window, slot++ - missing);
    }
}

Control* HUD::_add_overlay(std::unique_ptr<Control> window, bool under_control, bool themed) {
    auto* root = get_node_as<Control>("Control");
    if (!window || !root) return nullptr;
    if (themed) window->set_theme(root->get_theme());
    return static_cast<Control*>((under_control ? static_cast<engine::Node*>(root) : this)->add_child(std::move(window)));
}

void HUD::_notify(std::string_view kind, const Value& params) {
    if (SystemNotice* notices = SystemNotice::get()) notices->show_notice(kind, params);
    notice_raised.emit(std::string(kind), params);
}

}  // namespace game
