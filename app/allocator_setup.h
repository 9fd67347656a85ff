#pragma once
// How the C allocator keeps memory for the client's life.

namespace client {

// Blocks from this size up (pictures, atlas pages, vertex, text and message buffers) get pages of their
// own that go back to the system when freed. Left to itself the allocator raises that bound to
// the largest block freed so far, so multi-megabyte pictures decoded, copied and dropped while
// playing land in the shared heap, whose free gaps it cannot return: a crowd held several
// hundred MB that way without using them.
inline constexpr int OWN_PAGES_FROM_BYTES = 128 * 1024;

// Fixes that bound (a no-op where the C library has no such setting). Call first in main.
void set_up_allocator();

}  // namespace client
