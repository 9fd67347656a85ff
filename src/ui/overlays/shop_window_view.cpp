// The stall window's node tree and how it renders its one stall record: the gold
// line, the manage grid (entries placed by their slot field) and the browse list
// (entries with an item, in list order).
#include "src/ui/overlays/shop_window.h"

#include <algorithm>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/global.h"
#include "src/stores/items_db.h"
#include "src/core/packaged_asset.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/handlers/item_tooltip_button.h"
#include "src/ui/handlers/shop_manage_slot.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

constexpr float ROW_ICON = 32.0f;

// The lookup yields nothing when there is no item store or the store has no icon for the id, and
// both cases end at the fallback picture. That picture is a function-local static, so it is loaded
// the first time it is needed and reused by later calls.
engine::TextureRef item_icon(const std::string& item_id) {
    ItemsDB* items = ItemsDB::get();
    engine::TextureRef icon = items ? items->get_icon(item_id) : nullptr;
    if (!icon) {
        static const engine::TextureRef fallback = PackagedAsset::load_texture(ShopWindow::FALLBACK_ICON);
        icon = fallback;
    }
    return icon;
}

// Without an item store the raw id stands in for the name, so a row or tooltip still says
// something.
std::string display_name(const std::string& item_id) {
    const ItemsDB* items = ItemsDB::get();
    return items ? items->get_display_name(item_id) : item_id;
}

std::string price_text(std::int64_t price) {
    return engine::TextFormat::format(engine::tr("SHOP_PRICE"), Value::array({price}));
}

// Narrows a stall entry to the two socket fields, the shape handed to ItemsDB::socket_marker by
// both the grid and the browse rows.
Value instance_of(const Value& entry) {
    return Value{{"sockets", val::get_int(entry, "sockets")}, {"socketed", val::get(entry, "socketed")}};
}

}  // namespace

// Creates the node tree and stores each part in its member as it goes; the calls at the end depend
// on those members. _rebuild_grid returns early without _grid, and _apply_texts skips any part
// that is still null, so running either sooner would leave cells or captions missing without an
// error.
void ShopWindow::_build() {
    auto* panel = add_new<engine::PanelContainer>("Panel");
    WindowSkin::solid(panel);
    // The panel takes the pointer itself, so a click on it does not reach the world that stays
    // clickable around it.
    panel->set_mouse_filter(MouseFilter::STOP);
    _panel = panel;
    auto* rows = panel->add_new<engine::VBoxContainer>("Rows");
    rows->add_theme_constant_override("separation", 6);

    auto* title = rows->add_new<PanelTitleBar>("TitleBar");
    title->close_requested.connect(this, [this] { close_window(); });
    title->drag_input.connect(this, [this](engine::InputEvent* event) { _drag.bar_input(event); });
    _title = title;

    auto* tabs = rows->add_new<engine::HBoxContainer>("Tabs");
    auto* manage = tabs->add_new<engine::Button>("ManageTab");
    auto* shop = tabs->add_new<engine::Button>("ShopTab");
    for (engine::Button* tab : {manage, shop}) {
        tab->set_toggle_mode(true);
        tab->set_focus_mode(FocusMode::NONE);
        WindowSkin::style_button(tab);
    }
    manage->pressed.connect(this, [this] { select_tab(TAB_MANAGE); });
    shop->pressed.connect(this, [this] { select_tab(TAB_SHOP); });
    _manage_tab = manage;
    _shop_tab = shop;

    auto* manage_page = rows->add_new<engine::VBoxContainer>("ManagePage");
    manage_page->add_theme_constant_override("separation", 6);
    auto* hint = manage_page->add_new<engine::Label>("Hint");
    hint->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    // A wrapping label needs a width to wrap at. Four columns of 40 plus 4 pixels and 60 extra
    // give 4 * 44 + 60 = 236 pixels; the height of 0 leaves the line count to the text.
    hint->set_custom_minimum_size({SLOT_COLUMNS * (SLOT_SIZE + 4.0f) + 60.0f, 0.0f});
    hint->add_theme_color_override("font_color", WindowSkin::MUTED);
    _hint = hint;
    auto* grid = manage_page->add_new<engine::GridContainer>("Grid");
    grid->set_columns(SLOT_COLUMNS);
    grid->set_h_size_flags(SIZE_SHRINK_CENTER);
    _grid = grid;
    auto* close_stall_button = manage_page->add_new<engine::Button>("CloseStall");
    WindowSkin::style_button(close_stall_button);
    close_stall_button->pressed.connect(this, [this] { close_stall(); });
    _close_stall = close_stall_button;
    _manage_page = manage_page;

    auto* scroll = rows->add_new<engine::ScrollContainer>("ShopPage");
    // With sideways scrolling off, rows have to fit the list's width, which is why the name label
    // in a row expands and clips.
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    scroll->set_custom_minimum_size(LIST_SIZE);
    auto* list = scroll->add_new<engine::VBoxContainer>("List");
    list->set_h_size_flags(SIZE_EXPAND_FILL);
    // Filling the page's height as well gives the "Empty" label room to sit in the middle when
    // there are no offers.
    list->set_v_size_flags(SIZE_EXPAND_FILL);
    list->add_theme_constant_override("separation", 4);
    _list = list;
    _shop_page = scroll;

    rows->add_child(WindowSkin::rule());
    auto* gold = rows->add_new<engine::Label>("Gold");
    gold->add_theme_color_override("font_color", WindowSkin::WARM);
    _gold = gold;

    // The grid gets its cells before any record arrives, so the manage tab has slots to drop items
    // into even for a stall that lists nothing yet.
    _rebuild_grid(INITIAL_SLOTS);
    _build_price_prompt();
    _apply_texts();
    select_tab(TAB_MANAGE);
}

// Builds the modal prompt as a second child of the window, beside the main panel. Enter in the
// field and the Ok button share confirm_price, while the title bar's close and Cancel share
// cancel_price, so each pair behaves alike. It has its own drag object, so moving the prompt does
// not move the stall panel.
void ShopWindow::_build_price_prompt() {
    auto* prompt = add_new<engine::Control>("PricePrompt");
    prompt->set_anchors_preset(LayoutPreset::FULL_RECT, true);
    prompt->set_mouse_filter(MouseFilter::IGNORE);
    auto* backdrop = prompt->add_new<engine::ColorRect>("Backdrop", engine::Color{0.0f, 0.0f, 0.0f, 0.5f});
    backdrop->set_anchors_preset(LayoutPreset::FULL_RECT, true);
    // The backdrop is what makes the prompt modal: it covers the full window and stops the
    // pointer, while its parent ignores it.
    backdrop->set_mouse_filter(MouseFilter::STOP);
    auto* panel = prompt->add_new<engine::PanelContainer>("Panel");
    WindowSkin::solid(panel);
    panel->set_custom_minimum_size({260.0f, 0.0f});
    _prompt_panel = panel;
    auto* rows = panel->add_new<engine::VBoxContainer>("Rows");
    rows->add_theme_constant_override("separation", 8);
    auto* title = rows->add_new<PanelTitleBar>("TitleBar");
    title->close_requested.connect(this, [this] { cancel_price(); });
    title->drag_input.connect(this, [this](engine::InputEvent* event) { _prompt_drag.bar_input(event); });
    _prompt_title = title;
    auto* field = rows->add_new<engine::LineEdit>("PriceField");
    field->text_submitted.connect(this, [this](const std::string&) { confirm_price(); });
    _price_field = field;
    auto* buttons = rows->add_new<engine::HBoxContainer>("Buttons");
    buttons->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    auto* ok = buttons->add_new<engine::Button>("OkButton");
    ok->pressed.connect(this, [this] { confirm_price(); });
    auto* unlist = buttons->add_new<engine::Button>("UnlistButton");
    unlist->pressed.connect(this, [this] { unlist_from_prompt(); });
    auto* cancel = buttons->add_new<engine::Button>("CancelButton");
    cancel->pressed.connect(this, [this] { cancel_price(); });
    for (engine::Button* button : {ok, unlist, cancel}) WindowSkin::style_button(button);
    _prompt_ok = ok;
    _unlist = unlist;
    _prompt_cancel = cancel;
    _prompt = prompt;
    // Hidden as the last step of building; the prompt stays out of sight until a price is asked
    // for.
    prompt->hide();
}

// Sets the captions that do not depend on the stall record. The window title and the gold line are
// left to _render, and each browse row translates its own texts when it is built. Every part is
// checked for null, so this can run at any stage of construction.
void ShopWindow::_apply_texts() {
    if (engine::Button* b = _manage_tab.get()) b->set_text(engine::tr("SHOP_TAB_MANAGE"));
    if (engine::Button* b = _shop_tab.get()) b->set_text(engine::tr("SHOP_TAB_SHOP"));
    if (engine::Label* hint = _hint.get()) hint->set_text(engine::tr("SHOP_MANAGE_HINT"));
    if (engine::Button* b = _close_stall.get()) b->set_text(engine::tr("SHOP_CLOSE"));
    if (PanelTitleBar* title = _prompt_title.get()) title->set_title_text(engine::tr("SHOP_SET_PRICE"));
    if (engine::LineEdit* field = _price_field.get()) field->set_placeholder(engine::tr("SHOP_SET_PRICE"));
    if (engine::Button* b = _prompt_ok.get()) b->set_text(engine::tr("SHOP_OK"));
    if (engine::Button* b = _unlist.get()) b->set_text(engine::tr("SHOP_UNLIST"));
    if (engine::Button* b = _prompt_cancel.get()) b->set_text(engine::tr("SHOP_CANCEL"));
}

// --- render ---

void ShopWindow::_render() {
    if (PanelTitleBar* title = _title.get()) title->set_title_text(shop_name);
    _render_gold();
    _render_grid();
    _render_list();
    // Sizing comes last because the minimum size depends on the title, grid and rows set just
    // before. Setting exactly that minimum also lets the panel shrink again after a longer record.
    if (engine::PanelContainer* panel = _panel.get()) panel->set_size(panel->get_combined_minimum_size());
}

void ShopWindow::_render_gold() {
    const Global* global = Global::get();
    // Shows 0 gold when there is no Global instance.
    if (engine::Label* gold = _gold.get())
        gold->set_text(engine::TextFormat::format(engine::tr("SHOP_YOUR_GOLD"),
                                                  Value::array({global ? global->player_gold : 0})));
}

// Frees every cell and creates `count` blank ones, numbered from 0. Pointers obtained earlier from
// grid_slots() are dangling afterwards, and the new cells show no items until _render_grid fills
// them.
void ShopWindow::_rebuild_grid(std::size_t count) {
    engine::GridContainer* grid = _grid.get();
    if (!grid) return;
    while (grid->get_child_count() > 0) grid->get_child(0)->free();
    for (std::size_t i = 0; i < count; ++i) {
        auto* slot = grid->add_new<ShopManageSlot>("Slot" + std::to_string(i));
        slot->shop_window = this;
        // This index is the key _render_grid uses to find the cell's entry, so it has to match the
        // cell's position in the grid.
        slot->slot_index = static_cast<int>(i);
    }
}

std::vector<ShopManageSlot*> ShopWindow::grid_slots() const {
    std::vector<ShopManageSlot*> out;
    if (const engine::GridContainer* grid = _grid.get())
        for (const auto& child : grid->children())
            if (auto* slot = dynamic_cast<ShopManageSlot*>(child.get())) out.push_back(slot);
    return out;
}

// Cells are reused while the count stays the same, so each pass has to write every visual of every
// cell. For example, a record of 16 entries replaces the initial 12 cells with 16, and a following
// record of 16 only refreshes them.
void ShopWindow::_render_grid() {
    // An empty list keeps the grid as it is; any other length gives one slot per entry.
    if (!slots.empty() && slots.size() != grid_slots().size()) _rebuild_grid(slots.size());
    ItemsDB* items = ItemsDB::get();
    for (ShopManageSlot* slot : grid_slots()) {
        const Value* entry = _entry_at(slot->slot_index);
        const std::string item_id = entry ? val::get_string(*entry, "item_id") : std::string();
        // Covers both a missing entry and an entry without an item. Everything the filled branch
        // sets is reset here, otherwise an item that has left the slot would keep its picture,
        // price or tooltip.
        if (item_id.empty()) {
            slot->icon()->set_texture(nullptr);
            slot->set_tooltip_text("");
            ItemTooltipButton::set_item_metas(*slot, "", 0, 0, Value::array(), "");
            slot->price_label()->set_text("");
            slot->sockets_label()->set_text("");
            if (items) items->apply_item_slot_visuals(slot, Value::object());
            continue;
        }
        const std::int64_t price = val::get_int(*entry, "price");
        // Keeps the count given to the tooltip within 0 to 6: a value of 9 becomes 6 and -1
        // becomes 0.
        const std::int64_t sockets = std::clamp<std::int64_t>(val::get_int(*entry, "sockets"), 0, 6);
        slot->icon()->set_texture(item_icon(item_id));
        slot->set_tooltip_text(display_name(item_id));
        ItemTooltipButton::set_item_metas(*slot, item_id, val::get_int(*entry, "iid"), sockets,
                                          val::get(*entry, "socketed"), price_text(price));
        // The small cell shows the bare number; the translated price phrase goes into the tooltip
        // data above.
        slot->price_label()->set_text(std::to_string(price));
        slot->sockets_label()->set_text(ItemsDB::socket_marker(instance_of(*entry)));
        if (items)
            items->apply_item_slot_visuals(slot, Value{{"item_id", item_id}, {"quality", val::get_string(*entry, "quality")}});
    }
}

// Rebuilds the rows from nothing on every render, so pointers from buy_buttons() are valid only
// until the next one. Entries without an item are skipped, and the placeholder appears when no row
// was added, which includes a stall whose slots are all empty.
void ShopWindow::_render_list() {
    engine::VBoxContainer* list = _list.get();
    if (!list) return;
    while (list->get_child_count() > 0) list->get_child(0)->free();
    for (const Value& entry : slots)
        if (!val::get_string(entry, "item_id").empty()) _add_browse_row(entry);
    if (list->get_child_count() > 0) return;
    auto* empty = list->add_new<engine::Label>("Empty");
    empty->set_text(engine::tr("SHOP_EMPTY"));
    empty->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    empty->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    empty->set_h_size_flags(SIZE_EXPAND_FILL);
    empty->set_v_size_flags(SIZE_EXPAND_FILL);
    empty->add_theme_color_override("font_color", WindowSkin::MUTED);
}

// Relies on _render_list for its preconditions: the list exists and the entry has an item id.
// Neither is checked again here.
void ShopWindow::_add_browse_row(const Value& entry) {
    engine::VBoxContainer* list = _list.get();
    const std::string item_id = val::get_string(entry, "item_id");
    // A missing slot reads as -1 rather than 0, so it cannot be mistaken for the first slot; a
    // missing count reads as a single item.
    const std::int64_t slot_index = val::get_int(entry, "slot", -1);
    const std::int64_t price = val::get_int(entry, "price");
    const std::int64_t count = val::get_int(entry, "count", 1);
    const std::int64_t sockets = val::get_int(entry, "sockets");
    const std::string name = display_name(item_id);

    // The child count is taken before the row is added, and the list was emptied first, so names
    // run Row0, Row1 and so on.
    auto* row = list->add_new<engine::HBoxContainer>("Row" + std::to_string(list->get_child_count()));
    row->add_theme_constant_override("separation", 8);
    auto* picture = row->add_new<ItemTooltipButton>("Item");
    picture->set_custom_minimum_size({ROW_ICON, ROW_ICON});
    // Lets the 32 pixel minimum decide the picture's size instead of the texture's own dimensions.
    picture->set_ignore_texture_size(true);
    picture->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    picture->set_texture_normal(item_icon(item_id));
    picture->set_tooltip_text(name);
    ItemTooltipButton::set_item_metas(*picture, item_id, val::get_int(entry, "iid"), sockets, val::get(entry, "socketed"),
                                      price_text(price));
    if (ItemsDB* items = ItemsDB::get())
        items->apply_item_slot_visuals(picture, Value{{"item_id", item_id}, {"quality", val::get_string(entry, "quality")}});

    std::string shown = name;
    // A stack shows its count and nothing about sockets: count 5 adds " x5", even if sockets were
    // also set. Only a single item with at least one socket gets the marker.
    if (count > 1) shown += " x" + std::to_string(count);
    else if (sockets > 0) shown += "  " + ItemsDB::socket_marker(instance_of(entry));
    auto* label = row->add_new<engine::Label>("Name");
    label->set_text(shown);
    label->set_h_size_flags(SIZE_EXPAND_FILL);
    label->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    // A long name is cut off instead of widening the row and pushing the price and button out.
    label->set_clip_text(true);
    auto* cost = row->add_new<engine::Label>("Price");
    cost->set_text(price_text(price));
    cost->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    cost->add_theme_color_override("font_color", WindowSkin::WARM);
    auto* buy = row->add_new<engine::Button>("Buy", engine::tr("SHOP_BUY"));
    WindowSkin::style_button(buy);
    // The state is fixed when the row is built, so a change of is_owner shows only after the list
    // is rendered again.
    buy->set_disabled(is_owner);
    buy->pressed.connect(this, [this, slot_index] {
        if (is_owner) return;
        if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_shop_buy(owner_id, slot_index);
    });
}

// The "Empty" placeholder is a child of the list too; the cast drops it because it has no Buy
// button, so an empty stall gives an empty vector.
std::vector<engine::Button*> ShopWindow::buy_buttons() const {
    std::vector<engine::Button*> out;
    if (const engine::VBoxContainer* list = _list.get())
        for (const auto& row : list->children())
            if (auto* buy = dynamic_cast<engine::Button*>(row->get_node("Buy"))) out.push_back(buy);
    return out;
}

// Returns the label text as shown, including a count suffix or socket marker, not the plain item
// name.
std::vector<std::string> ShopWindow::browse_names() const {
    std::vector<std::string> out;
    if (const engine::VBoxContainer* list = _list.get())
        for (const auto& row : list->children())
            if (auto* name = dynamic_cast<engine::Label*>(row->get_node("Name"))) out.push_back(name->get_text());
    return out;
}

}  // namespace game
