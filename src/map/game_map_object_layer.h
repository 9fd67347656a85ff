#pragma once
// What the streamed map asks of the map-object layer, the node that places each
// chunk's whole-picture objects among the characters. The layer implements these
// calls; the map runs without one (developer tools) and then skips every use.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Vector2i.h"
#include "src/map/chunk_water.h"

namespace engine {
class Node;
}

namespace game {

class MapObjectLayer {
public:
    virtual ~MapObjectLayer() = default;

    // Everything goes (map change).
    virtual void clear() = 0;
    // A torn-down chunk's objects leave over the following frames.
    virtual void remove_chunk(const std::string& key) = 0;
    [[nodiscard]] virtual bool has_removals() const = 0;
    // Removes leaving objects until the monotonic clock reaches the deadline (µs).
    virtual void advance_removals(std::uint64_t deadline_usec) = 0;
    // Places the chunk's objects (id, local x, local y triples) from value index `from`
    // until the deadline, at least one per call; returns the next value index, which is
    // the list's length once every whole triple is placed.
    virtual int add_objects(const std::string& key, engine::Node* instance, int chunk_x, int chunk_y, int chunk_z,
                            std::span<const std::int32_t> objects, int from, std::uint64_t deadline_usec) = 0;
    [[nodiscard]] virtual bool has_falls(const std::string& key) const = 0;
    [[nodiscard]] virtual std::vector<ObjectFall> falls_for_chunk(const std::string& key) const = 0;
    virtual void set_top_visible_floor(int floor_z) = 0;
    virtual void set_chunk_covered(const std::string& key, bool covered) = 0;
    // An object on the floor whose standing cells hold the cell and that does not lie on the ground.
    [[nodiscard]] virtual bool covers_cell(engine::Vector2i cell, int floor_z) const = 0;
    // Footprint cells of objects touching this chunk and another, lying outside their own cell's chunk.
    [[nodiscard]] virtual std::vector<engine::Vector2i> seam_cells(int chunk_x, int chunk_y, int chunk_z) const = 0;
    [[nodiscard]] virtual bool occupies_cell(engine::Vector2i cell, int floor_z) const = 0;
    [[nodiscard]] virtual bool blocks_cell(engine::Vector2i cell, int floor_z) const = 0;
};

}  // namespace game
