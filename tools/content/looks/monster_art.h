#pragma once
// The sample monster looks: each type's sheet and its animation description
// (the JSON the monster look catalog reads), four directions per row.

#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/render/Image.h"

namespace looks {

struct MonsterLook {
    std::string type;
    engine::Image sheet;
    engine::Value description;  // {"sheet", "frame_size", "columns", "animations"}
};

// rat (8x19, no mask), bat (8x19), slime (16x19), wolf (16x19), skeleton (16x29), cyclop (8x19, no mask).
[[nodiscard]] std::vector<MonsterLook> sample_monsters();

}  // namespace looks
