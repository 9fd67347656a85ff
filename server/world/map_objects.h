#pragma once
// The map's objects as they stand now: the packaged map's, with the ones players have
// shoved since the world started. A shove takes an object off one anchor cell and sets
// it on another; every cell either footprint covers is judged again as the map's own
// reader judges it (the objects of the cell's chunk decide over the terrain, the painted
// collision over both), so walkers, monsters and drops see the new collision at once.
// The cells whose pile changed are listed, each with a version, for the viewers who must
// hear of them. Not locked: the owner serialises every call.

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "server/world/world_map.h"

namespace lw {

class MapObjects {
public:
    // Anchor cells whose pile differs from the map's, kept for viewers to catch up on.
    static constexpr std::size_t MAX_CHANGED_CELLS = 4096;
    // Objects one anchor cell may hold.
    static constexpr std::size_t MAX_OBJECTS_PER_CELL = 8;

    struct ChangedCell {
        Cell cell;
        std::uint64_t version = 0;  // bumped at every change of its pile
    };

    explicit MapObjects(const WorldMap& map) : _map(map) {}

    [[nodiscard]] bool walkable(Cell cell) const;
    // The object ids anchored on the cell, bottom first.
    [[nodiscard]] std::vector<std::int32_t> objects_at(Cell cell) const;
    // Whether the cell could be stood on if one `object_id` were lifted off `anchor`.
    [[nodiscard]] bool walkable_without(Cell cell, Cell anchor, std::int32_t object_id) const;
    // The cells the object covers when anchored at `anchor`, with whether each is blocked by it.
    [[nodiscard]] std::vector<std::pair<Cell, bool>> footprint(std::int32_t object_id, Cell anchor) const;
    // Moves one `object_id` from `from` to `to` (the caller has judged it); false when it is
    // not on `from` or the change cannot be tracked (a full cell, too many changed cells).
    bool move(std::int32_t object_id, Cell from, Cell to);
    // Sets a pile as a stored world left it; false (and nothing changes) for more objects than
    // a cell holds, an object the map does not know, or a change that cannot be tracked.
    bool restore(Cell anchor, const std::vector<std::int32_t>& objects);
    [[nodiscard]] const std::vector<ChangedCell>& changed() const { return _changed; }

private:
    using Key = std::tuple<int, int, int>;
    static Key key(Cell c) { return {c.x, c.y, c.z}; }
    // The cell judged with the objects as they stand, less one on `lifted` if given.
    [[nodiscard]] bool judge(Cell cell, const std::optional<std::pair<Cell, std::int32_t>>& lifted) const;
    void mark_changed(Cell anchor);

    const WorldMap& _map;
    std::map<Key, std::vector<std::int32_t>> _piles;  // anchors whose pile differs from the map's
    std::map<Key, bool> _walkable;                     // cells judged again since the start
    std::map<Key, std::size_t> _changed_index;         // anchor -> its place in _changed
    std::vector<ChangedCell> _changed;
};

}  // namespace lw
