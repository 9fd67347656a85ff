/*
 * Holds the settings table and answers lookups from it. find scans the rows that all() returns,
 * default_of builds on find, and accepts judges a value against a row's type. The table is built
 * once, on the first call, and does not change afterwards, so pointers from find stay valid while
 * the program runs.
 */
#include "src/core/settings_schema.h"

namespace game {

using engine::Value;

const std::vector<SettingEntry>& SettingsSchema::all() {
    using T = SettingType;
    // The default's kind has to agree with the type beside it, as accepts would test it: 1.0 for
    // REAL, 11 for INT, a text for TEXT. Nothing checks this when the table is built.
    static const std::vector<SettingEntry> table = {
        {"general", "language", T::TEXT, "pl"},
        {"general", "show_path_preview", T::BOOL, true},
        {"general", "reduced_motion", T::BOOL, false},
        {"general", "ui_scale", T::REAL, 1.0},
        {"general", "entity_name_font_size", T::INT, 11},
        {"general", "entity_party_name_font_size", T::INT, 10},
        {"general", "entity_bar_scale", T::REAL, 1.0},
        {"general", "auto_download_updates", T::BOOL, false},
        {"audio", "master", T::REAL, 1.0},
        {"audio", "music", T::REAL, 1.0},
        {"audio", "effects", T::REAL, 1.0},
        {"audio", "muted", T::BOOL, false},
        {"chat", "visible", T::BOOL, true},
        {"chat", "timestamps", T::BOOL, true},
        {"chat", "bubbles", T::BOOL, true},
        {"chat", "fade", T::BOOL, true},
        {"chat", "font_size", T::INT, 14},
        {"graphics", "fullscreen", T::BOOL, false},
        {"graphics", "pixel_perfect", T::BOOL, true},
        {"graphics", "vsync", T::BOOL, true},
        {"graphics", "fps_limit", T::INT, 144},
        {"graphics", "hover_enabled", T::BOOL, true},
        {"graphics", "damage_flash_enabled", T::BOOL, true},
        {"graphics", "shadows_enabled", T::BOOL, true},
        {"graphics", "show_fps", T::BOOL, true},
        {"graphics", "show_ping", T::BOOL, true},
        {"graphics", "lights_enabled", T::BOOL, true},
        {"graphics", "show_packet_loss", T::BOOL, false},
        {"graphics", "show_aggro_range", T::BOOL, false},
        {"test", "snap_hud_panels", T::BOOL, true},
        {"test", "show_grid", T::BOOL, false},
        {"test", "show_hud_panel_grid", T::BOOL, false},
        {"dev", "log_debug", T::TEXT, ""},
        {"dev", "show_local_server", T::BOOL, false},
    };
    return table;
}

// Section and key must both match exactly, so "chat" with "music" finds nothing although "audio"
// has that key. Callers must test for null.
const SettingEntry* SettingsSchema::find(std::string_view section, std::string_view key) {
    for (const SettingEntry& entry : all())
        if (entry.section == section && entry.key == key) return &entry;
    return nullptr;
}

Value SettingsSchema::default_of(std::string_view section, std::string_view key) {
    const SettingEntry* entry = find(section, key);
    // No row has a null default, so a null result can only mean an undeclared key.
    return entry ? entry->default_value : Value();
}

// Only joins the parts, without asking whether the table declares them: "audio" and "music" give
// "game/audio/music".
std::string SettingsSchema::mirror_name(std::string_view section, std::string_view key) {
    std::string name = "game/";
    name += section;
    name += '/';
    name += key;
    return name;
}

bool SettingsSchema::accepts(const SettingEntry& entry, const Value& value) {
    switch (entry.type) {
        case SettingType::BOOL: return value.is_boolean();
        case SettingType::INT:
        // An INT key takes 14.5 and a REAL key takes a plain 1. No range is checked either; that
        // is left to the readers.
        case SettingType::REAL: return value.is_number();
        case SettingType::TEXT: return value.is_string();
    }
    return false;
}

}  // namespace game
