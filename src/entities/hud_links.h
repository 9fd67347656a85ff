#pragma once
// What the game scene's root needs of the HUD (scene scenes/ui/HUD, group "hud"):
// its Control, where the watch and event overlays go; its minimap, when it has
// one; the location banner; the receivers of the zone and combat state; the game
// log; the action points steps cost; and the status panel's request for the
// outfit editor.

#include <string>
#include <string_view>

#include "engine/core/Signal.h"
#include "engine/core/Value.h"

namespace engine {
class Node;
class SceneTree;
}

namespace game {

class HudLinks {
public:
    static constexpr std::string_view SCENE = "scenes/ui/HUD";
    static constexpr std::string_view GROUP = "hud";
    static constexpr const char* PATH = "Game/UI/HUD";  // under the game scene, while one runs

    // The game scene's HUD, or null (no game scene, or one without a HUD).
    [[nodiscard]] static HudLinks* of_tree(const engine::SceneTree* tree);

    [[nodiscard]] virtual engine::Node* control() const = 0;
    [[nodiscard]] virtual engine::Node* minimap() const = 0;
    [[nodiscard]] virtual bool has_location_banner() const = 0;
    virtual void show_location(const engine::Value& location) = 0;
    virtual void _on_pvp_zone_changed(const std::string& zone) = 0;
    virtual void _on_combat_status_changed(bool in_combat, bool pvp_locked) = 0;
    virtual void add_game_log(const std::string& line) = 0;
    // A line in the style of its type ("info", "success", "warning", "error", ...).
    virtual void add_game_log_line(const std::string& line, const std::string& /*type*/) { add_game_log(line); }
    // One line of typed runs ({"kind", "text"}) that the log styles by kind; a HUD without styles shows the text.
    virtual void add_game_log_runs(const engine::Value& runs, const std::string& /*type*/) {
        std::string line;
        if (runs.is_array())
            for (const engine::Value& run : runs)
                line += engine::val::get_string(run, "text");
        add_game_log(line);
    }
    // Action points: a HUD that keeps none can afford everything and charges nothing.
    [[nodiscard]] virtual bool can_afford_ap(int /*cost*/) const { return true; }
    virtual void consume_ap(int /*cost*/) {}
    // What keeps the world's own keys (the ping key) away: a key being captured for the
    // settings or the hotbar, or the chat panel shown.
    [[nodiscard]] virtual bool _is_settings_listening_for_key() const { return false; }
    [[nodiscard]] virtual std::string hotkey_listening_action() const { return {}; }
    [[nodiscard]] virtual bool is_chat_panel_shown() const { return false; }

    // Under the entry's cover: the windows that start closed come in over the next frames, not
    // all in the frame the HUD is made; `windows_pending` until the last of them is there.
    virtual void build_windows_over_frames() {}
    [[nodiscard]] virtual bool windows_pending() const { return false; }

    engine::Signal<> outfit_requested;  // from its player status panel

protected:
    ~HudLinks() = default;
};

}  // namespace game
