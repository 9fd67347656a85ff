#pragma once
// The process-wide owner of the player's local settings (mirrored into the
// project settings as "game/<section>/<key>"), the hotkey bindings and the
// session fields. Created before the first screen; lives as long as the process.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "src/core/session_fields.h"

namespace engine {
class AudioServer;
class ConfigFile;
class UrlOpener;
class WindowControl;
}

namespace game {

class Global : public engine::Node, public SessionFields {
public:
    static constexpr double AUDIO_SILENCE_DB = -80.0;
    static constexpr double UI_SCALE_FACTORS[] = {1.0, 1.5, 2.0};
    static constexpr std::string_view SETTINGS_FILE = "settings.cfg";
    static constexpr std::string_view SETTINGS_BACKUP_FILE = "settings.cfg.bak";
    // Backups of damaged files kept: settings.cfg.bak (newest), .bak.1, ... .bak.4.
    static constexpr int SETTINGS_BACKUP_COUNT = 5;
    [[nodiscard]] static std::string settings_backup_name(int index);
    static constexpr int HOTKEY_LAYOUT = 2;

    Global();
    ~Global() override;

    [[nodiscard]] static Global* get();

    // --- reading ---
    [[nodiscard]] engine::Value setting(std::string_view section, std::string_view key) const;
    [[nodiscard]] engine::Value graphics_setting(std::string_view key) const { return setting("graphics", key); }
    [[nodiscard]] engine::Value test_setting(std::string_view key) const { return setting("test", key); }
    [[nodiscard]] double audio_setting(std::string_view key) const;

    // --- saving, one value at a time ---
    bool save_setting(std::string_view section, std::string_view key, const engine::Value& value);
    void save_general_setting(std::string_view key, const engine::Value& value);
    void save_chat_setting(std::string_view key, const engine::Value& value);
    void save_test_setting(std::string_view key, const engine::Value& value);
    void save_graphics_setting(std::string_view key, const engine::Value& value);
    void change_language(std::string_view locale);
    void save_audio_muted(bool muted);
    void save_audio_setting(std::string_view key, double value);
    void apply_audio_setting(std::string_view key, double value);
    void persist_audio_settings(const engine::Value& values);

    // --- interface scale ---
    [[nodiscard]] static double normalize_ui_scale(double value);
    [[nodiscard]] static int ui_scale_to_step(double value);
    [[nodiscard]] static double ui_scale_from_step(double step);
    void apply_ui_scale(double value);

    void apply_graphics_settings();
    // The window the scale and graphics settings act on (not owned); setting it
    // applies them at once. Without one (tests, tools) they only reach the mirror.
    void set_window(engine::WindowControl* window);
    [[nodiscard]] engine::WindowControl* window() const { return _window; }
    // What opens links of the public site in the system's browser (not owned);
    // none in tests and tools unless they set one.
    void set_url_opener(engine::UrlOpener* opener) { _url_opener = opener; }
    [[nodiscard]] engine::UrlOpener* url_opener() const { return _url_opener; }
    void load_settings();
    [[nodiscard]] std::filesystem::path settings_file() const;

    // --- session ---
    void clear_session();
    [[nodiscard]] static engine::Value text_params(const engine::Value& params);
    [[nodiscard]] static std::string lobby_error_text(std::string_view reason);
    [[nodiscard]] static std::string format_moderation_notice(std::string_view key, const engine::Value& params);
    [[nodiscard]] static std::string format_version_notice(std::string_view key, const engine::Value& params);
    [[nodiscard]] static bool version_notice_needs_update(std::string_view key);
    [[nodiscard]] static std::string format_timestamp_short(std::int64_t unix_millis);

    // The stores that `clear_session` resets, in this order; each registers its
    // reset under its name when it starts.
    // The depot closes quietly too, so the next session's first snapshot opens it afresh.
    static constexpr std::string_view SESSION_STORES[] = {"QuestState", "BestiaryState", "GuildState", "FriendsState",
                                                          "DepotState"};
    void register_session_store(std::string_view name, std::function<void()> reset);

    // --- hotkeys ---
    static const std::vector<std::string_view>& managed_actions();
    [[nodiscard]] engine::Value hotkeys_to_wire() const;
    // Sends the live bindings; false (and the player is told) when the request
    // could not be handed to the game socket.
    bool save_hotkeys();
    void apply_hotkeys(const engine::Value& data);
    void _restore_default_hotkeys();
    void _remove_arrow_keys_from_ui_actions();
    void _install_tooltip_frame();
    // Hands an `update_hotkeys` request to the game socket; answers whether it
    // was handed over. Set by the socket service when it starts.
    std::function<bool(const engine::Value&)> send_update_hotkeys;
    bool hotkeys_editable = false;
    engine::Signal<> hotkeys_changed;
    // A text for the player when the bindings could not be stored (game log or toast).
    engine::Signal<const std::string&> hotkeys_save_failed;

    engine::Signal<const std::string&> language_changed;
    engine::Signal<const std::string&, const engine::Value&> general_settings_changed;
    engine::Signal<const std::string&, const engine::Value&> chat_settings_changed;
    engine::Signal<const std::string&, const engine::Value&> test_settings_changed;
    engine::Signal<const std::string&, const engine::Value&> graphics_settings_changed;
    engine::Signal<const std::string&, double> audio_settings_changed;

    void _ready() override;

private:
    [[nodiscard]] static bool is_audio_key(std::string_view key);
    void set_mirror(std::string_view section, std::string_view key, const engine::Value& value);
    void apply_bus_volume(std::string_view key, double volume);
    void apply_mute();
    [[nodiscard]] engine::AudioServer* audio_server() const;
    void apply_graphics_key(std::string_view key, const engine::Value& value);
    void apply_frame_cap(const engine::Value& value);
    // Reads settings.cfg, or when it is missing its newest backup (said once, with
    // `announce`); answers the name read from, empty for none. `damaged`: the file
    // exists but had broken lines or could not be read.
    std::string read_settings_file(engine::ConfigFile& file, bool& damaged, bool announce) const;
    // Copies a damaged file to the newest backup, the older ones moved down one.
    bool back_up_damaged_settings();
    // Reads the file for a rewrite; a damaged file is copied aside first and
    // every schema key is taken from the mirror. False when nothing may be written.
    bool read_for_rewrite(engine::ConfigFile& file);

    engine::WindowControl* _window = nullptr;
    engine::UrlOpener* _url_opener = nullptr;
    bool _save_failure_told = false;  // the warning toast of an unwritable settings file
    // The player set a frame cap (in the file or the menu); until then it follows the display.
    bool _frame_cap_chosen = false;
    std::function<void()> _store_resets[std::size(SESSION_STORES)];
};

}  // namespace game
