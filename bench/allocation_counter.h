#pragma once
// The program's own replacement of the global allocator, counting while a benchmark
// asks (`bench_alloc::counting`). Include it in exactly one file of a benchmark program.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench_alloc {

inline std::atomic<bool> counting{false};
inline std::atomic<std::int64_t> allocations{0};

}  // namespace bench_alloc

// Not inlined: GCC would otherwise see free() take what malloc() gave through operator new and
// warn of a mismatched pair.
__attribute__((noinline)) void* operator new(std::size_t size) {
    if (bench_alloc::counting.load(std::memory_order_relaxed))
        bench_alloc::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
