/*
 * Holds the open depot as the last accepted snapshot described it. The socket's dispatch entries
 * lead to apply_snapshot and close, while a spawn, a lost connection or the end of the session
 * leads to reset_session. A snapshot replaces the tabs as a whole rather than merging into them.
 * State is updated before any signal goes out, so a listener reads the new contents.
 */
#include "src/stores/depot_state.h"
#include "src/core/autoload.h"

#include <algorithm>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/empty_value.h"
#include "src/core/global.h"
#include "src/stores/equipment_manager.h"
#include "src/stores/store_keys.h"

namespace game {

using engine::Value;
namespace val = engine::val;
using store_keys::key_to_int;

DepotState::DepotState() : engine::Node("DepotState") {}

DepotState* DepotState::get() { return autoload_as<DepotState>("DepotState"); }

void DepotState::_ready() {
    connect_to_socket(WebSocketServiceNew::get());
    // Ending the session closes the depot too (once Global lists this store).
    if (Global* global = Global::get()) {
        // The stored callbacks look the store up through this reference on each call and do
        // nothing when it yields none.
        engine::ObjectRef<DepotState> self(this);
        global->register_session_store("DepotState", [self] {
            if (DepotState* store = self.get()) store->reset_session();
        });
    }
}

void DepotState::connect_to_socket(WebSocketServiceNew* socket) {
    if (!socket) return;
    engine::ObjectRef<DepotState> self(this);
    socket->stores.depot_apply_snapshot = [self](const Value& data) {
        if (DepotState* store = self.get()) store->apply_snapshot(data);
    };
    socket->stores.depot_close = [self](const std::string& reason) {
        if (DepotState* store = self.get()) store->close(reason);
    };
    socket->player_spawned.connect(this, [this](const Value&) { reset_session(); });
    socket->connection_lost.connect(this, [this] { reset_session(); });
}

Value DepotState::take_in_item(const Value& wire) {
    Value stack = EquipmentManager::take_in_item(wire);
    stack.erase("light_state");
    // Set only where the key exists, so an item without an "active" field does not gain one.
    if (stack.contains("active")) stack["active"] = false;
    return stack;
}

void DepotState::apply_snapshot(const Value& data) {
    const std::string error = val::get_string(data, "error");
    const Value snapshot_tabs = val::get_object(data, "tabs");
    // An error that comes with tabs is no refusal: the snapshot is applied and the error is
    // emitted at the end.
    if (!error.empty() && snapshot_tabs.empty()) {
        // A refusal: the depot, open or not, stays as it is.
        depot_error.emit(error);
        return;
    }
    tabs.clear();
    for (const auto& [tab_key, entries] : snapshot_tabs.items()) {
        const auto tab = key_to_int(tab_key);
        if (!tab || !entries.is_object()) continue;
        // Creates the tab even when it has no items, so a tab that is present can still be empty.
        Tab& held = tabs[*tab];
        for (const auto& [slot_key, item] : entries.items()) {
            if (const auto slot = key_to_int(slot_key)) held[*slot] = take_in_item(item);
        }
    }
    overflow = val::get_int(data, "overflow");
    slots = store_keys::grid_slots(data, SLOTS);
    cols = store_keys::grid_cols(data, COLS);
    // Remembered before the flag is set, so depot_opened goes out for the first snapshot and not
    // for later ones. depot_changed comes first in both cases.
    const bool was_open = is_open;
    is_open = true;
    depot_changed.emit();
    if (!was_open) depot_opened.emit();
    if (!error.empty()) depot_error.emit(error);
}

void DepotState::close(const std::string& reason) {
    // Closing a depot that is not open emits nothing, so the reason is dropped.
    if (!is_open) return;
    is_open = false;
    tabs.clear();
    depot_closed.emit(reason);
}

void DepotState::reset_session() {
    is_open = false;
    tabs.clear();
}

// The reference may point into tabs, so it must not be kept past the next snapshot, close or
// reset.
const Value& DepotState::get_item(int tab, int slot) const {
    auto t = tabs.find(tab);
    if (t == tabs.end()) return empty_object();
    auto s = t->second.find(slot);
    return s == t->second.end() ? empty_object() : s->second;
}

int DepotState::last_used_slot(int tab) const {
    auto t = tabs.find(tab);
    if (t == tabs.end() || t->second.empty()) return -1;
    // The map is ordered by slot, so its last key is the highest one in use: slots 0, 4 and 17
    // give 17, whatever gaps lie between.
    return t->second.rbegin()->first;
}

}  // namespace game
