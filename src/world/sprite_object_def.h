#pragma once
// Typed reads of one map-object definition (a JSON object whose keys are all optional),
// each with its fixed default. Malformed values read as the default, never throw.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"

namespace game {

// A map object's light; `exists` is false when the definition has none (or energy <= 0).
struct ObjectLight {
    bool exists = false;
    double energy = 0.0;
    engine::Color color;
    double reach = 3.0;  // in tiles, never below 1
    bool flicker = false;
    engine::Vector2i cell;  // picture cell the light sits on
    bool operator==(const ObjectLight&) const = default;
};

// A cell an object occupies, relative to its anchor.
struct OccupancyCell {
    engine::Vector2i offset;
    bool blocks = false;
    bool operator==(const OccupancyCell&) const = default;
};

class SpriteObjectDef {
public:
    static constexpr std::string_view STANCE_GROUND = "ground";
    static constexpr std::string_view STANCE_UPRIGHT = "upright";
    static constexpr std::string_view STANCE_DOORWAY = "doorway";

    [[nodiscard]] static engine::Vector2i size_cells(const engine::Value& def);
    [[nodiscard]] static engine::Vector2i anchor(const engine::Value& def);
    [[nodiscard]] static int frame_count(const engine::Value& def);
    [[nodiscard]] static double fps(const engine::Value& def);
    [[nodiscard]] static bool random_start(const engine::Value& def);
    [[nodiscard]] static ObjectLight light(const engine::Value& def);
    [[nodiscard]] static std::vector<engine::Vector2i> collision(const engine::Value& def);
    [[nodiscard]] static std::string stance(const engine::Value& def);
    [[nodiscard]] static bool casts_shadow(const engine::Value& def);
    [[nodiscard]] static int water_effect(const engine::Value& def);
    [[nodiscard]] static std::vector<engine::Vector2i> stands(const engine::Value& def);
    [[nodiscard]] static engine::Vector2i elevation(const engine::Value& def);
    [[nodiscard]] static int action_id(const engine::Value& def);
    [[nodiscard]] static int move_range(const engine::Value& def);
    [[nodiscard]] static bool fades(const engine::Value& def);
    // Stand cells first (non-blocking unless also collision), then collision-only cells.
    [[nodiscard]] static std::vector<OccupancyCell> occupancy(const engine::Value& def);
    // The name under the locale's first two letters, else "en", else "pl", else the id.
    [[nodiscard]] static std::string display_name(const engine::Value& def, std::int32_t id,
                                                  const std::string& locale);
};

}  // namespace game
