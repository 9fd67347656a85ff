#pragma once
// How the C allocator keeps memory for the client's life.

namespace client {

// Blocks from this size up (pictures, atlas pages) get pages of their own that go back to the
// system when freed. Left to itself the allocator raises that bound to the largest block freed so
// far, so multi-megabyte pictures decoded, copied and dropped while playing land in the shared
// heap, whose free gaps it cannot return: a crowd held several hundred MB that way without using
// them. The bound is not lower because the GL's and the draw's per-frame buffers of a few hundred
// KB would then be mapped, faulted in and unmapped every frame (a fifth of a crowd frame's
// main-thread time at 128 KB, each unmapping stopping every rasteriser thread).
inline constexpr int OWN_PAGES_FROM_BYTES = 1024 * 1024;
// Free space at the heap's top kept for the next frame rather than handed back and faulted in again.
inline constexpr int KEPT_AT_HEAP_TOP_BYTES = 16 * 1024 * 1024;

// Fixes those bounds (a no-op where the C library has no such setting). Call first in main.
void set_up_allocator();

}  // namespace client
