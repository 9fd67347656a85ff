#pragma once
// The square footprint of an area skill on the tile grid: (2r + 1)² tiles around a
// centre tile, painted by one textured quad ("IndicatorQuad") whose shader
// (shaders/aoe_indicator.glsl) draws fill, grid, outline and sweep. Three modes:
// a one-shot flash when an area skill lands, the countdown of an area cast, and
// the aim preview that follows the pointer while the player picks a centre. The
// indicator only builds the quad and moves `progress` and `opacity`; it looks the
// same with reduced motion on or off.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Rect2.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector2i.h"
#include "src/effects/effect_node.h"

namespace engine {
class ShaderMaterial;
class Polygon2D;
}  // namespace engine

namespace game {

class AoEIndicatorVFX : public EffectNode {
public:
    static constexpr std::array<std::string_view, 3> SUPPORTED_SCOPES = {"area_enemies", "area_allies",
                                                                         "chain_enemies"};
    static constexpr std::string_view NODE_NAME = "AoEIndicatorVFX";
    static constexpr std::string_view QUAD_NAME = "IndicatorQuad";
    static constexpr std::string_view SHADER_PATH = "shaders/aoe_indicator.glsl";
    static constexpr float QUAD_PADDING_PX = 5.0f;
    static constexpr double DEFAULT_DURATION = 0.72;
    static constexpr double FADE_IN_DURATION = 0.055;
    static constexpr double FADE_OUT_DURATION = 0.24;
    static constexpr int AIM_PREVIEW_Z_OFFSET = GROUND_Z_OFFSET;
    static constexpr std::int64_t LOCAL_AIM_SOURCE_ID = -9223372036854775807LL;

    static constexpr engine::Color HOSTILE_FILL{0.96f, 0.18f, 0.1f, 0.16f};
    static constexpr engine::Color HOSTILE_OUTLINE{1.0f, 0.48f, 0.2f, 0.96f};
    static constexpr engine::Color ALLY_FILL{0.08f, 0.82f, 0.58f, 0.15f};
    static constexpr engine::Color ALLY_OUTLINE{0.34f, 1.0f, 0.74f, 0.94f};
    static constexpr engine::Color AIM_VALID_FILL{0.08f, 0.64f, 0.94f, 0.24f};
    static constexpr engine::Color AIM_VALID_OUTLINE{0.38f, 0.91f, 1.0f, 1.0f};
    static constexpr engine::Color AIM_INVALID_FILL{0.96f, 0.1f, 0.08f, 0.25f};
    static constexpr engine::Color AIM_INVALID_OUTLINE{1.0f, 0.28f, 0.18f, 1.0f};

    AoEIndicatorVFX();
    ~AoEIndicatorVFX() override;

    [[nodiscard]] static bool supports_scope(std::string_view scope);
    struct ScopeColors {
        engine::Color fill, outline;
    };
    // The ally colours for exactly "area_allies", the hostile ones for any other text.
    [[nodiscard]] static ScopeColors colors_for_scope(std::string_view scope);
    [[nodiscard]] static engine::Vector2 footprint_size_for_radius(int radius);
    [[nodiscard]] static engine::Rect2 footprint_rect(engine::Vector2 center_world, int radius);
    [[nodiscard]] static bool contains_tile_offset(engine::Vector2i offset, int radius);

    // The flash. Refuses (false, nothing changed) a blank skill id, a scope outside
    // SUPPORTED_SCOPES and a radius outside 1..MAX_RADIUS; any source id is taken.
    bool configure(std::int64_t new_source_id, std::string_view new_skill_id, engine::Vector2 center_world,
                   int new_tile_z, std::string_view new_scope, int new_radius, int new_max_targets = 0);
    // A cast's countdown; also refuses a cast id or a duration of 0 or less.
    bool configure_cast_countdown(std::int64_t new_source_id, std::int64_t new_cast_id, std::string_view new_skill_id,
                                  engine::Vector2 center_world, int new_tile_z, std::string_view new_scope,
                                  int new_radius, int new_max_targets, std::int64_t duration_ms,
                                  std::int64_t remaining_ms = -1);
    // Puts a countdown's clock where the server's cast stands (-1: just started); false otherwise.
    bool sync_cast_timing(std::int64_t duration_ms, std::int64_t remaining_ms = -1);
    bool configure_aim_preview(std::string_view new_skill_id, engine::Vector2 center_world, int new_tile_z,
                               std::string_view new_scope, int new_radius, int new_max_targets = 0);
    // Both ignored outside the aim preview.
    void set_aim_preview_center(engine::Vector2 center_world, int new_tile_z);
    void set_aim_valid(bool valid);

    // The footprint is clipped to this many tiles from the centre: a wider one would only
    // cost a larger quad that the view cuts anyway.
    static constexpr int MAX_RADIUS = 64;

    std::string effect_scope;
    int effect_radius = 0;
    int effect_max_targets = 0;
    bool is_cast_countdown = false;
    bool is_aim_preview = false;

    [[nodiscard]] bool aim_valid() const { return _aim_valid; }
    [[nodiscard]] int radius() const { return effect_radius; }
    [[nodiscard]] engine::Vector2 footprint_size() const { return footprint_size_for_radius(effect_radius); }
    [[nodiscard]] engine::ShaderMaterial* shader_material() const { return _material.get(); }
    [[nodiscard]] engine::Polygon2D* quad() const { return _quad; }
    // The values the timeline gives at time t: (progress, opacity).
    struct Timeline {
        double progress = 0.0, opacity = 0.0;
    };
    [[nodiscard]] Timeline timeline_at(double t) const;

    void _process(double delta) override;

private:
    void _build_quad();
    void _apply_timeline(double t);
    void _set(std::string_view name, float value);
    void _set(std::string_view name, const engine::Color& value);

    std::shared_ptr<engine::ShaderMaterial> _material;
    engine::Polygon2D* _quad = nullptr;  // the only child, owned by the tree
    bool _aim_valid = true;
};

}  // namespace game
