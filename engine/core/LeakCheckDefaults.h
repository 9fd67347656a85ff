#pragma once
// The sanitizers' defaults for this project's programs. Include once per program, in the file
// that holds main (the test programs get it from their shared support file).
//
// The leak check at exit scans each thread's blocks of thread-local storage. Its record of the
// blocks that loaded modules allocate on demand goes stale once the software GL driver's threads
// have come and gone, and reading a stale record crashed the check's tracer ("Tracer caught
// signal 11"). Without that record the check still scans every stack, static thread-local block,
// global and heap block; memory held only from such a block would be reported, never hidden.

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif
