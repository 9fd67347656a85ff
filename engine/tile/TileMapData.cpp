/*
 * Converts a layer's cells to and from their packed byte form. Both directions use the same field
 * order and the same 65535 marker for -1, so a change to one must be matched in the other.
 * Decoding refuses a bad header as a whole, while encoding drops single cells that do not fit and
 * counts them.
 */
#include "engine/tile/TileMapData.h"

#include <limits>

namespace engine {
namespace {

// Built byte by byte, so host byte order and alignment do not matter: 34 12 reads as 0x1234. The
// caller must ensure that `at + 1` is inside the span.
std::uint16_t u16_at(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// The same bits read as signed: FF FF gives -1.
std::int16_t i16_at(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::int16_t>(u16_at(b, at));
}

void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

bool fits_i16(int v) { return v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max(); }
bool fits_u16(int v) { return v >= 0 && v <= 0xFFFF; }

}  // namespace

std::optional<std::vector<TileMapCell>> TileMapData::decode(std::span<const std::uint8_t> bytes, std::string* error) {
    auto fail = [error](const char* why) -> std::optional<std::vector<TileMapCell>> {
        if (error) *error = why;
        return std::nullopt;
    };
    // No bytes at all means no cells, not an error; encoding an empty list still writes the two
    // header bytes.
    if (bytes.empty()) return std::vector<TileMapCell>{};
    // Must come before the format is read and before HEADER_BYTES is subtracted from the unsigned
    // size, which would wrap.
    if (bytes.size() < HEADER_BYTES) return fail("cell data shorter than its format number");
    if (u16_at(bytes, 0) != FORMAT) return fail("unknown cell data format");
    // A cut-short last entry is left out (as the chunk reader's cover pass does), and said.
    if ((bytes.size() - HEADER_BYTES) % ENTRY_BYTES != 0 && error) *error = "cell data ends inside an entry";
    std::vector<TileMapCell> cells;
    cells.reserve((bytes.size() - HEADER_BYTES) / ENTRY_BYTES);
    // Stops before a partial entry: with 30 bytes, entries start at 2 and 14, and 26 + 12 > 30
    // ends the loop. The result then has two cells and *error is set too, so success is told by
    // the optional, not by the error text.
    for (std::size_t at = HEADER_BYTES; at + ENTRY_BYTES <= bytes.size(); at += ENTRY_BYTES) {
        TileMapCell cell;
        cell.coords = {i16_at(bytes, at), i16_at(bytes, at + 2)};
        const std::uint16_t source = u16_at(bytes, at + 4);
        cell.source_id = source == 0xFFFF ? -1 : source;
        cell.atlas_coords = {u16_at(bytes, at + 6), u16_at(bytes, at + 8)};
        if (cell.atlas_coords.x == 0xFFFF) cell.atlas_coords.x = -1;
        if (cell.atlas_coords.y == 0xFFFF) cell.atlas_coords.y = -1;
        cell.alternative_tile = u16_at(bytes, at + 10);
        if (cell.alternative_tile == 0xFFFF) cell.alternative_tile = -1;
        cells.push_back(cell);
    }
    return cells;
}

std::vector<std::uint8_t> TileMapData::encode(std::span<const TileMapCell> cells, std::size_t* skipped) {
    std::vector<std::uint8_t> out;
    out.reserve(HEADER_BYTES + cells.size() * ENTRY_BYTES);
    put_u16(out, FORMAT);
    std::size_t left_out = 0;
    for (const TileMapCell& c : cells) {
        // Any negative value becomes the marker, so -5 reads back as -1.
        const int source = c.source_id < 0 ? 0xFFFF : c.source_id;
        const int ax = c.atlas_coords.x < 0 ? 0xFFFF : c.atlas_coords.x;
        const int ay = c.atlas_coords.y < 0 ? 0xFFFF : c.atlas_coords.y;
        const int alt = c.alternative_tile < 0 ? 0xFFFF : c.alternative_tile;
        // All six fields are checked before the first byte is written, so a skipped cell leaves no
        // partial entry to shift those after it.
        if (!fits_i16(c.coords.x) || !fits_i16(c.coords.y) || !fits_u16(source) || !fits_u16(ax) || !fits_u16(ay) ||
            !fits_u16(alt)) {
            ++left_out;
            continue;
        }
        // Negative coordinates keep their two's complement bits: -2 is stored as FE FF and i16_at
        // restores it.
        put_u16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(c.coords.x)));
        put_u16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(c.coords.y)));
        put_u16(out, static_cast<std::uint16_t>(source));
        put_u16(out, static_cast<std::uint16_t>(ax));
        put_u16(out, static_cast<std::uint16_t>(ay));
        put_u16(out, static_cast<std::uint16_t>(alt));
    }
    if (skipped) *skipped = left_out;
    return out;
}

}  // namespace engine
