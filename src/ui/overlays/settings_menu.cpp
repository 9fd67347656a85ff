// The settings window's life: opening and closing with their motions, the
// drag by the title bar kept in the safe area, the page switch and the key
// events handed to the hotkey page's capture.
#include "src/ui/overlays/settings_menu.h"

#include "engine/core/SceneTree.h"
#include "engine/core/Timer.h"
#include "engine/core/Tween.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/render/Viewport.h"
#include "engine/ui/BaseButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "src/core/web_platform.h"
#include "src/core/global.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/overlays/settings_hotkeys_page.h"

namespace game {

using engine::Control;

// The web flag only decides which rows _build_pages leaves out; the explicit constructor lets a
// caller build either set on any platform.
SettingsMenu::SettingsMenu() : SettingsMenu(WebPlatform::is_web()) {}

// Builds the whole node tree before the window enters a scene, so lookups such as row() work
// before _ready. The timer and the signal connections wait for _ready. _web has to be set before
// _build_pages, which reads it.
SettingsMenu::SettingsMenu(bool web_build) : Control(std::string(NODE_NAME)), _web(web_build) {
    set_anchors_preset(LayoutPreset::FULL_RECT, true);
    // Only the panel takes the pointer: the world stays playable around it.
    set_mouse_filter(MouseFilter::IGNORE);
    set_process_input(true);
    _build_panel();
    _build_pages();
    // Closing or hiding the window in any way ends a running key capture, so the
    // HUD's keys work again and no later key is bound behind the player's back.
    visibility_changed.connect(this, [this] {
        if (!is_visible() && _hotkeys) _hotkeys->end_capture();
    });
    hide();
}

// Defined here, where SettingsHotkeysPage is a complete type: the header only declares it, and the
// unique_ptr needs the full class to destroy it.
SettingsMenu::~SettingsMenu() = default;

void SettingsMenu::register_scene(engine::SceneTree& tree) {
    tree.register_scene(std::string(SCENE), [] { return std::make_unique<SettingsMenu>(); });
}

void SettingsMenu::_ready() {
    // Runs its body once. A second _ready would add another timer and connect each signal again,
    // so one press of the close button would call close_menu twice.
    if (_built) return;
    _built = true;
    auto* timer = add_new<engine::Timer>("AudioSaveDebounce");
    timer->set_one_shot(true);
    timer->set_wait_time(AUDIO_SAVE_DELAY_SEC);
    timer->timeout.connect(this, [this] { _flush_audio(); });
    _debounce = timer;

    _title->close_requested.connect(this, [this] { close_menu(); });
    _title->drag_input.connect(this, [this](engine::InputEvent* event) { _on_title_drag(event); });
    _close_bottom->pressed.connect(this, [this] { close_menu(); });
    if (engine::Viewport* view = get_viewport()) view->size_changed.connect(this, [this] { _clamp_panel(); });
    if (Global* global = Global::get()) {
        global->general_settings_changed.connect(this, [this](const std::string& key, const engine::Value&) {
            // Deferred, so the clamp measures the panel after the other listeners of this signal
            // have had their turn.
            if (key == "ui_scale") _clamp_later();
        });
        global->language_changed.connect(this, [this](const std::string&) {
            _apply_texts();
            // The rows hold translated text, so they are built anew; a capture running at that
            // moment ends with its button.
            if (_hotkeys) _hotkeys->rebuild();
        });
    }
    _apply_texts();
    _refresh_controls();
    // The hotkey rows are built when the menu opens (show_menu), not with the game's interface.
    hide();
}

// --- opening and closing ---

void SettingsMenu::show_menu() {
    _refresh_controls();
    _hotkeys->rebuild();
    const Global* global = Global::get();
    // Without a Global the tab is hidden as well. Selecting General right after means the window
    // never opens on a page whose tab is gone.
    if (Control* hotkeys_tab = _tabs[settings_rows::HOTKEYS].get())
        hotkeys_tab->set_visible(global && global->hotkeys_editable);
    select_page(settings_rows::GENERAL);
    // Opening during the closing motion takes the window back: the flag is cleared here and
    // _play_motion kills the old tween, so its _finish_close does not run and close_settings is
    // not emitted.
    _closing = false;
    show();
    _clamp_later();
    _close_bottom->grab_focus();
    _play_motion(true);
}

void SettingsMenu::close_menu() {
    if (!is_visible()) return;
    _flush_audio();
    // The window stays visible until the motion ends, CLOSE_DURATION later, so the visibility
    // handler would come too late to stop the capture from taking a key.
    _hotkeys->end_capture();
    _dragging = false;
    // From here is_open() is false although the window is still drawn. A second call while closing
    // restarts the motion from the panel's present look, and close_settings still comes once.
    _closing = true;
    _play_motion(false);
}

void SettingsMenu::hide_at_once() {
    if (!is_visible()) return;
    _flush_audio();
    // Killing the tween first keeps a closing motion already under way from calling _finish_close
    // a second time.
    if (_motion) _motion->kill();
    _motion.reset();
    // A motion cut short leaves the panel partly faded and shrunk; both are put back to full here
    // because no tween will do it.
    if (Control* panel = _panel.get()) {
        engine::Color m = panel->get_modulate();
        m.a = 1.0f;
        panel->set_modulate(m);
        panel->set_scale({1, 1});
    }
    _dragging = false;
    _finish_close();
}

// The flag is cleared and the window hidden before the signal goes out, so a listener of
// close_settings sees it fully closed and may open it again. Hiding also runs the visibility
// handler, which ends a capture.
void SettingsMenu::_finish_close() {
    _closing = false;
    hide();
    close_settings.emit();
}

// Fades and scales the panel with one tween that replaces a running one. Opening starts from alpha
// 0 and MOTION_SCALE; closing starts from whatever the panel shows, so an interrupted opening does
// not jump.
void SettingsMenu::_play_motion(bool opening) {
    if (_motion) _motion->kill();
    _motion.reset();
    Control* panel = _panel.get();
    // Scaling works around the pivot, so it is set to the centre from the current size each time;
    // otherwise the panel would shrink towards a corner.
    panel->set_pivot_offset(panel->get_size() * 0.5f);
    if (opening) {
        engine::Color m = panel->get_modulate();
        m.a = 0.0f;
        panel->set_modulate(m);
        panel->set_scale({MOTION_SCALE, MOTION_SCALE});
    }
    const float from_alpha = panel->get_modulate().a;
    const engine::Vector2 from_scale = panel->get_scale();
    const float to_alpha = opening ? 1.0f : 0.0f;
    const float to_scale = opening ? 1.0f : MOTION_SCALE;
    const engine::ObjectRef<Control> ref(panel);
    auto tween = engine::Tween::create(this);
    // The start values are copied in and t is the eased progress. Closing from alpha 1 and scale
    // 1, t = 0.5 gives alpha 0.5 and scale 0.985.
    tween->tween_method<float>(
              [ref, from_alpha, from_scale, to_alpha, to_scale](float t) {
                  Control* c = ref.get();
                  if (!c) return;
                  engine::Color m = c->get_modulate();
                  m.a = from_alpha + (to_alpha - from_alpha) * t;
                  c->set_modulate(m);
                  c->set_scale(from_scale + (engine::Vector2{to_scale, to_scale} - from_scale) * t);
              },
              0.0f, 1.0f, opening ? OPEN_DURATION : CLOSE_DURATION)
        .set_trans(engine::TransitionType::QUINT)
        .set_ease(engine::EaseType::OUT);
    // Queued after the motion, so the window hides only once the panel has faded out.
    if (!opening) tween->tween_callback([this] { _finish_close(); });
    _motion = tween;
}

// --- pages ---

void SettingsMenu::select_page(int index) {
    // An index out of range changes nothing: the current page stays shown.
    if (index < 0 || index >= settings_rows::PAGE_COUNT) return;
    _page = index;
    for (int i = 0; i < settings_rows::PAGE_COUNT; ++i) {
        // Set for every tab without a signal. The tabs are toggles, so a click on the current one
        // would release it; this presses it again.
        if (engine::Button* tab = _tabs[i].get()) tab->set_pressed_no_signal(i == index);
        if (Control* page = _pages[i].get()) page->set_visible(i == index);
    }
}

engine::BaseButton* SettingsMenu::tab(int index) const {
    return index >= 0 && index < settings_rows::PAGE_COUNT ? _tabs[index].get() : nullptr;
}

Control* SettingsMenu::page(int index) const {
    return index >= 0 && index < settings_rows::PAGE_COUNT ? _pages[index].get() : nullptr;
}

// Null for a name the table does not know and for a row that was not built, such as one hidden on
// the web. Callers have to check.
Control* SettingsMenu::row(std::string_view name) const {
    const settings_rows::Row* entry = settings_rows::find(name);
    Control* page = entry ? _pages[entry->page].get() : nullptr;
    return page ? page->get_node_as<Control>("Content/" + settings_rows::row_node(*entry)) : nullptr;
}

Control* SettingsMenu::row_control(std::string_view name) const {
    const settings_rows::Row* entry = settings_rows::find(name);
    Control* page = entry ? _pages[entry->page].get() : nullptr;
    return page ? page->get_node_as<Control>("Content/" + settings_rows::control_path(*entry)) : nullptr;
}

engine::Label* SettingsMenu::row_value(std::string_view name) const {
    const settings_rows::Row* entry = settings_rows::find(name);
    Control* page = entry ? _pages[entry->page].get() : nullptr;
    return page ? page->get_node_as<engine::Label>("Content/" + settings_rows::value_path(*entry)) : nullptr;
}

// --- key capture ---

engine::Button* SettingsMenu::listening_button() const {
    // A window the player cannot see waits for no key, whatever hid it.
    if (!_hotkeys || !is_visible_in_tree()) return nullptr;
    return _hotkeys->listening_button();
}

SettingsHotkeysPage* SettingsMenu::hotkeys_page() const { return _hotkeys.get(); }

PanelTitleBar* SettingsMenu::title_bar() const { return _title.get(); }

engine::Timer* SettingsMenu::audio_debounce() const { return _debounce.get(); }

void SettingsMenu::_input(engine::InputEvent& event) {
    // Before the interface and every other handler: a running capture owns the keys.
    if (_hotkeys && is_visible_in_tree()) _hotkeys->handle_key(event);
}

// --- placement ---

void SettingsMenu::_clamp_panel() { window_bounds::clamp_to_safe_area(_panel.get()); }

// The deferred call may run after the window is gone, so it holds an ObjectRef and checks it
// instead of keeping a bare this. Outside a tree nothing is scheduled.
void SettingsMenu::_clamp_later() {
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    const engine::ObjectRef<SettingsMenu> self(this);
    tree->call_deferred([self] {
        if (self) self->_clamp_panel();
    });
}

// A left press starts the drag and its release ends it with a last clamp; other buttons neither
// start nor stop it. A null event fails both casts and is ignored.
void SettingsMenu::_on_title_drag(engine::InputEvent* event) {
    if (auto* button = dynamic_cast<engine::InputEventMouseButton*>(event)) {
        if (button->button != engine::MouseButton::LEFT) return;
        _dragging = button->pressed;
        if (!_dragging) _clamp_panel();
        return;
    }
    auto* motion = dynamic_cast<engine::InputEventMouseMotion*>(event);
    if (!motion || !_dragging) return;
    // The motion arrives in the title bar's frame; the panel moves by it in its parent's.
    Control* panel = _panel.get();
    panel->set_position(panel->get_position() + motion->relative);
    // Clamped on each step, not only on release, so the panel stops at the edge of the safe area
    // while the pointer moves on.
    _clamp_panel();
}

}  // namespace game
