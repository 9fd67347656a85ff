/*
 * Keeps the client's view of one trade and turns the player's actions into requests. Server
 * messages arrive through the apply_ methods, which replace the stored offers and render them; the
 * action methods only send and leave the offers as they are until the next update. A nonzero
 * partner_id marks a running trade, and _close returns to the state without one. _process advances
 * the clock behind the Accept lock and the cancel wait, and finishes centring the panel after it
 * is shown.
 */
#include "src/ui/overlays/trade_window.h"

#include <algorithm>
#include <cmath>

#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputMap.h"
#include "src/core/global.h"
#include "src/entities/entity_text.h"
#include "src/entities/hud_links.h"
#include "src/services/web_socket_service_new.h"
#include "src/ui/components/exchange_text.h"
#include "src/ui/handlers/trade_offer_slot.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// The offer as the window keeps it: its three keys, at most MAX_ENTRIES record entries.
Value clean_offer(const Value& raw) {
    Value slots = Value::array();
    for (const Value& entry : val::get_array(raw, "slots")) {
        // The cap counts kept entries; values that are not objects are skipped without using it
        // up.
        if (slots.size() >= TradeWindow::MAX_ENTRIES) break;
        if (entry.is_object()) slots.push_back(entry);
    }
    return Value{{"slots", slots}, {"gold", val::get_int(raw, "gold")}, {"confirmed", val::get_bool(raw, "confirmed")}};
}

}  // namespace

TradeWindow::TradeWindow() : engine::Control(std::string(NODE_NAME)) {
    set_anchors_preset(LayoutPreset::FULL_RECT, true);
    // Only the panel takes the pointer: the backpack beside it stays the source of items.
    set_mouse_filter(MouseFilter::IGNORE);
    set_process(true);
    set_process_input(true);
    _build();
    hide();
}

void TradeWindow::_ready() {
    if (_connected) return;
    _connected = true;
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) {
        ws->trade_opened.connect(this, [this](const Value& data) { apply_opened(data); });
        ws->trade_update.connect(this, [this](const Value& data) { apply_update(data); });
        ws->trade_result.connect(this, [this](const Value& data) { apply_result(data); });
        ws->trade_closed.connect(this, [this](const Value& data) { apply_closed(data); });
    }
}

// --- the server's messages ---

void TradeWindow::apply_opened(const Value& data) {
    partner_id = val::get_int(data, "partner_id");
    partner_name = EntityText::plain(val::get_string(data, "partner_name"), MAX_NAME_CHARS);
    _mine = clean_offer(Value::object());
    _theirs = clean_offer(Value::object());
    const Global* global = Global::get();
    // Stands in until the first update brings the server's own figure for carried gold.
    _carried = global ? global->player_gold : 0;
    if (engine::LineEdit* field = _gold_field.get()) field->set_text("0");
    _changed.clear();
    _lock_on = false;
    // A cancel still waiting from an earlier trade must not time out and warn during this one.
    _cancel_sent_ms.reset();
    _render();
    _show_centred();
}

void TradeWindow::apply_update(const Value& data) {
    // An update that arrives after the window closed has no trade to belong to and is dropped.
    if (partner_id == 0) return;
    const Value theirs = clean_offer(val::get(data, "theirs"));
    std::set<int> changed;
    for (int i = 0; i < SLOTS; ++i) {
        const Value* before = _entry_at(_theirs, i);
        const Value* after = _entry_at(theirs, i);
        // A cell counts as changed when it was filled, emptied or holds a different entry.
        if ((before == nullptr) != (after == nullptr) || (before && *before != *after)) changed.insert(i);
    }
    // Gold and the entry count are compared too, because the cell loop misses entries outside the
    // grid: one added at slot 15 changes no cell from 0 to 11 but raises the count, so Accept
    // still locks.
    const bool their_change = !changed.empty() || val::get_int(theirs, "gold") != val::get_int(_theirs, "gold") ||
                              val::get_array(theirs, "slots").size() != val::get_array(_theirs, "slots").size();
    _mine = clean_offer(val::get(data, "mine"));
    _theirs = theirs;
    _carried = val::get_int(data, "gold");
    if (their_change) {
        // Changes in quick succession stay lit together until the lock of the last one ends.
        if (!_lock_on) _changed.clear();
        _changed.insert(changed.begin(), changed.end());
        _changed_ms = _now_ms;
        _lock_on = true;
        // The server should have withdrawn it; the player must know it stands for the new offer.
        if (val::get_bool(_mine, "confirmed")) _log(engine::tr("TRADE_CONFIRM_KEPT"), "warning");
    }
    if (engine::LineEdit* field = _gold_field.get()) {
        const std::string offered = std::to_string(val::get_int(_mine, "gold"));
        // While the field has focus the player may be typing, and an update must not overwrite the
        // text.
        if (!field->has_focus() && field->get_text() != offered) field->set_text(offered);
    }
    _render();
}

void TradeWindow::apply_result(const Value& data) {
    if (val::get_bool(data, "ok")) return;
    _log(exchange_text::reason_line("TRADE_ERR_", val::get_string(data, "reason"), "invalid"), "warning");
}

void TradeWindow::apply_closed(const Value& data) {
    const std::string reason = val::get_string(data, "reason");
    // Logged before _close; only the reason "completed" counts as success.
    _log(exchange_text::reason_line("TRADE_CLOSED_", reason, "cancelled"), reason == "completed" ? "success" : "warning");
    _close();
}

// --- the player's actions ---

const Value* TradeWindow::_entry_at(const Value& offer, int slot) const {
    for (const Value& entry : val::get_array(offer, "slots"))
        if (val::get_int(entry, "slot", -1) == slot) return &entry;
    return nullptr;
}

void TradeWindow::on_offer_slot_drop(int slot_index, std::int64_t iid) {
    // Drops are also refused while a cancel awaits its answer, so the offer is not altered on the
    // way out.
    if (partner_id == 0 || iid == 0 || slot_index < 0 || slot_index >= SLOTS || cancel_pending()) return;
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_trade_offer_item(iid, slot_index);
}

void TradeWindow::on_offer_slot_clicked(int slot_index) {
    if (partner_id == 0 || cancel_pending()) return;
    const Value* entry = _entry_at(_mine, slot_index);
    if (!entry || val::get_string(*entry, "item_id").empty()) return;
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_trade_remove_item(slot_index);
}

bool TradeWindow::submit_gold() {
    const engine::LineEdit* field = _gold_field.get();
    if (partner_id == 0 || !field) return false;
    const std::optional<std::int64_t> typed = exchange_text::read_amount(field->get_text());
    if (!typed) return false;
    // A negative amount counts as 0. True means the text could be read, not that something was
    // sent: an amount equal to the own offer returns true without a message.
    const std::int64_t amount = std::max<std::int64_t>(0, *typed);
    if (amount == val::get_int(_mine, "gold")) return true;
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_trade_set_gold(amount);
    return true;
}

bool TradeWindow::_accept_locked() const { return _lock_on; }

void TradeWindow::accept() {
    if (partner_id == 0 || val::get_bool(_mine, "confirmed") || _hidden || _accept_locked() || cancel_pending()) return;
    // The typed gold goes out before the confirmation, so the confirmation follows the amount in
    // the field. If that text does not read, neither message is sent.
    if (!submit_gold()) {
        _log(engine::tr("TRADE_GOLD_UNREADABLE"), "warning");
        return;
    }
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_trade_confirm();
}

void TradeWindow::cancel() {
    // With no trade running there is nothing to tell the server, so the window just closes.
    if (partner_id == 0) return _close();
    if (cancel_pending()) return;
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    if (!ws || !ws->send_trade_cancel()) {
        // Closing now would leave the trade open on the server with nothing on screen.
        _log(engine::tr("TRADE_CANCEL_NOT_SENT"), "warning");
        return;
    }
    // Only hides: partner_id and both offers stay, so _process can bring the same trade back if no
    // answer comes. Until then cancel_pending blocks further actions, and apply_closed does the
    // full reset.
    _cancel_sent_ms = _now_ms;
    _drag.end();
    hide();
}

// --- showing and closing ---

void TradeWindow::_close() {
    _drag.end();
    _centre_frames = 0;
    set_modulate({1, 1, 1, 1});
    hide();
    partner_id = 0;
    partner_name.clear();
    _mine = clean_offer(Value::object());
    _theirs = clean_offer(Value::object());
    _changed.clear();
    _lock_on = false;
    _hidden = false;
    _cancel_sent_ms.reset();
}

void TradeWindow::_show_centred() {
    set_modulate({1, 1, 1, 0});
    show();
    move_to_front();
    // Width returns to 520 while the height is kept; centre_panel sets the final size once the
    // layout has had two frames.
    if (engine::PanelContainer* panel = _panel.get()) panel->set_size({MIN_PANEL.x, panel->get_size().y});
    _centre_frames = 2;
}

void TradeWindow::centre_panel(engine::Control* panel, engine::Vector2 size) {
    if (!panel) return;
    const engine::Vector2 minimum = panel->get_combined_minimum_size();
    panel->set_size({std::min(minimum.x, std::max(size.x, 1.0f)), std::min(minimum.y, std::max(size.y, 1.0f))});
    // Uses the size the panel really has after set_size. In a 1280 by 720 area, a 520 by 401 panel
    // leaves 760 by 319 and lands at 380, 159; a panel larger than the area starts at 0.
    const engine::Vector2 room = size - panel->get_size();
    panel->set_position({std::floor(std::max(room.x, 0.0f) / 2.0f), std::floor(std::max(room.y, 0.0f) / 2.0f)});
}

void TradeWindow::_log(const std::string& line, const std::string& type) const {
    // Without a HUD in the tree the line is dropped.
    if (HudLinks* hud = HudLinks::of_tree(get_tree())) hud->add_game_log_line(EntityText::plain(line), type);
}

void TradeWindow::_process(double delta) {
    // Frame time, not the wall clock: the locks last as long as the game's own time runs.
    _now_ms += static_cast<std::uint64_t>(std::max(0.0, delta) * 1000.0 + 0.5);
    const std::uint64_t now = _now_ms;
    if (_centre_frames > 0 && --_centre_frames == 0) {
        // The trade may have ended while the layout settled.
        if (partner_id == 0 || !is_inside_tree()) return _close();
        centre_panel(_panel.get(), get_size());
        set_modulate({1, 1, 1, 1});
    }
    // Counted from the latest change: with changes at 10000 and 11500 ms, Accept opens and the
    // highlights clear together at 13500.
    if (_lock_on && now - _changed_ms >= ACCEPT_LOCK_MS) {
        _lock_on = false;
        _changed.clear();
        _render();
    }
    if (_cancel_sent_ms && now - *_cancel_sent_ms >= CANCEL_WAIT_MS) {
        // Reset before rendering, so cancel_pending is already false when the window returns and
        // the player can act or cancel again.
        _cancel_sent_ms.reset();
        _log(engine::tr("TRADE_CANCEL_UNANSWERED"), "warning");
        _render();
        _show_centred();
    }
}

void TradeWindow::_input(engine::InputEvent& event) {
    if (!is_visible_in_tree()) return;
    // The title drag sees the event first; if it marks it handled, the same event does not also
    // cancel the trade.
    _drag.overlay_input(event, _panel.get());
    if (event.is_handled() || !engine::InputMap::get().event_is_action_pressed(event, "ui_cancel")) return;
    cancel();
    // Marked handled even when the cancel could not be sent, so the key does not go on to act
    // elsewhere.
    event.set_handled();
}

}  // namespace game
