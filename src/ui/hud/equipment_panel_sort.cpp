// The equipment window's backpack toolbar and view: the heading, the count of occupied
// slots, the four sort buttons, and the binding of the grid's buttons to the entries
// of the four tabs in the chosen order. The buttons keep the real place of what they
// show, so drags, drops, menus and the hover fetch act on the server's slot.

#include <array>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/StyleBoxFlat.h"
#include "src/stores/equipment_manager.h"
#include "src/stores/items_db.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/handlers/container_slot_handler.h"
#include "src/ui/handlers/item_slot_props.h"
#include "src/ui/hud/equipment_panel.h"
#include "src/ui/notice_fonts.h"
#include "src/ui/system_notice.h"

namespace game {

using engine::Value;
namespace props = item_slot_props;
namespace val = engine::val;

namespace {

// One row of the sort table, joining a mode to its button's node name, glyph name and tooltip key.
// The tooltip is a translation key, so it is looked up at display time and not stored as text.
struct SortButton {
    InventorySortMode mode;
    const char* node;  // SORT_BUTTON_FORMAT with the icon's name in PascalCase
    const char* icon;
    const char* tooltip;
};
// The order is both the left-to-right order in the toolbar and the index shared with
// _sort_buttons, which is filled from this table row by row. SLOT has no row: it is the state in
// which none of the four buttons is pressed.
constexpr std::array<SortButton, 4> SORT_BUTTONS{{
    {InventorySortMode::CONSUMABLES, "InventorySortPillsButton", "pills", "ITEM_SORT_CONSUMABLES_FIRST"},
    {InventorySortMode::WEAPONS, "InventorySortKhandaButton", "khanda", "ITEM_SORT_WEAPONS_FIRST"},
    {InventorySortMode::GEAR, "InventorySortShieldHalvedButton", "shield-halved", "ITEM_SORT_GEAR_FIRST"},
    {InventorySortMode::OTHER, "InventorySortGemButton", "gem", "ITEM_SORT_OTHER_FIRST"},
}};
constexpr engine::Vector2 SORT_BUTTON_SIZE{22.0f, 20.0f};
constexpr int SORT_FONT_SIZE = 10;
// The chosen order stands out from the others at a glance: a lit plate with a gold rim and a dark glyph.
constexpr engine::Color SORT_CHOSEN_FILL{0.86f, 0.66f, 0.3f, 1.0f};
constexpr engine::Color SORT_CHOSEN_RIM{1.0f, 0.93f, 0.7f, 1.0f};
constexpr engine::Color SORT_CHOSEN_GLYPH{0.16f, 0.1f, 0.04f, 1.0f};

engine::StyleBoxRef chosen_sort_plate() {
    auto plate = std::make_shared<engine::StyleBoxFlat>(SORT_CHOSEN_FILL);
    plate->set_border_width_all(1);
    plate->set_border_color(SORT_CHOSEN_RIM);
    plate->set_corner_radius_all(2);
    return plate;
}
constexpr int COUNT_FONT_SIZE = 11;

}  // namespace

// Meant to run once, because a second call would append four more buttons to _sort_buttons and
// break its pairing with SORT_BUTTONS. It has to come before _attach_window, which copies
// _backpack_parts as they are at that moment.
void EquipmentPanel::_build_toolbar(engine::Control& parent) {
    auto* bar = parent.add_new<engine::HBoxContainer>("InventoryToolbar");
    // As a backpack part the bar is shown and hidden together with the others by show_parts.
    _backpack_parts.emplace_back(bar);
    auto* heading = bar->add_new<engine::Label>("BackpackLabel");
    WindowSkin::style_section_label(heading);
    _backpack_heading = heading;
    auto* count = bar->add_new<engine::Label>("InventorySlotCountLabel");
    // The count takes the spare width of the row, which pushes the sort buttons to the right end.
    count->set_h_size_flags(SIZE_EXPAND_FILL);
    count->add_theme_font_size_override("font_size", COUNT_FONT_SIZE);
    count->add_theme_color_override("font_color", WindowSkin::MUTED);
    // The label carries a tooltip, so it has to notice the pointer.
    count->set_mouse_filter(MouseFilter::PASS);
    _slot_count = count;
    const std::shared_ptr<const NoticeFonts> fonts = SystemNotice::fonts();
    for (const SortButton& entry : SORT_BUTTONS) {
        auto* button = bar->add_new<engine::Button>(entry.node);
        button->set_toggle_mode(true);
        button->set_focus_mode(FocusMode::NONE);
        button->set_custom_minimum_size(SORT_BUTTON_SIZE);
        WindowSkin::style_header_button(button);
        const engine::StyleBoxRef chosen = chosen_sort_plate();
        // Both pressed states get the same plate, so the chosen button does not lose its look
        // while the pointer is over it.
        button->add_theme_stylebox_override("pressed", chosen);
        button->add_theme_stylebox_override("hover_pressed", chosen);
        button->add_theme_color_override("font_pressed_color", SORT_CHOSEN_GLYPH);
        button->add_theme_color_override("font_hover_pressed_color", SORT_CHOSEN_GLYPH);
        if (fonts && fonts->solid) button->add_theme_font_override("font", fonts->solid);
        button->add_theme_font_size_override("font_size", SORT_FONT_SIZE);
        // Without the notice fonts the button stays blank but still sorts and still has its
        // tooltip.
        button->set_text(fonts ? fonts->glyph(entry.icon) : std::string());
        const InventorySortMode mode = entry.mode;
        button->pressed.connect(this, [this, mode] { select_sort_mode(mode); });
        _sort_buttons.emplace_back(button);
    }
    _refresh_sort_texts();
}

// Buttons and table rows are paired by index. The double bound makes this harmless before the
// toolbar exists, and a button that is gone is skipped.
void EquipmentPanel::_refresh_sort_texts() {
    for (std::size_t i = 0; i < _sort_buttons.size() && i < SORT_BUTTONS.size(); ++i)
        if (engine::Button* button = _sort_buttons[i].get()) button->set_tooltip_text(engine::tr(SORT_BUTTONS[i].tooltip));
    if (engine::Label* count = _slot_count.get()) count->set_tooltip_text(engine::tr("INVENTORY_SLOT_COUNT"));
    if (engine::Label* heading = _backpack_heading.get()) heading->set_text(engine::tr("INVENTORY_TAB_BACKPACK"));
}

// Gives null for SLOT, which has no button, and for any mode while the toolbar is not built.
engine::Button* EquipmentPanel::sort_button(InventorySortMode mode) const {
    for (std::size_t i = 0; i < _sort_buttons.size() && i < SORT_BUTTONS.size(); ++i)
        if (SORT_BUTTONS[i].mode == mode) return _sort_buttons[i].get();
    return nullptr;
}

// Choosing the active mode again switches sorting off: WEAPONS and then WEAPONS ends in SLOT,
// while WEAPONS and then GEAR ends in GEAR. Passing SLOT itself changes nothing.
void EquipmentPanel::select_sort_mode(InventorySortMode mode) {
    if (mode == InventorySortMode::SLOT) return;
    _sort_mode = _sort_mode == mode ? InventorySortMode::SLOT : mode;
    // A clicked toggle button has already flipped itself, and the earlier choice is still down.
    // Setting all four from _sort_mode leaves at most one pressed, and doing it without signals
    // keeps the change from acting like another click.
    for (std::size_t i = 0; i < _sort_buttons.size() && i < SORT_BUTTONS.size(); ++i)
        if (engine::Button* button = _sort_buttons[i].get())
            button->set_pressed_no_signal(SORT_BUTTONS[i].mode == _sort_mode);
    render_backpack_view();
}

// Lists the usable slots in tab and slot order, empty ones included, so that sorting moves whole
// places and not just items. Without a store the list is empty, and render_backpack_view then
// disables the whole grid.
std::vector<BackpackEntry> EquipmentPanel::backpack_entries() const {
    std::vector<BackpackEntry> entries;
    const EquipmentManager* store = EquipmentManager::get();
    if (!store) return entries;
    const ItemsDB* items = ItemsDB::get();
    for (int tab = 0; tab < CONTAINER_COUNT; ++tab)
        for (int slot = 0; slot < store->tab_capacity(tab) && slot < CONTAINER_CAPACITY; ++slot) {
            BackpackEntry entry;
            entry.loc = ItemLocation::inv(tab, slot);
            entry.item = store->get_inv_item(tab, slot);
            // The stride is the fixed CONTAINER_CAPACITY and not the tab's usable size, so indexes
            // of different tabs never collide: tab 2, slot 3 is 2 * CONTAINER_CAPACITY + 3 however
            // few slots tab 1 offers. The slot bound in the loop is what guarantees this.
            entry.physical_index = tab * CONTAINER_CAPACITY + slot;
            const bool filled = entry.item.is_object() && !entry.item.empty();
            // Empty slots get group 4, and so does every item while there is no ItemsDB to ask.
            entry.sort_group = filled && items ? items->inventory_sort_group(val::get_string(entry.item, "def")) : 4;
            entries.push_back(std::move(entry));
        }
    return entries;
}

// Binds button i to the i-th entry of the chosen order and rewrites each button in full, so
// nothing of an earlier order survives.
void EquipmentPanel::render_backpack_view() {
    std::vector<BackpackEntry> entries = backpack_entries();
    sort_backpack_entries(entries, _sort_mode);
    // With 30 entries and 80 buttons, buttons 0 to 29 are bound and 30 to 79 go to the second
    // loop.
    const std::size_t bound = std::min(entries.size(), _backpack.size());
    int occupied = 0;
    for (std::size_t i = 0; i < bound; ++i) {
        ContainerSlotHandler* button = _backpack[i].get();
        if (!button) continue;
        const BackpackEntry& entry = entries[i];
        if (entry.item.is_object() && !entry.item.empty()) ++occupied;
        props::write_location(*button, props::SLOT_LOC, entry.loc);
        // Undoes the disabled, dimmed state the second loop may have left on this button when
        // fewer slots were usable.
        button->set_disabled(false);
        button->set_modulate({1.0f, 1.0f, 1.0f, 1.0f});
        _render_slot(*button, entry.item, entry.loc, _slot_frame(SlotFrame::backpack));
    }
    // Buttons past the usable slots show an empty place that takes nothing.
    for (std::size_t i = bound; i < _backpack.size(); ++i) {
        ContainerSlotHandler* button = _backpack[i].get();
        if (!button) continue;
        // With no location, open_item_menu finds nothing to act on and returns. A stale one would
        // still point at a real slot.
        props::write_location(*button, props::SLOT_LOC, std::nullopt);
        button->set_disabled(true);
        button->set_modulate({1.0f, 1.0f, 1.0f, 0.5f});
        _render_slot(*button, Value::object(), std::nullopt, _slot_frame(SlotFrame::backpack));
    }
    // The second number is the count of grid buttons, including the disabled ones.
    if (engine::Label* count = _slot_count.get())
        count->set_text(engine::TextFormat::format(
            "%d / %d", Value::array({occupied, static_cast<std::int64_t>(_backpack.size())})));
}

}  // namespace game
