/*
 * Keeps two views of the same piles: records by tile for the queries, and places by key so that an
 * entry can be found and removed. put and drop change both together and move the revision on.
 * Server orders are a separate table, read only by item_position and not applied to the records.
 * Changes reach listeners through tile_changed, which is queued and not emitted inside the call.
 */
#include "src/map/tile_stack.h"
#include "src/core/autoload.h"

#include <algorithm>

#include "engine/core/CallQueue.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "src/core/log.h"

namespace game {

using engine::Value;
using engine::Vector2i;

Value TileStackThing::to_value() const {
    if (kind == TileStack::ITEM) return {{"kind", TileStack::ITEM}, {"item_id", item_id}};
    if (kind == TileStack::OBJECT)
        return {{"kind", TileStack::OBJECT}, {"id", id}, {"cell", Value::array({cell.x, cell.y})}, {"floor", floor}};
    return Value::object();
}

TileStack::TileStack() : engine::Node(std::string(NODE_NAME)) {}

TileStack* TileStack::get() { return autoload_as<TileStack>(NODE_NAME); }

bool TileStack::_holds_item(const Records& records) {
    return std::any_of(records.begin(), records.end(),
                       [](const auto& entry) { return entry.second.thing.kind == ITEM; });
}

void TileStack::_announce(const Tile& tile, bool item_changed) {
    if (!item_changed) {
        const auto it = _records.find(tile);
        // With item_changed set this lookup is skipped, because a removed item may have been the
        // tile's last record and already be gone.
        if (it == _records.end() || !_holds_item(it->second)) return;  // objects only: nobody listens
    }
    // The queued call may run after this node is destroyed, so it holds a reference it can check
    // instead of a bare this.
    engine::ObjectRef<TileStack> self(this);
    engine::CallQueue::main().push([self, tile] {
        if (TileStack* stack = self.get()) stack->tile_changed.emit(tile);
    });
}

void TileStack::_remove_everywhere(Key key) {
    const auto it = _places.find(key);
    if (it == _places.end()) return;
    ++_revision;
    for (const auto& [tile, pos] : it->second) {
        const auto records = _records.find(tile);
        if (records == _records.end()) continue;
        std::erase_if(records->second, [key](const auto& entry) { return entry.first == key; });
        // Emptied tiles are erased so that tile_count counts only tiles with something on them.
        if (records->second.empty()) _records.erase(records);
    }
    _places.erase(it);
}

void TileStack::put(Key key, const Places& places, Vector2i offset, const TileStackThing& thing) {
    // Repeating a put with the same places and offset ends here, without a new revision or signal.
    if (const auto it = _places.find(key); it != _places.end() && it->second.size() == places.size()) {
        const bool same = std::all_of(places.begin(), places.end(), [&](const auto& place) {
            const auto records = _records.find(place.first);
            if (records == _records.end()) return false;
            return std::any_of(records->second.begin(), records->second.end(), [&](const auto& entry) {
                return entry.first == key && entry.second.pos == place.second && entry.second.offset == offset;
            });
        });
        if (same) return;
    }
    Places before;
    // Copied because _remove_everywhere erases the entry, and the tiles left behind are still
    // needed below.
    if (const auto it = _places.find(key); it != _places.end()) before = it->second;
    _remove_everywhere(key);
    _places[key] = places;
    ++_revision;
    for (const auto& [tile, pos] : places) _records[tile].push_back({key, PileRecord{pos, offset, thing}});
    const bool is_item = thing.kind == ITEM;
    for (const auto& [tile, pos] : places) _announce(tile, is_item);
    // Tiles the entry has left changed too. Moving from tiles A and B to B and C announces B and C
    // above, then A here.
    for (const auto& [tile, pos] : before) {
        const bool still = std::any_of(places.begin(), places.end(), [&](const auto& p) { return p.first == tile; });
        if (!still) _announce(tile, is_item);
    }
}

void TileStack::drop(Key key) {
    const auto it = _places.find(key);
    if (it == _places.end()) return;
    const Places tiles = it->second;
    bool is_item = false;
    if (!tiles.empty()) {
        // The kind must be read before the removal erases the records. The first tile is enough,
        // since put stores the same thing on each tile.
        const auto records = _records.find(tiles.front().first);
        if (records != _records.end())
            for (const auto& entry : records->second)
                if (entry.first == key) is_item = entry.second.thing.kind == ITEM;
    }
    _remove_everywhere(key);
    for (const auto& [tile, pos] : tiles) _announce(tile, is_item);
}

void TileStack::set_order(const Tile& tile, const Value& pile) {
    // At the cap, a tile that already has an order can still get a new one; only further tiles are
    // refused, without a signal.
    if (!_orders.contains(tile) && _orders.size() >= MAX_ORDERS) {
        if (Log* log = Log::get())
            log->warn_once("tile_stack_orders_full", "tile_stack_orders_full", {{"cap", MAX_ORDERS}});
        return;
    }
    Value kept = Value::array();
    // Anything but an array is kept as an empty pile, which still takes a slot and is announced.
    if (pile.is_array())
        for (const Value& entry : pile) {
            // Piles come bottom first, so the cut loses the topmost entries, and item_position
            // then answers UNKNOWN_TOP for them.
            if (kept.size() >= MAX_ORDER_ENTRIES) break;
            kept.push_back(entry);
        }
    _orders[tile] = std::move(kept);
    engine::ObjectRef<TileStack> self(this);
    engine::CallQueue::main().push([self, tile] {
        if (TileStack* stack = self.get()) stack->tile_changed.emit(tile);
    });
}

int TileStack::item_position(const Tile& tile, std::int64_t item_id) const {
    const auto it = _orders.find(tile);
    if (it == _orders.end()) return UNKNOWN_TOP;
    int index = 0;
    for (const Value& entry : it->second) {
        if (entry.is_object()) {
            const auto found = entry.find("i");
            if (found != entry.end() && found->is_number_integer() && found->get<std::int64_t>() == item_id)
                return index;
        }
        // Objects and malformed entries count as well, so the result is a position in the whole
        // pile: in [{"o": 7}, {"i": 42}], item 42 is at 1. UNKNOWN_TOP is larger than any kept
        // index, so an unlisted item compares as higher.
        ++index;
    }
    return UNKNOWN_TOP;
}

// Emits nothing, so listeners are not told that the positions are gone.
void TileStack::clear_orders() { _orders.clear(); }

Vector2i TileStack::total_at(const Tile& tile) const {
    Vector2i sum;
    if (const auto it = _records.find(tile); it != _records.end())
        for (const auto& [key, record] : it->second) sum += record.offset;
    return sum;
}

Vector2i TileStack::below(const Tile& tile, int pos) const {
    Vector2i sum;
    if (const auto it = _records.find(tile); it != _records.end())
        for (const auto& [key, record] : it->second)
            if (record.pos < pos) sum += record.offset;
    return sum;
}

TileStackThing TileStack::top(const Tile& tile) const {
    const auto it = _records.find(tile);
    if (it == _records.end()) return {};
    const std::pair<Key, PileRecord>* best = nullptr;
    for (const auto& entry : it->second)
        if (!best || entry.second.pos > best->second.pos ||
            (entry.second.pos == best->second.pos && entry.first > best->first))
            best = &entry;
    return best ? best->second.thing : TileStackThing{};
}

// Returns copies in the order they were put, not sorted by pile position.
std::vector<TileStack::PileRecord> TileStack::records_at(const Tile& tile) const {
    std::vector<PileRecord> out;
    if (const auto it = _records.find(tile); it != _records.end())
        for (const auto& [key, record] : it->second) out.push_back(record);
    return out;
}

}  // namespace game
