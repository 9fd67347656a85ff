// The touch layer on touch devices: the hotbar's buttons move into it, the desktop skill bar
// goes, and its zoom pair steps the game camera.

#include "src/map/game_camera.h"
#include "src/ui/game_root_links.h"
#include "src/ui/handlers/skill_button.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_hotbar.h"
#include "src/ui/hud/portrait_layout.h"
#include "src/ui/hud/touch_controls.h"
#include "engine/ui/Button.h"

namespace game {

namespace {

void zoom_step(const HUD& hud, int step) {
    GameRootLinks* root = GameRootLinks::of_tree(hud.get_tree());
    if (GameCamera* camera = root ? root->game_camera() : nullptr) camera->change_zoom_level(step);
}

}  // namespace

TouchControls* HUD::touch_controls() const { return _touch.get(); }

PortraitLayout* HUD::portrait_layout() const { return _portrait.get(); }

void HUD::_build_touch_layer() {
    if (_touch || !TouchControls::is_touch()) return;
    auto* root = get_node_as<Control>("Control");
    if (!root) return;
    // Slot 1 (the main button), slots 2 to 6, the profession skill, slots 7 to 12.
    std::vector<engine::BaseButton*> buttons;
    for (int slot = 0; slot < 6; ++slot) buttons.push_back(_hotbar->slot_button(slot));
    buttons.push_back(_hotbar->profession_button());
    for (int slot = 6; slot < HudHotbar::SLOT_COUNT; ++slot) buttons.push_back(_hotbar->slot_button(slot));
    auto* layer = root->add_new<TouchControls>();
    layer->setup(buttons);
    for (const char* path : {"Control/SkillBar", "Control/SkillBarBackdrop"})
        if (auto* bar = get_node_as<Control>(path)) bar->hide();
    layer->attach_zoom(get_node_as<Control>("Control/Minimap"));
    layer->zoom_in->pressed.connect(this, [this] { zoom_step(*this, -1); });
    layer->zoom_out->pressed.connect(this, [this] { zoom_step(*this, 1); });
    _touch = layer;
    // The phone layout sits first in the interface: it draws beneath every other control.
    auto* portrait = root->add_new<PortraitLayout>();
    root->move_child(portrait, 0);
    portrait->setup(*this);
    _portrait = portrait;
}

void HUD::_fit_touch_layouts(engine::Vector2 screen) {
    if (PortraitLayout* portrait = _portrait.get()) {
        if (TouchControls::is_portrait(screen)) portrait->apply(screen);
        else portrait->release();
    }
}

}  // namespace game
