#pragma once
// Walkability of every loaded cell, one 1024-bit set per chunk and floor plus a
// set of chunks blocked whole (void chunks). Filled by the map as chunks arrive,
// read by the local character's step prediction. Main thread only.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Node.h"
#include "src/world/chunk_coord.h"

namespace game {

class CollisionService : public engine::Node {
public:
    static constexpr std::string_view NODE_NAME = "CollisionService";
    static constexpr int CHUNK_SIZE = 32;
    static constexpr int CHUNK_BYTES = 128;
    // Bit (ly << 5 | lx) at byte i >> 3, bit i & 7, least significant first; set = blocked.
    using Bits = std::array<std::uint8_t, CHUNK_BYTES>;

    CollisionService();

    // The service under the running tree's root, or nullptr.
    [[nodiscard]] static CollisionService* get();

    // The service's key of a cell: (x >> 5, y >> 5, z); the arithmetic shift is
    // the floor division, so negative cells agree with the map's chunk keys.
    [[nodiscard]] static constexpr ChunkCoord chunk_of(int x, int y, int z) { return {x >> 5, y >> 5, z}; }

    [[nodiscard]] bool has_collision(int x, int y, int z) const;
    void set_blocked(int x, int y, int z);
    void remove_blocked(int x, int y, int z);

    [[nodiscard]] static Bits new_chunk_bits() { return Bits{}; }
    // lx, ly in 0..31; other cells are ignored.
    static void mark(Bits& bits, int lx, int ly, bool blocked);
    [[nodiscard]] static bool is_marked(const Bits& bits, int lx, int ly);

    void set_chunk_bits(int chunk_x, int chunk_y, int chunk_z, const Bits& bits);
    void clear_chunk(int chunk_x, int chunk_y, int chunk_z);
    void block_chunk(int chunk_x, int chunk_y, int chunk_z);
    bool unblock_chunk(int chunk_x, int chunk_y, int chunk_z);
    void clear();

    // For tests and diagnostics.
    [[nodiscard]] const Bits* chunk_bits(int chunk_x, int chunk_y, int chunk_z) const;
    [[nodiscard]] bool is_chunk_blocked(int chunk_x, int chunk_y, int chunk_z) const;
    [[nodiscard]] std::size_t chunk_count() const { return _chunks.size(); }
    [[nodiscard]] std::size_t blocked_chunk_count() const { return _full.size(); }

private:
    std::unordered_map<ChunkCoord, Bits> _chunks;
    std::unordered_set<ChunkCoord> _full;
};

}  // namespace game
