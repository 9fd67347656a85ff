#pragma once
// What one viewer of the world was told; only the world's own files include this.

#include <boost/unordered/unordered_flat_map.hpp>

#include "server/world/world_sim.h"

namespace lw {

// What one viewer was told: each entity it has in view, at the version it last heard of. An
// open table: every update looks up everything in its view.
struct WorldSim::Known {
    struct Seen {
        std::uint64_t version = 0;
        std::uint64_t round = 0;  // the view update that last saw it
    };
    boost::unordered_flat_map<Key, Seen> seen;
    std::uint64_t round = 0;
    bool greeted = false;  // the first update goes out even when empty
    std::uint64_t fields_version = 0;  // the healing fields as last told
};

}  // namespace lw
