/*
 * Each call looks up the HUD's hotbar afresh and drives a slot's button through the handlers that
 * button already has. Pressing and key capture emit the widget's own signal, the drop runs the
 * drag-and-drop methods by hand, and only the hover sends a pointer through the scene tree.
 * Nothing is kept between calls, and a missing HUD or button makes a call do nothing.
 */
#include "src/dev/hotbar_showcase.h"

#include "engine/core/SceneTree.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/ui/Label.h"
#include "src/dev/showcase_input.h"
#include "src/game/game_root.h"
#include "src/ui/handlers/skill_button.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_hotbar.h"

namespace game {

namespace {

HudHotbar* hotbar(const GameRoot& root) {
    engine::SceneTree* tree = root.get_tree();
    auto* hud = tree ? dynamic_cast<HUD*>(tree->get_first_node_in_group("hud")) : nullptr;
    return hud ? &hud->hotbar() : nullptr;
}

}  // namespace

void HotbarShowcase::press_item_slot(GameRoot& root) {
    HudHotbar* bar = hotbar(root);
    if (!bar) return;
    for (int i = 0; i < HudHotbar::SLOT_COUNT; ++i)
        if (bar->skill_slots[i].starts_with("item_")) {
            // The first item slot ends the search even when it has no button, so a later item slot
            // is not tried.
            if (SkillButton* button = bar->slot_button(i)) button->pressed.emit();
            return;
        }
}

void HotbarShowcase::capture_key(GameRoot& root) {
    HudHotbar* bar = hotbar(root);
    SkillButton* button = bar ? bar->slot_button(6) : nullptr;
    if (!button) return;
    // The click lies at the label's own centre and is emitted on the label alone; no release
    // follows it.
    engine::InputEventMouseButton click(engine::MouseButton::LEFT, true, button->hotkey_label()->get_screen_rect().center());
    button->hotkey_label()->gui_input.emit(&click);
}

void HotbarShowcase::drag_first_to_eighth(GameRoot& root) {
    HudHotbar* bar = hotbar(root);
    SkillButton* first = bar ? bar->slot_button(0) : nullptr;
    SkillButton* eighth = bar ? bar->slot_button(7) : nullptr;
    if (!first || !eighth) return;
    const engine::Value payload = first->_get_drag_data({});
    // The eighth slot is asked first, as in a real drag, so a payload it refuses changes nothing.
    if (eighth->_can_drop_data({}, payload)) eighth->_drop_data({}, payload);
}

void HotbarShowcase::hover_eighth_slot(GameRoot& root) {
    HudHotbar* bar = hotbar(root);
    SkillButton* button = bar ? bar->slot_button(7) : nullptr;
    engine::SceneTree* tree = root.get_tree();
    if (!button || !tree) return;
    showcase::point_at(*tree, button->get_screen_rect().center());
}

}  // namespace game
