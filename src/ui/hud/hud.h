#pragma once
// A stand-in for the HUD until its windows land: the layout the game scene reaches
// (Control with LocationBanner, PlayerStatusPanel, Minimap and EquipmentPanel, and
// the SplitStackDialog), in group "hud", recording the shown locations, the zone and
// the combat state it is given, and the action points. The chat and the game log are
// the HudChat it owns.

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Control.h"
#include "src/game/hud_links.h"

namespace game {

class HudChat;

class HUD : public engine::Control, public HudLinks {
public:
    // Most game-log lines kept.
    static constexpr std::size_t LOG_LINES = 200;

    HUD();
    ~HUD() override;

    [[nodiscard]] engine::Node* control() const override { return get_node("Control"); }
    [[nodiscard]] engine::Node* minimap() const override { return get_node("Control/Minimap"); }
    [[nodiscard]] bool has_location_banner() const override { return has_node("Control/LocationBanner"); }
    void show_location(const engine::Value& location) override;
    void _on_pvp_zone_changed(const std::string& zone) override { pvp_zone = zone; }
    void _on_combat_status_changed(bool combat, bool locked) override {
        in_combat = combat;
        pvp_locked = locked;
    }
    void add_game_log(const std::string& line) override;
    void open_private_chat_tab(const std::string& target_name);
    [[nodiscard]] HudChat& chat() const { return *_chat; }

    void _enter_tree() override;
    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;
    void _unhandled_input(engine::InputEvent& event) override;

    std::vector<engine::Value> shown_locations;
    std::string pvp_zone;
    bool in_combat = false;
    bool pvp_locked = false;
    int action_points = 0;

private:
    std::unique_ptr<HudChat> _chat;
};

}  // namespace game
