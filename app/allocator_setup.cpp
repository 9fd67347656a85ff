#include "app/allocator_setup.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace client {

void set_up_allocator() {
#if defined(__GLIBC__)
    // A fixed bound also stops the allocator moving its trim bound; that one is set too, so freed
    // space at the heap's top beyond it goes back.
    mallopt(M_MMAP_THRESHOLD, OWN_PAGES_FROM_BYTES);
    mallopt(M_TRIM_THRESHOLD, KEPT_AT_HEAP_TOP_BYTES);
#endif
}

}  // namespace client
