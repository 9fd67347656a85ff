// The battle list window: its tree, opening and closing, the frame step, the sort
// menu, the follow switch and the background drag.

#include "src/ui/hud/battle_list_panel.h"

#include <algorithm>

#include "engine/core/InputEvent.h"
#include "engine/core/SceneTree.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/PopupMenu.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/entities/entity.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/retro_game_theme.h"
#include "src/ui/components/vertical_resize_handle.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/components/window_docking.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/notice_fonts.h"
#include "src/ui/system_notice.h"

namespace game {

using engine::Vector2;

namespace {

constexpr engine::Color SORT_ICON_COLOR{0.94f, 0.82f, 0.61f};
constexpr engine::Color FOLLOW_ON_COLOR{0.25f, 0.84f, 0.38f};
constexpr engine::Color FOLLOW_OFF_COLOR{0.94f, 0.24f, 0.18f};
constexpr std::string_view FOLLOW_ON_KEY = "BATTLE_LIST_FOLLOW_ON";
constexpr std::string_view FOLLOW_OFF_KEY = "BATTLE_LIST_FOLLOW_OFF";
constexpr std::string_view SORT_KEY = "BATTLE_LIST_SORT";

// Moves each colour channel the given share of its way to 1 and leaves alpha alone: 0.25 lightened
// by 0.2 is 0.25 + 0.75 x 0.2 = 0.40.
engine::Color lightened(const engine::Color& c, float by) {
    return {c.r + (1.0f - c.r) * by, c.g + (1.0f - c.g) * by, c.b + (1.0f - c.b) * by, c.a};
}

// Focus keeps the plain colour, while hover and pressed get the lighter one. The overrides hold
// fixed colours, so this runs again whenever the follow state is shown.
void icon_colour(engine::Button* button, const engine::Color& colour) {
    button->add_theme_color_override("font_color", colour);
    button->add_theme_color_override("font_focus_color", colour);
    for (const char* state : {"font_hover_color", "font_pressed_color", "font_hover_pressed_color"})
        button->add_theme_color_override(state, lightened(colour, 0.2f));
}

std::string glyph(std::string_view name) {
    const auto fonts = SystemNotice::fonts();
    return fonts ? fonts->glyph(name) : std::string();
}

void icon_button(engine::Button* button) {
    if (const auto fonts = SystemNotice::fonts(); fonts && fonts->solid) button->add_theme_font_override("font", fonts->solid);
    // Header buttons stay reachable by keyboard, with a plain focus ring.
    button->set_focus_mode(engine::Control::FocusMode::ALL);
    button->add_theme_stylebox_override("focus", WindowSkin::flat({0, 0, 0, 0}, WindowSkin::BRONZE_LIGHT, 2, 0.0f, 0.0f));
}

}  // namespace

BattleListPanel::BattleListPanel() : engine::PanelContainer("BattleListPanel") { set_process(true); }

BattleListPanel::~BattleListPanel() = default;

void BattleListPanel::_ready() {
    // A second call would build the whole tree and connect the signals again, so the first one
    // leaves a mark.
    if (_started) return;
    _started = true;
    auto* main = add_new<engine::VBoxContainer>("Main");
    main->add_theme_constant_override("separation", 0);
    _main = main;
    _title_bar = main->add_new<PanelTitleBar>("TitleBar");
    _sort_button = _title_bar->add_action(glyph("sort"), "", [this] {
        // The menu is created further down, after the button it hangs on, so the press looks both
        // up through the members at the time it happens.
        if (!_sort_menu || !_sort_button) return;
        const engine::Rect2 at = _sort_button->get_global_rect();
        // Opens at the button's lower left corner: a button at (100, 20) that is 24 high puts the
        // menu at (100, 44).
        _sort_menu->popup(engine::Rect2{{at.position.x, at.position.y + at.size.y}, {0.0f, 0.0f}});
    });
    _follow_button = _title_bar->add_action(glyph("person"), "", {});
    for (engine::Button* button : {_sort_button, _follow_button})
        if (button) icon_button(button);
    if (_sort_button) {
        _sort_button->set_name("SortButton");
        icon_colour(_sort_button, SORT_ICON_COLOR);
        auto menu = std::make_unique<engine::PopupMenu>("SortMenu");
        menu->set_theme(RetroGameTheme::get());
        _sort_menu = static_cast<engine::PopupMenu*>(_sort_button->add_child(std::move(menu)));
        _sort_menu->id_pressed.connect(this, &BattleListPanel::_on_sort_selected);
    }
    if (_follow_button) {
        _follow_button->set_name("FollowTargetButton");
        _follow_button->set_toggle_mode(true);
        _follow_button->toggled.connect(this, &BattleListPanel::_on_follow_toggled);
    }
    auto* body = main->add_new<engine::VBoxContainer>("Body");
    body->set_v_size_flags(SIZE_EXPAND_FILL);
    _body_box = body;
    _scroll = body->add_new<engine::ScrollContainer>("Scroll");
    _scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    _scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    _list = _scroll->add_new<engine::VBoxContainer>("EntityList");
    _list->set_h_size_flags(SIZE_EXPAND_FILL);
    _list->set_mouse_filter(MouseFilter::IGNORE);
    _list->add_theme_constant_override("separation", 1);
    _empty = body->add_new<engine::Label>("EmptyLabel");
    _empty->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _empty->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    _grip = main->add_new<VerticalResizeHandle>("BottomResizeHandle");
    // The path leads from the grip over Main to the panel itself, so adding a level between them
    // means changing it.
    _grip->target_path = "../..";
    _grip->minimum_height = MIN_PANEL_HEIGHT;
    _grip->set_custom_minimum_size({0.0f, 8.0f});
    _grip->resize_started.connect(this, [this] {
        // A resize ends a background drag, so that pointer motion no longer moves the panel as
        // well.
        _bg_dragging = false;
        move_to_front();
    });
    _grip->height_changed.connect(this, [this](float height) {
        if (_contract.is_open()) _last_size = {get_size().x, std::max(MIN_PANEL_HEIGHT, height)};
    });
    // Until the first list is drawn, the empty label has the body to itself.
    _scroll->hide();
    set_size(DEFAULT_PANEL_SIZE);
    // Before the window system's own close: the place and size are kept while still open.
    _title_bar->close_requested.connect(this, [this] { _remember_place(); });
    DockableWindowContract::Parts parts;
    parts.window = this;
    parts.content = body;
    parts.auxiliaries = {_grip};
    parts.height_source = _title_bar;
    parts.title_bar = _title_bar;
    parts.grip = _grip;
    _contract.attach(parts);
    // This handler is connected without a receiver, so it holds a reference that it can test for a
    // panel already gone. It asks is_open again so that a panel reopened in the meantime is not
    // hidden.
    _contract.closed.connect([self = engine::ObjectRef<BattleListPanel>(this)] {
        if (!self || self->_contract.is_open()) return;
        self->hide();
    });
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) { _apply_texts(); });
    _apply_texts();
    _show_follow_state(false);
    if (engine::SceneTree* tree = get_tree()) {
        const engine::ObjectRef<BattleListPanel> self(this);
        // Looks for the game after the current calls are through, and tests the reference first
        // since the panel may be freed before then.
        tree->call_deferred([self] {
            if (self) self->_connect_game(CombatViewLinks::of_tree(self->get_tree()));
        });
    }
}

void BattleListPanel::_exit_tree() {
    // Takes the panel off the game's signal. The source is cleared as well, because _connect_game
    // returns early for a node equal to it.
    if (auto* old = dynamic_cast<CombatViewLinks*>(_follow_source.get())) old->follow_target_mode_changed.disconnect_receiver(this);
    _follow_source = nullptr;
    engine::PanelContainer::_exit_tree();
}

// --- texts ---

void BattleListPanel::_apply_texts() {
    if (_title_bar) _title_bar->set_title(engine::tr("HUD_TOOLTIP_BATTLELIST"));
    if (_empty) _empty->set_text(_localized_text("BATTLE_LIST_EMPTY", "No monsters nearby", "Brak potworów w pobliżu"));
    _rebuild_sort_menu();
    if (_follow_button) _show_follow_state(_follow_button->is_pressed());
    // Marks the rows as not drawn, so that the next update does not take the old ones for current.
    _render_signature = UNRENDERED_SIGNATURE;
}

void BattleListPanel::_rebuild_sort_menu() {
    if (!_sort_menu) return;
    _sort_menu->clear();
    std::string current;
    for (const SortOption& option : SORT_OPTIONS) {
        const std::string text = _localized_text(option.key, option.english, option.polish);
        // The item's id is the number of its mode, which _on_sort_selected turns back into a
        // SortMode.
        const int index = _sort_menu->add_radio_check_item(text, static_cast<int>(option.mode));
        _sort_menu->set_item_checked(index, option.mode == _sort_mode);
        if (option.mode == _sort_mode) current = text;
    }
    if (_sort_button)
        _sort_button->set_tooltip_text(
            _localized_text(SORT_KEY, "Sort battle list", "Sortuj listę przeciwników") + ": " + current);
}

void BattleListPanel::_on_sort_selected(int id) {
    // The check compares with the number of options, so the cast below relies on modes numbered
    // from 0 without gaps: four options would allow the ids 0 to 3.
    if (id < 0 || id >= static_cast<int>(SORT_OPTIONS.size())) return;
    set_sort_mode(static_cast<SortMode>(id));
}

void BattleListPanel::set_sort_mode(SortMode mode) {
    if (mode != _sort_mode) {
        _sort_mode = mode;
        _render_signature = UNRENDERED_SIGNATURE;
    }
    // Runs even when the mode is unchanged, so the check mark and the tooltip match _sort_mode in
    // either case.
    _rebuild_sort_menu();
}

// --- follow switch ---

void BattleListPanel::_show_follow_state(bool enabled) {
    if (!_follow_button) return;
    // Setting the state without the signal breaks a circle: otherwise a change announced by the
    // game would come back through _on_follow_toggled and be sent to the game again.
    _follow_button->set_pressed_no_signal(enabled);
    _follow_button->set_text(glyph(enabled ? "person-running" : "person"));
    icon_colour(_follow_button, enabled ? FOLLOW_ON_COLOR : FOLLOW_OFF_COLOR);
    _follow_button->set_tooltip_text(enabled ? _localized_text(FOLLOW_ON_KEY, "Follow target: on", "Podążanie za celem: włączone")
                                             : _localized_text(FOLLOW_OFF_KEY, "Follow target: off",
                                                               "Podążanie za celem: wyłączone"));
}

void BattleListPanel::_on_follow_toggled(bool enabled) {
    _show_follow_state(enabled);
    CombatViewLinks* game = _game();
    // With no game to take the order, the switch springs back to its state before the press.
    if (!game) return _show_follow_state(!enabled);
    game->set_follow_target_enabled(enabled);
}

CombatViewLinks* BattleListPanel::_game() const { return dynamic_cast<CombatViewLinks*>(_game_ref.get()); }

void BattleListPanel::_connect_game(CombatViewLinks* game) {
    engine::Node* node = game ? game->combat_root_node() : nullptr;
    // The game reference is renewed on each call, while the signal is moved only when the node
    // differs; connecting twice to one node would run the handler twice per change.
    _game_ref = node;
    if (node == _follow_source.get()) return;
    if (auto* old = dynamic_cast<CombatViewLinks*>(_follow_source.get())) old->follow_target_mode_changed.disconnect_receiver(this);
    _follow_source = node;
    if (!game) return;
    game->follow_target_mode_changed.connect(this, [this](bool enabled) { _show_follow_state(enabled); });
    // The signal tells of changes only, so the present state is read once here.
    _show_follow_state(game->follow_target_enabled());
}

// --- opening and closing ---

bool BattleListPanel::_on_open_pressed() {
    show();
    const Vector2 size{std::max(DEFAULT_PANEL_SIZE.x, _last_size.x), std::max(MIN_PANEL_HEIGHT, _last_size.y)};
    set_size(size);
    if (_last_position) {
        set_position(*_last_position);
    } else {
        const engine::Viewport* view = engine::Viewport::of_tree(get_tree());
        const float width = view ? view->get_visible_rect().size.x : 0.0f;
        // Until a place has been remembered, the panel opens at the right edge: in a view 1280
        // wide, a panel 220 wide starts at 1060 less the side margin. Without a view the width
        // counts as 0, and the clamp below has to correct the place.
        set_position({width - size.x - window_bounds::SIDE_MARGIN, window_bounds::TOP_SAFE_Y});
    }
    window_bounds::clamp_to_safe_area(this);
    if (_grip) _grip->fit_to_safe_area();
    _contract.set_open(true);
    _render_signature = UNRENDERED_SIGNATURE;
    if (engine::SceneTree* tree = get_tree()) {
        const engine::ObjectRef<BattleListPanel> self(this);
        // Fits the panel a second time after the current calls. By then it may have been closed or
        // freed, hence the first test, and a collapsed panel is only clamped, not fitted by the
        // grip.
        tree->call_deferred([self] {
            if (!self || !self->_contract.is_open()) return;
            if (self->_grip && !self->is_collapsed()) self->_grip->fit_to_safe_area();
            window_bounds::clamp_to_safe_area(self.get());
        });
    }
    return true;
}

void BattleListPanel::_remember_place() {
    // The title bar's close signal and _on_close_pressed both come here. Once the contract is
    // closed a further call changes nothing, so the kept place stays that of the open panel.
    if (!_contract.is_open()) return;
    _last_position = get_position();
    // A collapsed panel keeps the earlier size, since its present height is not the one to reopen
    // with.
    if (!is_collapsed()) _last_size = {std::max(DEFAULT_PANEL_SIZE.x, get_size().x), std::max(MIN_PANEL_HEIGHT, get_size().y)};
    _bg_dragging = false;
}

bool BattleListPanel::_on_close_pressed() {
    if (!_contract.is_open()) return true;
    _remember_place();
    _contract.set_open(false);
    return true;
}

// --- the frame ---

void BattleListPanel::_process(double /*delta*/) {
    if (!_main || !is_visible() || !_contract.is_open()) return;
    if (!_bg_dragging && !(_grip && _grip->is_resizing())) window_bounds::clamp_to_safe_area(this);
    _update_monster_list();
}

void BattleListPanel::_render_empty() {
    _scratch.clear();
    _render_monster_list_if_changed(_scratch, nullptr);
}

void BattleListPanel::_update_monster_list() {
    CombatViewLinks* game = _game();
    if (!game) {
        // Tried again on each update until a game is found. This frame still draws an empty list;
        // rows can come with the next one.
        _connect_game(CombatViewLinks::of_tree(get_tree()));
        return _render_empty();
    }
    const Entity* local = game->combat_local_player();
    const CombatViewLinks::MonsterMap* monsters = game->combat_monsters();
    // Without a local player or a monster map an empty list is drawn, rather than leaving the old
    // rows.
    if (!local || !monsters) return _render_empty();
    collect(local, *monsters, _scratch);
    sort_list(_scratch, _sort_mode);
    _render_monster_list_if_changed(_scratch, game->combat_target());
}

// --- dragging by the background ---

void BattleListPanel::_gui_input(engine::InputEvent& event) {
    if (is_collapsed()) return;
    const engine::Viewport* view = get_viewport();
    const Vector2 pointer = view ? view->get_mouse_position() : Vector2{};
    if (auto* button = dynamic_cast<engine::InputEventMouseButton*>(&event)) {
        if (button->button != engine::MouseButton::LEFT) return;
        if (button->pressed) {
            _bg_dragging = true;
            // Keeps the distance from panel to pointer: a press at (500, 300) on a panel at (420,
            // 260) stores (80, 40), and a pointer moved to (530, 310) then puts the panel at (450,
            // 270).
            _bg_offset = pointer - window_bounds::unscaled_position(this);
            move_to_front();
        } else if (_bg_dragging) {
            _bg_dragging = false;
            window_docking::finish_drag(this);
        }
        accept_event();
    } else if (dynamic_cast<engine::InputEventMouseMotion*>(&event) && _bg_dragging) {
        set_global_position(pointer - _bg_offset);
        window_bounds::clamp_to_safe_area(this);
        accept_event();
    }
}

}  // namespace game
