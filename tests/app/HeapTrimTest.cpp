#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include <unistd.h>

#include "app/heap_trim.h"

// As in the allocator's own test: a sanitizer serves malloc itself, so the resident pages
// say nothing of the C library's heap there.
#if defined(__SANITIZE_ADDRESS__)
#define HEAP_IS_THE_C_LIBRARYS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_IS_THE_C_LIBRARYS 0
#endif
#endif
#ifndef HEAP_IS_THE_C_LIBRARYS
#define HEAP_IS_THE_C_LIBRARYS 1
#endif

namespace {

using client::HeapTrim;

TEST(HeapTrimTest, TrimsOnlyOncePerPeriodFromTheFirstCall) {
    HeapTrim trim;
    const std::uint64_t start = 5'000'000;
    EXPECT_FALSE(trim.tick(start));  // the first call starts the period
    EXPECT_FALSE(trim.tick(start + HeapTrim::EVERY_USEC - 1));
    EXPECT_TRUE(trim.tick(start + HeapTrim::EVERY_USEC));
    EXPECT_FALSE(trim.tick(start + HeapTrim::EVERY_USEC + 1));
    EXPECT_FALSE(trim.tick(start + 2 * HeapTrim::EVERY_USEC - 1));
    EXPECT_TRUE(trim.tick(start + 3 * HeapTrim::EVERY_USEC));  // a long frame trims once, not twice
    EXPECT_FALSE(trim.tick(start + 3 * HeapTrim::EVERY_USEC + 1));
}

#if defined(__GLIBC__) && HEAP_IS_THE_C_LIBRARYS
long resident_kb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Small blocks freed below one still in use leave a gap at the heap's middle, which the
// allocator keeps resident by itself; the trim gives it back.
TEST(HeapTrimTest, FreedSmallBlocksBelowALiveOneGoBackToTheSystem) {
    constexpr std::size_t BLOCK = 1024, COUNT = 48 * 1024;  // 48 MB of small blocks
    std::vector<std::unique_ptr<char, decltype(&std::free)>> blocks;
    blocks.reserve(COUNT);
    for (std::size_t i = 0; i < COUNT; ++i) {
        blocks.emplace_back(static_cast<char*>(std::malloc(BLOCK)), &std::free);
        ASSERT_TRUE(blocks.back());
        blocks.back().get()[0] = 1;
        for (std::size_t at = 0; at < BLOCK; at += 256) blocks.back().get()[at] = static_cast<char>(i);
    }
    const std::unique_ptr<char, decltype(&std::free)> top(static_cast<char*>(std::malloc(BLOCK)), &std::free);
    ASSERT_TRUE(top);
    blocks.clear();
    const long before = resident_kb();
    HeapTrim trim;
    ASSERT_FALSE(trim.tick(0));
    ASSERT_TRUE(trim.tick(HeapTrim::EVERY_USEC));
    EXPECT_LT(resident_kb(), before - 32 * 1024) << "resident before: " << before << " kB";
}
#endif

}  // namespace
