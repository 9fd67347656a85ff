#pragma once
// What lies on each tile: the map objects the map-object layer placed and the ground
// items, each with its place in the tile's pile and the lift it gives to what lies
// above it; and, per tile, the pile order the server last sent. Never saved or sent:
// rebuilt from what the layer and the items report. Main thread only.

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"

namespace game {

// A tile: a cell and its floor.
struct Tile {
    int x = 0;
    int y = 0;
    int z = 0;
    constexpr bool operator==(const Tile&) const = default;
    [[nodiscard]] constexpr engine::Vector2i cell() const { return {x, y}; }
};

struct TileHash {
    std::size_t operator()(const Tile& t) const noexcept {
        std::size_t h = static_cast<unsigned int>(t.x);
        h = h * 1000003u ^ static_cast<unsigned int>(t.y);
        return h * 1000003u ^ static_cast<unsigned int>(t.z);
    }
};

// A ground item {kind "item", item id} or a map object {kind "object", id, anchor cell, floor}.
struct TileStackThing {
    std::string_view kind;  // ITEM, OBJECT, or empty for "nothing"
    std::int64_t item_id = 0;
    std::int32_t id = 0;
    engine::Vector2i cell;
    int floor = 0;
    [[nodiscard]] bool empty() const { return kind.empty(); }
    [[nodiscard]] engine::Value to_value() const;
    bool operator==(const TileStackThing&) const = default;
};

class TileStack : public engine::Node {
public:
    static constexpr std::string_view NODE_NAME = "TileStack";
    static constexpr std::string_view ITEM = "item";
    static constexpr std::string_view OBJECT = "object";
    static constexpr int UNKNOWN_TOP = 1 << 30;
    // Server piles kept at once, and entries kept per pile: the server's word is outside input.
    static constexpr std::size_t MAX_ORDERS = 1u << 17;
    static constexpr std::size_t MAX_ORDER_ENTRIES = 256;

    using Key = std::uint64_t;
    using Places = std::vector<std::pair<Tile, int>>;  // tile and pile position; a tile once

    struct PileRecord {
        int pos = 0;                 // greater lies higher; -1 below everything
        engine::Vector2i offset;     // lift given to what lies above: x left, y up
        TileStackThing thing;
    };

    TileStack();
    // The service under the running tree's root, or nullptr.
    [[nodiscard]] static TileStack* get();
    [[nodiscard]] static TileStackThing item_thing(std::int64_t item_id) { return {ITEM, item_id, 0, {}, 0}; }
    [[nodiscard]] static TileStackThing object_thing(std::int32_t id, engine::Vector2i cell, int floor) {
        return {OBJECT, 0, id, cell, floor};
    }

    void put(Key key, const Places& places, engine::Vector2i offset, const TileStackThing& thing);
    void drop(Key key);
    [[nodiscard]] bool has(Key key) const { return _places.contains(key); }

    // The server's pile (an array of {"o": id} / {"i": id}, bottom first).
    void set_order(const Tile& tile, const engine::Value& pile);
    [[nodiscard]] int item_position(const Tile& tile, std::int64_t item_id) const;
    void clear_orders();
    [[nodiscard]] std::size_t order_count() const { return _orders.size(); }

    [[nodiscard]] engine::Vector2i total_at(const Tile& tile) const;
    // Moves on whenever a pile is put or dropped (what total_at answers may have changed).
    [[nodiscard]] std::uint64_t revision() const { return _revision; }
    [[nodiscard]] engine::Vector2i below(const Tile& tile, int pos) const;
    [[nodiscard]] TileStackThing top(const Tile& tile) const;
    [[nodiscard]] std::size_t tile_count() const { return _records.size(); }
    [[nodiscard]] std::vector<PileRecord> records_at(const Tile& tile) const;

    // A pile that holds a ground item changed, or the server's order was set; at the end of the frame.
    engine::Signal<Tile> tile_changed;

private:
    using Records = std::vector<std::pair<Key, PileRecord>>;
    void _remove_everywhere(Key key);
    void _announce(const Tile& tile, bool item_changed);
    [[nodiscard]] static bool _holds_item(const Records& records);

    std::unordered_map<Tile, Records, TileHash> _records;
    std::unordered_map<Key, Places> _places;
    std::unordered_map<Tile, engine::Value, TileHash> _orders;
    std::uint64_t _revision = 0;
};

}  // namespace game
