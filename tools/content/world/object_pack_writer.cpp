/*
 * Collects entries in call order and serializes them in that order; ids are neither sorted nor
 * checked for duplicates, and build leaves the entries in place.
 */
#include "tools/content/world/object_pack_writer.h"

#include "tools/content/world/le_writer.h"

namespace content {

ObjectPackWriter& ObjectPackWriter::add(std::int32_t object_id, std::vector<std::uint8_t> entry) {
    _entries.emplace_back(object_id, std::move(entry));
    return *this;
}

ObjectPackWriter& ObjectPackWriter::add_text(std::int32_t object_id, const std::string& text) {
    return add(object_id, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::vector<std::uint8_t> ObjectPackWriter::build(std::uint16_t version, std::uint16_t bucket_size) const {
    LeWriter w;
    w.text("QOBJ");
    w.u16(version);
    w.u16(bucket_size);
    w.u32(_bucket);
    w.u32(static_cast<std::uint32_t>(_entries.size()));
    // Offsets count from the start of the pack: 16 header bytes plus 12 per record, so with two
    // entries the first begins at 40.
    std::size_t offset = 16 + 12 * _entries.size();
    for (const auto& [id, entry] : _entries) {
        w.i32(id);
        w.i32(static_cast<std::int32_t>(offset));
        w.i32(static_cast<std::int32_t>(entry.size()));
        offset += entry.size();
    }
    // Must run in the record order, which the offsets were summed in.
    for (const auto& entry : _entries) w.bytes(entry.second);
    return w.take();
}

}  // namespace content
