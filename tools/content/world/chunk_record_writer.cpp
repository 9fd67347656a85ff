/*
 * Serialises map chunks in two stages, first into records and then into region files. The encode
 * functions turn cells, layers and integers into plain section bodies; the typed methods of
 * ChunkRecordWriter pass these through section, which may compress them, to raw_section, which
 * appends them to one growing buffer. Its build puts a header before that buffer. The finished
 * record goes to RegionFileWriter::add, and the region's build lays out a header, an index and
 * then the records. Both builds are const and leave the gathered data in place, so they can be
 * repeated.
 */
#include "tools/content/world/chunk_record_writer.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <zlib.h>

#include "tools/content/world/le_writer.h"
#include "tools/content/write_content.h"

namespace content {

std::vector<std::uint8_t> encode_tile_data(std::span<const TileCell> cells, std::uint16_t format) {
    LeWriter w;
    w.u16(format);
    // Coordinates need to fit a signed 16-bit value, as the cast keeps just the low 16 bits: 40000
    // would be stored as -25536.
    for (const TileCell& c : cells) {
        w.i16(static_cast<std::int16_t>(c.x));
        w.i16(static_cast<std::int16_t>(c.y));
        w.u16(static_cast<std::uint16_t>(c.source));
        w.u16(static_cast<std::uint16_t>(c.atlas_x));
        w.u16(static_cast<std::uint16_t>(c.atlas_y));
        w.u16(static_cast<std::uint16_t>(c.alternative));
    }
    return w.take();
}

std::vector<std::uint8_t> encode_layer(const std::string& name, std::span<const std::uint8_t> tile_data,
                                       std::span<const std::int32_t> sort_lines) {
    // The length goes into a single byte, so a longer name is refused rather than cut.
    if (name.size() > 255) throw std::invalid_argument("layer name longer than 255 bytes");
    LeWriter w;
    w.u8(static_cast<std::uint8_t>(name.size()));
    w.text(name);
    w.u32(static_cast<std::uint32_t>(tile_data.size()));
    w.bytes(tile_data);
    // The count and the loop both drop an incomplete last triple: 7 values give a count of 2 and
    // the seventh is not written.
    w.u32(static_cast<std::uint32_t>(sort_lines.size() / 3));
    for (std::size_t i = 0; i + 2 < sort_lines.size(); i += 3) {
        w.i32(sort_lines[i]);
        w.i32(sort_lines[i + 1]);
        w.i32(sort_lines[i + 2]);
    }
    return w.take();
}

std::vector<std::uint8_t> encode_ints(std::span<const std::int32_t> values) {
    LeWriter w;
    for (std::int32_t v : values) w.i32(v);
    return w.take();
}

std::vector<std::uint8_t> zlib_compress(std::span<const std::uint8_t> raw) {
    // compressBound gives the worst-case size, so the buffer suffices even for data that grows;
    // compress2 then replaces size with the length really used, and the resize trims the rest.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) {
        throw std::runtime_error("zlib compression failed");
    }
    out.resize(size);
    return out;
}

ChunkRecordWriter& ChunkRecordWriter::raw_section(std::uint8_t kind, std::uint8_t packing, std::uint32_t raw_size,
                                                  std::span<const std::uint8_t> stored) {
    LeWriter w;
    w.u8(kind);
    w.u8(packing);
    w.u32(raw_size);
    w.u32(static_cast<std::uint32_t>(stored.size()));
    w.bytes(stored);
    _sections.insert(_sections.end(), w.data().begin(), w.data().end());
    ++_count;
    return *this;
}

ChunkRecordWriter& ChunkRecordWriter::section(std::uint8_t kind, std::span<const std::uint8_t> body,
                                              std::uint8_t packing) {
    const auto raw_size = static_cast<std::uint32_t>(body.size());
    // raw_size is measured before compression. The temporary vector lives until raw_section
    // returns, which has copied its bytes by then.
    if (packing == 1) return raw_section(kind, packing, raw_size, zlib_compress(body));
    return raw_section(kind, packing, raw_size, body);
}

ChunkRecordWriter& ChunkRecordWriter::layer(const std::string& name, std::span<const TileCell> cells,
                                            std::span<const std::int32_t> sort_lines, std::uint8_t packing) {
    return section(1, encode_layer(name, encode_tile_data(cells), sort_lines), packing);
}

ChunkRecordWriter& ChunkRecordWriter::ints(std::uint8_t kind, std::span<const std::int32_t> values,
                                           std::uint8_t packing) {
    // No count is stored with the integers; it follows from the raw size, so 3 values make a
    // 12-byte body.
    return section(kind, encode_ints(values), packing);
}

ChunkRecordWriter& ChunkRecordWriter::text(std::uint8_t kind, const std::string& text, std::uint8_t packing) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    return section(kind, std::span<const std::uint8_t>(p, text.size()), packing);
}

std::vector<std::uint8_t> ChunkRecordWriter::build(std::uint16_t version) const {
    LeWriter w;
    w.text("QMCH");
    w.u16(version);
    w.u16(_count);
    w.bytes(_sections);
    return w.take();
}

RegionFileWriter& RegionFileWriter::add(game::ChunkCoord chunk, std::vector<std::uint8_t> record) {
    _records.emplace_back(chunk, std::move(record));
    return *this;
}

std::vector<std::uint8_t> RegionFileWriter::build(std::uint16_t version, std::uint16_t region_size) const {
    LeWriter w;
    w.text("QMRG");
    w.u16(version);
    w.u16(region_size);
    w.u32(static_cast<std::uint32_t>(_reserved));
    w.u32(static_cast<std::uint32_t>(_reserved >> 32));
    w.u32(static_cast<std::uint32_t>(_records.size()));
    // The header takes 20 bytes and each index entry five 4-byte fields, so with records of 100
    // and 50 bytes the offsets are 60 and 160, counted from the file's start.
    std::size_t offset = 20 + 20 * _records.size();
    for (const auto& [chunk, record] : _records) {
        w.i32(chunk.x);
        w.i32(chunk.y);
        w.i32(chunk.z);
        w.i32(static_cast<std::int32_t>(offset));
        w.i32(static_cast<std::int32_t>(record.size()));
        offset += record.size();
    }
    // Records must follow in index order, since the offsets above were summed in that order.
    for (const auto& entry : _records) w.bytes(entry.second);
    return w.take();
}

bool write_file(const std::string& path, std::span<const std::uint8_t> bytes) { return write_bytes(path, bytes); }

}  // namespace content
