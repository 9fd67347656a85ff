#pragma once
// What the HUD knows of one hotbar entry ("empty", a skill id, "item_<def>"):
// the record the slots draw and the skill use reads. Made from the catalogs,
// from a loaded entry or from what was dropped on a slot.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Vector2i.h"
#include "engine/render/Texture2D.h"

namespace game {

struct HotbarEntryInfo {
    std::string name;
    engine::TextureRef icon;
    std::string type;  // "", "skill", "profession_skill", "item", "job_skill"
    std::string description;
    std::string item_id;  // an item's definition id
    bool is_passive = false;
    std::string target_type = "none";
    std::string ally_policy;
    double cooldown = 0.0;  // seconds
    std::int64_t cast_time_ms = 0;
    std::int64_t mana_cost = 0;
    std::int64_t range = 0;
    std::int64_t ap_cost = 0;
    std::string effect_scope;
    std::string effect_kind;
    std::int64_t effect_radius = 0;
    std::int64_t effect_max_targets = 0;
    std::int64_t effect_hit_count = 1;
    std::vector<engine::Vector2i> field_tile_offsets;
    std::int64_t max_rank = 0;  // 0: none given
};

}  // namespace game
