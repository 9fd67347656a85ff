// The NPC window's shop page: the NPC's goods and the carried items as two grids of
// slots, the quantity dialog of a purchase, sales by double click and selling all. The
// server owns prices, gold and items: the page sends requests and shows what comes back.
#include <algorithm>
#include <limits>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/HSlider.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/core/packaged_asset.h"
#include "src/entities/entity_text.h"
#include "src/entities/hud_links.h"
#include "src/entities/npc_entity.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/equipment_manager.h"
#include "src/stores/items_db.h"
#include "src/ui/components/modal_dialog_frame.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/handlers/item_tooltip_button.h"
#include "src/ui/overlays/npc_bank_layout.h"
#include "src/ui/overlays/npc_dialog.h"
#include "src/ui/overlays/npc_service_layout.h"
#include "src/ui/overlays/npc_service_style.h"
#include "src/ui/overlays/npc_slot_frame.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// Ceiling that times and plus settle on when a result does not fit in 64 bits.
constexpr std::int64_t MAX_AMOUNT = std::numeric_limits<std::int64_t>::max();
// Refusal codes that have a message of their own; _report_trade_refusal shows any other code as
// INVALID.
constexpr const char* KNOWN_REFUSALS[] = {"NO_GOLD", "INVENTORY_FULL", "TOO_HEAVY", "TOO_FAR",
                                          "NOT_FOUND", "NOT_TRADING", "INVALID"};

// Multiplies without wrapping. A price of 5e18 times 2 would pass the limit of about 9.2e18 and
// yields MAX_AMOUNT; factors of opposite sign yield the minimum instead. Prices and counts come
// from outside, and a wrapped total could turn negative and look like nothing to sell.
std::int64_t times(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out)) return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min() : MAX_AMOUNT;
    return out;
}

std::int64_t plus(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    // A sum can overflow only when both terms have the same sign, so the sign of a alone tells
    // which end was passed.
    if (__builtin_add_overflow(a, b, &out)) return a < 0 ? std::numeric_limits<std::int64_t>::min() : MAX_AMOUNT;
    return out;
}

// Only catalog ids reach the item store's pictures.
bool catalog_id(const std::string& id) {
    // Lower case letters, digits and underscores, 1 to 64 characters. An id with a slash, a dot or
    // a capital is refused, so it cannot steer a lookup elsewhere.
    return !id.empty() && id.size() <= 64 &&
           std::all_of(id.begin(), id.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

engine::TextureRef icon_of(const std::string& def) {
    ItemsDB* items = ItemsDB::get();
    // The placeholder stands in for three cases alike: no item store, an id that is not a catalog
    // id, and a store that has no picture.
    engine::TextureRef icon = items && catalog_id(def) ? items->get_icon(def) : nullptr;
    return icon ? icon : PackagedAsset::load_texture(NPCDialog::PLACEHOLDER_ICON);
}

std::string name_of(const std::string& def) {
    const ItemsDB* items = ItemsDB::get();
    // An id the store may not be asked about is shown as its own text, passed through
    // EntityText::plain first.
    return items && catalog_id(def) ? items->get_display_name(def) : EntityText::plain(def);
}

std::string formatted(const char* key, const Value& arg) {
    return engine::TextFormat::format(engine::tr(key), Value::array({arg}));
}

// Turns the server's list into offers. Anything but an array gives an empty list, and entries that
// are not objects are skipped without using up the MAX_OFFERS limit.
std::vector<NPCDialog::Offer> read_offers(const Value& list) {
    std::vector<NPCDialog::Offer> out;
    if (!list.is_array()) return out;
    for (const Value& entry : list) {
        if (out.size() >= NPCDialog::MAX_OFFERS) break;
        if (!entry.is_object()) continue;
        NPCDialog::Offer offer;
        offer.item_id = val::get_string(entry, "item_id");
        offer.price = val::get_int(entry, "price");
        // Held to 0 through 6: a sent 9 becomes 6 and a sent -1 becomes 0. The price is kept as
        // sent, and its readers deal with zero or negative values.
        offer.sockets = std::clamp<std::int64_t>(val::get_int(entry, "sockets"), 0, 6);
        offer.socketed = ItemsDB::normalize_socketed(val::get(entry, "socketed"));
        out.push_back(std::move(offer));
    }
    return out;
}

// Centred in the full-screen dialog layer at its size.
void centre(engine::Control* panel, engine::Vector2 size) {
    // The anchors sit on the parent's middle, so each offset is half the size: a width of 420 runs
    // from -210 to 210.
    panel->set_anchors_preset(engine::Control::LayoutPreset::CENTER);
    panel->set_offset(engine::SIDE_LEFT, -size.x / 2.0f);
    panel->set_offset(engine::SIDE_TOP, -size.y / 2.0f);
    panel->set_offset(engine::SIDE_RIGHT, size.x / 2.0f);
    panel->set_offset(engine::SIDE_BOTTOM, size.y / 2.0f);
}

std::int64_t player_gold() {
    const Global* global = Global::get();
    return global ? global->player_gold : 0;
}

}  // namespace

// --- the scene ---

void NPCDialog::_build_trade_scene(engine::Control* page) {
    // The scene's own controls; the layout moves them into its rows.
    offer_title = page->add_new<engine::Label>("OfferTitle");
    inventory_title = page->add_new<engine::Label>("InventoryTitle");
    trade_gold = page->add_new<engine::Label>("GoldLabel");
    // Both scroll areas are built alike; each pair holds the member to fill and the node's name,
    // and the name then decides which grid member is set.
    for (auto [ref, name] : {std::pair{&buy_scroll, "BuyScroll"}, std::pair{&sell_scroll, "SellScroll"}}) {
        auto* scroll = page->add_new<engine::ScrollContainer>(name);
        scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
        *ref = scroll;
        // The name is wrapped in a std::string because comparing two char pointers would compare
        // addresses rather than text.
        auto* grid = scroll->add_new<engine::GridContainer>(std::string(name) == "BuyScroll" ? "BuyGrid" : "SellGrid", 5);
        (std::string(name) == "BuyScroll" ? buy_grid : sell_grid) = grid;
    }
    sell_all_button = page->add_new<engine::Button>("SellAllButton");
    sell_all_button.get()->pressed.connect(this, [this] { _on_sell_all_pressed(); });
}

// Builds both dialogs once and leaves them hidden. Opening one later only fills in its texts and
// limits, which is why the labels, the slider and the accept buttons are kept in members.
void NPCDialog::_build_dialogs() {
    auto* buy = add_new<engine::Control>("BuyQuantityDialog");
    modal_dialog_frame::Parts parts = modal_dialog_frame::build(*buy, 420.0f, engine::tr("NPC_TRADE_BUY_TITLE"));
    parts.panel->set_custom_minimum_size({420.0f, 240.0f});
    buy_panel = parts.panel;
    parts.title->close_requested.connect(this, [this] { _hide_modals(); });
    buy_item_line = parts.rows->add_new<engine::Label>("ItemName");
    auto* slider = parts.rows->add_new<engine::HSlider>("QuantitySlider");
    // The range starts at one piece and moves in whole pieces. The upper end depends on the offer
    // and the gold, so _on_buy_slot_pressed sets it at each opening.
    slider->set_min(1.0);
    slider->set_step(1.0);
    // Dragging the slider rewrites the quantity and total lines; the request itself reads the
    // slider again on accept.
    slider->value_changed.connect(this, [this](double value) { _on_buy_quantity_changed(value); });
    _buy_slider = slider;
    buy_quantity_line = parts.rows->add_new<engine::Label>("Quantity");
    _buy_total = parts.rows->add_new<engine::Label>("Total");
    auto* buttons = parts.rows->add_new<engine::HBoxContainer>("Buttons");
    buttons->set_alignment(engine::BoxContainer::AlignmentMode::END);
    auto* cancel = buttons->add_new<engine::Button>("Cancel");
    cancel->set_text(engine::tr("NPC_TRADE_CANCEL"));
    cancel->pressed.connect(this, [this] { _hide_modals(); });
    auto* accept = buttons->add_new<engine::Button>("Accept");
    accept->set_text(engine::tr("NPC_TRADE_BUY_CONFIRM"));
    accept->pressed.connect(this, [this] { _on_buy_quantity_accepted(); });
    _buy_accept = accept;
    centre(parts.panel, {420.0f, 240.0f});
    buy->hide();
    _buy_dialog = buy;

    auto* confirm = add_new<engine::Control>("SellAllConfirm");
    modal_dialog_frame::Parts sell = modal_dialog_frame::build(*confirm, 420.0f, engine::tr("NPC_TRADE_SELL_ALL_TITLE"));
    sell.panel->set_custom_minimum_size({420.0f, 140.0f});
    sell.title->close_requested.connect(this, [this] { _hide_modals(); });
    auto* text = sell.rows->add_new<engine::Label>("Text");
    // The sentence with the total may be longer than the dialog is wide, so it wraps.
    text->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    _sell_all_text = text;
    auto* row = sell.rows->add_new<engine::HBoxContainer>("Buttons");
    row->set_alignment(engine::BoxContainer::AlignmentMode::END);
    auto* no = row->add_new<engine::Button>("Cancel");
    no->set_text(engine::tr("NPC_TRADE_CANCEL"));
    no->pressed.connect(this, [this] { _hide_modals(); });
    auto* yes = row->add_new<engine::Button>("Confirm");
    yes->set_text(engine::tr("NPC_TRADE_SELL_ALL"));
    yes->pressed.connect(this, [this] { _on_sell_all_confirmed(); });
    for (engine::Button* b : {no, yes, cancel}) WindowSkin::style_button(b);
    _sell_all_confirm = yes;
    centre(sell.panel, {420.0f, 140.0f});
    confirm->hide();
    _sell_all_dialog = confirm;
}

// One way out for each dialog of the window, used by cancel, close, accept and reset. Hiding a
// dialog that is already hidden does no harm, so callers need not know which one is open.
void NPCDialog::_hide_modals() {
    for (engine::Control* modal : {_buy_dialog.get(), _sell_all_dialog.get()})
        if (modal) modal->hide();
    if (_bank) _bank->hide_confirm();
}

void NPCDialog::_reset_shop() {
    // The names take the NPC's side: sells holds the goods it offers, buys what it pays for the
    // player's items.
    sells.clear();
    buys.clear();
    _sell_only_buyable = false;
    // The button is put back without a signal, since the flag was already cleared above and only
    // the look has to follow.
    if (_layout)
        if (engine::Button* filter = _layout->sell_filter.get()) filter->set_pressed_no_signal(false);
    // With the id empty, _on_buy_quantity_accepted returns early, so a purchase begun before the
    // reset cannot be sent after it.
    _pending_buy_item_id.clear();
    _pending_buy_unit_price = 0;
    _hide_modals();
    // Gold, lists and filter are set before the grids are filled, because filling reads them.
    trade_available_gold = player_gold();
    _populate_buy_grid();
    _populate_sell_grid();
    _set_gold_label(trade_available_gold);
}

// --- what the page reads ---

std::int64_t NPCDialog::buy_price(const std::vector<Offer>& list, const std::string& def) {
    // The first matching offer decides if an id is listed twice. An unlisted item and a price of
    // zero or less both give 0, which callers read as the NPC not buying it.
    for (const Offer& offer : list)
        if (offer.item_id == def) return std::max<std::int64_t>(0, offer.price);
    return 0;
}

std::vector<Value> NPCDialog::carried_items() {
    std::vector<Value> out;
    const EquipmentManager* store = EquipmentManager::get();
    if (!store) return out;
    // Walks tab by tab and slot by slot, so the sell grid keeps the bag's order with the gaps
    // closed up. A slot counts as filled only if it holds an object with a def.
    for (int tab = 0; tab < EquipmentManager::INV_TABS; ++tab)
        for (int slot = 0; slot < store->tab_capacity(tab); ++slot) {
            const Value& item = store->get_inv_item(tab, slot);
            if (item.is_object() && !val::get_string(item, "def").empty()) out.push_back(item);
        }
    return out;
}

int NPCDialog::inventory_capacity() {
    const EquipmentManager* store = EquipmentManager::get();
    int total = 0;
    // The store is tested in the loop condition, so without one the total stays 0. A negative tab
    // capacity counts as 0 rather than reducing the others.
    for (int tab = 0; store && tab < EquipmentManager::INV_TABS; ++tab) total += std::max(0, store->tab_capacity(tab));
    return total;
}

std::int64_t NPCDialog::sell_all_total() const {
    std::int64_t total = 0;
    // Adds price times count for each carried stack, with a missing or zero count taken as 1.
    // Three pieces at 20 and one at 5 make 65; items the NPC does not buy add 0.
    for (const Value& item : carried_items())
        total = plus(total, times(buy_price(buys, val::get_string(item, "def")),
                                  std::max<std::int64_t>(1, val::get_int(item, "count", 1))));
    return total;
}

// --- the grids ---

std::unique_ptr<engine::Control> NPCDialog::_make_slot(const std::string& def, const Value& item,
                                                       const std::string& context, bool with_count) {
    auto slot = std::make_unique<engine::Panel>("Slot");
    slot->set_custom_minimum_size({SLOT_SIZE, SLOT_SIZE});
    slot->add_theme_stylebox_override("panel", NpcServiceStyle::slot_style(true));
    auto* button = slot->add_new<ItemTooltipButton>("ItemButton");
    button->set_custom_minimum_size({SLOT_SIZE, SLOT_SIZE});
    button->set_size({SLOT_SIZE, SLOT_SIZE});
    button->set_texture_normal(icon_of(def));
    // The picture is fitted to the slot and centred; otherwise its own size could decide how large
    // the button gets.
    button->set_ignore_texture_size(true);
    button->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    ItemTooltipButton::set_item_metas(*button, def, val::get_int(item, "iid"), val::get_int(item, "sockets"),
                                      val::get(item, "socketed"), context);
    button->set_tooltip_text(name_of(def) + "\n" + context);
    if (ItemsDB* items = ItemsDB::get()) items->apply_item_slot_visuals(slot.get(), item);
    const std::int64_t count = val::get_int(item, "count", 1);
    // A single piece carries no number, and the buy grid passes false as an offer has no stack
    // size.
    if (with_count && count > 1) {
        auto* badge = slot->add_new<engine::Label>("Count");
        badge->set_text(std::to_string(count));
        badge->add_theme_font_size_override("font_size", 12);
        badge->add_theme_constant_override("outline_size", 4);
        badge->add_theme_color_override("font_outline_color", {0, 0, 0, 1});
        badge->set_anchors_preset(LayoutPreset::FULL_RECT, true);
        badge->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
        badge->set_vertical_alignment(engine::VerticalAlignment::BOTTOM);
        // The label covers the whole slot to reach its lower right corner, so it must let the
        // mouse through or it would keep clicks and hovering from the button beneath.
        badge->set_mouse_filter(MouseFilter::IGNORE);
    }
    return slot;
}

void NPCDialog::_populate_buy_grid() {
    engine::GridContainer* grid = buy_grid.get();
    if (!grid) return;
    // Freeing is only queued, so the old slots live on for a moment; hiding them first keeps them
    // from showing beside the new ones.
    for (const auto& child : grid->children()) {
        if (auto* c = dynamic_cast<engine::Control*>(child.get())) c->hide();
        child->queue_free();
    }
    ItemsDB* items = ItemsDB::get();
    for (const Offer& offer : sells) {
        // An offer is put in the shape of a carried item so that _make_slot can draw both. It has
        // no iid and no count.
        Value item{{"def", offer.item_id}, {"sockets", offer.sockets}, {"socketed", offer.socketed}};
        if (items && catalog_id(offer.item_id)) item["quality"] = items->item_quality(offer.item_id);
        std::unique_ptr<NpcSlotFrame> frame =
            NpcServiceStyle::slot_frame(_make_slot(offer.item_id, item, formatted("NPC_TRADE_PRICE", offer.price), false));
        if (engine::TextureButton* source = frame->source()) {
            // The handler keeps its own copies, because the offer belongs to a list that the next
            // server answer replaces.
            const std::string id = offer.item_id;
            const std::int64_t price = offer.price;
            source->pressed.connect(this, [this, id, price] { _on_buy_slot_pressed(id, price); });
        }
        // The frame is handed over to the grid here, so the handler has to be connected before
        // this line.
        grid->add_child(std::move(frame));
    }
    if (_layout) {
        const std::vector<Value> carried = carried_items();
        // With the filter off every carried item counts as visible; with it on, only those that
        // fetch a price do. This matches what _populate_sell_grid shows.
        const auto visible = std::count_if(carried.begin(), carried.end(), [this](const Value& item) {
            return !_sell_only_buyable || buy_price(buys, val::get_string(item, "def")) > 0;
        });
        _layout->update_trade_counts(static_cast<int>(sells.size()), static_cast<int>(carried.size()),
                                     inventory_capacity(), static_cast<int>(visible));
    }
}

// Rebuilds the carried items from the store and the buys list. Counts, sale total and the sell all
// button are refreshed along with it, so calling this after a change to items, prices or filter
// brings them all up to date.
void NPCDialog::_populate_sell_grid() {
    engine::GridContainer* grid = sell_grid.get();
    if (!grid) return;
    for (const auto& child : grid->children()) {
        if (auto* c = dynamic_cast<engine::Control*>(child.get())) c->hide();
        child->queue_free();
    }
    const std::vector<Value> carried = carried_items();
    int shown = 0;
    for (const Value& item : carried) {
        const std::string def = val::get_string(item, "def");
        const std::int64_t price = buy_price(buys, def);
        if (_sell_only_buyable && price <= 0) continue;
        const std::int64_t count = val::get_int(item, "count", 1);
        // The price shown is for the whole stack, as in 3 pieces at 20 for 60, and is held at the
        // limit instead of wrapping.
        const std::string context =
            price > 0 ? formatted("NPC_TRADE_SELL_FOR", times(price, count)) : engine::tr("NPC_TRADE_NOT_BUYING");
        std::unique_ptr<NpcSlotFrame> frame = NpcServiceStyle::slot_frame(_make_slot(def, item, context, true));
        if (engine::TextureButton* source = frame->source()) {
            if (price > 0) {
                const std::int64_t iid = val::get_int(item, "iid");
                // Selling needs a double click, which the plain pressed signal does not tell
                // apart, so the raw input is watched. Only the iid is captured, as it names the
                // exact item to the server.
                source->gui_input.connect(this, [this, iid](engine::InputEvent* event) { _on_sell_slot_input(iid, event); });
            } else {
                // An item the NPC does not want stays in view but dimmed, and gets no handler, so
                // a double click on it sends nothing.
                source->set_self_modulate({0.5f, 0.5f, 0.5f, 0.7f});
                source->set_disabled(true);
            }
        }
        grid->add_child(std::move(frame));
        ++shown;
    }
    const int capacity = inventory_capacity();
    // Free places are drawn only in the unfiltered view: 12 items in a bag of 40 get 28 empty
    // slots. Under the filter they would suggest room where hidden items lie.
    if (!_sell_only_buyable)
        for (int i = static_cast<int>(carried.size()); i < capacity; ++i) grid->add_child(NpcServiceStyle::empty_slot());
    if (_layout) {
        _layout->update_trade_counts(static_cast<int>(sells.size()), static_cast<int>(carried.size()), capacity, shown);
        _layout->update_sale_total(sell_all_total());
    }
    // Nothing sellable means a total of 0, and the button is then off.
    if (engine::Button* sell_all = sell_all_button.get()) sell_all->set_disabled(sell_all_total() <= 0);
}

void NPCDialog::_set_gold_label(std::int64_t gold) {
    if (engine::Label* label = trade_gold.get())
        label->set_text(formatted("NPC_SERVICE_CARRIED_TOTAL", NpcServiceStyle::amount(gold)));
}

// --- buying ---

void NPCDialog::_on_buy_slot_pressed(const std::string& item_id, std::int64_t unit_price) {
    // Also protects the division below, which needs a price above zero.
    if (item_id.empty() || unit_price <= 0) return;
    _pending_buy_item_id = item_id;
    _pending_buy_unit_price = unit_price;
    // Whole pieces the gold covers: 250 gold at 60 each gives 4. Negative gold counts as none.
    const std::int64_t affordable = std::max<std::int64_t>(0, trade_available_gold) / unit_price;
    if (engine::HSlider* slider = _buy_slider.get()) {
        // The upper end never drops below the minimum of 1, even when nothing is affordable; the
        // accept button is disabled for that case instead.
        slider->set_max(static_cast<double>(std::max<std::int64_t>(1, std::min(affordable, MAX_BUY_QUANTITY))));
        // Set silently, with the text update called by hand below. That way the lines are
        // rewritten for the new item even if the slider already stood at 1.
        slider->set_value_no_signal(1.0);
    }
    if (engine::Button* accept = _buy_accept.get()) accept->set_disabled(affordable < 1);
    if (engine::Label* line = buy_item_line.get()) line->set_text(name_of(item_id));
    _on_buy_quantity_changed(1.0);
    if (engine::Control* dialog = _buy_dialog.get()) dialog->show();
}

void NPCDialog::_on_buy_quantity_changed(double value) {
    // The cast drops any fraction, so 2.9 counts as 2, and clamping first keeps the double within
    // what the integer can hold.
    const auto quantity = static_cast<std::int64_t>(std::clamp(value, 1.0, static_cast<double>(MAX_BUY_QUANTITY)));
    if (engine::Label* line = buy_quantity_line.get()) line->set_text(formatted("NPC_TRADE_BUY_QUANTITY", quantity));
    if (engine::Label* line = _buy_total.get())
        line->set_text(formatted("NPC_TRADE_BUY_TOTAL", times(_pending_buy_unit_price, quantity)));
}

void NPCDialog::_on_buy_quantity_accepted() {
    NPCEntity* npc = _current_npc.get();
    // The NPC can go away while the dialog is open, and one queued for deletion still exists for a
    // moment, so both cases are tested.
    if (!npc || npc->is_queued_for_deletion() || _pending_buy_item_id.empty()) return;
    const engine::HSlider* slider = _buy_slider.get();
    // Clamped the same way as the displayed quantity, so the number sent is the number shown.
    // Without a slider it is one piece.
    const auto quantity = static_cast<std::int64_t>(
        std::clamp(slider ? slider->get_value() : 1.0, 1.0, static_cast<double>(MAX_BUY_QUANTITY)));
    _hide_modals();
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    // Only the item id and quantity are sent, not the price. No gold is deducted here either; the
    // label changes when an answer arrives.
    if (!ws || !ws->send_npc_buy_request(npc->npc_external_id, _pending_buy_item_id, quantity)) {
        // Not sent: the player can try again, and the log says why nothing happened.
        if (engine::Button* accept = _buy_accept.get()) accept->set_disabled(false);
        _report_trade_refusal("invalid");
    }
}

// --- selling ---

void NPCDialog::_on_sell_slot_input(std::int64_t iid, engine::InputEvent* event) {
    const auto* press = dynamic_cast<const engine::InputEventMouseButton*>(event);
    // Of all the input a slot receives, only the pressing half of a left double click sells. The
    // cast gives null for other kinds of event, which ends here as well.
    if (!press || press->button != engine::MouseButton::LEFT || !press->pressed || !press->double_click) return;
    NPCEntity* npc = _current_npc.get();
    // An iid of 0 names no item, so nothing is sent for it.
    if (iid == 0 || !npc || npc->is_queued_for_deletion()) return;
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_npc_sell_request(npc->npc_external_id, iid);
}

void NPCDialog::_on_sell_filter_pressed() {
    _sell_only_buyable = !_sell_only_buyable;
    // The look is set from the flag, without a signal, so the button and the list cannot disagree.
    if (_layout)
        if (engine::Button* filter = _layout->sell_filter.get()) filter->set_pressed_no_signal(_sell_only_buyable);
    _populate_sell_grid();
}

void NPCDialog::_on_sell_all_pressed() {
    // Computed anew on each press, since items or prices may have changed since the grid was
    // drawn. If nothing is left to sell, the grid is redrawn, which also turns the button off.
    const std::int64_t total = sell_all_total();
    if (total <= 0) {
        _populate_sell_grid();
        return;
    }
    if (engine::Label* text = _sell_all_text.get()) text->set_text(formatted("NPC_TRADE_SELL_ALL_CONFIRM", total));
    if (engine::Button* confirm = _sell_all_confirm.get()) confirm->set_disabled(false);
    if (engine::Control* dialog = _sell_all_dialog.get()) dialog->show();
}

void NPCDialog::_on_sell_all_confirmed() {
    _hide_modals();
    NPCEntity* npc = _current_npc.get();
    if (!npc || npc->is_queued_for_deletion()) return;
    // The request names only the NPC, so the server settles what is sold and for how much; the
    // total in the dialog is what the client reckoned.
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_npc_sell_all_request(npc->npc_external_id);
}

// --- the server's answers ---

void NPCDialog::_on_npc_trade_response(const Value& data) {
    NPCEntity* npc = _current_npc.get();
    // An answer can arrive after the window was closed or opened on another NPC. Comparing the ids
    // keeps one NPC's goods from appearing under another.
    if (!is_visible() || !npc || npc->is_queued_for_deletion() || val::get_int(data, "npc_id") != npc->npc_external_id)
        return;
    // Both lists are read before either grid is filled, since the counts shown with the buy grid
    // depend on the buys list as well.
    sells = read_offers(val::get(data, "sells"));
    buys = read_offers(val::get(data, "buys"));
    // Gold in the message takes precedence; the player's stored amount serves only when the field
    // is absent, so a sent 0 is kept as 0.
    trade_available_gold = val::has(data, "gold") ? val::get_int(data, "gold") : player_gold();
    _populate_buy_grid();
    _populate_sell_grid();
    _set_gold_label(trade_available_gold);
}

void NPCDialog::_on_npc_trade_result(const Value& data) {
    // The gold is updated only while the window is open, but a refusal is reported even after it
    // was closed, because the player should still learn that the trade failed.
    if (is_visible()) {
        trade_available_gold = val::has(data, "gold") ? val::get_int(data, "gold") : player_gold();
        _set_gold_label(trade_available_gold);
    }
    if (val::get_bool(data, "ok")) return;
    _report_trade_refusal(val::has(data, "reason") ? val::get_string(data, "reason") : "invalid");
}

// Maps the server's reason to a translated line: no_gold becomes NO_GOLD and picks
// NPC_TRADE_ERR_NO_GOLD, while an unknown word picks NPC_TRADE_ERR_INVALID. Checking against the
// list means a key is never built from arbitrary text.
void NPCDialog::_report_trade_refusal(const std::string& reason) {
    // A reason longer than 32 characters is treated as empty, which matches no code and so ends as
    // INVALID.
    std::string code = reason.size() <= 32 ? reason : std::string();
    // The parameter is unsigned because toupper is undefined for negative values, which a plain
    // char can hold for bytes above 127.
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const bool known = std::find_if(std::begin(KNOWN_REFUSALS), std::end(KNOWN_REFUSALS),
                                    [&](const char* k) { return code == k; }) != std::end(KNOWN_REFUSALS);
    const std::string key = "NPC_TRADE_ERR_" + (known ? code : std::string("INVALID"));
    // With a HUD the player sees the line and nothing is logged here; without one the raw reason
    // goes to the debug log as plain text.
    if (HudLinks* hud = HudLinks::of_tree(get_tree())) {
        hud->add_game_log_line(engine::tr(key), "warning");
        return;
    }
    if (Log* log = Log::get()) log->debug("ui", "npc_trade_rejected", {{"reason", EntityText::plain(reason)}});
}

// The NPC's goods do not depend on the bag, so only the sell side is redrawn. The gold comes from
// the player's stored amount, as no message is at hand.
void NPCDialog::_on_inventory_changed() {
    if (!is_visible()) return;
    trade_available_gold = player_gold();
    _populate_sell_grid();
    _set_gold_label(trade_available_gold);
    // The bank page shows the same gold and is kept in step from here.
    if (_bank) _bank->_set_balance_label(player_gold());
}

}  // namespace game
