#pragma once
// A picture of one floor of a packaged map, ground layers only, read back through the
// map reader: what the generated world looks like before objects and lighting.

#include <optional>
#include <string>

#include "engine/render/Image.h"

namespace content {

// `cell_px` below 32 shrinks each cell to that many pixels (an overview of a large map).
[[nodiscard]] std::optional<engine::Image> ground_preview(const std::string& root, const std::string& map, int floor,
                                                         int cell_px = 32);

}  // namespace content
