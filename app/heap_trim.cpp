#include "app/heap_trim.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace client {

bool HeapTrim::tick(std::uint64_t now_usec) {
    if (!_started) {
        _started = true;
        _since = now_usec;
        return false;
    }
    if (now_usec - _since < EVERY_USEC) return false;
    _since = now_usec;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    return true;
}

}  // namespace client
