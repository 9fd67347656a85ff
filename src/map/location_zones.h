#pragma once
// Named places painted on the map: the named cells of every loaded chunk, and the
// location under the local character, announced when it changes. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"
#include "src/world/zone_cells.h"

namespace game {

class LocationZones {
public:
    static constexpr int CHUNK_SIZE = ZoneCells::CHUNK_SIZE;
    using LocationInfo = game::LocationInfo;

    // The new location as {"name", "description"}, or an empty record when the
    // character left every named cell.
    engine::Signal<const engine::Value&> location_changed;

    // entries: the chunk's list of {"name", "description", "x", "y"} (chunk-local
    // cells); origin: the chunk's origin cell. Replaces the key's cells.
    void set_chunk(const std::string& key, const engine::Value& entries, engine::Vector2i origin, int floor_z);
    // The cells as the record's reader already read them (off the main thread).
    void set_chunk_cells(const std::string& key, std::shared_ptr<const ZoneCells> cells, engine::Vector2i origin,
                         int floor_z);
    // The same from the chunk record's JSON text, read only when a cell of the chunk is
    // first asked for (records that come without read cells). A text that does not parse
    // names no cells.
    void set_chunk_text(const std::string& key, std::shared_ptr<const std::string> text, engine::Vector2i origin,
                        int floor_z);
    void remove_chunk(const std::string& key);
    void clear();
    void update_position(engine::Vector2i cell, int floor_z);

    [[nodiscard]] const LocationInfo& current_location() const { return _current_location; }
    [[nodiscard]] std::size_t chunk_count() const { return _chunks.size(); }
    // The named location of a cell, or null when none is registered there.
    [[nodiscard]] const LocationInfo* location_at(engine::Vector2i cell, int floor_z) const;
    // Zones texts read here, on the main thread, so far.
    [[nodiscard]] std::uint64_t texts_read() const { return _texts_read; }

private:
    struct Chunk {
        std::shared_ptr<const ZoneCells> cells;  // null until the text below is read
        std::shared_ptr<const std::string> text;
        engine::Vector2i origin;
        int floor_z = 0;
    };
    void set_location(const LocationInfo& location);

    // Asking for a cell of a chunk that came as text reads the text once.
    mutable std::unordered_map<std::string, Chunk> _chunks;
    mutable std::uint64_t _texts_read = 0;
    LocationInfo _current_location;
};

}  // namespace game
