#pragma once
// The server's saved export of a map: its chunk keys ("m1_2_m3" is chunk (-1, 2) on floor -3),
// the cells where the server forbids standing and the stair triggers with the move each applies.
// The review tools read it to know the map as the server will run it.

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"
#include "src/dev/review/floor_cell.h"

namespace game {

class MapExport {
public:
    static constexpr std::string_view MAP_NAME = "gpt-atra";
    static constexpr int MAP_ID = 7;
    static constexpr int CHUNK_SIZE = 32;
    // Under the data root.
    static constexpr std::string_view PATH = "exported_maps/gpt-atra.json";
    // An export listing more chunks is refused: each one is read and may be built.
    static constexpr std::size_t MAX_CHUNKS = 1u << 16;

    struct Stair {
        FloorCell trigger;  // world cell
        FloorCell move;     // what stepping onto it does
    };

    // Three parts joined by "_", each a whole number, a negative one written "m" and its
    // absolute value ("m0" is 0); nothing otherwise.
    [[nodiscard]] static std::optional<FloorCell> decode_key(std::string_view key);
    // A JSON object naming map 7, "gpt-atra"; with `whole_chunks` also its 32-cell chunks.
    [[nodiscard]] static bool is_saved(const engine::Value& json, bool whole_chunks);
    // The chunks, blocked cells and stairs of an export; a bad chunk key is the error
    // "Invalid exported chunk key: KEY" (in *error). Elements of another shape are skipped.
    [[nodiscard]] static std::optional<MapExport> read(const engine::Value& json, std::string* error);

    // The chunk keys decoded, in the order the export lists them.
    [[nodiscard]] const std::vector<FloorCell>& chunks() const { return _chunks; }
    [[nodiscard]] bool blocked(FloorCell cell) const { return _blocked.contains(cell); }
    [[nodiscard]] std::size_t blocked_count() const { return _blocked.size(); }
    // The stair triggers in the order the export lists them.
    [[nodiscard]] const std::vector<Stair>& stairs() const { return _stairs; }
    // The move of the stair on that cell; nothing when no stair is there.
    [[nodiscard]] std::optional<FloorCell> stair_move(FloorCell trigger) const;
    [[nodiscard]] bool is_stair(FloorCell cell) const { return _moves.contains(cell); }

private:
    std::vector<FloorCell> _chunks;
    std::set<FloorCell> _blocked;
    std::vector<Stair> _stairs;
    std::map<FloorCell, FloorCell> _moves;
};

}  // namespace game
