#pragma once
// The square area a skill will strike, shown while its centre is being aimed: a
// (2 × radius + 1)-cell square around the centre cell, filled faintly with a firm
// outline and the cell grid inside, in the valid or the invalid colours. Drawn on
// the floor's band plus 3, so it lies over the floor's ground and objects' feet.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/render/Node2D.h"

namespace game {

class AoEIndicatorVFX : public engine::Node2D {
public:
    static constexpr std::array<std::string_view, 3> SUPPORTED_SCOPES = {"area_enemies", "area_allies",
                                                                         "chain_enemies"};
    static constexpr std::string_view NODE_NAME = "AoEIndicatorVFX";
    static constexpr float CELL = 32.0f;
    static constexpr int FLOOR_BAND_OFFSET = 3;
    static constexpr engine::Color AIM_VALID{0.31f, 0.88f, 1.0f, 0.95f};
    static constexpr engine::Color AIM_INVALID{1.0f, 0.31f, 0.28f, 0.95f};
    static constexpr float FILL_ALPHA = 0.18f;
    static constexpr float GRID_ALPHA = 0.35f;

    AoEIndicatorVFX();

    [[nodiscard]] static bool supports_scope(std::string_view scope);
    // False for an empty skill id, an unsupported scope or a radius of 0 or less.
    bool configure_aim_preview(const std::string& skill_id, engine::Vector2 center_world, int floor,
                               const std::string& scope, int radius, int max_targets = 0);
    void set_aim_preview_center(engine::Vector2 center_world, int floor);
    void set_aim_valid(bool valid);

    // Set by the effect host on a cast's area, which it keeps until the cast lands or ends.
    bool is_cast_countdown = false;
    std::int64_t cast_id = 0;

    [[nodiscard]] bool aim_valid() const { return _valid; }
    [[nodiscard]] int radius() const { return _radius; }
    [[nodiscard]] const std::string& skill_id() const { return _skill_id; }

    void _draw() override;

private:
    std::string _skill_id;
    std::string _scope;
    int _radius = 0;
    int _max_targets = 0;
    bool _valid = true;
};

}  // namespace game
