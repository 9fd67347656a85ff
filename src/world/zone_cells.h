#pragma once
// The named cells of one chunk, read from its record's location-zones text: a list of
// {"name", "description", "x", "y"} (chunk-local cells). Read where the record is decoded,
// on a worker thread, so the main thread only files the result; immutable once made.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"

namespace game {

struct LocationInfo {
    std::string name;  // empty: no named location
    std::string description;
    bool operator==(const LocationInfo&) const = default;
    [[nodiscard]] bool empty() const { return name.empty() && description.empty(); }
    // {"name", "description"}, or an empty record for no location.
    [[nodiscard]] engine::Value to_value() const;
};

class ZoneCells {
public:
    static constexpr int CHUNK_SIZE = 32;

    // From the record's JSON text; a text that does not parse, or is not a list, names no cells.
    [[nodiscard]] static std::shared_ptr<const ZoneCells> read(std::string_view text);
    // From the parsed list; entries without a name or a cell inside the chunk are skipped,
    // and of two entries for one cell the later counts.
    [[nodiscard]] static std::shared_ptr<const ZoneCells> of_entries(const engine::Value& entries);

    // The place of a chunk-local cell, or null.
    [[nodiscard]] const LocationInfo* at(int x, int y) const;
    [[nodiscard]] bool empty() const { return _places.empty(); }

    // Filled by the readers: one place per distinct name and description.
    void name_cell(int x, int y, LocationInfo place);

private:
    void _drop_unnamed_places();

    std::vector<LocationInfo> _places;
    std::array<std::uint16_t, CHUNK_SIZE * CHUNK_SIZE> _slots{};  // 0: none, else 1 + index into _places
};

}  // namespace game
