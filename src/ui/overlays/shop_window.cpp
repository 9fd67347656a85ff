/*
 * Runs the stall window in two roles: managing the own stall and browsing another player's. Clicks
 * and drops become requests to the web socket service, and the service's signals come back through
 * the apply_ methods, which replace the shown record and draw it again. is_owner decides which
 * messages may touch that record, _pending_owner names the stall a browse request is waiting for,
 * and _own_record keeps the own stall while another is on show. The price prompt is a second layer
 * with its own slot, item and drag state.
 */
#include "src/ui/overlays/shop_window.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputMap.h"
#include "engine/ui/Button.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "src/entities/entity_text.h"
#include "src/entities/hud_links.h"
#include "src/systems/world_ui.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/equipment_manager.h"
#include "src/core/global.h"
#include "src/core/store_text.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// One slot entry with every key present and of its kind, the defaults filled in.
Value clean_entry(const Value& raw) {
    const Value& socketed = val::get(raw, "socketed");
    // A missing slot becomes -1, which no lookup of a real slot matches, and a missing count
    // becomes 1. A "socketed" that is not an array becomes an empty one, so readers can loop over
    // it.
    return Value{{"slot", val::get_int(raw, "slot", -1)},
                 {"item_id", val::get_string(raw, "item_id")},
                 {"iid", val::get_int(raw, "iid")},
                 {"price", val::get_int(raw, "price")},
                 {"count", val::get_int(raw, "count", 1)},
                 {"quality", val::get_string(raw, "quality", "common")},
                 {"sockets", val::get_int(raw, "sockets")},
                 {"socketed", socketed.is_array() ? socketed : Value::array()}};
}

}  // namespace

ShopWindow::ShopWindow() : engine::Control(std::string(NODE_NAME)) {
    set_anchors_preset(LayoutPreset::FULL_RECT, true);
    // Only the panel takes the pointer: the world stays clickable around it.
    set_mouse_filter(MouseFilter::IGNORE);
    set_process_input(true);
    _build();
    hide();
}

void ShopWindow::_ready() { _connect_services(); }

void ShopWindow::_connect_services() {
    // Guards against connecting twice, which would run each handler twice per signal. The flag is
    // set before the lookups, so a service that is absent now is not tried again.
    if (_connected) return;
    _connected = true;
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) {
        ws->shop_opened.connect(this, [this](const Value& data) { apply_shop_opened(data); });
        ws->shop_view.connect(this, [this](const Value& data) { apply_shop_view(data); });
        ws->shop_result.connect(this, [this](const Value& data) { apply_shop_result(data); });
        ws->player_shop_updated.connect(
            this, [this](std::int64_t player_id, const Value& shop) { apply_player_shop_updated(player_id, shop); });
    }
    if (EquipmentManager* equipment = EquipmentManager::get())
        equipment->inventory_changed.connect(this, [this] { _render_gold(); });
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) {
            // A hidden window gets only its fixed texts; its slots are drawn again when it opens.
            _apply_texts();
            if (is_visible()) _render();
        });
    const engine::SceneTree* tree = get_tree();
    engine::Node* root = tree ? tree->get_root() : nullptr;
    if (auto* signs = root ? dynamic_cast<WorldUI*>(root->get_node("Game/WorldUI")) : nullptr)
        signs->shop_sign_clicked.connect(this, [this](std::int64_t owner) { on_sign_clicked(owner); });
}

// --- opening ---

void ShopWindow::open_manage() {
    const WebSocketServiceNew* ws = WebSocketServiceNew::get();
    if (!is_owner) {
        // The record shown was another stall's: the own one comes back as last opened.
        _store_record(_own_record);
    }
    // Has to be set before select_tab(), which falls back to the shop tab for anyone but the
    // owner.
    is_owner = true;
    owner_id = ws ? ws->get_current_player_id() : 0;
    // Gives up any browse request still waiting, as the window now belongs to the own stall.
    _pending_owner = 0;
    if (engine::Button* tab = _manage_tab.get()) tab->show();
    select_tab(TAB_MANAGE);
    _show_centred();
    _render();
}

// Only asks for the stall; the window opens when apply_shop_view() gets the answer. An id of 0
// means no owner and is refused.
void ShopWindow::open_browse(std::int64_t target_owner_id) {
    if (target_owner_id == 0) return;
    is_owner = false;
    _pending_owner = target_owner_id;
    // The prompt refers to a slot of the own stall, so it must not stay open over another one.
    cancel_price();
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_shop_browse(target_owner_id);
}

void ShopWindow::on_sign_clicked(std::int64_t sign_owner) {
    const WebSocketServiceNew* ws = WebSocketServiceNew::get();
    const std::int64_t own = ws ? ws->get_current_player_id() : 0;
    // With no known player the own id is 0. The first test keeps a sign with owner 0 from passing
    // as the own stall; open_browse() then refuses it.
    if (own != 0 && sign_owner == own) open_manage();
    else open_browse(sign_owner);
}

void ShopWindow::_show_centred() {
    // A window already open keeps the place the player dragged it to when new data arrives.
    if (is_visible()) return;
    show();
    move_to_front();
    centre_panel(_panel.get(), get_size());
}

void ShopWindow::centre_panel(engine::Control* panel, engine::Vector2 size) {
    if (!panel) return;
    // The size is settled first because the free room depends on it. With 1280 across and a panel
    // of 401, 879 are left and the panel starts at 439; rounding down keeps it on whole pixels.
    panel->set_size(panel->get_combined_minimum_size());
    const engine::Vector2 room = size - panel->get_size();
    panel->set_position({std::floor(room.x / 2.0f), std::floor(room.y / 2.0f)});
}

// --- closing ---

void ShopWindow::close_window() {
    // Once hidden, _input() passes no more events to the drag, so it has to be ended here.
    _drag.end();
    cancel_price();
    hide();
}

// Asks the service to close the stall, then hides the window at once. The later update finds it
// hidden and only records that the stall is closed.
void ShopWindow::close_stall() {
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_shop_close();
    close_window();
}

void ShopWindow::select_tab(std::string_view tab) {
    // The manage tab is granted only to the owner; any other request, unknown names included, ends
    // on the shop tab.
    _tab = (tab == TAB_MANAGE && is_owner) ? std::string(TAB_MANAGE) : std::string(TAB_SHOP);
    const bool manage = _tab == TAB_MANAGE;
    if (engine::Control* page = _manage_page.get()) page->set_visible(manage);
    if (engine::Control* page = _shop_page.get()) page->set_visible(!manage);
    // The silent setter keeps the buttons in step with the page without setting off their own
    // handlers.
    if (engine::Button* button = _manage_tab.get()) button->set_pressed_no_signal(manage);
    if (engine::Button* button = _shop_tab.get()) button->set_pressed_no_signal(!manage);
    // The two pages may need different room, so the panel shrinks or grows to fit the visible one.
    if (engine::PanelContainer* panel = _panel.get()) panel->set_size(panel->get_combined_minimum_size());
}

// --- the server's messages ---

void ShopWindow::_store_record(const Value& data) {
    // The name comes from another player, so it is reduced to plain text and cut to the length
    // used for signs.
    shop_name = EntityText::plain(val::get_string(data, "name"), WorldUI::MAX_SHOP_NAME_CHARS);
    slots = Value::array();
    for (const Value& entry : val::get_array(data, "slots")) {
        // Counts the entries kept, not those read: items that are not objects are skipped and do
        // not use up the limit.
        if (slots.size() >= MAX_SLOTS) break;
        if (entry.is_object()) slots.push_back(clean_entry(entry));
    }
}

void ShopWindow::apply_shop_opened(const Value& data) {
    _own_record = data.is_object() ? data : Value::object();
    // A browsed stall's record stays as it is: its Buy buttons must keep naming its own slots.
    if (!is_owner) return;
    _store_record(_own_record);
    if (is_visible()) _render();
}

void ShopWindow::apply_shop_view(const Value& data) {
    // While the own stall is shown, a late answer to an earlier browse must not replace it.
    if (is_owner) return;
    const std::int64_t viewed = val::get_int(data, "owner_id");
    if (_pending_owner != 0) {
        // Only the stall asked for last is accepted. After clicks on 7 and then 9, an answer for 7
        // is dropped and one for 9 is shown.
        if (viewed != _pending_owner) return;
        owner_id = viewed;
        _pending_owner = 0;
    } else if (viewed != owner_id || viewed == 0) {
        // With no request waiting, only news of the stall already shown gets through. An id of 0
        // is refused even though it could equal an unset owner_id.
        return;
    }
    _store_record(data);
    // Hides the manage tab while browsing; open_manage() brings it back.
    if (engine::Button* tab = _manage_tab.get()) tab->hide();
    select_tab(TAB_SHOP);
    _show_centred();
    _render();
}

void ShopWindow::apply_shop_result(const Value& data) {
    // Success needs nothing here; the rest of the method handles refusals, and a missing "ok"
    // counts as one.
    if (val::get_bool(data, "ok")) return;
    // A refused request will bring no view, so the wait for it ends.
    _pending_owner = 0;
    std::string reason = val::get_string(data, "reason");
    if (reason.empty()) reason = "invalid";
    if (reason.size() > MAX_REASON_CHARS) reason.resize(MAX_REASON_CHARS);
    // The reason becomes part of a translation key: "invalid" gives SHOP_ERR_INVALID. The cast is
    // needed because toupper is undefined for negative char values.
    for (char& c : reason) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The key's translation, or the key itself; plain text either way.
    _log_warning(EntityText::plain(engine::tr("SHOP_ERR_" + reason)));
}

void ShopWindow::apply_player_shop_updated(std::int64_t player_id, const Value& shop) {
    const WebSocketServiceNew* ws = WebSocketServiceNew::get();
    if (!ws || player_id != ws->get_current_player_id()) return;
    // Acts on the change between closed and open, so a repeated update with the same state neither
    // opens nor closes the window.
    const bool was_open = own_shop_open;
    own_shop_open = val::get_bool(shop, "open");
    if (!was_open && own_shop_open) {
        // A newly opened stall keeps the remembered name but starts with no slots; the next
        // apply_shop_opened() replaces this record.
        _own_record = Value{{"name", val::get_string(_own_record, "name")}, {"slots", Value::array()}};
        is_owner = true;  // the record below is the own one
        _store_record(_own_record);
        open_manage();
    } else if (was_open && !own_shop_open && is_owner && is_visible()) {
        // Closes only the own stall's window; a stall being browsed stays open.
        close_window();
    }
}

void ShopWindow::_log_warning(const std::string& line) const {
    if (HudLinks* hud = HudLinks::of_tree(get_tree())) hud->add_game_log_line(line, "warning");
}

// --- listing ---

const Value* ShopWindow::_entry_at(int slot_index) const {
    // Searches by the stored slot number, not by array position, as empty slots may have no entry.
    // The first match wins. The pointer leads into slots and is dead once _store_record() rebuilds
    // them.
    for (const Value& entry : slots)
        if (val::get_int(entry, "slot", -1) == slot_index) return &entry;
    return nullptr;
}

void ShopWindow::on_slot_drop(int slot_index, std::int64_t iid) {
    if (!is_owner || iid == 0 || slot_index < 0) return;
    // A price of 0 marks a new listing and leaves the price field empty.
    open_price_prompt(slot_index, iid, 0);
}

void ShopWindow::on_slot_clicked(int slot_index) {
    if (!is_owner) return;
    const Value* entry = _entry_at(slot_index);
    // An empty slot has nothing to reprice, so the prompt stays closed.
    if (!entry || val::get_string(*entry, "item_id").empty()) return;
    open_price_prompt(slot_index, val::get_int(*entry, "iid"), val::get_int(*entry, "price"));
}

void ShopWindow::open_price_prompt(int slot_index, std::int64_t iid, std::int64_t price) {
    // Slot and item are kept until the prompt is confirmed or cancelled, because confirm_price()
    // gets no arguments.
    _prompt_slot = slot_index;
    _prompt_iid = iid;
    if (engine::LineEdit* field = _price_field.get()) field->set_text(price > 0 ? std::to_string(price) : "");
    const Value* entry = _entry_at(slot_index);
    // Taking an item off sale is offered only where the slot already holds one.
    if (engine::Button* unlist = _unlist.get()) unlist->set_visible(entry && !val::get_string(*entry, "item_id").empty());
    _prompt_drag.end();
    if (engine::Control* prompt = _prompt.get()) {
        prompt->show();
        prompt->move_to_front();
        centre_panel(_prompt_panel.get(), get_size());
    }
    if (engine::LineEdit* field = _price_field.get()) field->grab_focus();
}

void ShopWindow::confirm_price() {
    const engine::LineEdit* field = _price_field.get();
    const std::int64_t price = parse_price(store_text::trimmed(field ? field->get_text() : std::string()));
    // An empty text, zero or a negative price leaves the prompt open for another try. The slot and
    // item tests refuse the values cancel_price() resets to.
    if (price < 1 || _prompt_iid == 0 || _prompt_slot < 0) return;
    // Sends the wish only; slots stay unchanged until a new record arrives.
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_shop_list_item(_prompt_iid, _prompt_slot, price);
    cancel_price();
}

void ShopWindow::unlist_from_prompt() {
    if (_prompt_slot >= 0)
        if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_shop_unlist(_prompt_slot);
    cancel_price();
}

void ShopWindow::cancel_price() {
    // -1 and 0 mean that no slot and no item are chosen, so a later confirm or unlist sends
    // nothing.
    _prompt_slot = -1;
    _prompt_iid = 0;
    _prompt_drag.end();
    if (engine::Control* prompt = _prompt.get()) prompt->hide();
}

bool ShopWindow::is_price_prompt_shown() const {
    const engine::Control* prompt = _prompt.get();
    return prompt && prompt->is_visible();
}

// --- input ---

void ShopWindow::_input(engine::InputEvent& event) {
    if (!is_visible_in_tree()) return;
    // Both drags see the event before the cancel key is tested, so an event they handle closes
    // nothing.
    _drag.overlay_input(event, _panel.get());
    _prompt_drag.overlay_input(event, _prompt_panel.get());
    if (event.is_handled() || !engine::InputMap::get().event_is_action_pressed(event, "ui_cancel")) return;
    // Closes one layer per press: the prompt first, the window with the next.
    if (is_price_prompt_shown()) cancel_price();
    else close_window();
    event.set_handled();
}

// --- text helpers ---

std::int64_t ShopWindow::parse_price(std::string_view text) {
    // Reads digits and skips other characters, so "1 500" gives 1500. Below this ceiling, value *
    // 10 + 9 still fits in 64 bits; from it on, further digits are dropped.
    constexpr std::int64_t CEILING = std::numeric_limits<std::int64_t>::max() / 10 - 9;
    std::int64_t value = 0;
    bool negative = false;
    bool seen_digit = false;
    for (char c : text) {
        // A dot ends the number: "12.50" gives 12 and "1.500" gives 1.
        if (c == '.') break;
        // A minus counts only before the first digit: "-20" gives -20, which confirm_price()
        // refuses, while "5-3" gives 53.
        if (c == '-' && !seen_digit) negative = true;
        if (c < '0' || c > '9') continue;
        seen_digit = true;
        // Past any sane price the number stays put instead of overflowing.
        if (value < CEILING) value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

}  // namespace game
