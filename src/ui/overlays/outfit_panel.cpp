/*
 * Runs the outfit editor through three states: open() loads the offered outfits and the worn
 * colours, cancel() fades out by way of CLOSING, and close_now() goes straight to HIDDEN. The
 * outfit list, its index and the region colours are the shared state that the refresh methods show
 * and save() sends. Showing the card is spread over frames: open() queues a deferred call, that
 * call sets `_reveal_due`, and a later _process() places and reveals the card. The deferred call
 * and the end of the fade check the state first, so one that has been overtaken changes nothing.
 */
#include "src/ui/overlays/outfit_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventKey.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/entities/entity.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/outfit_db.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/window_motion.h"

namespace game {

namespace {

constexpr int SECTION_GAP = 10;

}  // namespace

OutfitPanel::OutfitPanel() : engine::Control(std::string(NODE_NAME)) {
    set_anchors_preset(LayoutPreset::FULL_RECT);
    // Modal: nothing beneath takes the pointer while the editor is shown.
    set_mouse_filter(MouseFilter::STOP);
    // Has to run before the conceal below, which works on the card created here. The card starts
    // concealed, so the first opening is revealed the same way as later ones.
    _build();
    hide();
    WindowMotion::conceal(_card.get(), true);
    set_process_input(true);
    set_process(true);
}

OutfitPanel::~OutfitPanel() = default;

void OutfitPanel::_ready() {
    if (engine::Viewport* view = get_viewport())
        view->size_changed.connect(this, [this] {
            // Until the first opening has placed the card there is no position to correct, and
            // _place_and_reveal() clamps it then. Afterwards the clamp waits for the deferred
            // call, and the ObjectRef covers a panel freed in between.
            if (!_position_initialized) return;
            if (engine::SceneTree* tree = get_tree()) {
                engine::ObjectRef<OutfitPanel> self = this;
                tree->call_deferred([self] {
                    if (OutfitPanel* me = self.get()) me->_clamp_card();
                });
            }
        });
    if (OutfitDB* outfits = OutfitDB::get())
        outfits->access_changed.connect(this, [this] {
            // A hidden panel can skip this, since open() refreshes the name and lock itself.
            if (is_visible() && !_outfit_ids.empty()) _refresh_name_and_lock();
        });
}

void OutfitPanel::_build() {
    auto* card = add_new<engine::PanelContainer>("Card");
    WindowSkin::solid(card);
    card->set_custom_minimum_size({MIN_CARD_WIDTH, 0.0f});
    card->set_mouse_filter(MouseFilter::STOP);
    _card = card;
    auto* column = card->add_new<engine::VBoxContainer>("Column");
    column->add_theme_constant_override("separation", SECTION_GAP);
    auto* bar = column->add_new<PanelTitleBar>("TitleBar");
    bar->set_title(engine::tr("OUTFIT_TITLE"));
    bar->close_requested.connect(this, [this] { cancel(); });
    bar->drag_input.connect(this, [this](engine::InputEvent* event) {
        auto* press = dynamic_cast<engine::InputEventMouseButton*>(event);
        if (press && press->pressed && press->button == engine::MouseButton::LEFT)
            if (engine::PanelContainer* c = _card.get()) c->move_to_front();
        // Every event of the bar goes to the drag, not just presses: the cast above yields null
        // for other kinds and only decides whether the card is raised.
        _drag.bar_input(event, _title_bar.get(), _card.get());
    });
    _title_bar = bar;
    auto* body = column->add_new<engine::HBoxContainer>("Body");
    body->add_theme_constant_override("separation", SECTION_GAP * 2);
    _build_left(body);
    _build_right(body);
    _build_footer(column);
    _build_preview_view();
}

void OutfitPanel::_build_left(engine::Control* body) {
    auto* left = body->add_new<engine::VBoxContainer>("Left");
    left->add_theme_constant_override("separation", 6);
    auto* carousel = left->add_new<engine::HBoxContainer>("Carousel");
    carousel->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    // Adds a button to the carousel at the moment it is called, so the calls must stay in
    // left-to-right order: previous, the preview frame, next. `step` is a member pointer, which
    // lets both arrows share one handler.
    auto arrow = [this, carousel](const char* name, const char* text, void (OutfitPanel::*step)()) {
        auto* button = carousel->add_new<engine::Button>(name, text);
        WindowSkin::style_button(button);
        button->set_focus_mode(FocusMode::NONE);
        button->set_v_size_flags(SIZE_SHRINK_CENTER);
        button->pressed.connect(this, [this, step] { (this->*step)(); });
        return button;
    };
    arrow("PrevButton", "◀", &OutfitPanel::show_previous);
    auto* frame = carousel->add_new<engine::PanelContainer>("PreviewFrame");
    frame->add_theme_stylebox_override("panel", WindowSkin::well(0.0f));
    _preview_frame = frame;
    auto* preview = frame->add_new<engine::TextureRect>("Preview");
    // 64 * 3 = 192 pixels a side, reserved even while no texture is set, so the arrows keep their
    // places.
    preview->set_custom_minimum_size({static_cast<float>(PREVIEW_PX), static_cast<float>(PREVIEW_PX)});
    preview->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_CENTERED);
    preview->set_texture_filter(engine::TextureFilter::NEAREST);
    preview->set_mouse_filter(MouseFilter::IGNORE);
    _preview = preview;
    arrow("NextButton", "▶", &OutfitPanel::show_next);
    auto* name = left->add_new<engine::Label>("NameLabel");
    name->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _name = name;
    auto* lock = left->add_new<engine::Label>("LockLabel");
    lock->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    lock->add_theme_color_override("font_color", WindowSkin::MUTED);
    lock->hide();
    _lock = lock;
    auto* controls = left->add_new<engine::HBoxContainer>("Controls");
    controls->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    auto* animate = controls->add_new<engine::Button>("AnimateButton", engine::tr("OUTFIT_ANIMATE"));
    animate->set_toggle_mode(true);
    animate->toggled.connect(this, [this](bool on) { set_animating(on); });
    _animate = animate;
    auto* turn = controls->add_new<engine::Button>("RotateButton", engine::tr("OUTFIT_ROTATE"));
    turn->pressed.connect(this, [this] { rotate(); });
    for (engine::Button* b : {animate, turn}) WindowSkin::style_button(b);
}

void OutfitPanel::_build_footer(engine::Control* column) {
    auto* footer = column->add_new<engine::HBoxContainer>("Footer");
    footer->add_theme_constant_override("separation", 6);
    auto* random = footer->add_new<engine::Button>("RandomButton", engine::tr("OUTFIT_RANDOMIZE_COLORS"));
    random->pressed.connect(this, [this] { randomize_colors(); });
    auto* message = footer->add_new<engine::Label>("MessageLabel");
    // Takes all the spare width even when empty, which keeps the random button at the left edge
    // and Cancel and OK at the right.
    message->set_h_size_flags(SIZE_EXPAND_FILL);
    message->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    message->add_theme_color_override("font_color", WindowSkin::MUTED);
    _message = message;
    auto* cancel_button = footer->add_new<engine::Button>("CancelButton", engine::tr("CANCEL_BUTTON"));
    cancel_button->pressed.connect(this, [this] { cancel(); });
    auto* ok = footer->add_new<engine::Button>("OkButton", engine::tr("OUTFIT_OK"));
    ok->pressed.connect(this, [this] { save(); });
    _ok = ok;
    for (engine::Button* b : {random, cancel_button, ok}) WindowSkin::style_button(b);
}

std::string OutfitPanel::shown_outfit() const {
    // With an empty list the index 0 fails the test (0 < 0), so callers get an empty string and
    // must treat it as "no outfit".
    return _outfit_idx < _outfit_ids.size() ? _outfit_ids[_outfit_idx] : std::string();
}

void OutfitPanel::open(Entity* player) {
    _player = player;
    OutfitDB* outfits = OutfitDB::get();
    const Global* global = Global::get();
    // Game masters dress in any outfit; everyone else in those of the character's gender.
    if (!outfits) _outfit_ids.clear();
    else if (global && global->is_gm) _outfit_ids = outfits->get_outfit_ids();
    else _outfit_ids = outfits->get_outfit_ids_for_gender(global ? global->player_gender : 0);
    // A missing catalog ends here too, because its list was cleared above; past this point
    // `outfits` is not null and the list has a first entry.
    if (_outfit_ids.empty()) {
        if (Log* log = Log::get()) log->warn("outfits_unavailable");
        return;
    }
    std::string start = player ? player->outfit_id : std::string();
    if (start.empty() || !outfits->has_outfit(start)) start = _outfit_ids.front();
    // Being in the catalog does not mean being offered: an outfit of the other gender passes
    // has_outfit() but is not found here, and the editor starts at index 0. With the list {a, b,
    // c} and c worn, the index is 2.
    const auto at = std::find(_outfit_ids.begin(), _outfit_ids.end(), start);
    _outfit_idx = at == _outfit_ids.end() ? 0 : static_cast<std::size_t>(at - _outfit_ids.begin());
    _colors.clear();
    const engine::Value worn = player ? player->outfit_colors : engine::Value::object();
    for (std::string_view region : OutfitDB::REGIONS) {
        const std::string key(region);
        // Without a player, or with a region missing or unreadable, the colour becomes opaque
        // white. Every region therefore has an entry in `_colors`, and save() can send the whole
        // map.
        const auto colour = worn.is_object() ? engine::Color::from_html(engine::val::get_string(worn, key)) : std::nullopt;
        _colors[key] = colour ? *colour : engine::Color{1, 1, 1, 1};
    }
    _preview_dir = DIRS[0];
    _animating = false;
    // Set without a signal, since the `toggled` handler would call set_animating() in the middle
    // of this setup.
    if (engine::Button* animate = _animate.get()) animate->set_pressed_no_signal(false);
    if (engine::Label* message = _message.get()) message->set_text("");
    select_region(OutfitDB::REGIONS[0]);
    _refresh_name_and_lock();
    _refresh_swatches();
    _refresh_preview();
    show();
    move_to_front();
    // Reopening during a fade-out also ends up here: with the state no longer CLOSING, the
    // callback left by cancel() does not hide the panel.
    _state = State::OPEN;
    // Placed and revealed once the card has its size: at the end of this frame, then one more.
    const std::uint64_t serial = ++_open_serial;
    _reveal_due = false;
    if (engine::SceneTree* tree = get_tree()) {
        engine::ObjectRef<OutfitPanel> self = this;
        // Each opening has its own number. If open() runs twice before this call, with serials 4
        // and 5, the first callback finds 5 instead of 4 and does nothing, so only the latest
        // opening is revealed.
        tree->call_deferred([self, serial] {
            OutfitPanel* me = self.get();
            if (me && me->_open_serial == serial && me->_state == State::OPEN) me->_reveal_due = true;
        });
    }
}

void OutfitPanel::_process(double /*delta*/) {
    if (!_reveal_due) return;
    _reveal_due = false;
    // The panel may have been closed after the flag was set, so the state is checked again before
    // the card is shown.
    if (_state == State::OPEN && is_visible()) _place_and_reveal();
}

void OutfitPanel::_place_and_reveal() {
    engine::PanelContainer* card = _card.get();
    if (!card) return;
    // Shrinks or grows the card to its present content before its size is used for centring and
    // clamping.
    card->set_size(card->get_combined_minimum_size());
    // Centred only the first time; later openings keep the place the player dragged it to. The
    // floor keeps whole pixels: on a 1280 wide screen a 541 wide card gets x = 369, not 369.5.
    if (!_position_initialized) {
        const engine::Vector2 screen = get_viewport_rect().size;
        const engine::Vector2 size = card->get_size();
        card->set_position({std::floor((screen.x - size.x) / 2.0f), std::floor((screen.y - size.y) / 2.0f)});
        _position_initialized = true;
    }
    _clamp_card();
    engine::ObjectRef<OutfitPanel> self = this;
    // Clamped once more when the reveal ends, provided the panel is still open by then.
    WindowMotion::reveal(card, false, [self] {
        OutfitPanel* me = self.get();
        if (me && me->is_visible() && me->_state == State::OPEN) me->_clamp_card();
    });
}

void OutfitPanel::_clamp_card() { window_bounds::clamp_to_safe_area(_card.get()); }

void OutfitPanel::cancel() {
    // A second cancel during the fade, or one on a hidden panel, is ignored, so the fade is
    // started once per opening.
    if (_state != State::OPEN) return;
    _drag.end();
    _state = State::CLOSING;
    _reveal_due = false;
    engine::ObjectRef<OutfitPanel> self = this;
    WindowMotion::conceal(_card.get(), false, [self] {
        OutfitPanel* me = self.get();
        // Only a fade that is still wanted may hide the panel: open() or close_now() has changed
        // the state if it overtook this one.
        if (me && me->_state == State::CLOSING) {
            me->_state = State::HIDDEN;
            me->hide();
        }
    });
}

void OutfitPanel::close_now() {
    _drag.end();
    _reveal_due = false;
    ++_open_serial;  // a reveal still to come is dropped
    // Set before anything else is hidden, so a fade still running from cancel() finds its state
    // gone and leaves the panel alone.
    _state = State::HIDDEN;
    WindowMotion::conceal(_card.get(), true);
    hide();
}

void OutfitPanel::_input(engine::InputEvent& event) {
    if (!is_visible_in_tree()) return;
    // Passed on before the Escape check and whatever the event is, so a drag can go on when the
    // pointer has left the title bar.
    _drag.window_input(event);
    auto* key = dynamic_cast<engine::InputEventKey*>(&event);
    // Key repeats are skipped. During a fade-out the panel is still visible, so Escape cuts the
    // fade short.
    if (key && key->pressed && !key->echo && key->keycode == engine::Key::ESCAPE) {
        close_now();
        event.set_handled();  // no later handler acts on this Escape
    }
}

void OutfitPanel::_refresh_name_and_lock() {
    const OutfitDB* outfits = OutfitDB::get();
    const std::string id = shown_outfit();
    if (engine::Label* name = _name.get()) name->set_text(outfits && !id.empty() ? engine::tr(outfits->get_name_key(id)) : "");
    // The lock holds for game masters too: the server refuses a denied outfit to anyone.
    const bool locked = outfits && !id.empty() && outfits->is_denied(id);
    if (engine::Label* lock = _lock.get()) {
        lock->set_text(engine::tr("OUTFIT_LOCKED_PREMIUM"));
        lock->set_visible(locked);
    }
    // A locked outfit stays selectable but its preview is darkened: at 0.45 a channel of 200 shows
    // as 90. The alpha stays 1, so it does not turn transparent.
    const float shade = locked ? LOCKED_SHADE : 1.0f;
    if (engine::TextureRect* preview = _preview.get()) preview->set_self_modulate({shade, shade, shade, 1.0f});
    if (engine::Button* ok = _ok.get()) {
        ok->set_disabled(locked);
        ok->set_tooltip_text(locked ? engine::tr("OUTFIT_LOCKED_PREMIUM") : "");
    }
}

void OutfitPanel::save() {
    const OutfitDB* outfits = OutfitDB::get();
    const std::string id = shown_outfit();
    // No shown outfit counts as locked: nothing is sent and the panel just closes. Without a
    // catalog, a shown id counts as unlocked, and the decision is left to the server.
    const bool locked = id.empty() || (outfits && outfits->is_denied(id));
    if (!locked) {
        WebSocketServiceNew* ws = WebSocketServiceNew::get();
        engine::Value look = engine::Value::object();
        // Colours travel as HTML strings keyed by region, the same shape open() reads from the
        // player's worn colours.
        for (const auto& [region, colour] : _colors) look[region] = "#" + colour.to_html(false);
        if (!ws || !ws->send_set_outfit(id, look)) {
            // Kept open with the edits, so the player can try again once connected.
            if (engine::Label* message = _message.get()) message->set_text(engine::tr("OUTFIT_SEND_FAILED"));
            return;
        }
    }
    // Reached after a successful send and also for a locked outfit; only a failed send returns
    // earlier. The closing fade is the one Cancel uses.
    cancel();
}

}  // namespace game
