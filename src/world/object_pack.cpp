/*
 * Reads the index of a pack file, a table from object id to offset and length, and fetches single
 * records by it. parse_file() reads the header for the record count, checks that the table fits
 * the file, then reads header and table in one go for parse(), which parse_index() also uses on
 * bytes already in memory. An index that fails a check comes back empty, with no message. File
 * names matter: the bucket number in the name must equal the one in the header.
 */
#include "src/world/object_pack.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "src/world/file_bytes.h"
#include "src/world/le_bytes.h"

namespace game {

namespace {

constexpr std::string_view PACK_MAGIC = "QOBJ";

// The bucket number written in the first five characters of a pack's file name.
std::optional<std::int64_t> bucket_in_name(std::string_view name) {
    if (name.size() < 5) return std::nullopt;
    std::int64_t value = 0;
    const char* first = name.data();
    const char* last = name.data() + 5;
    const auto [end, ec] = std::from_chars(first, last, value);
    // Parsing must use up all five characters: "00042.art.qspr" gives 42, while "42.art.qspr"
    // stops at the dot and is refused.
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}

struct ParsedIndex {
    PackIndex index;
    std::vector<std::int32_t> order;
};

ParsedIndex parse(std::span<const std::uint8_t> bytes, std::string_view name, std::uint64_t file_size,
                  bool keep_order) {
    LeReader in(bytes);
    std::uint16_t version = 0;
    std::uint16_t bucket_size = 0;
    std::uint32_t bucket = 0;
    std::uint32_t count = 0;
    if (!in.magic(PACK_MAGIC) || !in.u16(version) || !in.u16(bucket_size) || !in.u32(bucket) || !in.u32(count) ||
        version != ObjectPack::VERSION || bucket_size != ObjectPack::BUCKET_SIZE) {
        return {};
    }
    const auto named = bucket_in_name(name);
    // Refuses a pack stored under another bucket's name, whose records would otherwise be taken
    // for those of the named bucket.
    if (!named || *named != std::int64_t{bucket}) return {};
    const std::uint64_t records = std::uint64_t{count} * ObjectPack::RECORD_BYTES;
    // The table must fit both the whole file and the bytes passed in, which may be just its start.
    // This also bounds the count before the reserve.
    if (ObjectPack::HEADER_BYTES + records > file_size || !in.has(records)) return {};
    ParsedIndex out;
    out.index.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t id = 0;
        std::int32_t offset = 0;
        std::int32_t length = 0;
        if (!in.i32(id) || !in.i32(offset) || !in.i32(length)) return {};
        out.index[id] = RecordSpan{offset, length};
        if (keep_order) out.order.push_back(id);
    }
    if (keep_order) {
        // A repeated id counts at its last place.
        std::vector<std::int32_t> order;
        // Ids 7, 9, 7 have last places 2 for 7 and 1 for 9, so the order becomes 9, 7. That agrees
        // with the index, where the later entry replaced the earlier one.
        std::unordered_map<std::int32_t, std::size_t> last;
        for (std::size_t i = 0; i < out.order.size(); ++i) last[out.order[i]] = i;
        for (std::size_t i = 0; i < out.order.size(); ++i)
            if (last[out.order[i]] == i) order.push_back(out.order[i]);
        out.order = std::move(order);
    }
    return out;
}

ParsedIndex parse_file(const std::string& pack_path, bool keep_order) {
    const auto size = file_size_of(pack_path);
    if (!size || *size < ObjectPack::HEADER_BYTES) return {};
    const auto head = read_file_range(pack_path, 0, ObjectPack::HEADER_BYTES);
    if (!head) return {};
    std::uint32_t count = 0;
    LeReader at_count(*head);
    // The count follows magic (4 bytes), version (2), bucket size (2) and bucket (4), hence
    // position 12. The other header fields are not judged until parse().
    if (!at_count.seek(12) || !at_count.u32(count)) return {};
    const std::uint64_t total = ObjectPack::HEADER_BYTES + std::uint64_t{count} * ObjectPack::RECORD_BYTES;
    if (total > *size) return {};
    const auto bytes = read_file_range(pack_path, 0, static_cast<std::int64_t>(total));
    if (!bytes) return {};
    const std::string name = std::filesystem::path(pack_path).filename().string();
    return parse(*bytes, name, *size, keep_order);
}

}  // namespace

const std::map<std::string, std::string, std::less<>>& ObjectPack::LAYER_EXTS() {
    static const std::map<std::string, std::string, std::less<>> exts{
        {"art", ".art.qspr"}, {"height", ".height.qspr"}, {"normal", ".normal.qspr"}, {"glow", ".glow.qspr"}};
    return exts;
}

std::string ObjectPack::file_name(std::int32_t bucket, std::string_view extension) {
    char digits[16];
    // bucket_in_name() relies on this zero padding to five digits: bucket 42 becomes "00042".
    std::snprintf(digits, sizeof digits, "%05d", bucket);
    return std::string(digits) + std::string(extension);
}

std::string ObjectPack::path_of(const std::string& folder, std::string_view extension, std::int32_t object_id) {
    return (std::filesystem::path(folder) / file_name(bucket_of(object_id), extension)).string();
}

PackIndex ObjectPack::parse_index(std::span<const std::uint8_t> head_and_records, std::string_view name,
                                  std::uint64_t file_size) {
    return parse(head_and_records, name, file_size, false).index;
}

PackIndex ObjectPack::read_index(const std::string& pack_path) { return parse_file(pack_path, false).index; }

std::vector<std::int32_t> ObjectPack::read_index_order(const std::string& pack_path) {
    return parse_file(pack_path, true).order;
}

std::vector<std::uint8_t> ObjectPack::read(const std::string& pack_path, RecordSpan entry) {
    auto bytes = read_file_range(pack_path, entry.offset, entry.length);
    // A failed read gives an empty vector, so callers cannot tell it from a record without bytes.
    return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}

}  // namespace game
