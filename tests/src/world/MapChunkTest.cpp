/*
 * Checks how map chunks are indexed, read and decoded, from cell coordinates through region files
 * down to the sections of one record. Test bytes come from ChunkRecordWriter, wrapped by
 * RegionFileWriter and written to a temporary folder where a file is needed; the decode tests hand
 * a record straight to MapChunk::decode. Small helpers cut or patch sound bytes at known offsets,
 * so a table case can differ from a good file in one place. Where warnings matter, a
 * MessageCapture is created before the reads it observes, and the tests check both the result and
 * how many damage warnings came with it.
 */
#include "src/world/map_chunk.h"

#include <gtest/gtest.h>

#include "engine/core/Messages.h"

#include "tests/src/world/world_test_dir.h"
#include "tools/content/world/chunk_record_writer.h"
#include "tools/content/world/le_writer.h"

namespace {

using content::ChunkRecordWriter;
using content::RegionFileWriter;
using content::TileCell;
using game::ChunkCoord;
using game::MapChunk;

// The marker is the first number of the objects section, so a test can tell from the decoded chunk
// which record it came from.
std::vector<std::uint8_t> small_record(int marker) {
    const std::vector<std::int32_t> objects{marker, 1, 2};
    return ChunkRecordWriter().ints(MapChunk::OBJECTS, objects).build();
}

// Cells run row by row, 64 to a word, so a word holds two rows. Cell (5, 3) is index 101: word 1,
// bit 37. x and y must be 0 to 31; x = 32 would read the first cell of the next row.
bool cover_bit(const std::array<std::uint64_t, 16>& cover, int x, int y) {
    const int index = y * 32 + x;
    return (cover[static_cast<std::size_t>(index / 64)] >> (index % 64)) & 1u;
}

TEST(ChunkCoord, FloorDivisionAndTextKey) {
    // Plain integer division turns -1 / 32 into 0, which would put cells -1 and 0 in one chunk.
    // Floor division gives -1, and z passes through unchanged.
    EXPECT_EQ(ChunkCoord::of_cell(-1, 0, 2), (ChunkCoord{-1, 0, 2}));
    EXPECT_EQ(ChunkCoord::of_cell(-32, 31, 0), (ChunkCoord{-1, 0, 0}));
    // Both are the first cell past a border: -32 is still in chunk -1 and 31 in chunk 0.
    EXPECT_EQ(ChunkCoord::of_cell(-33, 32, 0), (ChunkCoord{-2, 1, 0}));
    EXPECT_EQ((ChunkCoord{-2, 1, -1}).key(), "-2,1,-1");
}

TEST(MapChunk, TileKeyPacksSourceColumnRow) {
    // Column and row take ten bits each below the source: 3145728 + 5120 + 7 = 3150855.
    EXPECT_EQ(MapChunk::tile_key(3, 5, 7), (3 << 20) | (5 << 10) | 7);
    // The largest column and row fill the low 20 bits, 1048575, and leave the source bits at zero.
    EXPECT_EQ(MapChunk::tile_key(0, 1023, 1023), (1023 << 10) | 1023);
}

// ---- region files and the map index ----

TEST(MapChunkRegion, IndexesEveryRegionFileLaterFileWins) {
    world_test::TempDir dir;
    content::write_file(dir.file("region_a.qmap"),
                        RegionFileWriter().add({0, 0, 0}, small_record(1)).add({1, 0, 0}, small_record(2)).build());
    // Bytes 8..15 of the header hold anything; the name's middle is not interpreted.
    content::write_file(dir.file("region_b-anything.qmap"),
                        RegionFileWriter().reserved(0xdeadbeefcafef00dULL).add({1, 0, 0}, small_record(3)).build());
    // The file name decides what is indexed: this one lacks the region_ prefix and the next has
    // another extension. Both hold a sound record at a coordinate of its own, so reading either
    // would raise the count below.
    content::write_file(dir.file("other.qmap"), RegionFileWriter().add({5, 5, 5}, small_record(4)).build());
    content::write_file(dir.file("region_c.qsrv"), RegionFileWriter().add({6, 6, 6}, small_record(4)).build());

    // A chunk map's empty record holds no chunk.
    content::write_file(dir.file("region_d.qmap"), RegionFileWriter().add({7, 7, 7}, {}).build());

    const auto index = MapChunk::map_index(dir.path());
    // Chunks of region_a and region_b merge into one index; the coordinates 5, 6 and 7 must not
    // appear.
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index.at({0, 0, 0}).path, dir.file("region_a.qmap"));
    // Both files hold this chunk, and the one whose name sorts later supplies it.
    const auto& later = index.at({1, 0, 0});
    EXPECT_EQ(later.path, dir.file("region_b-anything.qmap"));
    const auto chunk = MapChunk::read(later);
    ASSERT_TRUE(chunk && chunk->objects);
    // The marker proves that offset and length also come from the later file, not just its path.
    EXPECT_EQ((*chunk->objects)[0], 3);
}

TEST(MapChunkRegion, MissingFolderGivesEmptyIndex) {
    EXPECT_TRUE(MapChunk::map_index("/nonexistent/maps/nowhere").empty());
}

// One row of the table. The bytes are made by a function, so a file is built when its test runs;
// chunks is the number of entries the index must keep.
struct RegionCase {
    const char* name;
    std::function<std::vector<std::uint8_t>()> bytes;
    std::size_t chunks;
    const char* warning = "";  // the offset a damaged file names; "" for a sound one
};

// Works on its own copy, so the caller's bytes stay whole. A size above the current one would pad
// with zeros instead of cutting.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// Overwrites four bytes, lowest first: 0x7fff0000 becomes 00 00 ff 7f. The four bytes from at must
// already exist, as the vector is not grown.
std::vector<std::uint8_t> with_u32(std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}
// The record count is the last field of the 20-byte header, at bytes 16 to 19.
std::vector<std::uint8_t> with_count(std::vector<std::uint8_t> bytes, std::uint32_t count) {
    return with_u32(std::move(bytes), 16, count);
}

// Counts warnings that carry the damage key and ignores others, so an unrelated warning does not
// upset the totals.
int damage_warnings(const engine::MessageCapture& capture) {
    int n = 0;
    for (const std::string& text : capture.warnings()) n += text.find("map_region_damaged") != std::string::npos;
    return n;
}

class RegionIndexTable : public ::testing::TestWithParam<RegionCase> {};

// Each refused index or record warns once, naming the file and the offset.
TEST_P(RegionIndexTable, Reads) {
    world_test::TempDir dir;
    const std::string path = dir.file("region_x.qmap");
    content::write_file(path, GetParam().bytes());
    engine::MessageCapture capture;
    EXPECT_EQ(MapChunk::read_region_index(path).size(), GetParam().chunks);
    // The repeated read must give the same count and stay silent; the exact count of one warning
    // below covers both reads.
    EXPECT_EQ(MapChunk::read_region_index(path).size(), GetParam().chunks);
    // The expected texts end in a space where an offset is named, so "offset=4 " cannot match a
    // warning about offset=40.
    const std::string expected = GetParam().warning;
    EXPECT_EQ(damage_warnings(capture), expected.empty() ? 0 : 1);
    if (!expected.empty()) {
        // The path is checked apart from the offset, since it differs from run to run with the
        // temporary folder.
        EXPECT_TRUE(capture.contains(engine::MessageChannel::WARNING, "file=" + path));
        EXPECT_TRUE(capture.contains(engine::MessageChannel::WARNING, expected)) << expected;
    }
}

// The layout the patched cases count on: a 20-byte header, index records at 20 and 40, and chunk
// records from 60. Inside an index record the chunk's offset is at byte 12 and its length at byte
// 16.
const auto two_chunks = [] {
    return RegionFileWriter().add({0, 0, 0}, small_record(1)).add({0, 0, 1}, small_record(2)).build();
};

// Damage to the header or the index as a whole names a header offset (0, 4, 6 or 16) and keeps no
// chunk; one bad entry names its own start, 20 or 40, and costs that entry alone. In huge_count,
// 0xCCCCCCCD × 20 is 2^36 + 4, which is 4 in 32 bits and would pass a size check. The case names
// become test names, so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegionIndexTable,
    ::testing::Values(
        RegionCase{"valid", two_chunks, 2}, RegionCase{"no_records", [] { return RegionFileWriter().build(); }, 0},
        RegionCase{"repeated_chunk_once",
                   [] { return RegionFileWriter().add({0, 0, 0}, small_record(1)).add({0, 0, 0}, small_record(2)).build(); },
                   1},
        RegionCase{"bad_magic", [] { auto b = two_chunks(); b[0] = 'X'; return b; }, 0, "offset=0 "},
        RegionCase{"bad_version", [] { return RegionFileWriter().add({0, 0, 0}, small_record(1)).build(2); }, 0,
                   "offset=4 "},
        RegionCase{"bad_region_size", [] { return RegionFileWriter().add({0, 0, 0}, small_record(1)).build(1, 16); },
                   0, "offset=6 "},
        RegionCase{"shorter_than_header", [] { return cut(two_chunks(), 19); }, 0, "offset=0 "},
        // The last index record is cut: the whole index is refused, not its tail.
        RegionCase{"cut_index", [] { return cut(two_chunks(), 20 + 20 + 19); }, 0, "offset=16 "},
        // Counts near 2^32 must not wrap 20 × N into a small number.
        RegionCase{"huge_count", [] { return with_count(two_chunks(), 0xCCCCCCCDu); }, 0, "offset=16 "},
        RegionCase{"count_past_end", [] { return with_count(two_chunks(), 1000); }, 0, "offset=16 "},
        // One record placed past the file's end: that record is refused, the other kept.
        RegionCase{"record_past_end", [] { return with_u32(two_chunks(), 20 + 12, 0x7fff0000u); }, 1, "offset=20 "},
        RegionCase{"record_inside_index", [] { return with_u32(two_chunks(), 40 + 12, 24); }, 1, "offset=40 "},
        // A record of length 0 stands for an empty object (the server-side files), wherever it points.
        RegionCase{"empty_record_kept",
                   [] { return RegionFileWriter().add({0, 0, 0}, {}).add({0, 0, 1}, small_record(2)).build(); }, 2},
        RegionCase{"empty_record_at_offset_zero",
                   [] { return with_u32(RegionFileWriter().add({0, 0, 0}, {}).build(), 20 + 12, 0); }, 1},
        RegionCase{"negative_length", [] { return with_u32(two_chunks(), 20 + 16, 0xffffffffu); }, 1, "offset=20 "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MapChunkRegion, RefusesRecordRangesOutsideTheFile) {
    world_test::TempDir dir;
    const std::string path = dir.file("region_a.qmap");
    const auto bytes = RegionFileWriter().add({0, 0, 0}, small_record(1)).build();
    content::write_file(path, bytes);
    const auto size = static_cast<std::int64_t>(bytes.size());
    // With one index record the index ends at 40, so the chunk record fills the file from there to
    // its end.
    EXPECT_TRUE(MapChunk::read({path, 40, size - 40}));
    // A record that is not one: refused with one warning at its offset.
    engine::MessageCapture capture;
    // Bytes 20 to 39 lie inside the file but are the index record, so the range check passes and
    // the content is what gets refused. The second read must not add a warning.
    EXPECT_FALSE(MapChunk::read({path, 20, 20}));
    EXPECT_FALSE(MapChunk::read({path, 20, 20}));
    EXPECT_EQ(damage_warnings(capture), 1);
    EXPECT_TRUE(capture.contains(engine::MessageChannel::WARNING, "file=" + path + " offset=20 record refused"));
    // In turn: one byte past the end, a negative offset, a negative length, two values whose sum
    // 4294967294 does not fit a signed 32-bit number, a file that does not exist, and a default
    // reference.
    for (const game::ChunkRecordRef& ref : {game::ChunkRecordRef{path, 40, size - 39},
                                           game::ChunkRecordRef{path, -1, 8}, game::ChunkRecordRef{path, 40, -8},
                                           game::ChunkRecordRef{path, 0x7fffffff, 0x7fffffff},
                                           game::ChunkRecordRef{dir.file("missing.qmap"), 0, 8},
                                           game::ChunkRecordRef{}}) {
        EXPECT_FALSE(MapChunk::read(ref)) << ref.offset << "+" << ref.length;
    }
}

TEST(MapChunkRegion, MapFolderAcceptsOnlyPlainExistingNames) {
    world_test::TempDir dir;
    std::filesystem::create_directories(dir.file("olimp"));
    EXPECT_EQ(MapChunk::map_folder(dir.path(), "olimp"), dir.file("olimp"));
    // A refused name gives an empty string. "olimp/.." leads back to a folder that exists, so an
    // existence check alone would let it through; "missing" is a plain name that fails because
    // there is no such folder. An absolute name such as "/etc" would replace the base when paths
    // are joined.
    for (const char* name : {"", ".", "..", "../olimp", "olimp/..", "a\\b", "missing", "/etc"}) {
        EXPECT_EQ(MapChunk::map_folder(dir.path(), name), "") << name;
    }
}

// ---- chunk records ----

TEST(MapChunkDecode, EverySectionKind) {
    // The two cells sit in opposite corners, the lowest and highest positions a 32 × 32 chunk has.
    const std::vector<TileCell> ground{{0, 0, 1, 2, 3, 0}, {31, 31, 1, 2, 3, 0}};
    const std::vector<std::int32_t> sort_lines{4, 5, 16, 6, 7, 30};
    // 32 × 32 cells at one bit each make 128 bytes.
    std::vector<std::uint8_t> collision(128, 0);
    collision[0] = 0x81;
    // Two objects share the cell (1, 2); both must come back, in the order written.
    const std::vector<std::int32_t> objects{100, 1, 2, 101, 1, 2};
    const std::vector<std::int32_t> transitions{3, 4, 1, 5, 6, -1};
    const std::vector<std::int32_t> fog{1, 1, 60};
    const std::vector<std::int32_t> weather{2, 2, 1, 3, 3, 2};
    const std::vector<std::int32_t> manual{9, 9, 1};
    // The sections do not all use the same packing: Walls is written with 0 and the objects with
    // 2, the others with the writer's default. One record may mix them.
    const auto record = ChunkRecordWriter()
                            .layer("Ground", ground)
                            .layer("Walls", std::vector<TileCell>{{3, 3, 2, 0, 0, 1}}, sort_lines, 0)
                            .section(MapChunk::COLLISION, collision)
                            .ints(MapChunk::OBJECTS, objects, 2)
                            .ints(MapChunk::FLOOR_TRANSITIONS, transitions)
                            .ints(MapChunk::FOG, fog)
                            .ints(MapChunk::WEATHER, weather)
                            .text(MapChunk::LOCATION_ZONES, R"([{"x":1,"y":2,"name":"Forest"}])")
                            .ints(MapChunk::MANUAL_COLLISION, manual)
                            .build();
    const auto chunk = MapChunk::decode(record);
    ASSERT_TRUE(chunk);
    ASSERT_EQ(chunk->layers.size(), 2u);
    EXPECT_EQ(chunk->layers[0].name, "Ground");
    // A layer keeps its tiles in encoded form; decoding a record does not turn them into cells.
    EXPECT_EQ(chunk->layers[0].data, content::encode_tile_data(ground));
    EXPECT_TRUE(chunk->layers[0].ysort.empty());
    EXPECT_EQ(chunk->layers[1].name, "Walls");
    // Sort lines belong to the layer that carried them, so Ground stays without any.
    EXPECT_EQ(chunk->layers[1].ysort, sort_lines);
    EXPECT_EQ(*chunk->collision, collision);
    EXPECT_EQ(*chunk->objects, objects);
    EXPECT_EQ(*chunk->floor_transitions, transitions);
    EXPECT_EQ(*chunk->fog_cells, fog);
    EXPECT_EQ(*chunk->weather_cells, weather);
    EXPECT_EQ((*chunk->location_zones())[0]["name"], "Forest");
    ASSERT_TRUE(chunk->location_zone_cells);  // read with the record, on the decoding thread
    // The zone gives no width or height, yet it must cover at least its own cell.
    ASSERT_TRUE(chunk->location_zone_cells->at(1, 2));
    EXPECT_EQ(chunk->location_zone_cells->at(1, 2)->name, "Forest");
    EXPECT_EQ(*chunk->manual_collision, manual);
    EXPECT_FALSE(chunk->cover);  // no opaque set given

    const auto value = chunk->to_value();
    EXPECT_EQ(value["layers"].size(), 2u);
    // Objects stay a flat list: two triples give six numbers, not two entries.
    EXPECT_EQ(value["objects"].size(), 6u);
    EXPECT_FALSE(value.contains("cover"));
}

TEST(MapChunkDecode, NoSectionsGivesOnlyEmptyLayers) {
    // A header with no sections is a valid record, unlike the empty byte list among the invalid
    // ones.
    const auto chunk = MapChunk::decode(ChunkRecordWriter().build());
    ASSERT_TRUE(chunk);
    EXPECT_TRUE(chunk->layers.empty());
    EXPECT_FALSE(chunk->collision || chunk->objects || chunk->cover || chunk->location_zones_text);
    // The layers key is written even when there are none, while sections that were absent leave no
    // key at all.
    EXPECT_EQ(chunk->to_value().dump(), R"({"layers":[]})");
}

TEST(MapChunkDecode, CoverOnlyWithGroundAndOpaqueSet) {
    const game::OpaqueTileSet opaque{MapChunk::tile_key(1, 2, 3)};
    // Four cells lie outside the chunk on purpose. Without a range check (32, 0) would become
    // index 32, which is cell (0, 1), and (-1, 4) would become 127, which is cell (31, 3).
    const std::vector<TileCell> cells{{0, 0, 1, 2, 3, 0},   {31, 31, 1, 2, 3, 0}, {5, 0, 9, 9, 9, 0},
                                      {32, 0, 1, 2, 3, 0},  {-1, 4, 1, 2, 3, 0},  {4, 32, 1, 2, 3, 0},
                                      {7, -1, 1, 2, 3, 0},  {10, 1, 1, 2, 3, 0}};
    const auto with_ground = ChunkRecordWriter().layer("Ground", cells).build();

    const auto covered = MapChunk::decode(with_ground, opaque);
    ASSERT_TRUE(covered && covered->cover);
    const auto& cover = *covered->cover;
    EXPECT_TRUE(cover_bit(cover, 0, 0));
    EXPECT_TRUE(cover_bit(cover, 31, 31));
    EXPECT_TRUE(cover_bit(cover, 10, 1));
    EXPECT_FALSE(cover_bit(cover, 5, 0));  // not an opaque tile
    // Counting all set bits catches a stray one that the checks of single cells would miss.
    int set = 0;
    for (std::uint64_t w : cover) set += __builtin_popcountll(w);
    EXPECT_EQ(set, 3);  // cells outside 0..31 set nothing
    // Cells (0, 0) and (10, 1) are bits 0 and 42 of word 0; (31, 31) is the top bit of word 15.
    EXPECT_EQ(cover[0], 1ull | (1ull << 42));
    EXPECT_EQ(cover[15], 1ull << 63);

    // Without an opaque set there is nothing to compare tiles with, so no cover is made, rather
    // than an empty one.
    EXPECT_FALSE(MapChunk::decode(with_ground)->cover);
    // The layer name is matched by exact case: "ground" is not "Ground".
    EXPECT_FALSE(MapChunk::decode(ChunkRecordWriter().layer("ground", cells).build(), opaque)->cover);
    // A second Ground layer replaces the first one's cover.
    const auto twice = ChunkRecordWriter()
                           .layer("Ground", cells)
                           .layer("Ground", std::vector<TileCell>{{1, 1, 1, 2, 3, 0}})
                           .build();
    const auto replaced = MapChunk::decode(twice, opaque);
    ASSERT_TRUE(replaced && replaced->cover);
    // This cell was covered by the first layer; its absence shows that the covers are not merged.
    EXPECT_FALSE(cover_bit(*replaced->cover, 0, 0));
    EXPECT_TRUE(cover_bit(*replaced->cover, 1, 1));
}

TEST(MapChunkDecode, PackingZeroAndTwoAreStoredOnlyOneIsPacked) {
    const std::vector<std::int32_t> fog{1, 2, 3};
    // Packing 7 stands for an unknown value, which is treated as stored.
    for (std::uint8_t packing : {0, 1, 2, 7}) {
        const auto chunk = MapChunk::decode(ChunkRecordWriter().ints(MapChunk::FOG, fog, packing).build());
        ASSERT_TRUE(chunk && chunk->fog_cells) << int(packing);
        EXPECT_EQ(*chunk->fog_cells, fog) << int(packing);
    }
    // A zlib body marked as stored is read as raw bytes, not inflated.
    const auto packed = content::zlib_compress(content::encode_ints(fog));
    // The declared size 12 is that of the three inflated numbers, not of the body given here. A
    // stored section goes by the body's real length.
    const auto raw_read = MapChunk::decode(ChunkRecordWriter().raw_section(MapChunk::FOG, 0, 12, packed).build());
    ASSERT_TRUE(raw_read && raw_read->fog_cells);
    // Integer division: up to three bytes left over at the end make no number.
    EXPECT_EQ(raw_read->fog_cells->size(), packed.size() / 4);
}

TEST(MapChunkDecode, UnknownKindsSkippedAndLaterSectionsReplace) {
    const std::vector<std::int32_t> first{1, 1, 1};
    const std::vector<std::int32_t> second{2, 2, 2};
    const auto chunk = MapChunk::decode(ChunkRecordWriter()
                                            .ints(MapChunk::OBJECTS, first)
                                            .text(99, "whatever")
                                            .text(0, "zero kind", 0)
                                            .ints(MapChunk::OBJECTS, second)
                                            .text(MapChunk::LOCATION_ZONES, "[1]")
                                            .text(MapChunk::LOCATION_ZONES, "not json {")
                                            .build());
    ASSERT_TRUE(chunk);
    // The later section replaces the earlier one whole. Appending would give six numbers.
    EXPECT_EQ(*chunk->objects, second);
    // The valid text "[1]" came first, so this also shows that a later broken text does not fall
    // back to it.
    EXPECT_FALSE(chunk->location_zones());  // text that does not parse: no zones
    // The lookup exists even when the text is broken, and is merely empty.
    ASSERT_TRUE(chunk->location_zone_cells);
    EXPECT_TRUE(chunk->location_zone_cells->empty());
}

struct BadRecord {
    const char* name;
    std::function<std::vector<std::uint8_t>()> bytes;
};

class InvalidRecords : public ::testing::TestWithParam<BadRecord> {};

// A refused record yields no chunk at all, never one with the sections that were read before the
// damage.
TEST_P(InvalidRecords, DecodeToNothing) { EXPECT_FALSE(MapChunk::decode(GetParam().bytes())); }

// One small section behind the 8-byte record header, a sound base for the cases that patch or cut
// it.
std::vector<std::uint8_t> fog_record() {
    return ChunkRecordWriter().ints(MapChunk::FOG, std::vector<std::int32_t>{1, 2, 3}).build();
}

// Byte 3 is the last of the magic and byte 6 the low byte of the section count, so setting it to 2
// promises a section that does not follow. Cutting at 12 leaves four bytes of the first section
// header.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidRecords,
    ::testing::Values(
        BadRecord{"empty", [] { return std::vector<std::uint8_t>{}; }},
        BadRecord{"seven_bytes", [] { return cut(ChunkRecordWriter().build(), 7); }},
        BadRecord{"bad_magic", [] { auto b = fog_record(); b[3] = 'X'; return b; }},
        BadRecord{"old_version", [] { return ChunkRecordWriter().build(1); }},
        BadRecord{"section_past_end", [] { auto b = fog_record(); return cut(b, b.size() - 1); }},
        BadRecord{"section_header_cut", [] { return cut(fog_record(), 12); }},
        BadRecord{"more_sections_than_present",
                  [] { auto b = fog_record(); b[6] = 2; return b; }},
        BadRecord{"corrupt_zlib",
                  [] {
                      auto packed = content::zlib_compress(std::vector<std::uint8_t>(64, 7));
                      // Flipping a byte in the middle leaves the length right, so the damage has
                      // to be noticed by inflating.
                      packed[packed.size() / 2] ^= 0xff;
                      return ChunkRecordWriter().raw_section(MapChunk::FOG, 1, 64, packed).build();
                  }},
        BadRecord{"inflates_short",
                  [] {
                      // The body inflates to 64 bytes but declares 65. The two must match exactly;
                      // a short result is not padded.
                      return ChunkRecordWriter()
                          .raw_section(MapChunk::FOG, 1, 65, content::zlib_compress(std::vector<std::uint8_t>(64, 7)))
                          .build();
                  }},
        BadRecord{"inflates_long",
                  [] {
                      // One byte fewer is declared than the body inflates to, and the surplus is
                      // not cut off quietly.
                      return ChunkRecordWriter()
                          .raw_section(MapChunk::FOG, 1, 63, content::zlib_compress(std::vector<std::uint8_t>(64, 7)))
                          .build();
                  }},
        BadRecord{"oversized_raw_size",
                  [] {
                      // A body of a few bytes claims almost 4 GiB, so the claim itself has to be
                      // held against the cap.
                      return ChunkRecordWriter()
                          .raw_section(MapChunk::FOG, 1, 0xFFFFFFF0u, content::zlib_compress(std::vector<std::uint8_t>(8)))
                          .build();
                  }},
        BadRecord{"raw_just_over_cap",
                  [] {
                      // One byte over the cap; the last test of the file shows that exactly the
                      // cap is accepted.
                      const std::vector<std::uint8_t> big(MapChunk::MAX_SECTION_RAW_BYTES + 1, 0);
                      return ChunkRecordWriter().section(MapChunk::COLLISION, big).build();
                  }},
        BadRecord{"record_total_over_cap",
                  [] {
                      // Each section is at the cap and would pass alone, so it is their sum that
                      // gets refused. Each one replaces the collision before it, but its bytes
                      // still count.
                      const std::vector<std::uint8_t> big(MapChunk::MAX_SECTION_RAW_BYTES, 0);
                      ChunkRecordWriter w;
                      for (int i = 0; i < 5; ++i) w.section(MapChunk::COLLISION, big);
                      return w.build();
                  }},
        BadRecord{"layer_name_past_body",
                  [] {
                      content::LeWriter body;
                      // The name length says 200 while six bytes of name follow.
                      body.u8(200);
                      body.text("Ground");
                      return ChunkRecordWriter().section(MapChunk::LAYER, body.data()).build();
                  }},
        BadRecord{"layer_sort_count_wraps",
                  [] {
                      content::LeWriter body;
                      body.u8(1);
                      body.text("G");
                      body.u32(0);
                      body.u32(0x15555556u);  // × 12 wraps to 8 in 32 bits
                      // Exactly 8 bytes follow, the same as the wrapped product, so a 32-bit
                      // length check would find the body complete. The true need is 2^32 + 8
                      // bytes.
                      for (int i = 0; i < 8; ++i) body.u8(0);
                      return ChunkRecordWriter().section(MapChunk::LAYER, body.data(), 0).build();
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MapChunkDecode, SectionAtTheCapIsAccepted) {
    const std::vector<std::uint8_t> big(MapChunk::MAX_SECTION_RAW_BYTES, 1);
    const auto chunk = MapChunk::decode(ChunkRecordWriter().section(MapChunk::COLLISION, big).build());
    ASSERT_TRUE(chunk && chunk->collision);
    // The length is kept as written, though a chunk's collision bits need 128 bytes; decoding does
    // not trim it.
    EXPECT_EQ(chunk->collision->size(), big.size());
}

}  // namespace
