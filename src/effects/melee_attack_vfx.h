#pragma once
// The weapon trail over a target struck in close combat: one or two tapered
// ribbons swept across the target in 0.12–0.18 s, shaped and tinted by the
// weapon's family (fist, dagger, sword, axe, spear, mace or a generic blade),
// then a small impact flourish. Laid out in a frame of its own: forward along the
// attack (snapped to eight directions), sideways along the direction's side
// vector, mirrored for the left hand. It follows no one; its drawing depends only
// on `elapsed`, so a board may hold any moment of it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Rect2.h"
#include "src/effects/effect_node.h"

namespace game {

class MeleeAttackVFX : public EffectNode {
public:
    using Points = std::vector<engine::Vector2>;
    static constexpr int VFX_Z_OFFSET = AIR_Z_OFFSET;
    static constexpr float BOUNDS_PADDING = 40.0f;
    static constexpr std::string_view ATTACK_UNARMED = "unarmed_attack";
    static constexpr std::string_view ATTACK_MELEE = "melee_attack";
    static constexpr std::string_view HAND_LEFT = "left_hand";
    static constexpr std::string_view HAND_RIGHT = "right_hand";
    // Longer texts are refused outright: they never reach a name or a table lookup.
    static constexpr std::size_t MAX_TEXT_BYTES = 64;
    static constexpr double DEFAULT_DURATION = 0.14;
    // The trail is whole at this share of the swing; the impact runs between the two others.
    static constexpr double REVEAL_SHARE = 0.62;
    static constexpr double IMPACT_FROM = 0.36, IMPACT_TO = 0.78;

    static constexpr engine::Color WHITE = hex_rgb(0xfff9df), STEEL = hex_rgb(0xa9d5e8), STEEL_DEEP = hex_rgb(0x47768d),
                                   GOLD = hex_rgb(0xffd26a), EMBER = hex_rgb(0xe86d36), COPPER = hex_rgb(0xc98246),
                                   PUNCH = hex_rgb(0xffe0a3), ARCANE_EDGE = hex_rgb(0xa9efff);

    struct Preset {
        std::string_view key;
        double duration = 0.0;
        float extent = 0.0f;  // half side of the square local_bounds_for answers
    };
    static constexpr std::array<Preset, 7> PRESETS = {{
        {"fist", 0.13, 16.0f},
        {"dagger", 0.12, 18.0f},
        {"sword", 0.16, 24.0f},
        {"axe", 0.18, 25.0f},
        {"spear", 0.15, 27.0f},
        {"mace", 0.18, 24.0f},
        {"generic", 0.14, 21.0f},
    }};
    // One ribbon of a family: its path as (forward, side) control points, width, tint, alpha share.
    struct Swoosh {
        std::string_view key;
        engine::Vector2 start, control, end;
        float width;
        engine::Color tint;
        float alpha;
    };
    static constexpr std::array<Swoosh, 11> SWOOSHES = {{
        {"fist", {-14, 2}, {-8, -4}, {-2, 0}, 6.0f, PUNCH, 1.0f},
        {"dagger", {-17, -5}, {-1, -10}, {10, 3}, 4.5f, ARCANE_EDGE, 1.0f},
        {"dagger", {-15, 1}, {-2, -3}, {7, 7}, 2.5f, STEEL_DEEP, 0.4f},
        {"sword", {-13, -16}, {22, -7}, {10, 15}, 8.0f, STEEL, 1.0f},
        {"sword", {-15, -11}, {14, -3}, {7, 13}, 3.0f, STEEL_DEEP, 0.4f},
        {"axe", {-15, -17}, {23, -10}, {11, 14}, 10.0f, GOLD, 1.0f},
        {"axe", {-16, -10}, {14, -5}, {8, 12}, 4.0f, COPPER, 0.38f},
        {"spear", {-25, 0}, {-4, 0}, {12, 0}, 4.0f, GOLD, 1.0f},
        {"mace", {-16, -9}, {5, -16}, {2, 1}, 9.0f, COPPER, 1.0f},
        {"generic", {-13, -12}, {15, -8}, {10, 10}, 6.0f, STEEL, 1.0f},
        {"generic", {-10, 7}, {9, 7}, {8, -8}, 3.0f, ARCANE_EDGE, 0.48f},
    }};
    static constexpr int PATH_POINTS = 19;

    MeleeAttackVFX() : EffectNode("MeleeAttackVFX") {}

    // The key of the swing ("fist" ... "generic"), empty when the attack draws none.
    [[nodiscard]] static std::string visual_key_for(std::string_view attack_kind, std::string_view weapon_family = {},
                                                    std::string_view weapon_def_id = {});
    // The row of the key; an empty key gives the empty row.
    [[nodiscard]] static Preset preset_for(std::string_view attack_kind, std::string_view weapon_family = {},
                                           std::string_view weapon_def_id = {});
    [[nodiscard]] static engine::Rect2 local_bounds_for(std::string_view attack_kind,
                                                        std::string_view weapon_family = {},
                                                        std::string_view weapon_def_id = {});
    [[nodiscard]] static engine::Vector2 direction_from(engine::Vector2 from_world, engine::Vector2 to_world);
    // Both points, grown by BOUNDS_PADDING.
    [[nodiscard]] static engine::Rect2 world_bounds(engine::Vector2 from_world, engine::Vector2 to_world);
    [[nodiscard]] static engine::Rect2 target_world_bounds(engine::Vector2 from_world, engine::Vector2 to_world) {
        return world_bounds(from_world, to_world);
    }
    // Trimmed and lower-cased.
    [[nodiscard]] static std::string normalized(std::string_view text);

    // Refuses a zero id, an attack that draws no swing, a hand other than the two, or a
    // text longer than MAX_TEXT_BYTES. The attack direction wins when it has one; else the
    // points' delta; else east.
    bool configure(std::int64_t new_source_id, std::int64_t new_target_id, engine::Vector2 new_source_world,
                   engine::Vector2 new_target_world, std::string_view new_attack_kind,
                   std::string_view new_weapon_family, std::string_view new_weapon_def_id,
                   std::string_view new_hand_skill_id, int new_tile_z, engine::Vector2 attack_direction = {});

    [[nodiscard]] double progress_at(double t) const { return progress_of(t, duration); }
    [[nodiscard]] double opacity_at(double t) const override;
    [[nodiscard]] double reveal_at(double t) const;
    [[nodiscard]] double impact_at(double t) const;
    [[nodiscard]] int hand_mirror_sign() const { return _hand_sign; }
    [[nodiscard]] const std::string& pattern() const { return _pattern; }
    [[nodiscard]] engine::Vector2 attack_direction() const { return _direction; }
    [[nodiscard]] engine::Vector2 side_normal() const { return _normal; }
    // B(f, s): the anchor plus f forward and s toward the normal, whole pixels.
    [[nodiscard]] engine::Vector2 basis_point(float forward, float side) const;
    // The 19 points of a quadratic path given in (forward, side).
    [[nodiscard]] Points swing_path(engine::Vector2 start, engine::Vector2 control, engine::Vector2 end) const;

    std::string attack_kind, weapon_family, weapon_def_id, hand_skill_id;
    engine::Vector2 source_world, target_world;

protected:
    void _draw_layers(double opacity) override;

private:
    void _draw_impact_sparks(engine::Vector2 center, float extent, const engine::Color& color, double alpha,
                             double impact);
    void _draw_extras(double alpha, double reveal, double impact);

    std::string _pattern;
    engine::Vector2 _direction{1, 0};
    engine::Vector2 _normal{0, 1};
    int _hand_sign = 1;
};

}  // namespace game
