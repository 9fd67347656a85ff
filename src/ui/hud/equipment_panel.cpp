#include "src/ui/hud/equipment_panel.h"

#include "engine/i18n/TranslationServer.h"
#include "engine/input/Input.h"
#include "engine/input/InputMap.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/singletons/equipment_manager.h"
#include "src/ui/components/window_skin.h"

namespace game {

namespace {

constexpr engine::Color SLOT_COLOUR{0.0f, 0.0f, 0.0f, 0.35f};

engine::GridContainer* slot_grid(engine::Control& parent, const char* name, int count,
                                 std::vector<engine::ObjectRef<engine::Control>>& slots) {
    auto* grid = parent.add_new<engine::GridContainer>(name);
    grid->set_columns(EquipmentPanel::COLUMNS);
    for (int i = 0; i < count; ++i) {
        auto* slot = grid->add_new<engine::ColorRect>("Slot" + std::to_string(i));
        slot->set_color(SLOT_COLOUR);
        slot->set_custom_minimum_size({EquipmentPanel::SLOT_SIZE, EquipmentPanel::SLOT_SIZE});
        slot->set_mouse_filter(engine::Control::MouseFilter::PASS);
        slots.emplace_back(slot);
    }
    return grid;
}

}  // namespace

EquipmentPanel::EquipmentPanel() : engine::PanelContainer(NODE_NAME) {
    WindowSkin::dock(this);
    set_mouse_filter(MouseFilter::STOP);  // a click on the window never reaches the world under it
    set_anchors_preset(LayoutPreset::CENTER_RIGHT);
    set_offset(engine::SIDE_LEFT, -220.0f);
    set_offset(engine::SIDE_RIGHT, -8.0f);
    set_offset(engine::SIDE_TOP, -170.0f);
    set_offset(engine::SIDE_BOTTOM, 170.0f);
    set_h_grow_direction(GrowDirection::BEGIN);
    auto* margin = add_new<engine::MarginContainer>("Margin");
    auto* content = margin->add_new<engine::VBoxContainer>("Content");
    _body = content;
    auto* title = content->add_new<engine::Label>("Title");
    title->set_text(engine::tr("EQUIPMENT_PANEL_TITLE"));
    title->add_theme_color_override("font_color", WindowSkin::WARM);
    slot_grid(*content, "EquipmentSlots", EquipmentManager::EQUIP_SLOT_COUNT, _equipment);
    auto* bag = content->add_new<engine::Label>("BackpackTitle");
    bag->set_text(engine::tr("EQUIPMENT_PANEL_BACKPACK"));
    bag->add_theme_color_override("font_color", WindowSkin::MUTED);
    slot_grid(*content, "BackpackSlots", EquipmentManager::INV_SLOTS_PER_TAB, _backpack);
    hide();
}

engine::Control* EquipmentPanel::equipment_slot(int slot) const {
    return slot >= 0 && slot < static_cast<int>(_equipment.size()) ? _equipment[slot].get() : nullptr;
}

engine::Control* EquipmentPanel::backpack_slot(int slot) const {
    return slot >= 0 && slot < static_cast<int>(_backpack.size()) ? _backpack[slot].get() : nullptr;
}

bool EquipmentPanel::drop_target_contains(engine::Vector2 screen) const { return get_screen_rect().has_point(screen); }

int EquipmentPanel::slot_at(const std::vector<engine::ObjectRef<engine::Control>>& slots, engine::Vector2 at) {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (const engine::Control* slot = slots[i].get(); slot && slot->get_screen_rect().has_point(at))
            return static_cast<int>(i);
    return -1;
}

int EquipmentPanel::get_slot_under_mouse() const {
    if (!is_visible_in_tree()) return -1;
    return slot_at(_equipment, engine::Input::get().get_mouse_position());
}

engine::Value EquipmentPanel::get_container_location_under_mouse() const {
    if (!is_visible_in_tree()) return engine::Value::object();
    const int slot = slot_at(_backpack, engine::Input::get().get_mouse_position());
    if (slot < 0) return engine::Value::object();
    return {{"loc", "inv"}, {"tab", 0}, {"slot", slot}};
}

bool EquipmentPanel::set_open(bool open, bool /*instant*/) {
    set_visible(open);
    return true;
}

}  // namespace game
