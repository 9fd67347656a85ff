#pragma once
// The market's map objects: stalls under striped awnings, stacked crates and sacks, lamp
// posts whose lanterns light the square by night, and the house fronts (windows, doors
// with a sign) that stand on the front walls of the houses around the square.

#include <vector>

#include "tools/content/world/sample_objects.h"

namespace content {

namespace object_ids {
constexpr std::int32_t STALL_RED = 26;  // a stall of each awning; the counter blocks, the awning does not
constexpr std::int32_t STALL_GREEN = 27;
constexpr std::int32_t STALL_BLUE = 28;
constexpr std::int32_t LAMP_POST = 29;
constexpr std::int32_t CRATE_STACK = 33;
constexpr std::int32_t SACKS = 34;
constexpr std::int32_t HOUSE_WINDOW = 35;  // two cells of a house's front wall with a window
constexpr std::int32_t HOUSE_DOOR = 36;    // the open doorway of a house's front, walkable
}  // namespace object_ids

[[nodiscard]] std::vector<SampleObject> market_objects();

}  // namespace content
