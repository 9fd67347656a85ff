// The draw list's keys come out in the order a full sort gives them, whatever mix of canvas
// ranks and z the walk met, including ranks past what the counting passes hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/WalkKeys.h"

using engine::order_walk_keys;

namespace {

struct Mix {
    const char* name;
    std::size_t count;
    std::uint32_t ranks;  // canvas ranks drawn from 0 .. ranks - 1
    std::uint32_t zs;     // z drawn from 0 .. zs - 1 (0 .. 8192 in use)
    std::uint32_t z_base;
};

}  // namespace

TEST(WalkKeys, OrderAsAFullSortDoes) {
    const Mix mixes[] = {
        {"one item", 1, 1, 1, 0},
        {"all on one canvas at one z", 500, 1, 1, 4096},
        {"one canvas, z spread wide", 3000, 1, 8193, 0},
        {"a few canvases and a few z", 3000, 6, 5, 4094},
        {"z past the first digit only", 800, 1, 4, 2046},
        {"ranks across the second digit", 2000, 255, 8193, 0},
        {"ranks past two digits", 2000, 300, 8193, 0},
    };
    std::mt19937 draw(7);
    std::vector<std::uint64_t> scratch;
    for (const Mix& mix : mixes) {
        std::vector<std::uint64_t> keys;
        for (std::uint64_t i = 0; i < mix.count; ++i) {
            const std::uint64_t rank = draw() % mix.ranks;
            const std::uint64_t z = mix.z_base + draw() % mix.zs;
            keys.push_back(rank << 46 | z << 32 | i);
        }
        std::vector<std::uint64_t> expected = keys;
        std::sort(expected.begin(), expected.end());
        order_walk_keys(keys, scratch);
        EXPECT_EQ(keys, expected) << mix.name;
    }
}
