/*
 * Holds the player's bestiary: the monster catalog, kill counts and detail entries. The socket's
 * callbacks feed it: a snapshot replaces all three, while an update touches the count and entry of
 * one monster. Each container is capped at MAX_MONSTERS, so server data cannot grow it without
 * limit. Listeners get bestiary_changed after a full change and entry_changed with the id after a
 * single one.
 */
#include "src/stores/bestiary_state.h"
#include "src/core/autoload.h"

#include <cmath>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/empty_value.h"
#include "src/core/global.h"
#include "src/core/store_text.h"

namespace game {

using engine::Value;
namespace val = engine::val;
using store_text::text_of;

namespace {

std::int64_t count_of(const Value& v) {
    if (v.is_number_integer()) return v.get<std::int64_t>();
    // Converting NaN or infinity to an integer is undefined, so these count as 0, as do values
    // that are not numbers. 12.9 becomes 12.
    if (v.is_number_float() && std::isfinite(v.get<double>())) return static_cast<std::int64_t>(v.get<double>());
    return 0;
}

}  // namespace

BestiaryState::BestiaryState() : engine::Node("BestiaryState") {}

BestiaryState* BestiaryState::get() { return autoload_as<BestiaryState>("BestiaryState"); }

void BestiaryState::_ready() {
    // Data arrives through callbacks only, so no per-frame processing is needed.
    set_process(false);
    connect_to_socket(WebSocketServiceNew::get());
    // The callback holds an ObjectRef and checks it on each call instead of keeping a bare this,
    // so it does nothing once the reference yields null.
    engine::ObjectRef<BestiaryState> self(this);
    if (Global* global = Global::get())
        global->register_session_store("BestiaryState", [self] {
            if (BestiaryState* store = self.get()) store->reset();
        });
}

// Assigns the two callbacks, replacing those set on this socket before. A null socket is ignored.
void BestiaryState::connect_to_socket(WebSocketServiceNew* socket) {
    if (!socket) return;
    engine::ObjectRef<BestiaryState> self(this);
    socket->stores.bestiary_apply_snapshot = [self](const Value& data) {
        if (BestiaryState* store = self.get()) store->apply_snapshot(data);
    };
    socket->stores.bestiary_apply_update = [self](const Value& data) {
        if (BestiaryState* store = self.get()) store->apply_update(data);
    };
}

void BestiaryState::apply_snapshot(const Value& data) {
    catalog.clear();
    kills.clear();
    entries.clear();
    for (const Value& id : val::get_array(data, "catalog")) {
        std::string text = text_of(id);
        if (!text.empty() && catalog.size() < MAX_MONSTERS) catalog.push_back(std::move(text));
    }
    for (const auto& [id, count] : val::get_object(data, "kills").items())
        if (kills.size() < MAX_MONSTERS) kills[id] = count_of(count);
    const Value& sent = val::get(data, "entries");
    auto take = [this](const Value& entry) {
        const std::string id = text_of(val::get(entry, "id"));
        // Entries without an id are dropped. For a repeated id the later entry wins, until the cap
        // is reached.
        if (entry.is_object() && !id.empty() && entries.size() < MAX_MONSTERS) entries[id] = entry;
    };
    // A map by monster id or a plain list: both carry each entry's own id.
    if (sent.is_object() || sent.is_array())
        for (const Value& entry : sent) take(entry);
    bestiary_changed.emit();
}

void BestiaryState::apply_update(const Value& data) {
    const std::string id = text_of(val::get(data, "monster_id"));
    if (id.empty()) return;
    // At the cap, a known monster still gets its new count; only new ids are refused.
    if (kills.contains(id) || kills.size() < MAX_MONSTERS) kills[id] = count_of(val::get(data, "kills"));
    const Value& entry = val::get(data, "entry");
    // An empty or missing entry leaves the stored one as it is, so an update may carry just the
    // kill count.
    if (entry.is_object() && !entry.empty() && (entries.contains(id) || entries.size() < MAX_MONSTERS))
        entries[id] = entry;
    // Sent for every update with an id, even if the cap kept its data out.
    entry_changed.emit(id);
}

std::int64_t BestiaryState::kills_of(std::string_view monster_id) const {
    auto it = kills.find(monster_id);
    return it == kills.end() ? 0 : it->second;
}

// The reference points into the map, so do not keep it across a snapshot or reset, which clear the
// entries.
const Value& BestiaryState::entry_of(std::string_view monster_id) const {
    auto it = entries.find(monster_id);
    return it == entries.end() ? empty_object() : it->second;
}

std::int64_t BestiaryState::discovered_count() const {
    std::int64_t n = 0;
    // Walks the catalog, not the kills, so kills of unlisted monsters do not count. With catalog
    // a, b and kills a 3, b 0, x 5 the result is 1.
    for (const std::string& id : catalog)
        if (kills_of(id) > 0) ++n;
    return n;
}

// Registered in _ready as the session store's callback; it signals so that views drop the old data
// too.
void BestiaryState::reset() {
    catalog.clear();
    kills.clear();
    entries.clear();
    bestiary_changed.emit();
}

}  // namespace game
