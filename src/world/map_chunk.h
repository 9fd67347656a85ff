#pragma once
// Reader of the packaged map: region files (an index of chunk records) and the chunk
// records themselves, decoded into typed sections. Stateless; any thread may call it.

#include <array>
#include <memory>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Value.h"
#include "src/world/chunk_coord.h"
#include "src/world/zone_cells.h"

namespace game {

// Tile keys (MapChunk::tile_key) of the tiles whose picture is fully opaque.
using OpaqueTileSet = std::unordered_set<std::int64_t>;

// Where one chunk record lives; an empty path means the map has no record there.
struct ChunkRecordRef {
    std::string path;
    std::int64_t offset = 0;
    std::int64_t length = 0;
    [[nodiscard]] bool empty() const { return path.empty(); }
    bool operator==(const ChunkRecordRef&) const = default;
};

// (offset, length) of a record inside its region file.
struct RecordSpan {
    std::int64_t offset = 0;
    std::int64_t length = 0;
    bool operator==(const RecordSpan&) const = default;
};

struct DecodedLayer {
    std::string name;
    std::vector<std::uint8_t> data;   // the tile layer's cell data, untouched
    std::vector<std::int32_t> ysort;  // flat (local x, local y, sort line) triples
};

// One decoded chunk record; the optional sections are present only when the record has them.
struct DecodedChunk {
    std::vector<DecodedLayer> layers;
    std::optional<std::array<std::uint64_t, 16>> cover;  // bit y*32+x: Ground cell opaque
    std::optional<std::vector<std::uint8_t>> collision;
    std::optional<std::vector<std::int32_t>> objects;            // (id, local x, local y)
    std::optional<std::vector<std::int32_t>> floor_transitions;  // (local x, local y, direction)
    std::optional<std::vector<std::int32_t>> fog_cells;          // (local x, local y, density)
    std::optional<std::vector<std::int32_t>> weather_cells;      // (local x, local y, kind)
    // The location-zones section's JSON text as stored (the text can run to a hundred KB),
    // and its named cells as the decoder read them.
    std::shared_ptr<const std::string> location_zones_text;
    std::shared_ptr<const ZoneCells> location_zone_cells;
    std::optional<std::vector<std::int32_t>> manual_collision;  // (local x, local y, value)

    // The parsed location-zones text; nothing without a section or when its text does not parse.
    [[nodiscard]] std::optional<engine::Value> location_zones() const;
    // The record as a dictionary with the fixed keys (bytes as binary values), for tools.
    [[nodiscard]] engine::Value to_value() const;
};

using RegionIndex = std::unordered_map<ChunkCoord, RecordSpan>;
using MapIndex = std::unordered_map<ChunkCoord, ChunkRecordRef>;

class MapChunk {
public:
    static constexpr std::uint16_t VERSION = 2;
    static constexpr std::uint16_t REGION_VERSION = 1;
    static constexpr std::uint16_t REGION_SIZE = 32;
    static constexpr std::uint32_t REGION_HEADER_BYTES = 20;
    static constexpr std::uint32_t INDEX_RECORD_BYTES = 20;
    static constexpr std::uint32_t CHUNK_HEADER_BYTES = 8;
    static constexpr std::uint32_t SECTION_HEADER_BYTES = 10;
    // A section may inflate to at most this much; a larger raw size makes the record invalid.
    static constexpr std::uint32_t MAX_SECTION_RAW_BYTES = 4u << 20;
    // All sections of one record together; keeps a record of many tiny bombs bounded.
    static constexpr std::uint64_t MAX_RECORD_RAW_BYTES = 16u << 20;

    enum SectionKind : std::uint8_t {
        LAYER = 1,
        COLLISION = 2,
        OBJECTS = 3,
        FLOOR_TRANSITIONS = 4,
        FOG = 5,
        WEATHER = 6,
        LOCATION_ZONES = 7,
        MANUAL_COLLISION = 8,
    };
    static constexpr std::uint8_t PACKING_ZLIB = 1;

    // Every chunk of every "region_*.qmap" of the folder; a later file wins a shared chunk.
    [[nodiscard]] static MapIndex map_index(const std::string& map_folder);
    // Chunk to (offset, length); empty when the file is not a valid region file.
    [[nodiscard]] static RegionIndex read_region_index(const std::string& region_path);
    // Nothing when the file cannot be opened or the record is invalid.
    [[nodiscard]] static std::optional<DecodedChunk> read(const ChunkRecordRef& ref,
                                                          const OpaqueTileSet& opaque = {});
    [[nodiscard]] static std::optional<DecodedChunk> decode(std::span<const std::uint8_t> record,
                                                            const OpaqueTileSet& opaque = {});
    [[nodiscard]] static constexpr std::int64_t tile_key(std::int64_t source_id, std::int64_t atlas_x,
                                                         std::int64_t atlas_y) {
        return (source_id << 20) | (atlas_x << 10) | atlas_y;
    }
    // The folder of a map under `maps_root`: only a plain name (no separators, no "..")
    // naming an existing folder there; empty otherwise.
    [[nodiscard]] static std::string map_folder(const std::string& maps_root, const std::string& map_name);
    // The 16 cover words of a Ground layer's cell data.
    [[nodiscard]] static std::array<std::uint64_t, 16> cover_of(std::span<const std::uint8_t> tile_data,
                                                                const OpaqueTileSet& opaque);
    // The same 16 words with a bit for every cell of a tile layer that holds a tile.
    [[nodiscard]] static std::array<std::uint64_t, 16> filled_cells(std::span<const std::uint8_t> tile_data);
};

}  // namespace game
