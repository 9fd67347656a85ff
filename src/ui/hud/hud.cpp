#include "src/ui/hud/hud.h"

namespace game {

HUD::HUD() : engine::Control("HUD") {
    auto* control = add_new<engine::Control>("Control");
    for (const char* name : {"LocationBanner", "PlayerStatusPanel", "Minimap", "EquipmentPanel"})
        control->add_new<engine::Control>(name);
    add_new<engine::Control>("SplitStackDialog")->hide();
    // The stand-in covers nothing: the world under it takes the pointer.
    set_mouse_filter(MouseFilter::IGNORE);
    control->set_mouse_filter(MouseFilter::IGNORE);
}

void HUD::_enter_tree() {
    engine::Control::_enter_tree();
    add_to_group(GROUP);
}

void HUD::show_location(const engine::Value& location) {
    if (shown_locations.size() >= LOG_LINES) shown_locations.erase(shown_locations.begin());
    shown_locations.push_back(location);
}

void HUD::add_game_log(const std::string& line) {
    if (game_log.size() >= LOG_LINES) game_log.erase(game_log.begin());
    game_log.push_back(line);
}

}  // namespace game
