#pragma once
// The eight step directions a "move" names, and the cell offset of each (y grows southwards).

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace lw {

struct StepDirection {
    std::string_view name;
    int dx, dy;
};

inline constexpr std::array<StepDirection, 8> STEP_DIRECTIONS = {{{"N", 0, -1},
                                                                  {"NE", 1, -1},
                                                                  {"E", 1, 0},
                                                                  {"SE", 1, 1},
                                                                  {"S", 0, 1},
                                                                  {"SW", -1, 1},
                                                                  {"W", -1, 0},
                                                                  {"NW", -1, -1}}};

// Nothing for a name that is not one of the eight.
[[nodiscard]] inline std::optional<std::pair<int, int>> step_offset(std::string_view direction) {
    for (const StepDirection& d : STEP_DIRECTIONS)
        if (d.name == direction) return std::pair{d.dx, d.dy};
    return std::nullopt;
}

}  // namespace lw
