#pragma once
// What a character out of combat gets back at each regeneration pulse.

#include <cstdint>

namespace lw {

// `current` after one pulse of `percent` of `maximum` (at least 1 while below it), never past it.
[[nodiscard]] inline std::int64_t regenerated(std::int64_t current, std::int64_t maximum, double percent) {
    if (current >= maximum || maximum <= 0) return maximum > 0 ? maximum : current;
    const auto step = static_cast<std::int64_t>(static_cast<double>(maximum) * percent);
    const std::int64_t gain = step < 1 ? 1 : step;
    return current + gain > maximum ? maximum : current + gain;
}

}  // namespace lw
