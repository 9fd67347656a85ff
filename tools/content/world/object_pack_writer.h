#pragma once
// Builds map-object pack files ("QOBJ"): a header naming the bucket, a record per
// entry, then the entries' bytes.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace content {

class ObjectPackWriter {
public:
    explicit ObjectPackWriter(std::uint32_t bucket) : _bucket(bucket) {}
    ObjectPackWriter& add(std::int32_t object_id, std::vector<std::uint8_t> entry);
    ObjectPackWriter& add_text(std::int32_t object_id, const std::string& text);
    [[nodiscard]] std::size_t count() const { return _entries.size(); }
    [[nodiscard]] std::vector<std::uint8_t> build(std::uint16_t version = 1, std::uint16_t bucket_size = 256) const;

private:
    std::uint32_t _bucket;
    std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> _entries;
};

}  // namespace content
