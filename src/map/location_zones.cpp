/*
 * Answers which named place a map cell belongs to and announces when the place under the followed
 * cell changes. Chunks come in as entries, as finished cells or as JSON text, and all three end up
 * in one table by chunk key. location_at finds the chunk and update_position passes its answer to
 * set_location, which alone emits the signal.
 */
#include "src/map/location_zones.h"

#include "src/world/chunk_coord.h"

namespace game {

using engine::Value;

void LocationZones::set_chunk(const std::string& key, const Value& entries, engine::Vector2i origin, int floor_z) {
    set_chunk_cells(key, ZoneCells::of_entries(entries), origin, floor_z);
}

void LocationZones::set_chunk_cells(const std::string& key, std::shared_ptr<const ZoneCells> cells,
                                    engine::Vector2i origin, int floor_z) {
    _chunks[key] = Chunk{std::move(cells), nullptr, origin, floor_z};
}

void LocationZones::set_chunk_text(const std::string& key, std::shared_ptr<const std::string> text,
                                   engine::Vector2i origin, int floor_z) {
    _chunks[key] = Chunk{nullptr, std::move(text), origin, floor_z};
}

void LocationZones::remove_chunk(const std::string& key) { _chunks.erase(key); }

void LocationZones::clear() {
    _chunks.clear();
    set_location({});
}

const LocationZones::LocationInfo* LocationZones::location_at(engine::Vector2i cell, int floor_z) const {
    const auto found = _chunks.find(ChunkCoord::of_cell(cell.x, cell.y, floor_z).key());
    if (found == _chunks.end()) return nullptr;
    Chunk& chunk = found->second;
    if (chunk.floor_z != floor_z) return nullptr;
    if (!chunk.cells) {
        chunk.cells = ZoneCells::read(chunk.text ? std::string_view(*chunk.text) : std::string_view());
        // From here on the cells are set, so the text is no longer needed and later lookups skip
        // this branch.
        chunk.text.reset();
        ++_texts_read;
    }
    return chunk.cells->at(cell.x - chunk.origin.x, cell.y - chunk.origin.y);
}

void LocationZones::update_position(engine::Vector2i cell, int floor_z) {
    const LocationInfo* found = location_at(cell, floor_z);
    set_location(found ? *found : LocationInfo{});
}

void LocationZones::set_location(const LocationInfo& location) {
    // Compared by value: stepping between two cells with the same name and description emits
    // nothing.
    if (location == _current_location) return;
    _current_location = location;
    location_changed.emit(location.to_value());
}

}  // namespace game
