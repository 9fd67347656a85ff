#pragma once
// Named places painted on the map: the named cells of every loaded chunk, and the
// location under the local character, announced when it changes. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"
#include "src/world/chunk_coord.h"

namespace game {

class LocationZones {
public:
    static constexpr int CHUNK_SIZE = 32;

    struct LocationInfo {
        std::string name;  // empty: no named location
        std::string description;
        bool operator==(const LocationInfo&) const = default;
        [[nodiscard]] bool empty() const { return name.empty() && description.empty(); }
        // {"name", "description"}, or an empty record for no location.
        [[nodiscard]] engine::Value to_value() const;
    };

    // The new location as {"name", "description"}, or an empty record when the
    // character left every named cell.
    engine::Signal<const engine::Value&> location_changed;

    // entries: the chunk's list of {"name", "description", "x", "y"} (chunk-local
    // cells); origin: the chunk's origin cell. Replaces the key's cells.
    void set_chunk(const std::string& key, const engine::Value& entries, engine::Vector2i origin, int floor_z);
    // The same from the chunk record's JSON text, read only when a cell of the chunk is
    // first asked for: a streamed chunk that nobody stands in costs nothing. A text that
    // does not parse names no cells.
    void set_chunk_text(const std::string& key, std::shared_ptr<const std::string> text, engine::Vector2i origin,
                        int floor_z);
    void remove_chunk(const std::string& key);
    void clear();
    void update_position(engine::Vector2i cell, int floor_z);

    [[nodiscard]] const LocationInfo& current_location() const { return _current_location; }
    [[nodiscard]] std::size_t chunk_count() const { return _chunks.size() + _unread.size(); }
    // The named location of a cell, or null when none is registered there.
    [[nodiscard]] const LocationInfo* location_at(engine::Vector2i cell, int floor_z) const;

private:
    using CellMap = std::unordered_map<ChunkCoord, LocationInfo>;  // (x, y, floor) of the world cell
    struct UnreadChunk {
        std::shared_ptr<const std::string> text;
        engine::Vector2i origin;
        int floor_z = 0;
    };
    void set_location(const LocationInfo& location);
    [[nodiscard]] static CellMap cells_of_text(std::string_view text, engine::Vector2i origin, int floor_z);

    // Asking for a cell reads its chunk's text once; the answer stays the same.
    mutable std::unordered_map<std::string, CellMap> _chunks;
    mutable std::unordered_map<std::string, UnreadChunk> _unread;
    LocationInfo _current_location;
};

}  // namespace game
