#pragma once
// The packaged record whose location-zones text is the longest, for the benchmarks of
// reading that text.

#include <cstdint>
#include <vector>

#include "src/world/le_bytes.h"
#include "src/world/map_chunk.h"
#include "tools/content/world/quelmark_world.h"
#include "tools/content/world/sample_maps.h"

namespace benchzones {

// Raw size of the record's location-zones section (0 without one).
inline std::int64_t zones_bytes(const std::vector<std::uint8_t>& record) {
    if (record.empty()) return 0;
    game::LeReader in(record);
    std::uint16_t count = 0, version = 0;
    (void)in.magic("QMCH");
    (void)in.u16(version);
    (void)in.u16(count);
    for (int i = 0; i < count; ++i) {
        std::uint8_t kind = 0, packing = 0;
        std::uint32_t raw = 0, stored = 0;
        std::span<const std::uint8_t> body;
        (void)in.u8(kind);
        (void)in.u8(packing);
        (void)in.u32(raw);
        (void)in.u32(stored);
        (void)in.take(stored, body);
        if (kind == game::MapChunk::LOCATION_ZONES) return raw;
    }
    return 0;
}

// The record of the sample world whose location-zones text is the longest (a chunk of the
// main map named cell by cell), made by the generator as it is packaged.
inline const std::vector<std::uint8_t>& largest_zones_record() {
    static const std::vector<std::uint8_t> record = [] {
        std::vector<std::uint8_t> best;
        auto consider = [&best](const content::MapBuilder& builder) {
            for (auto& [coord, bytes] : builder.records())
                if (zones_bytes(bytes) > zones_bytes(best)) best = bytes;
        };
        consider(content::main_map().builder);
        for (const content::SampleMap& map : content::sample_maps()) consider(map.builder);
        return best;
    }();
    return record;
}

}  // namespace benchzones
