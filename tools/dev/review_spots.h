#pragma once
// The named places of a map the review tools build the world around, as the world
// generator writes them in data/maps/<map>/review_spots.json.

#include <optional>
#include <string>

#include "engine/core/Vector2i.h"

namespace tools {

struct ReviewSpot {
    std::string name;
    engine::Vector2i cell;
    int floor = 0;
    std::optional<engine::Vector2i> inside;  // the cell inside a house the spot looks into
};

// Nothing when the map has no such spot or its file is missing or damaged.
[[nodiscard]] std::optional<ReviewSpot> find_review_spot(const std::string& map, const std::string& name);

}  // namespace tools
