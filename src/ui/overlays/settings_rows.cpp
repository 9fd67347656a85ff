/*
 * Holds the table of setting rows and derives every node name and path from it. A row's name is
 * the stem: the functions below add the row, control and value endings, so the code that builds a
 * control and the code that looks it up agree without a second list. Rows are filled by position,
 * and members left off at the end take the defaults of Row; PathPreview, for one, is saved as
 * GENERAL with no effect. Renaming a row therefore also renames its nodes.
 */
#include "src/ui/overlays/settings_rows.h"

#include <algorithm>
#include <string>

namespace game::settings_rows {

namespace {

using K = Kind;
using D = Display;
using S = Save;
using E = Effect;

// Scales are the steps 0..2 of 1.0, 1.5 and 2.0; volumes are percent.
constexpr Row ROWS[] = {
    {GENERAL, "Language", "general", "language", "SETTINGS_LANGUAGE", K::CHOICE, D::NONE, 0, 1, S::LANGUAGE},
    {GENERAL, "PathPreview", "general", "show_path_preview", "SETTINGS_PATH_PREVIEW", K::SWITCH},
    {GENERAL, "ReducedMotion", "general", "reduced_motion", "SETTINGS_REDUCED_MOTION", K::SWITCH},
    {GENERAL, "AutoUpdate", "general", "auto_download_updates", "SETTINGS_AUTO_UPDATE", K::SWITCH},
    {GENERAL, "UIScale", "general", "ui_scale", "SETTINGS_UI_SCALE", K::SLIDER, D::SCALE_PERCENT, 0, 2, S::GENERAL,
     E::UI_SCALE},
    {GENERAL, "EntityNameSize", "general", "entity_name_font_size", "SETTINGS_ENTITY_NAME_SIZE", K::SLIDER, D::PIXELS,
     8, 16},
    {GENERAL, "EntityPartyNameSize", "general", "entity_party_name_font_size", "SETTINGS_ENTITY_PARTY_NAME_SIZE",
     K::SLIDER, D::PIXELS, 8, 16},
    {GENERAL, "EntityBarScale", "general", "entity_bar_scale", "SETTINGS_ENTITY_BAR_SCALE", K::SLIDER,
     D::SCALE_PERCENT, 0, 2},

    {GRAPHICS, "Fullscreen", "graphics", "fullscreen", "SETTINGS_FULLSCREEN", K::SWITCH, D::NONE, 0, 1, S::GRAPHICS},
    {GRAPHICS, "PixelPerfect", "graphics", "pixel_perfect", "SETTINGS_PIXEL_PERFECT", K::SWITCH, D::NONE, 0, 1,
     S::GRAPHICS},
    {GRAPHICS, "VSync", "graphics", "vsync", "SETTINGS_VSYNC", K::SWITCH, D::NONE, 0, 1, S::GRAPHICS, E::NONE, true},
    {GRAPHICS, "HoverEffect", "graphics", "hover_enabled", "SETTINGS_HOVER_EFFECT", K::SWITCH, D::NONE, 0, 1,
     S::GRAPHICS},
    {GRAPHICS, "DamageFlash", "graphics", "damage_flash_enabled", "SETTINGS_DAMAGE_FLASH", K::SWITCH, D::NONE, 0, 1,
     S::GRAPHICS},
    {GRAPHICS, "Shadows", "graphics", "shadows_enabled", "SETTINGS_SHADOWS", K::SWITCH, D::NONE, 0, 1, S::GRAPHICS,
     E::SHADOWS},
    {GRAPHICS, "Lights", "graphics", "lights_enabled", "SETTINGS_LIGHTS", K::SWITCH, D::NONE, 0, 1, S::PLAIN,
     E::LIGHTS},
    {GRAPHICS, "AggroRange", "graphics", "show_aggro_range", "SETTINGS_AGGRO_RANGE", K::SWITCH, D::NONE, 0, 1,
     S::PLAIN, E::AGGRO_RANGE},
    {GRAPHICS, "FPS", "graphics", "show_fps", "SETTINGS_SHOW_FPS", K::SWITCH, D::NONE, 0, 1, S::GRAPHICS},
    {GRAPHICS, "Ping", "graphics", "show_ping", "SETTINGS_SHOW_PING", K::SWITCH, D::NONE, 0, 1, S::GRAPHICS},
    {GRAPHICS, "PacketLoss", "graphics", "show_packet_loss", "SETTINGS_PACKET_LOSS", K::SWITCH, D::NONE, 0, 1,
     S::PLAIN, E::PACKET_LOSS},
    {GRAPHICS, "FPSLimit", "graphics", "fps_limit", "SETTINGS_FPS_LIMIT", K::SLIDER, D::FPS, 30, 240, S::GRAPHICS,
     E::NONE, true},

    {AUDIO, "MasterVolume", "audio", "master", "SETTINGS_MASTER_VOLUME", K::SLIDER, D::PERCENT, 0, 100, S::AUDIO},
    {AUDIO, "MusicVolume", "audio", "music", "SETTINGS_MUSIC_VOLUME", K::SLIDER, D::PERCENT, 0, 100, S::AUDIO},
    {AUDIO, "EffectsVolume", "audio", "effects", "SETTINGS_EFFECTS_VOLUME", K::SLIDER, D::PERCENT, 0, 100, S::AUDIO},

    {CHAT, "ChatVisible", "chat", "visible", "SETTINGS_CHAT_VISIBLE", K::SWITCH, D::NONE, 0, 1, S::CHAT},
    {CHAT, "Timestamps", "chat", "timestamps", "SETTINGS_CHAT_TIMESTAMPS", K::SWITCH, D::NONE, 0, 1, S::CHAT},
    {CHAT, "Bubbles", "chat", "bubbles", "SETTINGS_CHAT_BUBBLES", K::SWITCH, D::NONE, 0, 1, S::CHAT},
    {CHAT, "Fade", "chat", "fade", "SETTINGS_CHAT_FADE", K::SWITCH, D::NONE, 0, 1, S::CHAT},
    {CHAT, "FontSize", "chat", "font_size", "SETTINGS_CHAT_FONT_SIZE", K::SLIDER, D::PLAIN, 10, 24, S::CHAT},

    {TEST, "Grid", "test", "show_grid", "SETTINGS_DEBUG_GRID", K::SWITCH, D::NONE, 0, 1, S::TEST, E::DEBUG_GRID},
    {TEST, "PanelSnap", "test", "snap_hud_panels", "SETTINGS_PANEL_SNAP", K::SWITCH, D::NONE, 0, 1, S::TEST},
    {TEST, "PanelGrid", "test", "show_hud_panel_grid", "SETTINGS_PANEL_GRID", K::SWITCH, D::NONE, 0, 1, S::TEST,
     E::PANEL_GRID},
};

// The ending follows the control's kind, so changing a row from SWITCH to SLIDER changes its node
// name too. The empty text after the switch is reached only by a value outside the enum.
std::string suffix(const Row& row) {
    switch (row.kind) {
        case K::SWITCH: return "Check";
        case K::SLIDER: return "Slider";
        case K::CHOICE: return "Option";
    }
    return {};
}

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run and costs no copy.
// Rows come in table order, grouped by page; the HOTKEYS page has none.
std::span<const Row> all() { return ROWS; }

// Compares the bare name, case included: "FPS" finds a row, "FPSRow" does not. The first match
// wins, so names have to stay unique across pages. The pointer leads into the table and needs no
// release; an unknown name gives nullptr.
const Row* find(std::string_view name) {
    const auto* it = std::find_if(std::begin(ROWS), std::end(ROWS), [&](const Row& r) { return r.name == name; });
    return it == std::end(ROWS) ? nullptr : it;
}

// The name is a string_view, which has to become a std::string before text can be added to it.
std::string row_node(const Row& row) { return std::string(row.name) + "Row"; }
std::string control_node(const Row& row) { return std::string(row.name) + suffix(row); }

// Sliders sit directly in the row's VBox, while switches and choices sit in an HBox:
// "FPSLimitRow/VBox/FPSLimitSlider" against "LanguageRow/HBox/LanguageOption". The layout that is
// built has to match these paths.
std::string control_path(const Row& row) {
    return row_node(row) + (row.kind == K::SLIDER ? "/VBox/" : "/HBox/") + control_node(row);
}

// The value label shares an inner HBox one level below the slider's VBox, as in
// "FPSLimitRow/VBox/HBox/FPSLimitValue". The kind is not checked, so a switch row gets a path as
// well, though no value label belongs to it.
std::string value_path(const Row& row) { return row_node(row) + "/VBox/HBox/" + std::string(row.name) + "Value"; }

}  // namespace game::settings_rows
