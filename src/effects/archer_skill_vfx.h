#pragma once
// The archer's skill pictures. Between caster and target: a charged shot, a
// healing arrow, a double shot, three piercing streaks, a target mark and a
// rescue bolt. On a square of tiles (archer_skill_area.cpp): a rain of arrows
// laid out once without a random source, a wind ward and a piercing field.
// Pixel art: whole pixels, nothing antialiased.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Rect2.h"
#include "src/effects/class_skill_vfx.h"

namespace game {

class ArcherSkillVFX : public ClassSkillVFX {
public:
    // CAST_ANCHOR and TARGET_ANCHOR are the effect node's: characters stand on their cell's centre.
    static constexpr float TARGET_VISUAL_PADDING = 32.0f;
    static constexpr float AREA_VISUAL_PADDING = 36.0f;
    static constexpr int RAIN_ARROWS_PER_TILE = 2;
    static constexpr engine::Vector2 RAIN_TRAVEL{23.0f, 31.0f};
    // The rain lays out at most this radius: (2·16 + 1)² tiles of two arrows.
    static constexpr int RAIN_LAYOUT_RADIUS_CAP = 16;
    static constexpr double RAIN_ARROW_LIFE = 0.32;  // of the duration
    // How far off screen a rain arrow is still drawn: its shaft and its burst, px.
    static constexpr float RAIN_VIEW_MARGIN = 16.0f;

    static constexpr engine::Color BARK = rgb(0x493527), WOOD = rgb(0xb98a56), STEEL = rgb(0xe9f0ee),
                                   CHARGE_GOLD = rgb(0xffd76a), CHARGE_ORANGE = rgb(0xf29a45),
                                   HEAL_GREEN = rgb(0x49e68b), HEAL_MINT = rgb(0xc8ffe0), RESCUE_CYAN = rgb(0x75e6ff),
                                   RESCUE_WHITE = rgb(0xf2feff), WIND_GREEN = rgb(0x71e7b2),
                                   WIND_PALE = rgb(0xd8fff1), MARK_RED = rgb(0xff5a58), MARK_GOLD = rgb(0xffbd61),
                                   PIERCE_BLUE = rgb(0x74d8ff), PIERCE_WHITE = rgb(0xeafaff);

    static constexpr std::array<SkillPreset, 6> TARGET_PRESETS = {{
        {"power_shot", "power_charge_impact", 0.38, AIR_Z_OFFSET},
        {"mending_arrow", "healing_arrow", 0.46, AIR_Z_OFFSET},
        {"double_strafe", "double_energy_impact", 0.42, AIR_Z_OFFSET},
        {"piercing_volley", "piercing_streaks", 0.48, AIR_Z_OFFSET},
        {"mark_target", "target_reticle", 0.66, GROUND_Z_OFFSET},
        {"rescue_bolt", "rescue_bolt", 0.5, AIR_Z_OFFSET},
    }};
    static constexpr std::array<SkillPreset, 3> AREA_PRESETS = {{
        {"rain_of_arrows", "arrow_rain", 0.96, GROUND_Z_OFFSET},
        {"wind_ward", "wind_ward", 0.9, GROUND_Z_OFFSET},
        {"piercing_volley", "piercing_field", 0.58, GROUND_Z_OFFSET},
    }};
    // Their arrow in flight is the server's projectile alone.
    static constexpr std::array<std::string_view, 2> AUTHORITATIVE_PROJECTILE_ONLY_SKILLS = {"power_shot",
                                                                                           "double_strafe"};

    struct RainArrow {
        engine::Vector2 impact;  // whole pixels from the origin
        engine::Vector2 entry;
        double delay = 0.0;  // share of the duration
        double length = 0.0;
        double opacity = 0.0;
        bool operator==(const RainArrow&) const = default;
    };

    ArcherSkillVFX() : ClassSkillVFX("ArcherSkillVFX", {0.055, 0.16, 0.2, 0.3}) {}

    [[nodiscard]] static bool supports_target(std::string_view candidate) { return _in(TARGET_PRESETS, candidate); }
    [[nodiscard]] static bool supports_area(std::string_view candidate) { return _in(AREA_PRESETS, candidate); }
    [[nodiscard]] static bool suppresses_projectile_silhouette(std::string_view candidate);
    // The targeted preset first: "piercing_volley" answers its streaks.
    [[nodiscard]] static SkillPreset preset_for(std::string_view candidate);
    [[nodiscard]] static engine::Rect2 target_world_bounds(engine::Vector2 source_world, engine::Vector2 target_world) {
        return _pair_bounds(source_world, target_world, TARGET_VISUAL_PADDING);
    }
    [[nodiscard]] static engine::Vector2 area_footprint_size(int gameplay_radius);
    [[nodiscard]] static engine::Rect2 area_footprint_rect(engine::Vector2 center_world, int gameplay_radius);
    [[nodiscard]] static engine::Rect2 area_world_bounds(engine::Vector2 center_world, int gameplay_radius);
    // Row by row, column by column, lane by lane; the radius counts from 0 up to the cap.
    [[nodiscard]] static std::vector<RainArrow> rain_arrow_layout(int gameplay_radius);
    [[nodiscard]] static engine::Vector2 _safe_direction(engine::Vector2 v);

    bool configure_target(std::int64_t new_source_id, std::int64_t new_target_id, std::string_view new_skill_id,
                          engine::Vector2 source_world, engine::Vector2 target_world, int floor);
    bool configure_area(std::int64_t new_source_id, std::string_view new_skill_id, WireCell new_center_tile,
                        int new_effect_radius);

    [[nodiscard]] const std::vector<RainArrow>& cached_rain_arrows() const { return _cached_rain_arrows; }

    // --- pieces, in this effect's local frame ---
    void _draw_pixel_arrow(engine::Vector2 head, engine::Vector2 direction, float shaft, const engine::Color& shaft_color,
                           const engine::Color& tip_color, double alpha);
    void _draw_energy_lane(engine::Vector2 from, engine::Vector2 to, double reveal, const engine::Color& under,
                           const engine::Color& core, double alpha, float dash, float gap);
    void _draw_impact(engine::Vector2 center, double age, const engine::Color& color, double alpha);
    void _draw_heal_cross(engine::Vector2 center, float size, double alpha, const engine::Color& color);
    void _draw_segmented_ring(engine::Vector2 center, float radius, int n, float phase, const engine::Color& color,
                              double alpha, float width);

protected:
    void _draw_layers(double opacity) override;

private:
    void _draw_power_charge(double a);
    void _draw_healing_arrow(double a);
    void _draw_double_energy(double a);
    void _draw_piercing_streaks(double a);
    void _draw_target_reticle(double a);
    void _draw_rescue_bolt(double a);
    // archer_skill_area.cpp
    void _draw_arrow_rain(double a);
    void _draw_wind_ward(double a);
    void _draw_piercing_field(double a);

    std::vector<RainArrow> _cached_rain_arrows;
};

}  // namespace game
