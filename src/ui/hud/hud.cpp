#include "src/ui/hud/hud.h"

#include "engine/core/InputEvent.h"
#include "src/ui/hud/hud_chat.h"
#include "src/ui/hud/hud_chat_tabs.h"
#include "src/ui/hud/hud_game_log.h"

namespace game {

HUD::HUD() : engine::Control("HUD") {
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    auto* control = add_new<engine::Control>("Control");
    control->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    for (const char* name : {"LocationBanner", "PlayerStatusPanel", "Minimap", "EquipmentPanel"})
        control->add_new<engine::Control>(name);
    add_new<engine::Control>("SplitStackDialog")->hide();
    // The stand-in covers nothing: the world under it takes the pointer.
    set_mouse_filter(MouseFilter::IGNORE);
    control->set_mouse_filter(MouseFilter::IGNORE);
    _chat = std::make_unique<HudChat>(*this);
    set_process(true);
    set_process_input(true);
    set_process_unhandled_input(true);
}

HUD::~HUD() = default;

void HUD::_ready() {
    engine::Control::_ready();
    _chat->start();
}

void HUD::_process(double) { _chat->process(); }

void HUD::_input(engine::InputEvent& event) { _chat->handle_pointer_press(event); }

void HUD::_unhandled_input(engine::InputEvent& event) { _chat->handle_key(event); }

void HUD::open_private_chat_tab(const std::string& target_name) { _chat->tabs().open_private_chat_tab(target_name); }

void HUD::_enter_tree() {
    engine::Control::_enter_tree();
    add_to_group(GROUP);
}

void HUD::show_location(const engine::Value& location) {
    if (shown_locations.size() >= LOG_LINES) shown_locations.erase(shown_locations.begin());
    shown_locations.push_back(location);
}

void HUD::add_game_log(const std::string& line) { _chat->game_log().add_game_log(line); }

}  // namespace game
