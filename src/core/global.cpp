/*
 * Loads, applies and saves the player's settings. Each value lives in a ProjectSettings mirror
 * that setting() reads, while the settings file keeps it between runs. load_settings fills the
 * mirrors from the file or the schema's defaults, then pushes them to translation, audio, window
 * and log. The save methods update the mirror first and the file second, and most then apply the
 * value or emit a change signal. Window settings wait until set_window supplies a window.
 */
#include "src/core/global.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/audio/AudioServer.h"
#include "engine/core/SceneTree.h"
#include "engine/io/ConfigFile.h"
#include "engine/io/Paths.h"
#include "engine/io/ProjectSettings.h"
#include "engine/platform/WindowControl.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Theme.h"
#include "src/core/web_platform.h"
#include "src/core/default_input_map.h"
#include "src/core/log.h"
#include "src/core/settings_schema.h"
#include "src/core/toast_links.h"
#include "src/core/tooltip_style.h"
#include "engine/i18n/TranslationServer.h"

namespace game {

using engine::Value;

namespace {

struct AudioBus {
    std::string_view key;
    std::string_view bus;
};
// Pairs the key used in the "audio" settings group with the name of the bus in the AudioServer.
// is_audio_key accepts exactly these keys.
constexpr AudioBus AUDIO_BUSES[] = {{"master", "Master"}, {"music", "Music"}, {"effects", "Effects"}};

double clamp_volume(double value) {
    // clamp would hand NaN straight back, and it would then reach the decibel formula.
    if (std::isnan(value)) return 0.0;
    return std::clamp(value, 0.0, 1.0);
}

double as_real(const Value& value) { return value.is_number() ? value.get<double>() : 0.0; }
bool as_bool(const Value& value, bool fallback) { return value.is_boolean() ? value.get<bool>() : fallback; }

std::int64_t as_int(const Value& value, std::int64_t fallback) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    // Casting a float outside the integer's range is undefined, so NaN, infinity and huge values
    // take the fallback. Others lose their fraction: 59.9 gives 59.
    if (value.is_number_float() && std::isfinite(value.get<double>()) && std::fabs(value.get<double>()) < 1e15)
        return static_cast<std::int64_t>(value.get<double>());
    return fallback;
}

Log* log() { return Log::get(); }

void warn(std::string_view event, const Value& fields) {
    if (Log* l = log()) l->warn(event, fields);
}

}  // namespace

Global::Global() : engine::Node("Global") {}
Global::~Global() = default;

Global* Global::get() {
    engine::SceneTree* tree = engine::SceneTree::current();
    if (!tree) return nullptr;
    return dynamic_cast<Global*>(tree->get_autoload("Global"));
}

// Translations come before load_settings, which sets the locale. Folder and fallback locale are
// only supplied when none is set, so a project's own choice survives.
void Global::_ready() {
    _install_tooltip_frame();
    engine::TranslationServer& translations = engine::TranslationServer::get();
    if (translations.get_loaded_locales().empty()) translations.load_folder(engine::Paths::data_root() / "translations");
    if (translations.get_fallback_locale().empty()) translations.set_fallback_locale("pl");
    // A project or test that set its own input defaults keeps them.
    if (!DefaultInputMap::installed()) DefaultInputMap::install();
    load_settings();
    _remove_arrow_keys_from_ui_actions();
}

void Global::_install_tooltip_frame() {
    // One shared frame for every tooltip popup, on the project theme so a screen's own theme can still differ.
    engine::Gui* gui = engine::Gui::of_tree(get_tree());
    if (!gui) return;
    engine::ThemeRef theme = gui->get_project_theme();
    // An existing project theme is changed in place and keeps its other styles; a new one is made
    // only when there is none.
    if (!theme) {
        theme = std::make_shared<engine::Theme>();
        gui->set_project_theme(theme);
    }
    theme->set_stylebox("panel", "TooltipPanel", TooltipStyle::panel_style());
}

std::filesystem::path Global::settings_file() const {
    return engine::Paths::user_data_dir() / std::string(SETTINGS_FILE);
}

// --- reading ---

Value Global::setting(std::string_view section, std::string_view key) const {
    // Reads the live mirror, not the file, so a value whose save failed is still seen for the rest
    // of the session.
    return engine::ProjectSettings::get().get_setting(SettingsSchema::mirror_name(section, key),
                                                      SettingsSchema::default_of(section, key));
}

bool Global::is_audio_key(std::string_view key) {
    return std::any_of(std::begin(AUDIO_BUSES), std::end(AUDIO_BUSES), [&](const AudioBus& b) { return b.key == key; });
}

double Global::audio_setting(std::string_view key) const {
    if (!is_audio_key(key)) {
        warn("audio_setting_unknown", {{"key", std::string(key)}});
        return 0.0;
    }
    // A mirror value that is not a number counts as 0.0, which is silence; 1.5 is cut to 1.0.
    return clamp_volume(as_real(setting("audio", key)));
}

void Global::set_mirror(std::string_view section, std::string_view key, const Value& value) {
    engine::ProjectSettings::get().set_setting(SettingsSchema::mirror_name(section, key), value);
}

// --- loading ---

void Global::load_settings() {
    engine::ConfigFile file;
    bool damaged = false;
    // A missing or unreadable file (and no backup) counts as empty.
    const std::string source = read_settings_file(file, damaged, true);

    engine::ProjectSettings& settings = engine::ProjectSettings::get();
    // The schema drives the loop, so keys in the file that the schema does not list are not
    // loaded.
    for (const SettingEntry& entry : SettingsSchema::all()) {
        const std::string name = SettingsSchema::mirror_name(entry.section, entry.key);
        settings.set_default(name, entry.default_value);
        Value value = entry.default_value;
        if (file.has_section_key(entry.section, entry.key)) {
            Value stored = file.get_value(entry.section, entry.key);
            if (SettingsSchema::accepts(entry, stored)) {
                value = std::move(stored);
            } else {
                // The default stays in force for a rejected value, and the warning names the file
                // and line to look at.
                warn("settings_value_invalid", {{"group", std::string(entry.section)},
                                                 {"key", std::string(entry.key)},
                                                 {"file", source},
                                                 {"line", file.line_of(entry.section, entry.key)}});
            }
        }
        // Records whether the file holds an accepted frame cap. A cap that is only the schema's
        // default does not count, and apply_frame_cap then uses the window's own default instead.
        if (entry.section == "graphics" && entry.key == "fps_limit")
            _frame_cap_chosen = file.has_section_key(entry.section, entry.key) &&
                                SettingsSchema::accepts(entry, file.get_value(entry.section, entry.key));
        settings.set_setting(name, std::move(value));
    }

    // Both scales are snapped to an allowed step before anything reads them, as a stored number
    // may lie between two steps.
    for (std::string_view key : {"ui_scale", "entity_bar_scale"})
        set_mirror("general", key, normalize_ui_scale(as_real(setting("general", key))));

    // From here on the values are applied. This needs all mirrors filled, because the apply
    // methods read them through setting().
    engine::TranslationServer::get().set_locale(setting("general", "language").get<std::string>());
    for (const AudioBus& bus : AUDIO_BUSES) apply_bus_volume(bus.key, audio_setting(bus.key));
    apply_mute();
    apply_ui_scale(as_real(setting("general", "ui_scale")));
    apply_graphics_settings();
    if (Log* l = log()) l->configure(setting("dev", "log_debug").get<std::string>());
}

// --- saving ---

bool Global::save_setting(std::string_view section, std::string_view key, const Value& value) {
    // Comes before the file work, so the new value holds for this session even when writing fails.
    set_mirror(section, key, value);
    engine::ConfigFile file;
    // Starts as a failure, so a file that could not be read for rewriting is reported like a
    // failed save and is not written.
    std::error_code error = std::make_error_code(std::errc::io_error);
    if (read_for_rewrite(file)) {
        if (file.set_value(section, key, value))
            error = file.save(settings_file());
        else
            error = std::make_error_code(std::errc::invalid_argument);
    }
    if (!error) return true;
    if (Log* l = log())
        l->error("settings_save_failed", {{"group", std::string(section)},
                                          {"key", std::string(key)},
                                          {"error", error.value()},
                                          {"action", "session_only"}});
    // Said once per run: the player learns the change will not outlive the client, without a toast per slider step.
    if (!_save_failure_told) {
        // The flag is set only once a toast was really shown. A failure before the toast service
        // exists leaves the message for the next one.
        if (ToastLinks* toast = ToastLinks::get()) {
            toast->warn_toast(engine::tr("SETTINGS_SAVE_FAILED"));
            _save_failure_told = true;
        }
    }
    return false;
}

void Global::save_general_setting(std::string_view key, const Value& value) {
    Value saved = value;
    // Snapped before saving, so file, mirror and signal all carry the same step. The signal is
    // emitted even if the save fails, since the mirror already holds the value.
    if (key == "ui_scale" || key == "entity_bar_scale") saved = normalize_ui_scale(as_real(value));
    save_setting("general", key, saved);
    general_settings_changed.emit(std::string(key), saved);
}

void Global::save_chat_setting(std::string_view key, const Value& value) {
    save_setting("chat", key, value);
    chat_settings_changed.emit(std::string(key), value);
}

void Global::save_test_setting(std::string_view key, const Value& value) {
    save_setting("test", key, value);
    test_settings_changed.emit(std::string(key), value);
}

void Global::save_graphics_setting(std::string_view key, const Value& value) {
    // Must be set before apply_graphics_key below: while it is false, apply_frame_cap ignores the
    // value passed in.
    if (key == "fps_limit") _frame_cap_chosen = true;
    save_setting("graphics", key, value);
    apply_graphics_key(key, value);
    graphics_settings_changed.emit(std::string(key), value);
}

void Global::change_language(std::string_view locale) {
    // The locale changes before the signal goes out, so listeners that fetch their texts again get
    // the new language.
    engine::TranslationServer::get().set_locale(locale);
    save_setting("general", "language", std::string(locale));
    if (Log* l = log()) l->info("language_changed", {{"locale", std::string(locale)}});
    language_changed.emit(std::string(locale));
}

// --- audio ---

void Global::apply_bus_volume(std::string_view key, double volume) {
    const double v = clamp_volume(volume);
    // Kept even when the bus turns out to be missing, so the setting still reads back correctly.
    set_mirror("audio", key, v);
    const auto it = std::find_if(std::begin(AUDIO_BUSES), std::end(AUDIO_BUSES), [&](const AudioBus& b) { return b.key == key; });
    if (it == std::end(AUDIO_BUSES)) return;
    // Turns a linear volume into decibels: 1.0 gives 0 dB and 0.5 about -6 dB. Zero needs its own
    // value because log10(0) is minus infinity.
    const double db = v <= 0.0 ? AUDIO_SILENCE_DB : 20.0 * std::log10(v);
    engine::AudioServer* audio = audio_server();
    const int bus = audio ? audio->get_bus_index(it->bus) : -1;
    if (bus < 0) {
        warn("audio_bus_missing", {{"bus", std::string(it->bus)}});
        return;
    }
    audio->set_bus_volume_db(bus, db);
}

// Muting acts on the Master bus alone and leaves its volume untouched, so unmuting brings back the
// earlier level.
void Global::apply_mute() {
    engine::AudioServer* audio = audio_server();
    const int bus = audio ? audio->get_bus_index("Master") : -1;
    if (bus < 0) {
        warn("audio_bus_missing", {{"bus", "Master"}});
        return;
    }
    audio->set_bus_mute(bus, as_bool(setting("audio", "muted"), false));
}

engine::AudioServer* Global::audio_server() const {
    // Falls back to the running tree while this node is not in one itself.
    engine::SceneTree* tree = get_tree() ? get_tree() : engine::SceneTree::current();
    return tree ? dynamic_cast<engine::AudioServer*>(tree->get_autoload(engine::AudioServer::SERVICE_NAME)) : nullptr;
}

void Global::set_window(engine::WindowControl* window) {
    _window = window;
    // Outside the tree nothing is applied yet; load_settings does it from _ready. When the window
    // arrives later than that, the window settings skipped then are applied here.
    if (!_window || !is_inside_tree()) return;
    apply_ui_scale(as_real(setting("general", "ui_scale")));
    apply_graphics_settings();
}

void Global::save_audio_muted(bool muted) {
    save_setting("audio", "muted", muted);
    apply_mute();
}

// Changes the sound and the mirror without touching the file, so it can follow a slider cheaply.
// persist_audio_settings does the writing.
void Global::apply_audio_setting(std::string_view key, double value) {
    if (!is_audio_key(key)) {
        warn("audio_setting_unknown", {{"key", std::string(key)}});
        return;
    }
    const double v = clamp_volume(value);
    apply_bus_volume(key, v);
    audio_settings_changed.emit(std::string(key), v);
}

void Global::persist_audio_settings(const Value& values) {
    if (!values.is_object()) return;
    // A bad entry is skipped with a warning and the rest are still saved. Each good one is a
    // separate save_setting call, and so a separate file write.
    for (const auto& [key, value] : values.items()) {
        if (!is_audio_key(key)) {
            warn("audio_setting_unknown", {{"key", key}});
            continue;
        }
        if (!value.is_number()) {
            warn("audio_setting_invalid", {{"key", key}});
            continue;
        }
        save_setting("audio", key, clamp_volume(value.get<double>()));
    }
}

void Global::save_audio_setting(std::string_view key, double value) {
    apply_audio_setting(key, value);
    // The key is checked here because apply_audio_setting has already warned about an unknown one;
    // without the check the warning would appear twice.
    if (is_audio_key(key)) persist_audio_settings({{std::string(key), value}});
}

// --- interface scale ---

double Global::normalize_ui_scale(double value) {
    // Steps are tried smallest first; a later one wins only when strictly nearer.
    double best = UI_SCALE_FACTORS[0];
    if (std::isnan(value)) return best;
    for (double step : UI_SCALE_FACTORS)
        if (std::fabs(value - step) < std::fabs(value - best)) best = step;
    return best;
}

int Global::ui_scale_to_step(double value) {
    const double snapped = normalize_ui_scale(value);
    for (int i = 0; i < static_cast<int>(std::size(UI_SCALE_FACTORS)); ++i)
        if (UI_SCALE_FACTORS[i] == snapped) return i;
    return 0;
}

double Global::ui_scale_from_step(double step) {
    const double rounded = std::isnan(step) ? 0.0 : std::round(step);
    // Clamping before the cast keeps any input within the table: 1.4 gives index 1, 7 gives 2 and
    // -3 gives 0.
    const int index = static_cast<int>(std::clamp(rounded, 0.0, 2.0));
    return UI_SCALE_FACTORS[index];
}

void Global::apply_ui_scale(double value) {
    if (_window) _window->set_content_scale(normalize_ui_scale(value));
}

// --- graphics ---

void Global::apply_graphics_key(std::string_view key, const Value& value) {
    // Handled ahead of the window check because the filter belongs to the viewport, so it also
    // works in a run without a window.
    if (key == "pixel_perfect") {
        if (engine::Viewport* view = engine::Viewport::of_tree(get_tree()))
            view->set_default_texture_filter(as_bool(value, true) ? engine::TextureFilter::NEAREST
                                                                  : engine::TextureFilter::LINEAR);
        return;
    }
    if (!_window) return;  // a run without a window: nothing to switch
    if (key == "fullscreen") {
        _window->set_mode(as_bool(value, false) ? engine::WindowMode::FULLSCREEN : engine::WindowMode::WINDOWED);
    } else if (key == "vsync") {
        _window->set_vsync(as_bool(value, true));
        // With no cap chosen, the limit comes from the window's default_max_fps(), which is asked
        // again after the vsync switch.
        if (!_frame_cap_chosen) apply_frame_cap(setting("graphics", "fps_limit"));
    } else if (key == "fps_limit") {
        apply_frame_cap(value);
    }
}

// Needs a window: it uses _window unchecked and relies on apply_graphics_key having returned early
// without one.
void Global::apply_frame_cap(const Value& value) {
    int fps = _window->default_max_fps();
    if (_frame_cap_chosen)
        fps = static_cast<int>(std::clamp<std::int64_t>(as_int(value, engine::WindowControl::FALLBACK_MAX_FPS), 0,
                                                        engine::WindowControl::MAX_FPS_LIMIT));
    // The web build passes 0 whatever cap was worked out above.
    _window->set_max_fps(WebPlatform::is_web() ? 0 : fps);
}

void Global::apply_graphics_settings() {
    for (const SettingEntry& entry : SettingsSchema::all()) {
        if (entry.section != "graphics") continue;
        // Only this bulk pass leaves fullscreen out on the web; a change through
        // save_graphics_setting still reaches the window.
        if (entry.key == "fullscreen" && WebPlatform::is_web()) continue;
        apply_graphics_key(entry.key, setting(entry.section, entry.key));
    }
}

}  // namespace game
