/*
 * Builds the whole card in the constructor, so the setters can write into its labels and bars
 * before the node is ready; signals are connected later, in _ready. Values then flow one way, from
 * the setters into the child controls. Moving the card starts with a press on a bar's track; while
 * the button is down, _input takes mouse events first, and both routes meet in _on_track_input,
 * sharing the two drag flags and the press point. The height is worked out from the icon row and
 * the height chosen with the grip.
 */
#include "src/ui/hud/player_status_panel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "engine/core/InputEvent.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/render/SpriteFrames.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/HFlowContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/core/ui_texture.h"
#include "src/stores/outfit_colorizer.h"
#include "src/stores/outfit_db.h"
#include "src/ui/components/compact_density.h"
#include "src/ui/components/party_status_visuals.h"
#include "src/ui/components/pixel_resource_bar.h"
#include "src/ui/components/vertical_resize_handle.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/components/window_docking.h"
#include "src/ui/components/window_skin.h"

namespace game {

using engine::Control;
using engine::Label;

namespace {

constexpr float AVATAR_SIZE = 96.0f;
constexpr float BAR_HEIGHT = PixelResourceBar::NATIVE_HEIGHT;

// NaN and the infinities count as 0. A NaN would pass through std::clamp unchanged, and casting it
// to an integer is undefined.
double finite_or_zero(double value) { return std::isfinite(value) ? value : 0.0; }

// Truncated toward zero and kept inside an int.
long long truncated(double value) {
    // 99.9 becomes 99 and -3.7 becomes -3. The lower bound, -top - 1.0, is exactly the smallest
    // 32-bit int, and a double holds both bounds without rounding.
    value = std::trunc(finite_or_zero(value));
    constexpr double top = static_cast<double>(std::numeric_limits<int>::max());
    return static_cast<long long>(std::clamp(value, -top - 1.0, top));
}

// The lambda takes an unsigned char because std::toupper is undefined for negative values, which a
// plain char can hold for bytes above 0x7F.
std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// One resource bar with its text laid over it. The outer panel takes the mouse, while the bar and
// the label ignore it, so a press anywhere on the track arrives at the one control whose gui_input
// _ready listens to. The bar and label go back through the out parameters, the track as the
// result.
Control* make_track(Control* parent, const char* name, const char* fill, engine::ProgressBar** bar, Label** value) {
    auto* track = parent->add_new<engine::PanelContainer>(name);
    track->set_custom_minimum_size({static_cast<float>(PixelResourceBar::MINIMUM_WIDTH), BAR_HEIGHT});
    // The tracks draw no background of their own: the bar's track does.
    track->add_theme_stylebox_override("panel", std::make_shared<engine::StyleBoxFlat>(engine::Color{0, 0, 0, 0}));
    track->set_mouse_filter(Control::MouseFilter::STOP);
    track->set_default_cursor_shape(Control::CursorShape::MOVE);
    auto* strip = track->add_new<PixelResourceBar>("Bar");
    strip->set_fill_texture(UiTexture::get(fill));
    *bar = strip;
    (*bar)->set_mouse_filter(Control::MouseFilter::IGNORE);
    *value = track->add_new<Label>("Value", "0 / 0");
    (*value)->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    (*value)->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    (*value)->set_mouse_filter(Control::MouseFilter::IGNORE);
    PartyStatusVisuals::style_label(*value, PartyStatusVisuals::VALUE_COLOR, 9, 1);
    return track;
}

}  // namespace

PlayerStatusPanel::PlayerStatusPanel() : engine::PanelContainer("PlayerStatusPanel") {
    WindowSkin::dock(this);
    // The card moves only by its bars, but it keeps every press on it: a click on a shown
    // window never walks or pings in the world behind it.
    set_mouse_filter(MouseFilter::STOP);
    set_custom_minimum_size(ART_SIZE);
    set_position({8.0f, 50.0f});
    auto* margin = add_new<engine::MarginContainer>("Margin");
    margin->set_mouse_filter(MouseFilter::IGNORE);
    for (const char* side : {"margin_left", "margin_top", "margin_right", "margin_bottom"})
        margin->add_theme_constant_override(side, 6);
    auto* content = margin->add_new<engine::VBoxContainer>("Content");
    content->set_mouse_filter(MouseFilter::IGNORE);
    auto* row = content->add_new<engine::HBoxContainer>("Row");
    row->set_mouse_filter(MouseFilter::IGNORE);
    row->set_v_size_flags(SIZE_EXPAND_FILL);  // keeps the grip on the bottom edge
    row->add_theme_constant_override("separation", 8);
    _avatar_frame = row->add_new<engine::Button>("AvatarFrame");
    _avatar_frame->set_custom_minimum_size({AVATAR_SIZE, AVATAR_SIZE});
    // When the grip makes the row taller, the picture stays at the top instead of stretching with
    // it.
    _avatar_frame->set_v_size_flags(SIZE_SHRINK_BEGIN);
    // The picture keeps its square through the HUD's compact pass.
    _avatar_frame->set_meta(compact_density::IGNORE_META, true);
    for (const char* state : {"normal", "hover", "pressed", "focus"})
        _avatar_frame->add_theme_stylebox_override(state, PartyStatusVisuals::avatar_style(6, state));
    auto* frame_texture = _avatar_frame->add_new<engine::TextureRect>("FrameTexture");
    frame_texture->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    frame_texture->set_mouse_filter(MouseFilter::IGNORE);
    _avatar = _avatar_frame->add_new<engine::TextureRect>("Avatar");
    _avatar->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    _avatar->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    _avatar->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    _avatar->set_texture_filter(engine::TextureFilter::NEAREST);
    _avatar->set_mouse_filter(MouseFilter::IGNORE);
    // Stays hidden until set_outfit has a picture to show.
    _avatar->hide();
    auto* stats = row->add_new<engine::VBoxContainer>("Stats");
    stats->set_h_size_flags(SIZE_EXPAND_FILL);
    stats->set_mouse_filter(MouseFilter::IGNORE);
    stats->add_theme_constant_override("separation", 4);
    _stats = stats;
    auto* identity = stats->add_new<engine::HBoxContainer>("IdentityRow");
    identity->set_mouse_filter(MouseFilter::IGNORE);
    _name = identity->add_new<Label>("NameLabel");
    _name->set_h_size_flags(SIZE_EXPAND_FILL);
    _name->set_text_overrun_behavior(Label::OverrunBehavior::TRIM_ELLIPSIS);
    _profession_label = identity->add_new<Label>("ProfessionLabel");
    PartyStatusVisuals::style_label(_name, NAME_COLOR, 13, 1);
    PartyStatusVisuals::style_label(_profession_label, PartyStatusVisuals::MUTED_COLOR, 10, 1);
    _hp_track = make_track(stats, "HPBg", PixelResourceBar::HP_FILL, &_hp_bar, &_hp_value);
    _mana_track = make_track(stats, "ManaBg", PixelResourceBar::MANA_FILL, &_mana_bar, &_mana_value);
    auto* indicators = stats->add_new<engine::HFlowContainer>("StatusIndicators");
    // The minimum of 18 keeps the icon row's place in the card while it is empty.
    indicators->set_custom_minimum_size({0.0f, 18.0f});
    _status_row = indicators;
    _grip = content->add_new<VerticalResizeHandle>("BottomResizeHandle");
    // Climbs from the grip through Content and Margin to this panel. Another container level in
    // between needs another step here.
    _grip->target_path = "../../..";
    _grip->minimum_height = ART_SIZE.y;
    _grip->set_custom_minimum_size({0.0f, GRIP_HEIGHT});
    // Both texts start as "0 / 1" with an empty bar, replacing the "0 / 0" from make_track.
    set_hp(0.0, 1.0);
    set_mana(0.0, 1.0);
}

void PlayerStatusPanel::_ready() {
    // A second run would connect the signals again, and one press on the picture would then ask
    // for the outfit editor twice.
    if (_started) return;
    _started = true;
    window_docking::register_window(this);
    _avatar_frame->pressed.connect(this, [this] { outfit_requested.emit(); });
    // These signals share one handler that reads the button's present state, so the order in which
    // they arrive does not matter.
    for (engine::Signal<>* sig : {&_avatar_frame->mouse_entered, &_avatar_frame->mouse_exited, &_avatar_frame->button_down,
                                  &_avatar_frame->button_up, &_avatar_frame->focus_entered, &_avatar_frame->focus_exited})
        sig->connect(this, [this] { _tint_frame(); });
    for (Control* track : {_hp_track, _mana_track})
        track->gui_input.connect(this, [this](engine::InputEvent* event) {
            // The interface has moved the viewport's pointer to this event already.
            const engine::Viewport* view = get_viewport();
            if (event && _on_track_input(*event, view ? view->get_mouse_position() : engine::Vector2{})) accept_event();
        });
    visibility_changed.connect(this, [this] {
        // A card hidden in the middle of a drag must not still be following the pointer when it is
        // shown again.
        if (!is_visible()) _end_drag();
    });
    // The label holds translated text, so a change of language has to build it anew from the
    // stored profession.
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) { _apply_profession_text(); });
    if (engine::Viewport* view = get_viewport())
        view->size_changed.connect(this, [this] {
            // The height is fitted first, because the clamp that follows depends on the card's
            // size. A hidden card skips the fitting but is still moved inside.
            if (is_visible()) _grip->fit_to_safe_area();
            window_bounds::clamp_to_safe_area(this);
        });
    _grip->resize_started.connect(this, [this] {
        // Drag and resize both follow the pointer; ending the drag leaves only the resize acting
        // on it.
        _end_drag();
        move_to_front();
    });
    _grip->height_changed.connect(this, [this](float height) {
        // Remembered as a lower limit for _update_height. Without it the next change in the icon
        // row would shrink the card back to its content.
        _chosen_height = height;
        window_bounds::clamp_to_safe_area(this);
    });
    // A new minimum size comes with added or removed icons, a resize with a different place or
    // width for the wrapping; both can move the row's lower edge.
    _status_row->minimum_size_changed.connect(this, [this] { _update_height(); });
    _status_row->resized.connect(this, [this] { _update_height(); });
    if (engine::SceneTree* tree = get_tree()) {
        // The first measurement waits until the containers have had a chance to lay out their
        // children, since _update_height reads positions. The reference turns the call into
        // nothing if the card is gone by then.
        const engine::ObjectRef<PlayerStatusPanel> self(this);
        tree->call_deferred([self] {
            if (!self) return;
            self->_update_height();
            window_bounds::clamp_to_safe_area(self.get());
        });
    }
}

// --- what the HUD shows ---

void PlayerStatusPanel::set_identity(const std::string& player_name, const std::string& profession) {
    // A character's name is the player's own text: shown literally.
    _name->set_text(player_name);
    // Kept untranslated, so the label can be rebuilt in another language.
    _profession = profession;
    _apply_profession_text();
}

void PlayerStatusPanel::_apply_profession_text() {
    // "mage" looks up PROFESSION_MAGE. An empty profession gives an empty label rather than a
    // lookup of the bare prefix.
    _profession_label->set_text(_profession.empty() ? "" : engine::tr("PROFESSION_" + upper(_profession)));
}

bool PlayerStatusPanel::shows_avatar() const { return _avatar->is_visible() && _avatar->get_texture() != nullptr; }

// Redraws the picture only when its look changes. The id and the colours form a signature, such as
// knight|{"head":"#ff0000"}; the same signature with the picture showing returns early. A failure
// on the way hides the picture and clears the signature, so the next call with the same look tries
// again.
void PlayerStatusPanel::set_outfit(const std::string& outfit_id, const engine::Value& colors) {
    OutfitDB* outfits = OutfitDB::get();
    const auto forget = [this] {
        _avatar->hide();
        _outfit_signature.clear();
    };
    if (outfit_id.empty() || !outfits || !outfits->has_outfit(outfit_id)) return forget();
    // Colours that are not an object count as "{}". The replace handler swaps invalid UTF-8 for a
    // substitute character, where the default one would throw.
    const std::string signature = outfit_id + "|" + (colors.is_object() ? colors.dump(-1, ' ', false, engine::Value::error_handler_t::replace) : std::string("{}"));
    if (signature == _outfit_signature && _avatar->is_visible()) return;
    const auto frames = outfits->frames_for(outfit_id);
    const engine::TextureRef frame =
        frames && frames->has_animation("idle_down") ? frames->get_frame_texture("idle_down", 0) : nullptr;
    // The first frame of the idle pose facing down, tinted once into a still picture.
    auto picture = frame ? OutfitColorizer::still_picture(frame, OutfitColorizer::tints_from(colors)) : nullptr;
    // Reached with null when the frames, the idle_down animation or its first texture are missing,
    // or when no picture came back. The signature is stored only after this point.
    if (!picture) return forget();
    _outfit_signature = signature;
    _avatar->set_texture(std::move(picture));
    _avatar->show();
    ++_avatar_builds;
}

// Bar and text treat odd values differently. The bar's range is at least 1 and its value is
// clamped into it, while the text shows the given numbers, only truncated: 150.7 of 100 fills the
// bar and reads "150 / 100". A maximum of 0 gives a bar from 0 to 1 and a text ending in "/ 0".
void PlayerStatusPanel::_set_bar(engine::ProgressBar* bar, Label* value, double current, double maximum) {
    const double top = std::max(1.0, finite_or_zero(maximum));
    bar->set_max(top);
    bar->set_value(std::clamp(finite_or_zero(current), 0.0, top));
    value->set_text(std::to_string(truncated(current)) + " / " + std::to_string(truncated(maximum)));
}

void PlayerStatusPanel::set_hp(double current, double maximum) { _set_bar(_hp_bar, _hp_value, current, maximum); }

void PlayerStatusPanel::set_mana(double current, double maximum) { _set_bar(_mana_bar, _mana_value, current, maximum); }

// Only stored for level_snapshot(); no control on the card changes.
void PlayerStatusPanel::set_level(std::int64_t level, double experience, double max_exp, bool is_max) {
    _level = {level, experience, max_exp, is_max};
}

bool PlayerStatusPanel::set_open(bool open, bool /*instant*/) {
    // Opening and closing both end a drag or resize in progress, so neither carries over into the
    // new state.
    _end_drag();
    _grip->end_resize();
    if (!open) {
        hide();
        return true;
    }
    show();
    window_docking::place_opened(this);
    window_docking::schedule_opened(this);
    if (engine::SceneTree* tree = get_tree()) {
        // Clamped once more after the current call has finished, as the card's place or size may
        // still change after place_opened.
        const engine::ObjectRef<PlayerStatusPanel> self(this);
        tree->call_deferred([self] {
            if (self) window_bounds::clamp_to_safe_area(self.get());
        });
    }
    return true;
}

void PlayerStatusPanel::_update_height() {
    if (!_status_row || !_stats) return;
    // Finds the icon row's lower edge measured from the card's top: its place in Stats, plus its
    // height, plus the distance from the card to Stats. With 70, 80 and 6 that is 156, which beats
    // the art height of 128; a grip height of 200 would beat both. The width stays that of the
    // art.
    const float row_height = _status_row->get_combined_minimum_size().y;
    const float bottom = _status_row->get_position().y + row_height + _stats->get_global_position().y - get_global_position().y;
    // The grip's height holds until the content needs more.
    const float height = std::max({ART_SIZE.y, std::ceil(bottom), _chosen_height});
    set_custom_minimum_size({ART_SIZE.x, height});
    set_size({ART_SIZE.x, height});
    if (engine::SceneTree* tree = get_tree()) {
        const engine::ObjectRef<PlayerStatusPanel> self(this);
        tree->call_deferred([self] {
            if (self) window_bounds::clamp_to_safe_area(self.get());
        });
    }
}

void PlayerStatusPanel::_tint_frame() {
    engine::Color tint{1, 1, 1, 1};
    // Pressed is tested first because a pressed button is normally hovered too. Factors below 1
    // darken the frame, those above 1 brighten it.
    if (_avatar_frame->is_pressed()) tint = {0.8f, 0.8f, 0.8f, 1.0f};
    else if (_avatar_frame->is_hovered() || _avatar_frame->has_focus()) tint = {1.2f, 1.16f, 1.08f, 1.0f};
    _avatar_frame->set_self_modulate(tint);
}

// --- moving the card by its bars ---

void PlayerStatusPanel::_end_drag() {
    // Does no harm when no drag is running. The card stays where it is and is not docked; docking
    // belongs to the release in _on_track_input.
    _pointer_down = false;
    _dragging = false;
    set_process_input(false);
}

// Press, motion and release of one drag, with the pointer in view coordinates. The result tells
// the caller whether the event was used up.
bool PlayerStatusPanel::_on_track_input(engine::InputEvent& event, engine::Vector2 pointer) {
    if (auto* button = dynamic_cast<engine::InputEventMouseButton*>(&event)) {
        if (button->button != engine::MouseButton::LEFT) return false;
        if (button->pressed) {
            if (!is_visible_in_tree()) {
                _end_drag();
                return false;
            }
            _pointer_down = true;
            _dragging = false;
            // The press point serves the drag threshold; the offset is the held spot inside the
            // card. Pressed at (110, 60) on a card at (8, 50), the offset is (102, 10), so a
            // pointer at (210, 90) puts the card at (108, 80).
            _press_position = pointer;
            _press_offset = pointer - get_global_position();
            move_to_front();
            // Switches on _input, which keeps the drag alive when the pointer leaves the bar.
            set_process_input(true);
            return true;
        }
        if (!_pointer_down) return false;
        // Read before _end_drag clears it. A plain click, which never passed the threshold, must
        // not run the docking.
        const bool dragged = _dragging;
        _end_drag();
        if (dragged) window_docking::finish_drag(this);
        return true;
    }
    if (dynamic_cast<engine::InputEventMouseMotion*>(&event) && _pointer_down) {
        // The limit is a squared distance, 5 units: a move of (3, 3) gives 18 and is swallowed,
        // (3, 4) gives 25 and starts the drag. Once dragging, the test is skipped, so the card can
        // return close to its start.
        if (!_dragging && (pointer - _press_position).length_squared() < DRAG_THRESHOLD_SQUARED) return true;
        _dragging = true;
        const engine::Vector2 corner = pointer - _press_offset;
        // Whole coordinates keep the pixel art from landing between pixels.
        set_global_position({std::round(corner.x), std::round(corner.y)});
        window_bounds::clamp_to_safe_area(this);
        return true;
    }
    return false;
}

void PlayerStatusPanel::_input(engine::InputEvent& event) {
    // While the button is down the card follows the pointer anywhere and ends the drag wherever it is released.
    if (!_pointer_down) return;
    const bool motion = dynamic_cast<engine::InputEventMouseMotion*>(&event) != nullptr;
    auto* button = dynamic_cast<engine::InputEventMouseButton*>(&event);
    // Motion and the left button's release are taken here; presses and other events go on to the
    // interface.
    if (!motion && !(button && button->button == engine::MouseButton::LEFT && !button->pressed)) return;
    // This runs before the interface sees the event: the pointer is the event's own, in view coordinates.
    const engine::Vector2 window_pos = motion ? static_cast<engine::InputEventMouseMotion&>(event).position : button->position;
    const engine::Viewport* view = get_viewport();
    // Undoes the view's scaling, to match the coordinates of the press: at a scale of 2, (300,
    // 200) in the window is (150, 100) in the view.
    const engine::Vector2 pointer = view ? view->get_final_transform().affine_inverse().xform(window_pos) : window_pos;
    // Marked as handled so that the track does not process the same event a second time.
    if (_on_track_input(event, pointer)) event.set_handled(true);
}

}  // namespace game
