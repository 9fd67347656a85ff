// libFuzzer target: chunk records of any shape must decode or be refused, never read
// outside their bytes. Build with clang (-DWORLD_FUZZ=ON); run e.g. fuzz_map_chunk -max_total_time=300.

#include <cstddef>
#include <cstdint>
#include <span>

#include "src/world/map_chunk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const game::OpaqueTileSet opaque{game::MapChunk::tile_key(0, 0, 0), game::MapChunk::tile_key(1, 2, 3)};
    const std::span<const std::uint8_t> bytes(data, size);
    if (auto chunk = game::MapChunk::decode(bytes, opaque)) {
        volatile std::size_t layers = chunk->layers.size();
        (void)layers;
        (void)chunk->to_value().size();
    }
    (void)game::MapChunk::decode(bytes);
    return 0;
}
