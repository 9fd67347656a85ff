/*
 * Packs are built in memory with ObjectPackWriter, written to a temporary folder and read back
 * through ObjectPack. The first test checks how an id becomes a bucket and a file name; the rest
 * check the index and the entry bytes. Damaged or mismatched input is expected to give an empty
 * result, not an exception.
 */
#include "src/world/object_pack.h"

#include <gtest/gtest.h>

#include "tests/src/world/world_test_dir.h"
#include "tools/content/world/chunk_record_writer.h"
#include "tools/content/world/object_pack_writer.h"

namespace {

using content::ObjectPackWriter;
using game::ObjectPack;

TEST(ObjectPack, BucketsAndFileNames) {
    EXPECT_EQ(ObjectPack::bucket_of(0), 0);
    EXPECT_EQ(ObjectPack::bucket_of(255), 0);
    EXPECT_EQ(ObjectPack::bucket_of(256), 1);
    // 70000 / 256 is 273.4 and rounds down, so bucket 273 covers ids 69888 to 70143.
    EXPECT_EQ(ObjectPack::bucket_of(70000), 273);
    EXPECT_EQ(ObjectPack::file_name(0, ObjectPack::DEF_EXT), "00000.qdef");
    EXPECT_EQ(ObjectPack::file_name(1, ".art.qspr"), "00001.art.qspr");
    EXPECT_EQ(ObjectPack::path_of("data/sprite_objects", ".qdef", 513), "data/sprite_objects/00002.qdef");
    EXPECT_EQ(ObjectPack::LAYER_EXTS().at("glow"), ".glow.qspr");
    EXPECT_EQ(ObjectPack::LAYER_EXTS().size(), 4u);
}

TEST(ObjectPack, ReadsIndexAndEntries) {
    world_test::TempDir dir;
    const std::string path = dir.file("00001.qdef");
    // Id 256 is added twice on purpose: the later record must win, and in the index order it takes
    // its last position, after 300.
    content::write_file(path, ObjectPackWriter(1)
                                  .add_text(256, R"({"id":256})")
                                  .add_text(300, R"({"id":300,"fps":4})")
                                  .add_text(256, R"({"id":256,"later":true})")
                                  .build());
    const auto index = ObjectPack::read_index(path);
    ASSERT_EQ(index.size(), 2u);
    const auto entry = ObjectPack::read(path, index.at(256));
    EXPECT_EQ(std::string(entry.begin(), entry.end()), R"({"id":256,"later":true})");
    EXPECT_EQ(ObjectPack::read_index_order(path), (std::vector<std::int32_t>{300, 256}));
}

// The pack is held as a function, so it is built when its case runs; ids is the index size
// expected from it.
struct PackCase {
    const char* name;
    const char* file;
    std::function<std::vector<std::uint8_t>()> bytes;
    std::size_t ids;
};

// The single id is the first of its bucket, such as 512 for bucket 2, so the entry itself fits the
// header.
std::vector<std::uint8_t> one_entry(std::uint32_t bucket) {
    return ObjectPackWriter(bucket).add_text(static_cast<std::int32_t>(bucket * 256), "{}").build();
}

class PackIndexTable : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackIndexTable, Reads) {
    world_test::TempDir dir;
    const std::string path = dir.file(GetParam().file);
    content::write_file(path, GetParam().bytes());
    EXPECT_EQ(ObjectPack::read_index(path).size(), GetParam().ids);
}

// The near misses differ from a good pack in one respect. "12.qdef" has the right bucket but too
// few digits, 15 bytes is one short of the header, and 16 + 11 is one short of a single 12-byte
// record.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackIndexTable,
    ::testing::Values(
        PackCase{"valid", "00002.qdef", [] { return one_entry(2); }, 1},
        PackCase{"no_records", "00002.qdef", [] { return ObjectPackWriter(2).build(); }, 0},
        PackCase{"name_disagrees_with_bucket", "00002.qdef", [] { return one_entry(3); }, 0},
        PackCase{"name_not_a_number", "abcde.qdef", [] { return one_entry(0); }, 0},
        PackCase{"name_too_short", "12.qdef", [] { return one_entry(12); }, 0},
        PackCase{"bad_magic", "00000.qdef", [] { auto b = one_entry(0); b[1] = '!'; return b; }, 0},
        PackCase{"bad_version", "00000.qdef", [] { return ObjectPackWriter(0).add_text(1, "{}").build(2); }, 0},
        PackCase{"bad_bucket_size", "00000.qdef", [] { return ObjectPackWriter(0).add_text(1, "{}").build(1, 128); },
                 0},
        PackCase{"shorter_than_header", "00000.qdef", [] { auto b = one_entry(0); b.resize(15); return b; }, 0},
        PackCase{"records_cut", "00000.qdef", [] { auto b = one_entry(0); b.resize(16 + 11); return b; }, 0},
        PackCase{"count_wraps", "00000.qdef",
                 [] {
                     // The count sits little-endian in bytes 12 to 15 of the header. A size check
                     // done in 32 bits would see only 8 bytes of records, which fit this pack, and
                     // would accept it.
                     auto b = one_entry(0);
                     const std::uint32_t count = 0x15555556u;  // × 12 wraps to 8 in 32 bits
                     for (int i = 0; i < 4; ++i) b[12 + static_cast<std::size_t>(i)] = std::uint8_t(count >> (8 * i));
                     return b;
                 },
                 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ObjectPack, EntryOutsideTheFileReadsEmpty) {
    world_test::TempDir dir;
    const std::string path = dir.file("00000.art.qspr");
    const auto bytes = ObjectPackWriter(0).add(7, std::vector<std::uint8_t>(10, 1)).build();
    content::write_file(path, bytes);
    const auto size = static_cast<std::int64_t>(bytes.size());
    // The first span ends exactly at the end of the file and the second runs one byte past it. The
    // two large values add up to more than a signed 32-bit integer holds.
    EXPECT_EQ(ObjectPack::read(path, {size - 10, 10}).size(), 10u);
    EXPECT_TRUE(ObjectPack::read(path, {size - 10, 11}).empty());
    EXPECT_TRUE(ObjectPack::read(path, {-4, 4}).empty());
    EXPECT_TRUE(ObjectPack::read(path, {0x7fffffff, 0x7fffffff}).empty());
    EXPECT_TRUE(ObjectPack::read(dir.file("00001.art.qspr"), {0, 1}).empty());
}

}  // namespace
