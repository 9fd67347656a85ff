/*
 * Lays the changed piles and re-judged cells over a map that is itself never written. Reads look
 * in the overlay first and fall back to the map. Both move and restore run their checks before the
 * first write, collect the cells touched by the old and new objects, store the piles, judge those
 * cells again and then raise the versions viewers follow.
 */
#include "server/world/map_objects.h"

#include <algorithm>

#include "src/world/chunk_coord.h"

namespace lw {

namespace {

bool same_chunk(Cell a, Cell b) {
    return game::ChunkCoord::of_cell(a.x, a.y, a.z) == game::ChunkCoord::of_cell(b.x, b.y, b.z);
}

}  // namespace

std::vector<std::int32_t> MapObjects::objects_at(Cell cell) const {
    const auto it = _piles.find(key(cell));
    // A stored pile counts even when it is empty: an anchor whose last object was shoved away must
    // not show the map's objects again.
    return it == _piles.end() ? _map.objects_at(cell) : it->second;
}

bool MapObjects::walkable(Cell cell) const {
    if (_walkable.empty()) return _map.walkable(cell);
    const auto it = _walkable.find(key(cell));
    return it == _walkable.end() ? _map.walkable(cell) : it->second;
}

// Judged afresh on each call with nothing stored, so asking leaves the collision as it is.
bool MapObjects::walkable_without(Cell cell, Cell anchor, std::int32_t object_id) const {
    return judge(cell, std::pair{anchor, object_id});
}

std::vector<std::pair<Cell, bool>> MapObjects::footprint(std::int32_t object_id, Cell anchor) const {
    std::vector<std::pair<Cell, bool>> cells;
    for (const Footprint& f : _map.object_kind(object_id).footprint)
        cells.push_back({{anchor.x + f.dx, anchor.y + f.dy, anchor.z}, f.blocks});
    return cells;
}

bool MapObjects::judge(Cell cell, const std::optional<std::pair<Cell, std::int32_t>>& lifted) const {
    // As the map was read: only objects anchored in the cell's own chunk cover it.
    bool covered = false, object_blocks = false;
    // An anchor further away than the reach is not looked at. A reach of 2 means 5 by 5, or 25,
    // anchors to visit.
    const int reach = _map.footprint_reach();
    for (int ay = cell.y - reach; ay <= cell.y + reach; ++ay)
        for (int ax = cell.x - reach; ax <= cell.x + reach; ++ax) {
            const Cell anchor{ax, ay, cell.z};
            if (!same_chunk(anchor, cell)) continue;
            bool skipped = false;
            for (const std::int32_t id : objects_at(anchor)) {
                // Lifts a single copy: with 7 twice in the pile, the first is passed over and the
                // second still counts.
                if (lifted && !skipped && lifted->first == anchor && lifted->second == id) {
                    skipped = true;
                    continue;
                }
                for (const Footprint& f : _map.object_kind(id).footprint)
                    if (ax + f.dx == cell.x && ay + f.dy == cell.y) {
                        covered = true;
                        object_blocks = object_blocks || f.blocks;
                    }
            }
        }
    // Any covering object replaces the terrain's verdict, so one that does not block opens a cell
    // whose terrain does. Among several, one blocker is enough. Painted collision overrides both,
    // but a cell without ground stays unwalkable.
    bool blocked = covered ? object_blocks : _map.terrain_blocks(cell);
    if (const std::optional<bool> painted = _map.painted_blocks(cell)) blocked = *painted;
    return _map.has_ground(cell) && !blocked;
}

void MapObjects::mark_changed(Cell anchor) {
    // The current size is the index a new entry will take; an anchor already listed keeps its old
    // one. The version goes from 0 to 1 at the first change.
    const auto [it, added] = _changed_index.try_emplace(key(anchor), _changed.size());
    if (added) _changed.push_back({anchor, 0});
    ++_changed[it->second].version;
}

bool MapObjects::move(std::int32_t object_id, Cell from, Cell to) {
    std::vector<std::int32_t> source = objects_at(from);
    const auto found = std::find(source.begin(), source.end(), object_id);
    if (found == source.end()) return false;
    std::vector<std::int32_t> target = objects_at(to);
    if (target.size() >= MAX_OBJECTS_PER_CELL) return false;
    // Counts the cells that would be newly listed. With 4095 already there, one new cell fits,
    // while two would make 4097 and the move is refused.
    const std::size_t fresh = (!_changed_index.contains(key(from))) + (!_changed_index.contains(key(to)));
    if (_changed.size() + fresh > MAX_CHANGED_CELLS) return false;
    // Both footprints, before and after, are judged again.
    std::vector<std::pair<Cell, bool>> touched = footprint(object_id, from);
    for (const auto& cell : footprint(object_id, to)) touched.push_back(cell);
    source.erase(found);
    target.push_back(object_id);  // set down on top of what lies there
    _piles[key(from)] = std::move(source);
    _piles[key(to)] = std::move(target);
    // Has to follow both pile writes, because judge reads the piles through objects_at. A cell in
    // both footprints is judged twice with the same result.
    for (const auto& [cell, blocks] : touched) _walkable[key(cell)] = judge(cell, std::nullopt);
    mark_changed(from);
    mark_changed(to);
    return true;
}

}  // namespace lw

namespace lw {

bool MapObjects::restore(Cell anchor, const std::vector<std::int32_t>& objects) {
    if (objects.size() > MAX_OBJECTS_PER_CELL) return false;
    if (!_changed_index.contains(key(anchor)) && _changed.size() >= MAX_CHANGED_CELLS) return false;
    for (const std::int32_t id : objects)
        if (!_map.knows_object(id)) return false;
    // What covered the cells before and what covers them now are both judged again.
    std::vector<std::pair<Cell, bool>> touched;
    // The old pile must be read before it is replaced below, or cells covered only by removed
    // objects would keep their former verdict.
    for (const std::int32_t id : objects_at(anchor))
        for (const auto& cell : footprint(id, anchor)) touched.push_back(cell);
    for (const std::int32_t id : objects)
        for (const auto& cell : footprint(id, anchor)) touched.push_back(cell);
    _piles[key(anchor)] = objects;
    for (const auto& [cell, blocks] : touched) _walkable[key(cell)] = judge(cell, std::nullopt);
    mark_changed(anchor);
    return true;
}

}  // namespace lw
