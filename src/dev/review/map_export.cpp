/*
 * Reads a saved map export into chunk positions, blocked cells and stairs, all in world cells.
 * Chunk keys are strict, and one bad key fails the whole read, while malformed entries inside a
 * chunk are passed over. Identity is a separate question: reading does not check the map's name or
 * id, so a caller that cares must ask for that itself.
 */
#include "src/dev/review/map_export.h"

#include <charconv>
#include <cstdint>

namespace game {

using engine::Value;

namespace {

std::optional<int> decode_part(std::string_view part) {
    const bool negative = part.starts_with('m');
    if (negative) part.remove_prefix(1);
    // Nine digits at most always fit an int, so the conversion below cannot overflow. A lone "m"
    // is empty by now and is refused.
    if (part.empty() || part.size() > 9) return std::nullopt;
    for (const char c : part)
        if (c < '0' || c > '9') return std::nullopt;
    int value = 0;
    std::from_chars(part.data(), part.data() + part.size(), value);
    return negative ? -value : value;
}

std::optional<int> whole(const Value& v) {
    if (!v.is_number() || !engine::val::is_whole_number(v)) return std::nullopt;
    const double d = v.get<double>();
    // The bound comes before the cast because converting a double outside the range of int is
    // undefined.
    if (d < -1e9 || d > 1e9) return std::nullopt;
    return static_cast<int>(d);
}

std::optional<FloorCell> triple(const Value& v) {
    if (!v.is_array() || v.size() != 3) return std::nullopt;
    const auto x = whole(v[0]), y = whole(v[1]), z = whole(v[2]);
    if (!x || !y || !z) return std::nullopt;
    return FloorCell{*x, *y, *z};
}

}  // namespace

std::optional<FloorCell> MapExport::decode_key(std::string_view key) {
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        const std::size_t cut = key.find('_');
        // The first two parts must be followed by "_" and the third must not, so both "1_2" and
        // "1_2_3_4" are refused.
        if ((cut == std::string_view::npos) != (i == 2)) return std::nullopt;
        const auto part = decode_part(key.substr(0, cut));
        if (!part) return std::nullopt;
        parts[i] = *part;
        key = cut == std::string_view::npos ? std::string_view() : key.substr(cut + 1);
    }
    return FloorCell{parts[0], parts[1], parts[2]};
}

bool MapExport::is_saved(const Value& json, bool whole_chunks) {
    if (!json.is_object()) return false;
    const auto id = whole(engine::val::get(json, "map_id"));
    if (engine::val::get(json, "name") != Value(std::string(MAP_NAME)) || !id || *id != MAP_ID) return false;
    const auto size = whole(engine::val::get(json, "chunk_size"));
    // The chunk size matters only when asked for; a missing or different one is otherwise
    // accepted.
    return !whole_chunks || (size && *size == CHUNK_SIZE);
}

std::optional<MapExport> MapExport::read(const Value& json, std::string* error) {
    MapExport map;
    const Value& chunks = engine::val::get_object(json, "chunks");
    const auto refuse = [error](std::string why) -> std::optional<MapExport> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (chunks.size() > MAX_CHUNKS) return refuse("Map export lists more than 65536 chunks");
    for (const auto& [key, entry] : chunks.items()) {
        const auto chunk = decode_key(key);
        if (!chunk) return refuse("Invalid exported chunk key: " + key);
        // Recorded before the entry is looked at, so a chunk whose entry is not an object still
        // counts as listed.
        map._chunks.push_back(*chunk);
        if (!entry.is_object()) continue;
        // The origin has floor 0 because blocked triples carry their own floor. In chunk (-1, 2)
        // the origin is (-32, 64, 0), so the triple [5, 3, -3] becomes (-27, 67, -3).
        const FloorCell origin{chunk->x * CHUNK_SIZE, chunk->y * CHUNK_SIZE, 0};
        for (const Value& b : engine::val::get_array(entry, "blocked"))
            if (const auto cell = triple(b)) map._blocked.insert(origin + *cell);
        for (const Value& t : engine::val::get_array(entry, "transitions")) {
            if (!t.is_object() || engine::val::get(t, "stair") != Value(true)) continue;
            const auto x = whole(engine::val::get(t, "x")), y = whole(engine::val::get(t, "y"));
            const Value& z_value = engine::val::get(t, "z");
            // A null floor means the chunk's own; one that is present but not a whole number drops
            // the stair instead.
            const auto z = z_value.is_null() ? std::optional<int>(chunk->z) : whole(z_value);
            const auto move = triple(engine::val::get(t, "move"));
            if (!x || !y || !z || !move) continue;
            const FloorCell trigger{origin.x + *x, origin.y + *y, *z};
            map._stairs.push_back({trigger, *move});
            // When two stairs share a trigger, the list keeps both but the lookup keeps the later
            // move.
            map._moves[trigger] = *move;
        }
    }
    return map;
}

std::optional<FloorCell> MapExport::stair_move(FloorCell trigger) const {
    const auto found = _moves.find(trigger);
    if (found == _moves.end()) return std::nullopt;
    return found->second;
}

}  // namespace game
