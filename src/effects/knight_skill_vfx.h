#pragma once
// The knight's skill pictures. Between two actors: a shield rammed into the
// target, a shield assembling on a guarded ally, a heavy curved blade with an
// impact flash, and a red tether with chevrons and "!". On the ground
// (knight_skill_area.cpp): a full-turn cleave, a shield wall and a rally banner.
// Every picture points along one of the eight grid directions and stays where it
// was configured.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Rect2.h"
#include "src/effects/class_skill_vfx.h"

namespace game {

class KnightSkillVFX : public ClassSkillVFX {
public:
    using Points = std::vector<engine::Vector2>;
    // ACTOR_ANCHOR is the effect node's: characters stand on their cell's centre.
    static constexpr float TARGET_VISUAL_PADDING = 40.0f;
    static constexpr float BOUNDS_PADDING = 18.0f;

    static constexpr engine::Color INK_DARK = rgb(0x0a1926), STEEL_DEEP = rgb(0x31546b), STEEL_BLUE = rgb(0x78b9d6),
                                   STEEL_PALE = rgb(0xc7e8ff), EDGE_WARM = rgb(0xfff9c7), GUARD_CYAN = rgb(0x68e0da),
                                   GUARD_DEEP = rgb(0x276e79), TAUNT_RED = rgb(0xef5b45),
                                   BANNER_GOLD = rgb(0xffd166), BANNER_AMBER = rgb(0xc47b2b);

    static constexpr std::array<SkillPreset, 4> TARGET_PRESETS = {{
        {"shield_bash", "shield_ram", 0.18, AIR_Z_OFFSET},
        {"guard_ally", "ally_shield", 0.3, AIR_Z_OFFSET},
        {"heavy_strike", "heavy_swoosh", 0.25, AIR_Z_OFFSET},
        {"challenge", "challenge", 0.28, AIR_Z_OFFSET},
    }};
    static constexpr std::array<SkillPreset, 3> AREA_PRESETS = {{
        {"cleave", "cleave", 0.3, GROUND_Z_OFFSET},
        {"shield_wall", "shield_wall", 0.48, GROUND_Z_OFFSET},
        {"rallying_banner", "rally_banner", 0.56, GROUND_Z_OFFSET},
    }};
    // The share of its life at which each pattern's main motion is complete.
    struct Reveal {
        std::string_view pattern;
        double fraction;
    };
    static constexpr std::array<Reveal, 7> REVEAL_FRACTIONS = {{
        {"shield_ram", 0.64}, {"ally_shield", 0.6}, {"heavy_swoosh", 0.72}, {"challenge", 0.58},
        {"cleave", 0.72}, {"shield_wall", 0.62}, {"rally_banner", 0.68},
    }};

    KnightSkillVFX() : ClassSkillVFX("KnightSkillVFX", {0.04, 0.18, 0.15, 0.36}) {}

    [[nodiscard]] static bool supports_target(std::string_view candidate) { return _in(TARGET_PRESETS, candidate); }
    [[nodiscard]] static bool supports_area(std::string_view candidate) { return _in(AREA_PRESETS, candidate); }
    [[nodiscard]] static SkillPreset preset_for(std::string_view candidate);
    // (max(r, 0) + 0.5)·32: the half side of the square of tiles a radius covers.
    [[nodiscard]] static float footprint_extent(int gameplay_radius);
    [[nodiscard]] static engine::Rect2 target_world_bounds(engine::Vector2 source_world, engine::Vector2 target_world) {
        return _pair_bounds(source_world, target_world, TARGET_VISUAL_PADDING);
    }
    [[nodiscard]] static engine::Rect2 area_world_bounds(engine::Vector2 center_world, int gameplay_radius);
    [[nodiscard]] static Points footprint_square(int gameplay_radius);
    [[nodiscard]] static Points _square_from_extent(float extent);

    // The direction: the request's snapped, else the travel's octant, else east.
    bool configure_target(std::int64_t new_source_id, std::int64_t new_target_id, std::string_view new_skill_id,
                          engine::Vector2 source_world, engine::Vector2 target_world, int floor,
                          engine::Vector2 attack_direction = {});
    // The direction: the caster's facing snapped, else east.
    bool configure_area(std::int64_t new_source_id, std::string_view new_skill_id, WireCell new_center_tile,
                        int new_effect_radius, engine::Vector2 attack_direction = {1, 0});

    [[nodiscard]] engine::Vector2 attack_direction() const { return _direction; }
    // The heavy strike's blade: 23 points bent to the side by the lift.
    [[nodiscard]] Points heavy_strike_curve() const;
    [[nodiscard]] double heavy_strike_lift() const;
    // 140.4° counter-clockwise on screen from the direction.
    [[nodiscard]] double cleave_start_angle() const;
    [[nodiscard]] Points cleave_arc_points(float radius, double reveal) const;

    [[nodiscard]] double _reveal_at(double t, double fraction) const;
    [[nodiscard]] double _impact_at(double reveal, double threshold) const;

    // --- geometry and strokes ---
    [[nodiscard]] static Points _quadratic_curve(engine::Vector2 start, engine::Vector2 control, engine::Vector2 finish,
                                                 int segments);
    [[nodiscard]] static Points _arc_points(engine::Vector2 center, float radius, double start, double end, int segments);
    [[nodiscard]] static Points _partial_polyline(std::span<const engine::Vector2> points, double progress);
    void _draw_dashed_polyline(std::span<const engine::Vector2> points, const engine::Color& color, float dash, float gap);
    // Legs toward both neighbours of each of exactly four corners.
    void _draw_square_corners(std::span<const engine::Vector2> corners, float leg_length, const engine::Color& color);
    void _draw_diamond(engine::Vector2 center, float radius, const engine::Color& color);
    void _draw_wall_plate(engine::Vector2 center, double angle, double alpha);
    [[nodiscard]] static Points _shield_polygon(engine::Vector2 center, float scale = 1.0f);

protected:
    void _draw_layers(double opacity) override;

private:
    void _draw_shield_ram(double a);
    void _draw_ally_shield(double a);
    void _draw_heavy_swoosh(double a);
    void _draw_challenge(double a);
    // knight_skill_area.cpp
    void _draw_cleave(double a);
    void _draw_shield_wall(double a);
    void _draw_rally_banner(double a);

    engine::Vector2 _direction{1, 0};
};

}  // namespace game
