#pragma once
// One step of the own character that went to the server and is not answered yet:
// a predicted step, or a collision probe (a step into a cell the client believes
// blocked, shown only once the server accepts it).

#include <cstdint>
#include <string>

#include "engine/core/Vector2i.h"

namespace game {

struct PendingMove {
    std::int64_t seq = 0;
    std::string direction;
    engine::Vector2i from_grid;
    engine::Vector2i to_grid;
    bool is_diagonal = false;
    std::string path_owner;  // "", "user", "interact" or "follow" when it was sent
    bool collision_probe = false;
    int ap_cost = 0;          // probes: charged when the server accepts
    bool path_owned = false;  // probes: sent for a step of a planned path
};

}  // namespace game
