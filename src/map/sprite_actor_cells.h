#pragma once
// The actors among the map objects by the cell they sort on and their floor, so that
// placing one actor asks only the cells its span can reach instead of every other
// actor (a moving crowd would cost the square of its size). Actors are named by their
// position in the layer's list; the layer rebuilds the index when that list changes
// shape and moves an entry when its actor changes cell. Main thread only.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Rect2.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector2i.h"
#include "src/map/tile_stack.h"

namespace game {

class SpriteActorCells {
public:
    static constexpr int CELL = 32;

    // Empties every cell; the room of up to `keep` cells stays for the next filling.
    void clear(std::size_t keep);
    void put(Tile at, std::uint32_t actor);
    // No entry is made or left for `to` when `from` holds no such actor.
    void move(Tile from, Tile to, std::uint32_t actor);

    // The cells whose actors' pictures can overlap `span`, for pictures that end at their
    // cell's lower right corner and are at most `back` in size. False when the area holds more
    // cells than `worth` (asking every actor is then cheaper) or is not a number.
    struct Area {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    };
    [[nodiscard]] static bool area_of(const engine::Rect2& span, engine::Vector2 back, std::size_t worth,
                                      Area& area);

    // Calls `visit(actor)` for every actor on a cell of `area` on `floor`.
    template <class Visit>
    void each_in(const Area& area, int floor, Visit&& visit) const {
        for (int y = area.y0; y <= area.y1; ++y)
            for (int x = area.x0; x <= area.x1; ++x) {
                const auto it = _by_cell.find(Tile{x, y, floor});
                if (it == _by_cell.end()) continue;
                for (const std::uint32_t actor : it->second) visit(actor);
            }
    }

private:
    std::unordered_map<Tile, std::vector<std::uint32_t>, TileHash> _by_cell;
};

}  // namespace game
