#pragma once
// The mage's spell pictures. Between caster and target: an arcane bolt that
// streaks to the target, a rune of ruin that assembles and cracks under it, and
// an arcane word that links both with glyphs and sends motes back. On the ground:
// the frost nova, a square of frost that grows over the area. Nothing antialiased.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Rect2.h"
#include "src/effects/class_skill_vfx.h"

namespace game {

class MageSpellVFX : public ClassSkillVFX {
public:
    // CAST_ANCHOR is the effect node's: characters stand on their cell's centre.
    static constexpr engine::Vector2 GROUND_ANCHOR = RING_OFFSET;
    static constexpr float TARGET_VISUAL_PADDING = 28.0f;
    static constexpr float AREA_VISUAL_PADDING = 10.0f;

    static constexpr engine::Color ARCANE_CYAN = rgb(0x69e8ff), ARCANE_VIOLET = rgb(0x9d72ff),
                                   ARCANE_WHITE = rgb(0xf0fbff), RUNE_CRIMSON = rgb(0xff477d),
                                   RUNE_VIOLET = rgb(0xb757ff), RUNE_DARK = rgb(0x351748), MANA_BLUE = rgb(0x4ea8ff),
                                   MANA_PALE = rgb(0xc7f2ff), FROST_BLUE = rgb(0x68cfff), FROST_PALE = rgb(0xe8fbff),
                                   FROST_DEEP = rgb(0x305d9e);

    static constexpr std::array<SkillPreset, 3> TARGET_PRESETS = {{
        {"arcane_bolt", "bolt", 0.2, AIR_Z_OFFSET},
        {"rune_of_ruin", "ruin_rune", 0.5, GROUND_Z_OFFSET},
        {"arcane_word", "mana_word", 0.58, AIR_Z_OFFSET},
    }};
    static constexpr std::array<SkillPreset, 1> AREA_PRESETS = {{
        {"frost_nova", "frost_nova", 0.68, GROUND_Z_OFFSET},
    }};

    MageSpellVFX() : ClassSkillVFX("MageSpellVFX", {0.05, 0.18, 0.18, 0.34}) {}

    [[nodiscard]] static bool supports_target(std::string_view candidate) { return _in(TARGET_PRESETS, candidate); }
    [[nodiscard]] static bool supports_area(std::string_view candidate) { return _in(AREA_PRESETS, candidate); }
    [[nodiscard]] static SkillPreset preset_for(std::string_view candidate);
    [[nodiscard]] static engine::Rect2 target_world_bounds(engine::Vector2 source_world, engine::Vector2 target_world) {
        return _pair_bounds(source_world, target_world, TARGET_VISUAL_PADDING);
    }
    // Half side (max(r, 1) + 0.5)·32 + 10.
    [[nodiscard]] static engine::Rect2 area_world_bounds(engine::Vector2 center_world, int gameplay_radius);

    bool configure_target(std::int64_t new_source_id, std::int64_t new_target_id, std::string_view new_skill_id,
                          engine::Vector2 source_world, engine::Vector2 target_world, int floor) {
        return _configure_target_from(TARGET_PRESETS, "MageVFX", new_source_id, new_target_id, new_skill_id,
                                      source_world, target_world, floor);
    }
    bool configure_area(std::int64_t new_source_id, std::string_view new_skill_id, WireCell new_center_tile,
                        int new_effect_radius) {
        return _configure_area_from(AREA_PRESETS, "MageVFX", new_source_id, new_skill_id, new_center_tile,
                                    new_effect_radius);
    }

    // The bolt's streak of the moment: tail, kink, head.
    [[nodiscard]] std::array<engine::Vector2, 3> bolt_streak() const;
    // The radius counted from 1, as the frost square's final half side starts from it.
    [[nodiscard]] int gameplay_radius() const { return effect_radius < 1 ? 1 : effect_radius; }
    // The frost square's half side of the moment: 12 up to (radius + 0.5)·32 − 7.
    [[nodiscard]] double frost_extent() const;

    // --- pieces ---
    void _draw_diamond(engine::Vector2 center, float radius, const engine::Color& color);
    // The outline grows edge by edge from its first corner, whole edges only.
    void _draw_partial_closed(std::span<const engine::Vector2> points, double progress, const engine::Color& color,
                              float width);
    void _draw_word_glyph(engine::Vector2 center, float radius, double alpha, bool mirrored);

protected:
    void _draw_layers(double opacity) override;

private:
    void _draw_bolt(double a);
    void _draw_ruin_rune(double a);
    void _draw_mana_word(double a);
    void _draw_frost_nova(double a);
};

}  // namespace game
