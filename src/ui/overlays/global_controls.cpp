/*
 * Builds a row of two icon buttons with a settings window, and keeps the mute flag in step with
 * the stored setting. The constructor makes the buttons and the window as children; _ready() then
 * reads the saved mute state and, in a deferred step, moves the window under the first node of the
 * "hud" group. As the window changes parent, the code reaches it through settings_menu_instance()
 * and not by its place in the tree. The settings button and the toggle_settings action open it by
 * the same path.
 */
#include "src/ui/overlays/global_controls.h"

#include <string>

#include "engine/core/InputEvent.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputMap.h"
#include "src/core/global.h"
#include "src/ui/notice_fonts.h"
#include "src/ui/system_notice.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/overlays/settings_menu.h"

namespace game {

namespace {
// The setting holds a bool; a hand-edited file may hold something else, read as "not muted".
bool stored_mute(const Global& global) {
    const engine::Value value = global.setting("audio", "muted");
    return value.is_boolean() && value.get<bool>();
}
}  // namespace

GlobalControls::GlobalControls() : engine::HBoxContainer(std::string(NODE_NAME)) {
    add_theme_constant_override("separation", 4);
    _fonts = SystemNotice::fonts();
    const auto button = [this](const char* name, std::string_view glyph) {
        auto* made = add_new<engine::Button>(name);
        WindowSkin::style_button(made);
        made->set_custom_minimum_size({BUTTON_SIZE, BUTTON_SIZE});
        // Without a solid icon font the button keeps its theme's font; the glyph text is set
        // either way.
        if (_fonts->solid) made->add_theme_font_override("font", _fonts->solid);
        made->set_text(_fonts->glyph(glyph));
        return made;
    };
    _sound = button("SoundToggle", SOUND_ON_GLYPH);
    _settings = button("SettingsButton", SETTINGS_GLYPH);
    _sound->pressed.connect(this, [this] { _on_sound_toggled(); });
    _settings->pressed.connect(this, [this] { _on_settings_pressed(); });
    set_process_unhandled_input(true);
    // is_muted is still false here, so the button shows the sound-on glyph until _ready() has read
    // the setting.
    _show_sound_state();

    // Drawn on its own: the controls' small box and place do not frame the full-screen window.
    auto* settings = add_new<SettingsMenu>();
    settings->set_as_top_level(true);
    settings->set_z_index(SETTINGS_Z_INDEX);
    settings->close_settings.connect(this, [this] {
        if (SettingsMenu* menu = settings_menu_instance()) menu->hide();
    });
    _settings_menu = settings;
}

SettingsMenu* GlobalControls::settings_menu_instance() const {
    return dynamic_cast<SettingsMenu*>(_settings_menu.get());
}

bool GlobalControls::is_settings_visible() const {
    const SettingsMenu* menu = settings_menu_instance();
    return menu && menu->is_visible();
}

void GlobalControls::close_settings() {
    if (SettingsMenu* menu = settings_menu_instance(); menu && menu->is_visible()) menu->close_menu();
}

void GlobalControls::_unhandled_input(engine::InputEvent& event) {
    // While the row is hidden the key is left unhandled, for others to use.
    if (!is_visible_in_tree()) return;
    if (!engine::InputMap::get().event_is_action_pressed(event, "toggle_settings")) return;
    if (is_settings_visible())
        close_settings();
    else
        _on_settings_pressed();
    event.set_handled();
}

void GlobalControls::_on_settings_pressed() {
    SettingsMenu* menu = settings_menu_instance();
    if (!menu) return;
    menu->show_menu();
    settings_opened.emit();
}

GlobalControls::~GlobalControls() = default;

void GlobalControls::_ready() {
    if (const Global* global = Global::get()) is_muted = stored_mute(*global);
    _show_sound_state();
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) { _show_sound_state(); });
    // The open window belongs to the HUD rather than to these buttons: the row that holds
    // them folds away, and a window inside it would vanish with it while still counted open.
    if (engine::SceneTree* tree = get_tree()) {
        // The call runs later, when these controls may be gone, so it holds an ObjectRef and tests
        // it.
        const engine::ObjectRef<GlobalControls> self(this);
        tree->call_deferred([self, tree] {
            SettingsMenu* menu = self ? self->settings_menu_instance() : nullptr;
            engine::Node* hud = tree->get_first_node_in_group("hud");
            // The parent test lets the move happen once: a window already under the HUD stays
            // there, and remove_child() is not asked for a node that is no child of this row.
            if (!menu || !hud || menu->get_parent() != self.get()) return;
            hud->add_child(self->remove_child(menu));
        });
    }
}

void GlobalControls::_on_sound_toggled() {
    is_muted = !is_muted;
    if (Global* global = Global::get()) global->save_audio_muted(is_muted);
    _show_sound_state();
}

void GlobalControls::_show_sound_state() {
    // The glyph shows the present state and the tooltip names what a press will do: muted gives
    // the crossed-out speaker with the SOUND_UNMUTE text.
    _sound->set_text(_fonts->glyph(is_muted ? SOUND_OFF_GLYPH : SOUND_ON_GLYPH));
    _sound->set_tooltip_text(engine::tr(is_muted ? "SOUND_UNMUTE" : "SOUND_MUTE"));
    _settings->set_tooltip_text(engine::tr("PAUSE_SETTINGS"));
}

}  // namespace game
