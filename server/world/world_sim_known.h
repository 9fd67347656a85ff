#pragma once
// What one viewer of the world was told; only the world's own files include this.

#include <boost/unordered/unordered_flat_map.hpp>

#include "server/world/world_sim.h"

namespace lw {

// What one viewer was told: each entity it has in view, at the version it last heard of,
// by the entity's slot (every update looks up everything in its view: an index, not a
// hash), and the piles of map objects it was told of, by their place.
struct WorldSim::Known {
    struct Seen {
        Key key = NO_KEY;  // the entity the record is of (a slot given again names another)
        std::uint64_t version = 0;
        std::uint64_t round = 0;  // the view update that last saw it
        std::uint32_t generation = 0;  // the slot's when the entity was told
    };
    std::vector<Seen> by_slot;
    std::vector<std::uint32_t> held;  // the slots whose record names an entity
    boost::unordered_flat_map<Key, Seen> piles;
    std::uint64_t round = 0;
    bool greeted = false;  // the first update goes out even when empty
    std::uint64_t fields_version = 0;  // the healing fields as last told

    Seen& at(std::uint32_t slot) {
        if (slot >= by_slot.size()) by_slot.resize(slot + 1);
        return by_slot[slot];
    }
    void forget_all() {
        for (const std::uint32_t slot : held) by_slot[slot] = {};
        held.clear();
        piles.clear();
    }
};

}  // namespace lw
