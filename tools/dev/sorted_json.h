#pragma once
// A record as JSON text with its keys in sorted order, as the review manifests and reports are
// written: `indent` < 0 gives one line, else `indent` copies of `fill` a level.

#include <string>

#include "engine/core/Value.h"

namespace tools {

[[nodiscard]] std::string sorted_json(const engine::Value& record, int indent = -1, char fill = '\t');

}  // namespace tools
