#pragma once
// The serialised cell data of a tile-map layer: a 2-byte format number (0),
// then one 12-byte entry per painted cell, all little-endian: x and y (signed
// 16-bit), source id, atlas column, atlas row and alternative (16-bit). A source
// of 65535 stands for "no tile" (-1). Map files carry this form unchanged.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Vector2i.h"

namespace engine {

struct TileMapCell {
    Vector2i coords;
    int source_id = -1;
    Vector2i atlas_coords{-1, -1};
    int alternative_tile = 0;
    bool operator==(const TileMapCell&) const = default;
};

class TileMapData {
public:
    static constexpr std::uint16_t FORMAT = 0;
    static constexpr std::size_t HEADER_BYTES = 2;
    static constexpr std::size_t ENTRY_BYTES = 12;

    // The cells in stored order; none (reason in *error) for a format other than 0.
    // Bytes after the last whole entry are ignored (noted in *error). Entries with
    // source 65535 are kept as -1.
    [[nodiscard]] static std::optional<std::vector<TileMapCell>> decode(std::span<const std::uint8_t> bytes,
                                                                        std::string* error = nullptr);
    // Cells whose values do not fit 16 bits are left out (and counted in *skipped).
    [[nodiscard]] static std::vector<std::uint8_t> encode(std::span<const TileMapCell> cells,
                                                          std::size_t* skipped = nullptr);
};

}  // namespace engine
