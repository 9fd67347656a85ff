#pragma once
// The equipment and backpack window (HUD/Control/EquipmentPanel), shown and hidden
// with "toggle_inventory" (through the HUD's keys and menu bar): the doll of thirteen
// equipment slots (EquipmentGrid/<column>/Slot1 .. Slot13) and the backpack grid
// (InventoryScroll/InventoryCentre/ContainerGrid/ContSlot<n>, one button per usable backpack slot of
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
#include "src/ui/hud/inventory_sort.h"

namespace engine {
class Button;
class Label;
class ScrollContainer;
class Timer;
}  // namespace engine

namespace game {

class ContainerSlotHandler;
class DockableWindowContract;
class EquipmentSlotHandler;
class PanelTitleBar;
class VerticalResizeHandle;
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
    // The frames an empty slot shows under its picture.
    static constexpr const char* DOLL_FRAME_ART = "assets/images/skills/slotbg.png";
    static constexpr const char* BACKPACK_FRAME_ART = "assets/images/sloty/slotbg.png";

    EquipmentPanel();
    ~EquipmentPanel() override;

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

    // --- the window (equipment_panel_window.cpp) ---
    static constexpr float OPEN_WIDTH = 200.0f;
    static constexpr float FIRST_OPEN_RIGHT_GAP = 240.0f;  // from the viewport's right edge
    static constexpr float FIRST_OPEN_TOP = 50.0f;
    static constexpr float MIN_RESIZE_HEIGHT = 100.0f;
    // The HUD's menu bar and its "toggle_inventory" key open and close it through these. Opening
    // places it where it was last closed; closing fades it out, and a reopen during the fade wins.
    bool set_open(bool open, bool instant = false) override;
    [[nodiscard]] std::optional<bool> is_open() const override { return _open; }
    bool toggle() override { return set_open(!_open); }
    bool _on_open_pressed() override { return set_open(true); }
    bool _on_close_pressed() override { return set_open(false); }
    // Everything visible of the window; hidden while it is closed.
    [[nodiscard]] engine::Control* body() const override { return _body.get(); }
    [[nodiscard]] bool is_collapsed() const override;
    bool set_collapsed(bool collapsed);
    // The portrait layout's pages: the doll, the backpack parts (toolbar, gold row, rule, grid).
    void show_parts(bool doll, bool backpack);
    // Shows or hides the doll, and the window shrinks to fit; nothing while collapsed.
    void toggle_doll();
    [[nodiscard]] std::int64_t motion_count() const { return _motion; }
    [[nodiscard]] engine::Control* container_grid() const { return _container_grid.get(); }
    void _gui_input(engine::InputEvent& event) override;
    [[nodiscard]] VerticalResizeHandle* grip() const;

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
    // The view of the backpack without changing its buttons: entries, binding, counter.
    void render_backpack_view();
    // A two-handed item in the main hand (else the off hand) dims the other hand's slot.
    void update_two_handed_lock();
    // The hand slot a two-handed item blocks, -1 when none.
    [[nodiscard]] int blocked_hand_slot() const;

    // --- sorting (equipment_panel_sort.cpp) ---
    static constexpr const char* SORT_BUTTON_FORMAT = "InventorySort%sButton";
    // Selects a mode; its own mode again returns to slot order. SLOT itself is ignored.
    void select_sort_mode(InventorySortMode mode);
    [[nodiscard]] InventorySortMode sort_mode() const { return _sort_mode; }
    [[nodiscard]] engine::Button* sort_button(InventorySortMode mode) const;
    // The entries of the four tabs in the current order.
    [[nodiscard]] std::vector<BackpackEntry> backpack_entries() const;
    // How many backpack buttons were ever made (a re-render of the same capacities makes none).
    [[nodiscard]] std::int64_t buttons_created() const { return _buttons_created; }

    // --- gold and carried weight ---
    static constexpr std::int64_t DEFAULT_CARRY_CAPACITY = 500;
    // From these statistics, then the session's player data; each at the top level, then in "stats".
    void render_gold_row(const engine::Value& stats);

    void _ready() override;

private:
    void _attach_window();
    void _update_doll_toggle();
    void _on_concealed(std::int64_t motion);
    void _clamp();
    void _build_doll(engine::Control& parent);
    void _build_backpack(engine::Control& parent);
    void _build_toolbar(engine::Control& parent);
    void _build_gold_row(engine::Control& parent);
    void _refresh_sort_texts();
    [[nodiscard]] engine::TextureRef _empty_picture(int slot);
    ContainerSlotHandler* _add_backpack_button();
    void _configure_slot(engine::Button& slot);
    // The frame under an empty slot: the doll's plate, or the backpack's.
    enum class SlotFrame { doll, backpack };
    [[nodiscard]] const engine::TextureRef& _slot_frame(SlotFrame which);
    void _render_slot(engine::Button& slot, const engine::Value& item, const std::optional<ItemLocation>& loc,
                      const engine::TextureRef& frame, const engine::TextureRef& empty_picture = nullptr);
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
    InventorySortMode _sort_mode = InventorySortMode::SLOT;
    std::vector<engine::ObjectRef<engine::Button>> _sort_buttons;  // CONSUMABLES .. OTHER
    engine::ObjectRef<engine::Label> _slot_count;
    engine::ObjectRef<engine::Label> _backpack_heading;
    engine::ObjectRef<engine::Label> _gold_label;
    engine::ObjectRef<engine::Label> _capacity_label;
    struct FrameArt {
        engine::TextureRef texture;
        bool tried = false;
    };
    FrameArt _doll_frame, _backpack_frame;  // loaded on first use
    std::vector<engine::TextureRef> _empty_pictures;  // per doll slot, loaded on first use
    std::vector<bool> _empty_tried;
    std::int64_t _buttons_created = 0;
    // The window.
    std::unique_ptr<DockableWindowContract> _contract;
    engine::ObjectRef<engine::Control> _main;  // the one child that holds everything
    engine::ObjectRef<PanelTitleBar> _title_bar;
    engine::ObjectRef<engine::Button> _doll_toggle;
    engine::ObjectRef<engine::Control> _doll;
    std::vector<engine::ObjectRef<engine::Control>> _backpack_parts;  // toolbar, gold row, rule, scroll
    bool _open = false;
    std::int64_t _motion = 0;
    std::optional<engine::Vector2> _closed_at;
    engine::ObjectRef<VerticalResizeHandle> _grip;
};

}  // namespace game
