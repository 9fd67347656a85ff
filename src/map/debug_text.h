#pragma once
// printf-style text for the map's debug lines. The pattern is always one of our
// literals (checked by the compiler); values are inserted, never read as patterns.

#include <string>

namespace game {

// At most 1,023 bytes; longer lines are cut.
std::string debug_text(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

}  // namespace game
