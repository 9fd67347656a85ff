#pragma once
// What the drag service needs of the game scene's root (the first node of the group
// "game"): the ground items it can still find, and the requests a drop turns into.
// The root implements it; the service never includes the scene.

#include <cstdint>

#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector2i.h"

namespace game {

class DragDropLinks {
public:
    // A ground item as the registry holds it now; `found` false once it has gone.
    struct GroundItem {
        bool found = false;
        engine::Vector2i cell;
        int floor = 0;
        std::int64_t quantity = 1;
        bool floating = false;
    };

    [[nodiscard]] virtual GroundItem ground_item_state(std::int64_t item_id) const = 0;
    // The world point under a point of the window.
    [[nodiscard]] virtual engine::Vector2 screen_to_world(engine::Vector2 screen) const = 0;
    // `to` empty and `quantity` 0 take the whole pile to wherever the server puts it; false when
    // nothing was asked (another floor).
    virtual bool request_item_pickup(std::int64_t item_id, engine::Vector2i tile, int item_z,
                                     const engine::Value& to, std::int64_t quantity) = 0;
    virtual void request_ground_move(std::int64_t item_id, engine::Vector2i item_tile, int item_z,
                                     engine::Vector2i target, std::int64_t quantity) = 0;
    virtual void request_object_move(std::int32_t object_id, engine::Vector2i cell, int z,
                                     engine::Vector2i target) = 0;

protected:
    ~DragDropLinks() = default;
};

}  // namespace game
