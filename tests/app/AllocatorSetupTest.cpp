#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/allocator_setup.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// A sanitizer serves malloc itself and reports nothing through the C library's counters,
// so the allocator's own behaviour is checked only without one.
#if defined(__SANITIZE_ADDRESS__)
#define ALLOCATOR_IS_THE_C_LIBRARYS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ALLOCATOR_IS_THE_C_LIBRARYS 0
#endif
#endif
#ifndef ALLOCATOR_IS_THE_C_LIBRARYS
#define ALLOCATOR_IS_THE_C_LIBRARYS 1
#endif

namespace {

#if defined(__GLIBC__) && ALLOCATOR_IS_THE_C_LIBRARYS
std::size_t own_page_bytes() { return mallinfo2().hblkhd; }

// A block the allocator served after a bigger one was freed: left to itself it would
// have raised its bound past this size and kept the block in the shared heap.
TEST(AllocatorSetupTest, BigBlocksKeepPagesOfTheirOwnAndGiveThemBack) {
    client::set_up_allocator();
    {
        const std::unique_ptr<char, decltype(&std::free)> huge(static_cast<char*>(std::malloc(8u << 20)), &std::free);
        ASSERT_TRUE(huge);
    }
    const std::size_t before = own_page_bytes();
    constexpr std::size_t SIZE = client::OWN_PAGES_FROM_BYTES * 2;
    void* block = std::malloc(SIZE);
    ASSERT_TRUE(block);
    EXPECT_GE(own_page_bytes(), before + SIZE);
    std::free(block);
    EXPECT_EQ(own_page_bytes(), before);
}
#endif

}  // namespace
