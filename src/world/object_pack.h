#pragma once
// Reader of map-object packs: files of up to 256 objects' entries of one kind (JSON
// definitions or one picture layer), grouped by id into buckets. Stateless.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "src/world/map_chunk.h"

namespace game {

// Object id to (offset, length) of its entry.
using PackIndex = std::unordered_map<std::int32_t, RecordSpan>;

class ObjectPack {
public:
    static constexpr std::uint16_t VERSION = 1;
    static constexpr std::int32_t BUCKET_SIZE = 256;
    static constexpr std::uint32_t HEADER_BYTES = 16;
    static constexpr std::uint32_t RECORD_BYTES = 12;
    static constexpr std::string_view DEF_EXT = ".qdef";
    // Layer name to its pack extension.
    static const std::map<std::string, std::string, std::less<>>& LAYER_EXTS();

    [[nodiscard]] static constexpr std::int32_t bucket_of(std::int32_t object_id) {
        // Floor division keeps a (malformed) negative id out of bucket 0.
        return object_id >= 0 ? object_id / BUCKET_SIZE : -((-(object_id + 1)) / BUCKET_SIZE) - 1;
    }
    [[nodiscard]] static std::string file_name(std::int32_t bucket, std::string_view extension);
    [[nodiscard]] static std::string path_of(const std::string& folder, std::string_view extension,
                                             std::int32_t object_id);
    // Empty when the file is not a valid pack (also when its name and bucket disagree).
    [[nodiscard]] static PackIndex read_index(const std::string& pack_path);
    // Ids of the index in file order (a repeated id at its last place).
    [[nodiscard]] static std::vector<std::int32_t> read_index_order(const std::string& pack_path);
    // The entry's bytes; empty when the file cannot be opened or the bytes are not all there.
    [[nodiscard]] static std::vector<std::uint8_t> read(const std::string& pack_path, RecordSpan entry);

    // Parses a pack held in memory (the name gives the expected bucket); for tools and fuzzing.
    [[nodiscard]] static PackIndex parse_index(std::span<const std::uint8_t> head_and_records,
                                               std::string_view file_name, std::uint64_t file_size);
};

}  // namespace game
