// The collision service's bit layout, whole-chunk blocks and the chunk keys of negative cells.

#include "src/stores/collision_service.h"

#include <gtest/gtest.h>

namespace {

using game::ChunkCoord;

// Checks which byte and bit of a chunk a cell occupies, and how blocking a whole chunk interacts
// with single cells. Each case uses a new service, so exactly one bit may be set.
TEST(CollisionBits, CellsAndBytes) {
    const struct {
        int x, y;
        ChunkCoord chunk;
        int byte, bit;
    } cases[] = {
        {-1, -1, {-1, -1, 0}, 127, 7},
        {1, 0, {0, 0, 0}, 0, 1},
        {0, 1, {0, 0, 0}, 4, 0},
        {33, 2, {1, 0, 0}, 8, 1},
    };
    // A chunk is 32 cells wide, four bytes per row. Cell (33, 2) is local (1, 2): byte 2 * 4 + 0 =
    // 8, bit 1. Cell (-1, -1) is local (31, 31): byte 31 * 4 + 3 = 127, bit 7.
    for (const auto& c : cases) {
        game::CollisionService service;
        service.set_blocked(c.x, c.y, 0);
        const auto* bits = service.chunk_bits(c.chunk.x, c.chunk.y, 0);
        ASSERT_NE(bits, nullptr);
        for (int i = 0; i < game::CollisionService::CHUNK_BYTES; ++i)
            EXPECT_EQ((*bits)[static_cast<std::size_t>(i)], i == c.byte ? (1 << c.bit) : 0) << c.x << "," << c.y;
        EXPECT_TRUE(service.has_collision(c.x, c.y, 0));
        service.remove_blocked(c.x, c.y, 0);
        EXPECT_FALSE(service.has_collision(c.x, c.y, 0));
    }
}

TEST(CollisionBits, WholeBlockWinsAndFreeingCreatesNothing) {
    game::CollisionService service;
    service.remove_blocked(5, 5, 0);
    EXPECT_EQ(service.chunk_count(), 0u);
    service.block_chunk(0, 0, 0);
    // Freeing one cell cannot pierce a whole-chunk block.
    service.remove_blocked(5, 5, 0);
    EXPECT_TRUE(service.has_collision(5, 5, 0));
    EXPECT_FALSE(service.has_collision(5, 5, 1));  // never loaded: walkable
    EXPECT_TRUE(service.unblock_chunk(0, 0, 0));
    // The result tells whether a block was there to lift.
    EXPECT_FALSE(service.unblock_chunk(0, 0, 0));
    EXPECT_FALSE(service.has_collision(5, 5, 0));
}

}  // namespace
