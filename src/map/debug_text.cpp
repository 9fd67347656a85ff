/*
 * Formats a printf-style pattern through a fixed stack buffer, so longer text is cut, never
 * overrun.
 */
#include "src/map/debug_text.h"

#include <cstdarg>
#include <cstdio>

namespace game {

std::string debug_text(const char* pattern, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

}  // namespace game
