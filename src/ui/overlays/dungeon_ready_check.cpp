/*
 * Builds the vote window in code, keeps it hidden, and redraws it from each ready check the server
 * sends. A check goes through apply_check, which rewrites the texts, the deadline and the member
 * columns, then shows and centres the window if it was hidden. Votes leave through accept and
 * decline, and apply_result closes the window. Parts are held as ObjectRefs and tested before
 * later use. The signals are connected in _ready, so checks arrive only once the window has
 * entered the tree.
 */
#include "src/ui/overlays/dungeon_ready_check.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputMap.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/Theme.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/entities/hud_links.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/dungeon_state.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/retro_game_theme.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/notice_fonts.h"
#include "src/ui/overlays/dungeon_figures.h"
#include "src/ui/overlays/dungeon_summary.h"
#include "src/ui/system_notice.h"

namespace game {

using engine::Control;
using engine::Label;
using engine::Value;
namespace val = engine::val;

namespace {

// Taken from the summary window, so a colour changed there changes here too.
constexpr engine::Color NAME_GOLD = DungeonCompleteWindow::GOLD_COLOR;
constexpr engine::Color BEIGE = DungeonCompleteWindow::MUTED_TEXT;
constexpr engine::Vector2 BUTTON_SIZE{160.0f, 34.0f};

// The deadline is set and counted down on this one clock, so only differences between its readings
// matter.
std::int64_t now_ms() { return static_cast<std::int64_t>(engine::Clock::ticks_msec()); }

// A whole number of what the server sent: 0 for what is negative or not a number, the largest past it.
std::int64_t whole(const Value& v) { return DungeonFigures::of(Value{{"v", v}}, "v"); }

// Ignores the pointer by default; a label that needs a tooltip has to change its mouse filter
// afterwards.
Label* line(Control* parent, const char* name, const engine::Color& colour, int size = 13) {
    auto* l = parent->add_new<Label>(name);
    l->add_theme_color_override("font_color", colour);
    l->add_theme_font_size_override("font_size", size);
    l->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    l->set_mouse_filter(Control::MouseFilter::IGNORE);
    return l;
}

// Moves each channel the given share of the way to white and leaves alpha alone: 0.22 lightened by
// 0.12 gives 0.22 + 0.78 * 0.12 = 0.3136.
engine::Color lightened(const engine::Color& c, float by) {
    return {c.r + (1.0f - c.r) * by, c.g + (1.0f - c.g) * by, c.b + (1.0f - c.b) * by, c.a};
}

// The theme's flat button boxes with the tint as their fill; a state whose box is not flat keeps its look.
void tint(engine::Button* button, const engine::Color& colour) {
    // Without a theme there is no box to copy, and the button keeps its default look.
    const engine::ThemeRef theme = RetroGameTheme::get();
    if (!theme) return;
    for (const char* state : {"normal", "hover", "pressed"}) {
        const auto* flat = dynamic_cast<const engine::StyleBoxFlat*>(theme->get_stylebox(state, "Button").get());
        if (!flat) continue;
        // The box belongs to the theme, so a copy is coloured; changing the original would
        // recolour the other buttons that use it. No disabled box is set here, so a button
        // switched off after a vote does not take the tint from this function.
        auto box = std::static_pointer_cast<engine::StyleBoxFlat>(flat->duplicate());
        box->set_bg_color(std::string_view(state) == "hover" ? lightened(colour, 0.12f) : colour);
        button->add_theme_stylebox_override(state, box);
    }
}

// A dark back panel holds the coloured fill and, added last so that it draws on top, the figures.
// The fill's right anchor is the fraction from bar_fill, so its width follows the bar's without
// being computed again when the column is resized.
engine::Control* bar(Control* parent, const char* name, const Value& current, const Value& maximum,
                     const engine::Color& fill_colour) {
    auto* back = parent->add_new<engine::Panel>(name);
    back->set_custom_minimum_size({0.0f, DungeonReadyWindow::BAR_HEIGHT});
    back->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto bg = std::make_shared<engine::StyleBoxFlat>(DungeonReadyWindow::BAR_BG);
    bg->set_corner_radius_all(2);
    back->add_theme_stylebox_override("panel", bg);
    auto* fill = back->add_new<engine::Panel>("Fill");
    fill->set_anchor(engine::SIDE_RIGHT, DungeonReadyWindow::bar_fill(current, maximum), true);
    fill->set_anchor(engine::SIDE_BOTTOM, 1.0f, true);
    fill->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto fg = std::make_shared<engine::StyleBoxFlat>(fill_colour);
    fg->set_corner_radius_all(2);
    fill->add_theme_stylebox_override("panel", fg);
    auto* figures = back->add_new<Label>("Figures");
    figures->set_anchors_preset(Control::LayoutPreset::FULL_RECT, true);
    figures->set_text(DungeonReadyWindow::bar_figures(current, maximum));
    figures->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    figures->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    figures->add_theme_font_size_override("font_size", 10);
    figures->add_theme_color_override("font_color", engine::Color{1, 1, 1});
    figures->add_theme_color_override("font_outline_color", engine::Color{0, 0, 0});
    figures->add_theme_constant_override("outline_size", 3);
    figures->set_mouse_filter(Control::MouseFilter::IGNORE);
    return back;
}

// Digits only, so a server id never makes a path of node names.
std::string member_node_name(const Value& member) {
    // An id that is not an integer, or is negative, gives Member_0: 42 makes Member_42, while the
    // text "42" makes Member_0.
    const Value& id = val::get(member, "player_id");
    const std::int64_t n = id.is_number_integer() ? val::get_int(member, "player_id") : 0;
    return "Member_" + std::to_string(n < 0 ? 0 : n);
}

}  // namespace

// The parts are built before the window hides, so they exist before the first check arrives.
DungeonReadyWindow::DungeonReadyWindow() : Control(std::string(NODE_NAME)) {
    set_anchors_preset(LayoutPreset::FULL_RECT, true);
    set_mouse_filter(MouseFilter::IGNORE);
    _build();
    hide();
}

DungeonReadyWindow::~DungeonReadyWindow() = default;

std::string DungeonReadyWindow::bar_figures(const Value& current, const Value& maximum) {
    // With 150 of 100 the text reads "150 / 100" while bar_fill stops at a full bar.
    return engine::TextFormat::format("%d / %d", Value::array({whole(current), whole(maximum)}));
}

// The lower limit of 1 on the maximum avoids a division by zero. 45 of 60 fills 0.75, 150 of 100
// fills 1, and 30 of 0 is clamped to 1 of 1 and also fills 1.
float DungeonReadyWindow::bar_fill(const Value& current, const Value& maximum) {
    const double top = std::max<double>(1.0, static_cast<double>(std::max<std::int64_t>(0, whole(maximum))));
    double value = current.is_number() ? current.get<double>() : 0.0;
    // Must come before the clamp, which would let a NaN through into the anchor. An infinite value
    // therefore shows an empty bar, not a full one.
    if (!std::isfinite(value)) value = 0.0;
    return static_cast<float>(std::clamp(value, 0.0, top) / top);
}

void DungeonReadyWindow::_build() {
    auto* panel = add_new<engine::PanelContainer>("Panel");
    // The root ignores the pointer, so the panel has to stop it; otherwise clicks on the window
    // would reach what lies behind.
    panel->set_mouse_filter(MouseFilter::STOP);
    WindowSkin::solid(panel);
    _panel = panel;
    auto* column = panel->add_new<engine::VBoxContainer>("Column");
    column->add_theme_constant_override("separation", 8);
    auto* title = column->add_new<PanelTitleBar>("TitleBar");
    title->close_requested.connect(this, [this] { decline(); });
    // The bar is looked up again for each event, so a title bar that has gone away yields null
    // instead of a stale pointer.
    title->drag_input.connect(this, [this](engine::InputEvent* event) {
        _drag.bar_input(event, _title.get() ? _title.get()->get_node_as<Control>("Bar") : nullptr, _panel.get());
    });
    _title = title;
    _name = line(column, "Name", NAME_GOLD, 18);
    _subtitle = line(column, "Subtitle", BEIGE, 12);
    auto* members = column->add_new<engine::HBoxContainer>("Members");
    members->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    members->add_theme_constant_override("separation", 10);
    _members = members;
    _timer = line(column, "Timer", WindowSkin::WARM, 13);
    auto* buttons = column->add_new<engine::HBoxContainer>("Buttons");
    buttons->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    buttons->add_theme_constant_override("separation", 12);
    auto* accept_button = buttons->add_new<engine::Button>("AcceptButton");
    auto* cancel_button = buttons->add_new<engine::Button>("CancelButton");
    for (engine::Button* b : {accept_button, cancel_button}) {
        b->set_custom_minimum_size(BUTTON_SIZE);
        // Keeps keyboard focus off the votes, so a key pressed during play does not land on one of
        // them.
        b->set_focus_mode(FocusMode::NONE);
    }
    tint(accept_button, ACCEPT_COLOR);
    tint(cancel_button, CANCEL_COLOR);
    accept_button->pressed.connect(this, [this] { accept(); });
    cancel_button->pressed.connect(this, [this] { decline(); });
    _accept = accept_button;
    _cancel = cancel_button;
    auto* tip_row = column->add_new<engine::HBoxContainer>("TipRow");
    tip_row->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    tip_row->add_theme_constant_override("separation", 6);
    Label* glyph = line(tip_row, "TipIcon", NAME_GOLD, 12);
    // Without the icon fonts the label stays empty and the tip text stands alone.
    if (const auto fonts = SystemNotice::fonts()) {
        glyph->set_text(fonts->glyph("lightbulb"));
        if (fonts->solid) glyph->add_theme_font_override("font", fonts->solid);
    }
    _tip = line(tip_row, "Tip", BEIGE, 12);
    // Comes last because it writes through the references set above and skips those still empty.
    // _kind is empty at this point, so the subtitle starts as the one for an entry.
    _apply_texts();
}

// Runs at build time, on each check because the subtitle depends on _kind, and on a language
// change. Any kind other than "replay" gets the entry subtitle. The timer needs no line here,
// since _process rewrites it on each visible frame.
void DungeonReadyWindow::_apply_texts() {
    if (PanelTitleBar* title = _title.get()) title->set_title_text(engine::tr("DUNGEON_READY_TITLE"));
    if (Label* subtitle = _subtitle.get())
        subtitle->set_text(engine::tr(_kind == "replay" ? "DUNGEON_READY_SUBTITLE_REPLAY" : "DUNGEON_READY_SUBTITLE_ENTRY"));
    if (engine::Button* b = _accept.get()) b->set_text(engine::tr("DUNGEON_READY_ACCEPT"));
    if (engine::Button* b = _cancel.get()) b->set_text(engine::tr("DUNGEON_READY_CANCEL"));
    if (Label* tip = _tip.get()) tip->set_text(engine::tr("DUNGEON_READY_TIP"));
}

void DungeonReadyWindow::_ready() {
    set_process(true);
    set_process_input(true);
    set_process_unhandled_input(true);
    // _ready may run again if the node is put back into the tree; a second set of connections
    // would apply each check twice.
    if (_connected) return;
    _connected = true;
    // The flag is already set, so a service absent now is not tried again: it has to exist before
    // the window first becomes ready.
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) {
        ws->dungeon_ready.connect(this, [this](const Value& check) { apply_check(check); });
        ws->dungeon_ready_result.connect(this, [this](const Value& result) { apply_result(result); });
    }
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) { _apply_texts(); });
    // A resize only pulls the panel back into the allowed area; it is not centred again, so a
    // place the player dragged it to is kept where possible.
    if (engine::Viewport* view = get_viewport())
        view->size_changed.connect(this, [this] { window_bounds::clamp_to_safe_area(_panel.get()); });
}

// --- the check ---

void DungeonReadyWindow::apply_check(const Value& check) {
    const Value& kind = val::get(check, "kind");
    // A kind that is missing or not a string becomes empty and so counts as an entry.
    _kind = kind.is_string() ? kind.get<std::string>() : "";
    if (Label* name = _name.get()) name->set_text(DungeonFigures::translated(check, "name_key"));
    _apply_texts();
    // The server sends a time span, so the two clocks need not agree. A check at tick 50000 with
    // 30000 ms left sets 80000, and at tick 65000 the timer shows 15000 ms.
    _deadline_ms = now_ms() + whole(val::get(check, "expires_in_ms"));
    if (engine::HBoxContainer* row = _members.get()) {
        // Out of the row at once: a new column may take the same name.
        engine::free_all_children(row);
    }
    const Global* global = Global::get();
    // 0 stands for an unknown player and matches nobody below, so the accept button then stays
    // visible.
    const std::int64_t own_id = global ? global->player_id : 0;
    bool own_ready = false;
    std::size_t shown = 0;
    for (const Value& member : val::get_array(check, "members")) {
        // Counted before the test, so the tenth member is still added and the eleventh ends the
        // loop.
        if (++shown > MAX_MEMBERS) break;
        _add_member(member);
        if (own_id != 0 && val::get_int(member, "player_id") == own_id && val::get_bool(member, "ready")) own_ready = true;
    }
    // A vote the server has recorded hides the button. Otherwise it is enabled again, even after a
    // click, so a repeated check lets the player vote once more.
    if (engine::Button* button = _accept.get()) {
        button->set_visible(!own_ready);
        button->set_disabled(false);
    }
    _update_timer();
    // A repeated check for an open window stops here: its contents are new, but it is neither
    // raised nor moved under the player's pointer.
    if (is_visible()) return;
    // The last child is drawn above its siblings.
    if (engine::Node* parent = get_parent()) parent->move_child(this, parent->get_child_count() - 1);
    show();
    if (engine::SceneTree* tree = get_tree()) {
        // Centring waits for the deferred call, after the new columns are in place. The window may
        // be freed before then, so the call holds a reference and tests it.
        engine::ObjectRef<DungeonReadyWindow> self(this);
        tree->call_deferred([self] {
            if (DungeonReadyWindow* w = self.get()) w->_centre();
        });
    } else {
        _centre();
    }
}

void DungeonReadyWindow::_add_member(const Value& member) {
    engine::HBoxContainer* row = _members.get();
    if (!row) return;
    auto* column = row->add_new<engine::VBoxContainer>(member_node_name(member));
    column->set_custom_minimum_size({COLUMN_WIDTH, 0.0f});
    column->add_theme_constant_override("separation", 3);
    column->set_mouse_filter(MouseFilter::IGNORE);
    auto* face = column->add_new<engine::TextureRect>("Portrait");
    face->set_custom_minimum_size({PORTRAIT, PORTRAIT});
    face->set_h_size_flags(SIZE_SHRINK_CENTER);
    // The picture's own size is ignored, so outfits of different sizes keep the same portrait
    // square.
    face->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    face->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    face->set_texture_filter(engine::TextureFilter::NEAREST);
    face->set_mouse_filter(MouseFilter::IGNORE);
    // May be null for an unknown outfit; the square then stays empty and the column keeps its
    // shape.
    face->set_texture(DungeonCompleteWindow::portrait_texture(val::get(member, "outfit")));
    Label* name = line(column, "Name", WindowSkin::WARM, 13);
    name->set_text(val::get_string(member, "name"));
    // The label can cut a long name short, so the tooltip carries it whole. It needs the PASS
    // filter below, because line() made the label ignore the pointer.
    name->set_tooltip_text(name->get_text());
    name->set_mouse_filter(MouseFilter::PASS);
    name->set_clip_text(true);
    name->set_text_overrun_behavior(Label::OverrunBehavior::TRIM_ELLIPSIS);
    name->set_custom_minimum_size({COLUMN_WIDTH, 0.0f});
    line(column, "Level", BEIGE, 11)
        ->set_text(engine::TextFormat::format(engine::tr("DUNGEON_READY_LEVEL"), Value(whole(val::get(member, "level")))));
    bar(column, "HealthBar", val::get(member, "hp"), val::get(member, "max_hp"), HP_COLOR);
    bar(column, "ManaBar", val::get(member, "mana"), val::get(member, "max_mana"), MANA_COLOR);
    // One flag picks colour, icon and text, so the three cannot disagree.
    const bool ready = val::get_bool(member, "ready");
    const engine::Color colour = ready ? READY_COLOR : WAITING_COLOR;
    Label* icon = line(column, "StatusIcon", colour, 14);
    if (const auto fonts = SystemNotice::fonts()) {
        icon->set_text(fonts->glyph(ready ? "circle-check" : "hourglass-half"));
        if (fonts->solid) icon->add_theme_font_override("font", fonts->solid);
    }
    line(column, "Status", colour, 12)->set_text(engine::tr(ready ? "DUNGEON_READY_YES" : "DUNGEON_READY_WAITING"));
}

void DungeonReadyWindow::_update_timer() {
    if (Label* timer = _timer.get()) {
        // Stays at 0 once the deadline has passed. Running out does not close the window; that is
        // left to the server's result or a decline.
        const std::int64_t left = std::max<std::int64_t>(0, _deadline_ms - now_ms());
        timer->set_text(engine::TextFormat::format(engine::tr("DUNGEON_READY_TIMER"), Value(DungeonState::format_duration(left))));
    }
}

void DungeonReadyWindow::_centre() {
    engine::PanelContainer* panel = _panel.get();
    // A deferred call can arrive after the window was closed again.
    if (!panel || !is_visible()) return;
    const engine::Vector2 view = get_viewport_rect().size;
    engine::Vector2 size = panel->get_combined_minimum_size();
    // Limited to the view, so the position below is not negative. In a 1281 x 720 view a 580 x 400
    // panel lands at 350, 160: 350.5 is floored to keep the panel on whole pixels.
    size.x = std::min(size.x, view.x);
    size.y = std::min(size.y, view.y);
    panel->set_size(size);
    panel->set_position({std::floor((view.x - size.x) * 0.5f), std::floor((view.y - size.y) * 0.5f)});
}

// --- votes and the end ---

void DungeonReadyWindow::accept() {
    engine::Button* button = _accept.get();
    // The disabled state doubles as the mark of a vote already sent, so a second call does
    // nothing.
    if (!button || button->is_disabled() || !is_visible()) return;
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    if (!ws || !ws->send_dungeon_ready_vote(true)) {
        // Nothing went out: the vote can be given again, and the player learns why.
        if (HudLinks* hud = HudLinks::of_tree(get_tree()))
            hud->add_game_log_line(DungeonState::error_text(Value{{"reason", "not_connected"}}), "warning");
        return;
    }
    // Only after a successful send. The window stays open, and the next check or the result
    // decides what follows.
    button->set_disabled(true);
}

// The window hides whether or not the vote could be sent, and being hidden makes a second call do
// nothing.
void DungeonReadyWindow::decline() {
    if (!is_visible()) return;
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) (void)ws->send_dungeon_ready_vote(false);
    _hide_window();
}

void DungeonReadyWindow::apply_result(const Value& result) {
    if (!is_visible()) return;  // a player who declined sees no result
    // Hidden for success and failure alike; only a failure adds a line to the game log.
    _hide_window();
    if (val::get_bool(result, "ok")) return;
    if (HudLinks* hud = HudLinks::of_tree(get_tree())) hud->add_game_log_line(DungeonState::error_text(result), "warning");
}

void DungeonReadyWindow::_hide_window() {
    // A drag still held when the window closes would otherwise carry on when it is next shown.
    _drag.end();
    hide();
}

void DungeonReadyWindow::_process(double) {
    if (is_visible()) _update_timer();
}

// Sees input from the whole window, so a drag goes on when the pointer leaves the title bar.
void DungeonReadyWindow::_input(engine::InputEvent& event) { _drag.window_input(event); }

void DungeonReadyWindow::_unhandled_input(engine::InputEvent& event) {
    // Tests visibility in the tree, so a hidden parent also keeps this window from taking the
    // cancel key.
    if (!is_visible_in_tree() || !engine::InputMap::get().event_is_action_pressed(event, "ui_cancel")) return;
    decline();
    // Marked as handled so the same key press does not also act on something else.
    event.set_handled();
}

}  // namespace game
