/*
 * Finds chunk records in a folder of region files and decodes them into typed sections.
 * map_index() merges the indexes of the region files into one table of path, offset and length;
 * read() later fetches one such span and hands it to decode(), which walks the sections, inflates
 * packed ones and files them by kind. Damage is contained by level: a bad index entry loses one
 * chunk, an unreadable section loses its record, a bad header loses the file's index. The only
 * state kept between calls is the mutex-guarded list of damage already reported.
 */
#include "src/world/map_chunk.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/Messages.h"

#include "src/world/file_bytes.h"
#include "src/world/le_bytes.h"
#include "src/world/zlib_inflate.h"

namespace game {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view REGION_MAGIC = "QMRG";
constexpr std::string_view CHUNK_MAGIC = "QMCH";
constexpr std::string_view GROUND_LAYER = "Ground";
constexpr std::uint32_t TILE_ENTRY_BYTES = 12;
constexpr std::uint32_t TILE_DATA_HEADER_BYTES = 2;
constexpr std::uint32_t SORT_LINE_BYTES = 12;

// Takes whole 32-bit values only: a tail of one to three bytes is dropped, so a 10-byte body gives
// two values.
std::vector<std::int32_t> int_array(std::span<const std::uint8_t> body) {
    std::vector<std::int32_t> values(body.size() / 4);
    if constexpr (std::endian::native == std::endian::little) {
        if (!values.empty()) std::memcpy(values.data(), body.data(), values.size() * sizeof(std::int32_t));
    } else {
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = le_i32_at(body.data() + i * 4);
    }
    return values;
}

// The opaque set's answers for the tile keys met so far. A Ground layer repeats a few
// tiles many times, and each set lookup costs a division and a walk of its bucket.
class OpaqueMemo {
public:
    explicit OpaqueMemo(const OpaqueTileSet& set) : _set(set) { _slots.fill(EMPTY); }

    // `key` is not negative.
    bool contains(std::int64_t key) {
        // The top 8 bits of the product pick the slot. Two keys that share a slot evict each
        // other, which costs a fresh lookup but not a wrong answer, because the whole key is
        // stored and compared.
        std::int64_t& slot = _slots[static_cast<std::size_t>((static_cast<std::uint64_t>(key) * MIX) >> SHIFT)];
        // Key 2100225 (source 2, column 3, row 1) is kept as 4200451 if opaque and as 4200450 if
        // not.
        if ((slot >> 1) != key) slot = (key << 1) | (_set.contains(key) ? 1 : 0);
        return (slot & 1) != 0;
    }

private:
    static constexpr std::uint64_t MIX = 0x9E3779B97F4A7C15ull;
    static constexpr int SHIFT = 56;                   // 256 slots
    static constexpr std::int64_t EMPTY = -1;          // no key shifts to -1 >> 1
    // Held by reference, so the set must outlive the memo and stay unchanged while it is in use,
    // or remembered answers go stale.
    const OpaqueTileSet& _set;
    std::array<std::int64_t, std::size_t{1} << (64 - SHIFT)> _slots;  // key << 1 | opaque
};

// The body holds a one-byte name length, the name, a 32-bit data length, the data, a 32-bit sort
// line count and the lines. The layer is filled only after all reads succeed, and with copies,
// since the body is just a view. Bytes after the sort lines are ignored.
bool split_layer(std::span<const std::uint8_t> body, DecodedLayer& layer) {
    LeReader in(body);
    std::uint8_t name_length = 0;
    std::span<const std::uint8_t> name;
    std::uint32_t data_length = 0;
    std::span<const std::uint8_t> data;
    std::uint32_t sort_count = 0;
    std::span<const std::uint8_t> sort_lines;
    if (!in.u8(name_length) || !in.take(name_length, name) || !in.u32(data_length) || !in.take(data_length, data) ||
        !in.u32(sort_count) || !in.take(std::uint64_t{sort_count} * SORT_LINE_BYTES, sort_lines)) {
        return false;
    }
    layer.name.assign(name.begin(), name.end());
    layer.data.assign(data.begin(), data.end());
    layer.ysort = int_array(sort_lines);
    return true;
}

// Applies one section to the chunk; false makes the whole record invalid.
bool apply_section(std::uint8_t kind, std::span<const std::uint8_t> body, const OpaqueTileSet& opaque,
                   DecodedChunk& chunk) {
    // Layers add up in record order, while a repeated section of any other known kind replaces the
    // earlier one.
    switch (kind) {
        case MapChunk::LAYER: {
            DecodedLayer layer;
            if (!split_layer(body, layer)) return false;
            // Must run before the layer is moved away below. With an empty opaque set the cover
            // stays absent, which is not the same as a cover of zero words.
            if (layer.name == GROUND_LAYER && !opaque.empty()) chunk.cover = MapChunk::cover_of(layer.data, opaque);
            chunk.layers.push_back(std::move(layer));
            return true;
        }
        case MapChunk::COLLISION: chunk.collision.emplace(body.begin(), body.end()); return true;
        case MapChunk::OBJECTS: chunk.objects = int_array(body); return true;
        case MapChunk::FLOOR_TRANSITIONS: chunk.floor_transitions = int_array(body); return true;
        case MapChunk::FOG: chunk.fog_cells = int_array(body); return true;
        case MapChunk::WEATHER: chunk.weather_cells = int_array(body); return true;
        case MapChunk::LOCATION_ZONES:
            // A later section replaces an earlier one, also when its text turns out not to parse.
            chunk.location_zones_text =
                std::make_shared<const std::string>(reinterpret_cast<const char*>(body.data()), body.size());
            return true;
        case MapChunk::MANUAL_COLLISION: chunk.manual_collision = int_array(body); return true;
        default: return true;  // unknown kinds are skipped
    }
}

// A refused index or record says so once per file and offset: a damaged map is read again
// and again while walking, and reads run on worker threads.
void warn_damage(const std::string& path, std::int64_t offset, std::string_view what) {
    static std::mutex mutex;
    static std::set<std::pair<std::string, std::int64_t>> warned;
    {
        std::lock_guard lock(mutex);
        // The cap bounds memory: once 4,096 places are listed, no further damage is reported. The
        // lock ends with this block, so sending the message does not hold up other readers.
        if (warned.size() >= 4096 || !warned.emplace(path, offset).second) return;
    }
    engine::Messages::warning("map_region_damaged file=" + path + " offset=" + std::to_string(offset) + " " +
                              std::string(what));
}

bool is_region_file_name(const std::string& name) {
    return name.size() >= 12 && name.starts_with("region_") && name.ends_with(".qmap");
}

}  // namespace

std::array<std::uint64_t, 16> MapChunk::cover_of(std::span<const std::uint8_t> tile_data,
                                                 const OpaqueTileSet& opaque) {
    // Bit y*32+x of the 128 little-endian cover bytes is bit (y*32+x) % 64 of word (y*32+x) / 64.
    std::array<std::uint64_t, 16> words{};
    OpaqueMemo opaque_tile(opaque);
    // An entry counts only if all its 12 bytes are there: 14 bytes of data hold one tile, 25 bytes
    // still one, and fewer than 14 none.
    for (std::uint64_t at = TILE_DATA_HEADER_BYTES; at + TILE_ENTRY_BYTES <= tile_data.size();
         at += TILE_ENTRY_BYTES) {
        const std::uint8_t* e = tile_data.data() + at;
        const int x = le_i16_at(e);
        const int y = le_i16_at(e + 2);
        if (x < 0 || x >= 32 || y < 0 || y >= 32) continue;
        const int source = le_i16_at(e + 4);
        const int column = le_i16_at(e + 6);
        const int row = le_i16_at(e + 8);
        // No tile of the tileset has a negative id or an atlas cell past 1,023.
        if (source < 0 || column < 0 || row < 0 || column >= 1024 || row >= 1024) continue;
        // The range tests above keep column and row inside their 10 bits of the key. A column of
        // 1024 would otherwise spill into the source field and could match another tile.
        if (!opaque_tile.contains(tile_key(source, column, row))) continue;
        const int index = y * 32 + x;
        // Cell (5, 3) has index 3 * 32 + 5 = 101, which is bit 37 of word 1. Bits are only set,
        // not cleared, so one opaque entry is enough when a cell appears twice.
        words[static_cast<std::size_t>(index / 64)] |= std::uint64_t{1} << (index % 64);
    }
    return words;
}

// Walks the entries as cover_of() does but does not read source or atlas cell, so any entry inside
// the 32 by 32 area marks its cell.
std::array<std::uint64_t, 16> MapChunk::filled_cells(std::span<const std::uint8_t> tile_data) {
    std::array<std::uint64_t, 16> words{};
    for (std::uint64_t at = TILE_DATA_HEADER_BYTES; at + TILE_ENTRY_BYTES <= tile_data.size();
         at += TILE_ENTRY_BYTES) {
        const std::uint8_t* e = tile_data.data() + at;
        const int x = le_i16_at(e);
        const int y = le_i16_at(e + 2);
        if (x < 0 || x >= 32 || y < 0 || y >= 32) continue;
        const int index = y * 32 + x;
        words[static_cast<std::size_t>(index / 64)] |= std::uint64_t{1} << (index % 64);
    }
    return words;
}

std::optional<DecodedChunk> MapChunk::decode(std::span<const std::uint8_t> record, const OpaqueTileSet& opaque) {
    LeReader in(record);
    std::uint16_t version = 0;
    std::uint16_t section_count = 0;
    if (record.size() < CHUNK_HEADER_BYTES || !in.magic(CHUNK_MAGIC) || !in.u16(version) || version != VERSION ||
        !in.u16(section_count)) {
        return std::nullopt;
    }
    DecodedChunk chunk;
    // A chunk has a handful of layers; the section count alone is no bound worth reserving.
    chunk.layers.reserve(std::min<std::size_t>(section_count, 8));
    std::uint64_t raw_total = 0;
    ZlibInflater inflater;
    for (std::uint32_t s = 0; s < section_count; ++s) {
        std::uint8_t kind = 0;
        std::uint8_t packing = 0;
        std::uint32_t raw_size = 0;
        std::uint32_t stored_size = 0;
        std::span<const std::uint8_t> stored;
        if (!in.u8(kind) || !in.u8(packing) || !in.u32(raw_size) || !in.u32(stored_size) ||
            !in.take(stored_size, stored)) {
            return std::nullopt;
        }
        if (raw_size > MAX_SECTION_RAW_BYTES) return std::nullopt;
        // Packed sections count by the size they claim, before any inflating; others count by the
        // bytes they occupy. Four packed sections of 4 MiB reach the 16 MiB limit exactly and
        // pass, and a fifth makes the record invalid.
        raw_total += packing == PACKING_ZLIB ? raw_size : stored_size;
        if (raw_total > MAX_RECORD_RAW_BYTES) return std::nullopt;
        std::span<const std::uint8_t> body = stored;
        // Any other packing value is treated as plain stored bytes.
        if (packing == PACKING_ZLIB) {
            const auto inflated = inflater.inflate(stored, raw_size);
            if (!inflated) return std::nullopt;
            body = *inflated;
        }
        if (!apply_section(kind, body, opaque, chunk)) return std::nullopt;
    }
    // Read here, where records are decoded (the map's worker threads), not where the chunk is filed.
    if (chunk.location_zones_text) chunk.location_zone_cells = ZoneCells::read(*chunk.location_zones_text);
    return chunk;
}

// The header has its magic at 0, version at 4, region size at 6 and record count at 16; bytes 8 to
// 15 are skipped. A refusal returns an empty index, so to the caller a damaged file looks like one
// without chunks.
RegionIndex MapChunk::read_region_index(const std::string& region_path) {
    const auto header = read_file_range(region_path, 0, REGION_HEADER_BYTES);
    if (!header) {
        warn_damage(region_path, 0, "header cut short");
        return {};
    }
    LeReader in(*header);
    std::uint16_t version = 0;
    std::uint16_t region_size = 0;
    std::uint32_t count = 0;
    if (!in.magic(REGION_MAGIC)) {
        warn_damage(region_path, 0, "not a region file");
        return {};
    }
    if (!in.u16(version) || version != REGION_VERSION) {
        warn_damage(region_path, 4, "version " + std::to_string(version) + " unknown");
        return {};
    }
    if (!in.u16(region_size) || region_size != REGION_SIZE || !in.seek(16) || !in.u32(count)) {
        warn_damage(region_path, 6, "region size " + std::to_string(region_size) + " unknown");
        return {};
    }
    const auto file_size = file_size_of(region_path);
    // Widened to 64 bits and compared with the real file size before the read, so a huge count can
    // neither wrap nor lead to a huge reserve below.
    const std::uint64_t index_bytes = std::uint64_t{count} * INDEX_RECORD_BYTES;
    const auto records = file_size && REGION_HEADER_BYTES + index_bytes <= *file_size
                             ? read_file_range(region_path, REGION_HEADER_BYTES, static_cast<std::int64_t>(index_bytes))
                             : std::nullopt;
    if (!records) {
        warn_damage(region_path, 16, "index of " + std::to_string(count) + " records runs past the file's end");
        return {};
    }
    RegionIndex index;
    index.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* r = records->data() + std::size_t{i} * INDEX_RECORD_BYTES;
        const ChunkCoord coord{le_i32_at(r), le_i32_at(r + 4), le_i32_at(r + 8)};
        const RecordSpan span{le_i32_at(r + 12), le_i32_at(r + 16)};
        // A record must lie after the index and inside the file; one of length 0 has no bytes to
        // place and stands for an empty object (the server-side region files use it so).
        const bool empty_record = span.length == 0 && span.offset >= 0;
        // With 3 records the index ends at 20 + 60 = 80, so an offset of 79 is refused. The signed
        // tests come first because the casts in the last one would turn a negative value into a
        // huge unsigned one.
        if (!empty_record &&
            (span.offset < static_cast<std::int64_t>(REGION_HEADER_BYTES + index_bytes) || span.length < 0 ||
             static_cast<std::uint64_t>(span.offset) + static_cast<std::uint64_t>(span.length) > *file_size)) {
            warn_damage(region_path, static_cast<std::int64_t>(REGION_HEADER_BYTES + std::uint64_t{i} * INDEX_RECORD_BYTES),
                        "record of chunk " + coord.key() + " lies outside the file");
            continue;
        }
        // If a coordinate appears twice, the later entry wins. Empty records are kept here and
        // dropped by map_index().
        index[coord] = span;
    }
    return index;
}

MapIndex MapChunk::map_index(const std::string& map_folder) {
    std::error_code ec;
    std::vector<std::string> names;
    // A missing folder sets ec instead of throwing, so the loop does not start and the index stays
    // empty.
    for (fs::directory_iterator it(map_folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (is_region_file_name(name) && it->is_regular_file(ec)) names.push_back(std::move(name));
    }
    // Directory order is unspecified, so sorting makes the winner of a shared chunk predictable.
    // Names compare by character: "region_10.qmap" comes before "region_2.qmap", so the latter
    // wins.
    std::sort(names.begin(), names.end());
    MapIndex index;
    for (const std::string& name : names) {
        const std::string path = (fs::path(map_folder) / name).string();
        for (const auto& [coord, span] : read_region_index(path)) {
            // Skipping also means that an empty entry in a later file does not remove the record
            // an earlier file gave for that chunk.
            if (span.length == 0) continue;  // no chunk record: an empty object holds no tiles
            index[coord] = ChunkRecordRef{path, span.offset, span.length};
        }
    }
    return index;
}

std::optional<DecodedChunk> MapChunk::read(const ChunkRecordRef& ref, const OpaqueTileSet& opaque) {
    if (ref.empty()) return std::nullopt;
    const auto bytes = read_file_range(ref.path, ref.offset, ref.length);
    if (!bytes) {
        warn_damage(ref.path, ref.offset, "record cannot be read");
        return std::nullopt;
    }
    auto chunk = decode(*bytes, opaque);
    if (!chunk) warn_damage(ref.path, ref.offset, "record refused");
    return chunk;
}

std::string MapChunk::map_folder(const std::string& maps_root, const std::string& map_name) {
    // The name must stay a single path component. A colon is refused because a Windows drive name
    // would replace the root when joined, and NUL needs its own search because the character list
    // itself ends at a NUL.
    if (map_name.empty() || map_name == "." || map_name == ".." ||
        map_name.find_first_of("/\\:") != std::string::npos || map_name.find('\0') != std::string::npos) {
        return {};
    }
    std::error_code ec;
    const fs::path folder = fs::path(maps_root) / map_name;
    if (!fs::is_directory(folder, ec)) return {};
    return folder.string();
}

std::optional<engine::Value> DecodedChunk::location_zones() const {
    if (!location_zones_text) return std::nullopt;
    bool ok = false;
    engine::Value zones = engine::val::parse(*location_zones_text, &ok);
    if (!ok) return std::nullopt;
    return zones;
}

// Absent sections get no key, so a tool can tell a missing section from an empty one. Zone text
// that does not parse is left out just like a missing section.
engine::Value DecodedChunk::to_value() const {
    using engine::Value;
    auto bytes = [](const std::vector<std::uint8_t>& b) { return Value::binary(std::vector<std::uint8_t>(b)); };
    Value out = Value::object();
    Value list = Value::array();
    for (const DecodedLayer& layer : layers) {
        list.push_back({{"name", layer.name}, {"data", bytes(layer.data)}, {"ysort", layer.ysort}});
    }
    out["layers"] = std::move(list);
    if (cover) out["cover"] = *cover;
    if (collision) out["collision"] = bytes(*collision);
    if (objects) out["objects"] = *objects;
    if (floor_transitions) out["floor_transitions"] = *floor_transitions;
    if (fog_cells) out["fog_cells"] = *fog_cells;
    if (weather_cells) out["weather_cells"] = *weather_cells;
    if (auto zones = location_zones()) out["location_zones"] = std::move(*zones);
    if (manual_collision) out["manual_collision"] = *manual_collision;
    return out;
}

}  // namespace game
