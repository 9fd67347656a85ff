#pragma once
// The equipment and backpack window (HUD/Control/EquipmentPanel), shown and hidden
// with "toggle_inventory" (through the HUD's keys and menu bar): the doll of thirteen
// equipment slots (EquipmentGrid/<column>/Slot1 .. Slot13) and the backpack grid
// (InventoryScroll/ContainerGrid/ContSlot<n>, one button per usable backpack slot of
// the four tabs, at least ten). It renders only what EquipmentManager holds and
// re-renders on its signals; every slot drags and takes drops (the doll's rules are
// here, the backpack's in ContainerSlotHandler), and a drop only sends a request.
// A pointer resting on a filled slot fetches the item's details for its tooltip.
// It is also where world drags of ground items land: the slot under the pointer
// names the place the pickup asks for. A right click on an item opens the radial
// menu of what can be done with it (each choice one request, or the link or the
// bonfire's cell pick). It is also the one listener of the game for the server's
// inventory refusals (warnings in the game log) and item inspect answers (the
// tooltips' details cache, and a line in the log for a Look).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/ui/PanelContainer.h"
#include "src/ui/item_drop_target.h"
#include "src/ui/handlers/item_drag_payload.h"
#include "src/ui/hud/hud_window.h"

namespace engine {
class Button;
class ScrollContainer;
class Timer;
}  // namespace engine

namespace game {

class ContainerSlotHandler;
class EquipmentSlotHandler;
struct RadialMenuOption;
struct RadialMenuTarget;

class EquipmentPanel : public engine::PanelContainer, public ItemDropTarget, public HudWindow {
public:
    static constexpr const char* NODE_NAME = "EquipmentPanel";
    static constexpr float SLOT_SIZE = 34.0f;
    static constexpr int COLUMNS = 5;
    static constexpr int CONTAINER_COUNT = 4;
    static constexpr int CONTAINER_CAPACITY = 20;
    static constexpr float INVENTORY_SCROLL_HEIGHT = 140.0f;
    static constexpr double HOVER_FETCH_DELAY = 0.15;
    static constexpr const char* SLOT_NAME_PREFIX = "ContSlot";  // then the index from 0

    EquipmentPanel();

    [[nodiscard]] bool drop_target_visible() const override { return is_visible_in_tree(); }
    [[nodiscard]] bool drop_target_contains(engine::Vector2 screen) const override;
    [[nodiscard]] int get_slot_under_mouse() const override;
    [[nodiscard]] engine::Value get_container_location_under_mouse() const override;

    // The doll slot (0..12) and the backpack button (0..) by index, or null.
    [[nodiscard]] engine::Control* equipment_slot(int slot) const;
    [[nodiscard]] engine::Control* backpack_slot(int slot) const;
    [[nodiscard]] int backpack_button_count() const { return static_cast<int>(_backpack.size()); }
    // The first visible doll slot containing this screen point, -1 when none.
    [[nodiscard]] int doll_slot_at(engine::Vector2 screen) const;

    // The HUD's menu bar and its "toggle_inventory" key open and close it through these.
    bool set_open(bool open, bool instant = false) override;
    [[nodiscard]] std::optional<bool> is_open() const override { return is_visible(); }
    bool toggle() override { return set_open(!is_visible()); }
    bool _on_open_pressed() override { return set_open(true); }
    bool _on_close_pressed() override { return set_open(false); }
    [[nodiscard]] engine::Control* body() const override { return _body.get(); }

    // --- drag and drop of the slots ---
    // The picture that follows the pointer: the item's icon, 32 x 32, centred on it.
    [[nodiscard]] std::unique_ptr<engine::Control> make_item_drag_preview(engine::Control* source,
                                                                          const engine::Value& item_data) const;
    // The doll slot's payload (origin "equipment"); null while dead or for an empty slot.
    [[nodiscard]] engine::Value _get_drag_data_for_slot(int slot_index);
    // An item payload over a visible doll slot of the open window (positions are the window's own).
    [[nodiscard]] bool _can_drop_data(engine::Vector2 at, const engine::Value& data) override;
    void _drop_data(engine::Vector2 at, const engine::Value& data) override;

    // --- the item menu ---
    static constexpr std::int64_t BONFIRE_PLACE_RANGE = 1;  // cells from the character
    // The entries for a backpack item and for an equipped one, in the order shown.
    [[nodiscard]] static std::vector<RadialMenuOption> backpack_item_menu(const engine::Value& item);
    [[nodiscard]] static std::vector<RadialMenuOption> equipped_item_menu(const engine::Value& item);
    // A right press on a slot: the menu of its item at that screen point (an empty slot opens none).
    void open_item_menu(engine::Control& slot, engine::Vector2 screen_position);
    // Every pick of the radial menu; only the ones of this window's own menu act.
    void _on_menu_option(const std::string& action, const RadialMenuTarget& target);

    // --- messages ---
    // "INVENTORY_ERR_" and the reason in upper case when that is a known refusal, else the generic one.
    [[nodiscard]] static std::string refusal_key(std::string_view reason);
    // The refusal's text as a game-log warning; without the HUD, a debug line.
    void show_inventory_refusal(const std::string& reason) const;
    // An inspect answer: cached for the tooltips; any answer not for a tooltip (a Look) is also a line in the game log.
    void show_item_info(const engine::Value& data) const;

    // --- rendering from the store ---
    void render_doll();
    void render_doll_slot(int slot);
    void render_backpack();

    void _ready() override;

private:
    void _build_doll(engine::Control& parent);
    void _build_backpack(engine::Control& parent);
    ContainerSlotHandler* _add_backpack_button();
    void _configure_slot(engine::Button& slot);
    void _render_slot(engine::Button& slot, const engine::Value& item, const std::optional<ItemLocation>& loc);
    void _on_slot_entered(engine::Control* slot);
    void _on_slot_exited(engine::Control* slot);
    void _on_hover_timeout();
    void _connect_services();
    void _drop_from_menu(const ItemLocation& from, const engine::Value& item);

    // The item the open menu was made for, until its choice is handled.
    struct MenuContext {
        std::string slot_kind;  // "container", "equipment", or empty when no menu is pending
        int slot_index = -1;
        engine::Value item = engine::Value::object();
        std::optional<ItemLocation> location;
    };

    std::vector<engine::ObjectRef<EquipmentSlotHandler>> _equipment;
    std::vector<engine::ObjectRef<ContainerSlotHandler>> _backpack;
    engine::ObjectRef<engine::Control> _body;
    engine::ObjectRef<engine::Control> _container_grid;
    engine::ObjectRef<engine::ScrollContainer> _scroll;
    engine::ObjectRef<engine::Timer> _hover_timer;
    engine::ObjectRef<engine::Control> _hovered;
    bool _connected = false;
    MenuContext _menu;
    bool _menu_connected = false;
};

}  // namespace game
