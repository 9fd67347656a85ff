#pragma once
// Builds chunk records and region files in the packaged map format. Used by the sample
// world generator and by tests to write fixtures, including deliberately broken ones.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "src/world/chunk_coord.h"

namespace content {

// One painted cell of a tile layer.
struct TileCell {
    int x = 0;
    int y = 0;
    int source = 0;
    int atlas_x = 0;
    int atlas_y = 0;
    int alternative = 0;
};

// The tile layer's cell data: a 2-byte format number, then 12 bytes per cell.
[[nodiscard]] std::vector<std::uint8_t> encode_tile_data(std::span<const TileCell> cells,
                                                         std::uint16_t format = 0);
// A layer section body: name, cell data and (local x, local y, sort line) triples.
[[nodiscard]] std::vector<std::uint8_t> encode_layer(const std::string& name, std::span<const std::uint8_t> tile_data,
                                                     std::span<const std::int32_t> sort_lines = {});
[[nodiscard]] std::vector<std::uint8_t> encode_ints(std::span<const std::int32_t> values);
[[nodiscard]] std::vector<std::uint8_t> zlib_compress(std::span<const std::uint8_t> raw);

class ChunkRecordWriter {
public:
    // Packing 1 deflates the body; any other packing stores it as is.
    ChunkRecordWriter& section(std::uint8_t kind, std::span<const std::uint8_t> body, std::uint8_t packing = 1);
    // A section whose header fields are given as they stand (for broken fixtures).
    ChunkRecordWriter& raw_section(std::uint8_t kind, std::uint8_t packing, std::uint32_t raw_size,
                                   std::span<const std::uint8_t> stored);
    ChunkRecordWriter& layer(const std::string& name, std::span<const TileCell> cells,
                             std::span<const std::int32_t> sort_lines = {}, std::uint8_t packing = 1);
    ChunkRecordWriter& ints(std::uint8_t kind, std::span<const std::int32_t> values, std::uint8_t packing = 1);
    ChunkRecordWriter& text(std::uint8_t kind, const std::string& text, std::uint8_t packing = 1);
    [[nodiscard]] std::vector<std::uint8_t> build(std::uint16_t version = 2) const;

private:
    std::vector<std::uint8_t> _sections;
    std::uint16_t _count = 0;
};

class RegionFileWriter {
public:
    RegionFileWriter& add(game::ChunkCoord chunk, std::vector<std::uint8_t> record);
    // Bytes 8 to 15 of the header; readers ignore them.
    RegionFileWriter& reserved(std::uint64_t value) {
        _reserved = value;
        return *this;
    }
    [[nodiscard]] std::vector<std::uint8_t> build(std::uint16_t version = 1, std::uint16_t region_size = 32) const;

private:
    std::vector<std::pair<game::ChunkCoord, std::vector<std::uint8_t>>> _records;
    std::uint64_t _reserved = 0;
};

// Writes bytes to a file, creating its folders; false on failure.
bool write_file(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace content
