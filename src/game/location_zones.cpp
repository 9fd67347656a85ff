/*
 * Keeps named map cells grouped by chunk and reports when the name or description at the tracked
 * position changes. set_chunk turns raw entries into absolute cells, update_position looks up the
 * given cell, and set_location compares the result with the current one before it emits. Loading a
 * chunk does not refresh the current location by itself; that waits for the next update_position.
 */
#include "src/game/location_zones.h"

namespace game {

using engine::Value;

namespace {

std::string trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

// A value as text: strings as they are, numbers and flags in their written form.
std::string as_text(const Value& value) {
    if (value.is_string()) return value.get<std::string>();
    // Null becomes empty text, so an entry with a null name is skipped like one with a blank name.
    if (value.is_null()) return {};
    return value.dump();
}

// A whole number that fits an int, or nothing.
bool as_int(const Value& value, int& out) {
    if (value.is_number_integer()) {
        const auto v = value.get<long long>();
        // Bounded before the cast, so the narrowing to int cannot overflow.
        if (v < -1'000'000 || v > 1'000'000) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // Floats count only when whole: 3.0 is taken as 3, while 3.5 is refused.
        if (v != static_cast<double>(static_cast<long long>(v)) || v < -1e6 || v > 1e6) return false;
        out = static_cast<int>(v);
        return true;
    }
    return false;
}

}  // namespace

Value LocationZones::LocationInfo::to_value() const {
    if (empty()) return Value::object();
    return Value{{"name", name}, {"description", description}};
}

void LocationZones::set_chunk(const std::string& key, const Value& entries, engine::Vector2i origin, int floor_z) {
    CellMap cells;
    if (entries.is_array()) {
        for (const Value& entry : entries) {
            if (!entry.is_object()) continue;
            const auto name_it = entry.find("name");
            if (name_it == entry.end()) continue;
            std::string name = trimmed(as_text(*name_it));
            const auto x_it = entry.find("x");
            const auto y_it = entry.find("y");
            if (name.empty() || x_it == entry.end() || y_it == entry.end()) continue;
            int x = 0;
            int y = 0;
            if (!as_int(*x_it, x) || !as_int(*y_it, y)) continue;
            if (x < 0 || x >= CHUNK_SIZE || y < 0 || y >= CHUNK_SIZE) continue;
            const auto description_it = entry.find("description");
            std::string description = description_it == entry.end() ? std::string() : trimmed(as_text(*description_it));
            // Entry coordinates are relative to the chunk: origin (100,200) with entry (0,1) is
            // stored at (100,201). A later entry for the same cell replaces the earlier one.
            cells[{origin.x + x, origin.y + y, floor_z}] = LocationInfo{std::move(name), std::move(description)};
        }
    }
    // Replaces the chunk's whole content, so input that is not an array leaves it without any
    // named cells.
    _chunks[key] = std::move(cells);
}

void LocationZones::clear() {
    _chunks.clear();
    set_location({});
}

const LocationZones::LocationInfo* LocationZones::location_at(engine::Vector2i cell, int floor_z) const {
    // Found only if set_chunk was given the same key that ChunkCoord produces for the cell. The
    // returned pointer refers into the stored map and must not be kept across set_chunk or clear.
    const auto chunk = _chunks.find(ChunkCoord::of_cell(cell.x, cell.y, floor_z).key());
    if (chunk == _chunks.end()) return nullptr;
    const auto it = chunk->second.find({cell.x, cell.y, floor_z});
    return it == chunk->second.end() ? nullptr : &it->second;
}

void LocationZones::update_position(engine::Vector2i cell, int floor_z) {
    const LocationInfo* found = location_at(cell, floor_z);
    set_location(found ? *found : LocationInfo{});
}

void LocationZones::set_location(const LocationInfo& location) {
    // Neighbouring cells with equal name and description count as one location, so crossing them
    // emits nothing.
    if (location == _current_location) return;
    _current_location = location;
    location_changed.emit(location.to_value());
}

}  // namespace game
