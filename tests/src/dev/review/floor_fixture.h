/*
 * Builds the two inputs of a floor review: a set of walkable cells, and a map export made of
 * stairs and blocked cells. Callers give world cells; each entry is filed under the chunk that
 * holds it, with x and y turned into offsets inside that chunk. Chunks come into being with their
 * first entry, and the collected JSON can be taken as it is or parsed into a MapExport.
 */
#pragma once
// Small worlds for the floor review: walkable rectangles and an export of stairs and blocked
// cells given in world cells.

#include <set>
#include <string>

#include "engine/core/Value.h"
#include "src/dev/review/floor_cell.h"
#include "src/dev/review/map_export.h"

namespace floorfix {

// Both corners are included, so 0..2 gives three cells; a reversed range adds nothing, and
// overlapping rectangles merge in the set.
inline void add_rect(std::set<game::FloorCell>& cells, int x0, int y0, int x1, int y1, int z) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) cells.insert({x, y, z});
}

// Builds the export JSON chunk by chunk, as the server writes it.
class ExportFixture {
public:
    // The trigger is stored relative to its chunk, but the move keeps its numbers as given.
    void stair(game::FloorCell trigger, game::FloorCell move) {
        _entry(trigger)["transitions"].push_back(engine::Value{{"x", local(trigger.x)},
                                                               {"y", local(trigger.y)},
                                                               {"z", trigger.z},
                                                               {"stair", true},
                                                               {"move", engine::Value::array({move.x, move.y, move.z})}});
    }
    void blocked(game::FloorCell cell) {
        _entry(cell)["blocked"].push_back(engine::Value::array({local(cell.x), local(cell.y), cell.z}));
    }
    [[nodiscard]] game::MapExport read() const { return *game::MapExport::read(json(), nullptr); }
    [[nodiscard]] engine::Value json() const {
        return engine::Value{{"name", "gpt-atra"}, {"map_id", 7}, {"chunk_size", 32}, {"chunks", _chunks}};
    }

    // Rounds down, where plain division would round towards zero: -1 and -32 give chunk -1, -33
    // gives -2. So local() stays within 0..31, for example -1 - (-32) = 31.
    static int chunk(int v) { return v >= 0 ? v / 32 : -((-v + 31) / 32); }
    static int local(int v) { return v - chunk(v) * 32; }
    static std::string part(int v) { return v < 0 ? "m" + std::to_string(-v) : std::to_string(v); }

private:
    engine::Value& _entry(game::FloorCell cell) {
        // Cell (-1, 40, 7) lands in chunk "m1_1_7", the m standing for a minus sign.
        const std::string key = part(chunk(cell.x)) + "_" + part(chunk(cell.y)) + "_" + part(cell.z);
        if (!_chunks.contains(key)) _chunks[key] = engine::Value{{"blocked", engine::Value::array()},
                                                                  {"transitions", engine::Value::array()}};
        return _chunks[key];
    }
    engine::Value _chunks = engine::Value::object();
};

}  // namespace floorfix
