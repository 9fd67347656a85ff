/*
 * Turns signals from buttons, sliders, tab bars and item lists into short sounds. Controls arrive
 * by two paths, the tree walk queued by _ready and the node_added signal connected in _enter_tree;
 * both end in wire_control, whose marker keeps a control from being hooked twice. The hooked
 * signals call the play_ methods, which go through _play: it announces the event, lets the bank
 * pick a stream and hands that to the voice pool.
 */
#include "src/ui/ui_sound.h"
#include "src/core/autoload.h"

#include "engine/audio/AudioVoicePool.h"
#include "engine/core/Clock.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/ui/BaseButton.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TabBar.h"

namespace game {

namespace {

// The first column must match the strings the play_ methods pass to _play, since the bank is asked
// for an event by that name.
const SoundBank::EventDef EVENTS[] = {
    {"click", std::string(UISound::DIR), {"click_001", "click_002", "click_003"}, -16.0, 20},
    {"toggle", std::string(UISound::DIR), {"toggle_001", "toggle_002"}, -16.0, 30},
    {"select", std::string(UISound::DIR), {"switch_001", "switch_002"}, -18.0, 35},
    {"tick", std::string(UISound::DIR), {"tick_001", "tick_002"}, -23.0, 55},
    {"success", std::string(UISound::DIR), {"confirmation_001", "confirmation_002"}, -13.0, 180},
    {"warning", std::string(UISound::DIR), {"question_001", "question_002"}, -16.0, 180},
    {"error", std::string(UISound::DIR), {"error_001", "error_002"}, -13.0, 180},
};

std::int64_t now_ms() { return static_cast<std::int64_t>(engine::Clock::ticks_msec()); }

// A slider speaks only when the player moves it: dragged with the pointer
// inside, or stepped with the keyboard focus on it; values set by code stay silent.
bool player_moves(const engine::Slider& slider) {
    if (!slider.is_visible_in_tree()) return false;
    if (slider.has_focus()) return true;
    const engine::Input& input = engine::Input::get();
    return input.is_mouse_button_pressed(engine::MouseButton::LEFT) &&
           slider.get_screen_rect().has_point(input.get_mouse_position());
}

}  // namespace

UISound::UISound() : Node(std::string(SERVICE_NAME)), _bank(SoundBank::Order::IN_TURN, 1) {
    _voices = add_new<engine::AudioVoicePool>("Voices", PLAYER_POOL_SIZE, std::string(VOICE_PREFIX), std::string(BUS));
}

UISound::~UISound() = default;

UISound* UISound::get() { return autoload_as<UISound>(SERVICE_NAME); }

void UISound::_ready() {
    // Without the flag a second _ready would add the same events to the bank again.
    if (!_loaded) {
        for (const auto& def : EVENTS) _bank.add_event(def);
        _loaded = true;
    }
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    // Controls already in the tree are hooked once, at the end of this frame.
    engine::ObjectRef<UISound> self(this);
    // The service may be freed or taken out of the tree before this runs, so both are checked
    // again and the root is read at that moment.
    tree->call_deferred([self] {
        if (UISound* sound = self.get(); sound && sound->get_tree()) sound->_wire_tree(sound->get_tree()->get_root());
    });
}

void UISound::_enter_tree() {
    // A zero id means not connected, so a second entry does not connect twice; _exit_tree resets
    // it so that a later entry connects again.
    if (engine::SceneTree* tree = get_tree(); tree && !_node_added)
        _node_added = tree->node_added.connect(this, &UISound::_on_node_added);
}

void UISound::_exit_tree() {
    if (engine::SceneTree* tree = get_tree(); tree && _node_added) tree->node_added.disconnect(_node_added);
    _node_added = 0;
}

void UISound::_on_node_added(engine::Node* node) {
    if (!dynamic_cast<engine::Control*>(node)) return;
    // A moment later, so whoever made it can still mark it silent in the same frame.
    engine::ObjectRef<UISound> self(this);
    // The node can be freed before the deferred call; wire_control then gets null, which its cast
    // turns into an early return.
    engine::ObjectRef<engine::Node> added(node);
    get_tree()->call_deferred([self, added] {
        if (UISound* sound = self.get()) sound->wire_control(added.get());
    });
}

void UISound::_wire_tree(engine::Node* node) {
    if (!node) return;
    wire_control(node);
    for (int i = 0; i < node->get_child_count(); ++i) _wire_tree(node->get_child(i));
}

bool UISound::is_control_wired(const engine::Control* control) const {
    return control && control->get_meta(WIRED_MARKER) == true;
}

void UISound::wire_control(engine::Node* node) {
    auto* control = dynamic_cast<engine::Control*>(node);
    if (!control || !control->is_alive() || !control->is_inside_tree()) return;
    if (is_control_wired(control) || control->get_meta(DISABLED_MARKER) == true) return;
    if (control->is_in_group(DISABLED_GROUP)) return;
    // Set before the type is looked at, so a control with no sound of its own is marked too and
    // is_control_wired is true for it. The handlers below do not check the silence marker or group
    // again: setting either after this point has no effect.
    control->set_meta(WIRED_MARKER, true);

    engine::ObjectRef<UISound> self(this);
    if (auto* button = dynamic_cast<engine::BaseButton*>(control)) {
        const bool check = dynamic_cast<engine::CheckBox*>(button) != nullptr;
        button->pressed.connect(button, [self, check] {
            if (UISound* sound = self.get()) check ? sound->play_toggle() : sound->play_click();
        });
        // An option button is hooked twice on purpose: pressing it plays the click from above,
        // choosing an item plays the select.
        if (auto* option = dynamic_cast<engine::OptionButton*>(button)) {
            engine::ObjectRef<engine::OptionButton> ref(option);
            option->item_selected.connect(option, [self, ref](int) {
                UISound* sound = self.get();
                engine::OptionButton* button_now = ref.get();
                // An item selected while the button is hidden makes no sound.
                if (sound && button_now && button_now->is_visible_in_tree()) sound->play_select();
            });
        }
    } else if (auto* slider = dynamic_cast<engine::Slider*>(control)) {
        engine::ObjectRef<engine::Slider> ref(slider);
        slider->value_changed.connect(slider, [self, ref](double) {
            UISound* sound = self.get();
            engine::Slider* slider_now = ref.get();
            if (sound && slider_now && player_moves(*slider_now)) sound->play_tick();
        });
    } else if (auto* tabs = dynamic_cast<engine::TabBar*>(control)) {
        tabs->tab_clicked.connect(tabs, [self](int) {
            if (UISound* sound = self.get()) sound->play_select();
        });
    } else if (auto* list = dynamic_cast<engine::ItemList*>(control)) {
        list->item_selected.connect(list, [self](int) {
            if (UISound* sound = self.get()) sound->play_select();
        });
        // This signal also reports items being deselected; those stay silent.
        list->multi_selected.connect(list, [self](int, bool selected) {
            UISound* sound = self.get();
            if (sound && selected) sound->play_select();
        });
    }
}

void UISound::_play(std::string_view event) {
    requested.emit(std::string(event));
    const auto pick = _bank.pick(event, now_ms(), _voices && _voices->get_size() > 0);
    if (pick) _voices->play(pick->stream, pick->volume_db, 1.0);
}

// With 70 ms, a success at 1000 blocks clicks until 1070: one at 1069 is dropped, one at 1070 goes
// through. Toggles, selections and ticks do not look at this time.
void UISound::_block_clicks() { _click_block_until_ms = now_ms() + CLICK_BLOCK_MS; }

void UISound::play_click() {
    // A blocked click returns before _play, so it is not emitted through requested either.
    if (now_ms() < _click_block_until_ms) return;
    _play("click");
}
void UISound::play_toggle() { _play("toggle"); }
void UISound::play_select() { _play("select"); }
void UISound::play_tick() { _play("tick"); }
void UISound::play_success() {
    _block_clicks();
    _play("success");
}
void UISound::play_warning() {
    _block_clicks();
    _play("warning");
}
void UISound::play_error() {
    _block_clicks();
    _play("error");
}

}  // namespace game
