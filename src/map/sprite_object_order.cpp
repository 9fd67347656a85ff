/*
 * Stateless arithmetic in two layers. The geometry functions turn cells into pixel rectangles, and
 * the ordering functions turn them into a place in the drawing sequence. An actor is placed by
 * insert_index, which takes the span it sweeps, lets the voters overlapping that span push it up
 * or down through actor_covers, and picks an index between the two limits. Lists already sorted by
 * key need only key_insert_index.
 */
#include "src/map/sprite_object_order.h"

#include <algorithm>
#include <climits>

namespace game {

using engine::Rect2;
using engine::Vector2;
using engine::Vector2i;

namespace {

Vector2 pixels(Vector2i cell) { return {static_cast<float>(cell.x * SpriteObjectOrder::CELL),
                                        static_cast<float>(cell.y * SpriteObjectOrder::CELL)}; }

}  // namespace

Vector2 SpriteObjectOrder::art_origin(Vector2i anchor, Vector2i cell) { return pixels(cell - anchor); }

Vector2 SpriteObjectOrder::sprite_offset(Vector2i anchor) { return pixels(Vector2i{} - anchor); }

Rect2 SpriteObjectOrder::painted_rect(Vector2i cell, Vector2i anchor, Vector2i size_cells) {
    return {art_origin(anchor, cell), pixels(size_cells)};
}

// The picture hangs from the cell's lower right corner, so a tall one reaches up and left. Cell
// (2, 3) with a 32 x 64 picture has its corner at (96, 128) and its origin at (64, 64).
Rect2 SpriteObjectOrder::actor_rect(Vector2i cell, Vector2 picture_size) {
    const Vector2 corner = pixels(cell + Vector2i{1, 1});
    return {corner - picture_size, picture_size};
}

Vector2i SpriteObjectOrder::sort_cell(Vector2i from, Vector2i to) {
    return character_key(from) > character_key(to) ? from : to;
}

Rect2 SpriteObjectOrder::actor_span(Vector2i from, Vector2i to, Vector2 picture_size) {
    const Rect2 at_target = actor_rect(to, picture_size);
    return from == to ? at_target : at_target.merge(actor_rect(from, picture_size));
}

bool SpriteObjectOrder::actor_covers(Vector2i actor_cell, std::span<const Vector2i> base_cells,
                                     std::string_view stance) {
    if (stance == STANCE_GROUND || base_cells.empty()) return true;
    if (stance == STANCE_DOORWAY) {
        std::int64_t greatest = INT64_MIN;
        for (const Vector2i cell : base_cells) greatest = std::max(greatest, character_key(cell));
        // Strictly greater: an actor on the frontmost base cell itself is still drawn under the
        // doorway.
        return character_key(actor_cell) > greatest;
    }
    int top = INT_MAX;
    int bottom = INT_MIN;
    std::optional<int> leftmost;
    for (const Vector2i cell : base_cells) {
        top = std::min(top, cell.y);
        bottom = std::max(bottom, cell.y);
        if (cell.y == actor_cell.y) leftmost = std::min(leftmost.value_or(INT_MAX), cell.x);
    }
    if (actor_cell.y > bottom) return true;
    if (actor_cell.y < top) return false;
    // Within the object's rows, only the actor's own row counts. With base cells at x 4 and 5
    // there, an actor at x 3 goes under and one at x 4 over. A row without base cells leaves
    // leftmost empty and gives false.
    return leftmost && actor_cell.x >= *leftmost;
}

InsertPlace SpriteObjectOrder::insert_index(std::span<const OrderVoter> voters, Vector2i actor_cell, const Rect2& span,
                                            int child_count, int natural) {
    int lower = 0;
    int upper = std::max(0, child_count - 1);
    int standing = 0;
    for (const OrderVoter& voter : voters) {
        if (!voter.rect.intersects(span)) continue;  // touching edges do not overlap
        const bool covers = voter.covers.value_or(actor_covers(actor_cell, voter.cells, voter.stance));
        if (covers) {
            lower = std::max(lower, voter.index + 1);
            const bool stands_on =
                voter.on_cell || std::find(voter.cells.begin(), voter.cells.end(), actor_cell) != voter.cells.end();
            if (stands_on) standing = std::max(standing, voter.index + 1);
        } else {
            upper = std::min(upper, voter.index);
        }
    }
    // The limits contradict each other when a covered voter lies above an uncovering one. With
    // covered index 5 and uncovering index 2, the place is 2, or 6 if the actor stands on the
    // voter at 5.
    if (lower > upper) return {std::max(upper, standing), true};
    return {std::clamp(natural, lower, upper), false};
}

// The keys must be in ascending order. For {10, 20, 20, 30}, key 20 gives 3.
int SpriteObjectOrder::key_insert_index(std::span<const std::int64_t> keys, std::int64_t key) {
    return static_cast<int>(std::upper_bound(keys.begin(), keys.end(), key) - keys.begin());
}

}  // namespace game
