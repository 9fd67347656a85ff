#pragma once
// The rules that put the whole-picture map objects, the characters and the lifted
// ground items of one floor into one drawing sequence: object keys (diagonal, then
// column), character keys (row, then column), the geometry of pictures and actors,
// whether an actor is drawn over an object, and where an actor goes among voters.
// Stateless; cells are whole cells of 32 pixels, y grows downward.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Rect2.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector2i.h"

namespace game {

// One object or actor that has a say in where an actor goes.
struct OrderVoter {
    int index = 0;      // position in the floor's sequence, without the actor being placed
    engine::Rect2 rect;  // painted rectangle (object) or actor rectangle (actor)
    std::optional<bool> covers;  // given: whether the actor is drawn over this voter
    std::span<const engine::Vector2i> cells;  // base cells (used when `covers` is not given)
    std::string_view stance = "upright";
    bool on_cell = false;  // the actor stands on this voter
};

struct InsertPlace {
    int index = 0;
    bool conflict = false;
    bool operator==(const InsertPlace&) const = default;
};

class SpriteObjectOrder {
public:
    static constexpr int CELL = 32;
    static constexpr std::string_view STANCE_GROUND = "ground";
    static constexpr std::string_view STANCE_UPRIGHT = "upright";
    static constexpr std::string_view STANCE_DOORWAY = "doorway";
    static constexpr std::int64_t ROW_STRIDE = 4096;
    static constexpr std::int64_t FLAT_BIAS = std::int64_t{1} << 40;

    [[nodiscard]] static constexpr std::int64_t object_key(engine::Vector2i cell,
                                                           std::string_view stance = STANCE_UPRIGHT) {
        const std::int64_t key = (static_cast<std::int64_t>(cell.x) + cell.y) * ROW_STRIDE + cell.x;
        return stance == STANCE_GROUND ? key - FLAT_BIAS : key;
    }
    [[nodiscard]] static constexpr std::int64_t character_key(engine::Vector2i cell) {
        return static_cast<std::int64_t>(cell.y) * ROW_STRIDE + cell.x;
    }

    [[nodiscard]] static engine::Vector2 art_origin(engine::Vector2i anchor, engine::Vector2i cell);
    [[nodiscard]] static engine::Vector2 sprite_offset(engine::Vector2i anchor);
    [[nodiscard]] static engine::Rect2 painted_rect(engine::Vector2i cell, engine::Vector2i anchor,
                                                    engine::Vector2i size_cells);
    [[nodiscard]] static engine::Rect2 actor_rect(engine::Vector2i cell, engine::Vector2 picture_size);
    // Of the drawn cell and the target cell, the one further forward (the target on a tie).
    [[nodiscard]] static engine::Vector2i sort_cell(engine::Vector2i from, engine::Vector2i to);
    [[nodiscard]] static engine::Rect2 actor_span(engine::Vector2i from, engine::Vector2i to,
                                                  engine::Vector2 picture_size);
    [[nodiscard]] static bool actor_covers(engine::Vector2i actor_cell, std::span<const engine::Vector2i> base_cells,
                                           std::string_view stance);
    [[nodiscard]] static InsertPlace insert_index(std::span<const OrderVoter> voters, engine::Vector2i actor_cell,
                                                  const engine::Rect2& span, int child_count, int natural = 0);
    // First position whose key is greater: equal keys keep their arrival order.
    [[nodiscard]] static int key_insert_index(std::span<const std::int64_t> keys, std::int64_t key);
};

}  // namespace game
