#pragma once
// The cleric's area pictures, drawn once on the centre tile when the skill lands:
// "healing_circle" (a wave to the edge, two counter-turning segmented rings, eight
// rune crosses), "sanctuary" (a ring that springs out past its size and settles, a
// dome, two octagons with eight spokes, a cross) and "aegis_script" (a square field
// on the outer tile edges swept six times, six markers that light one by one). The
// picture follows no actor; its rings sit at the characters' ground point.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Rect2.h"
#include "engine/core/Vector2.h"
#include "src/effects/effect_node.h"

namespace game {

class ClericAreaVFX : public EffectNode {
public:
    static constexpr std::array<std::string_view, 3> SUPPORTED_SKILLS = {"healing_circle", "sanctuary",
                                                                         "aegis_script"};
    static constexpr double FADE_IN_DURATION = 0.09;
    static constexpr double FADE_OUT_DURATION = 0.28;
    static constexpr double HEALING_DURATION = 0.78;
    static constexpr double SANCTUARY_DURATION = 1.05;
    static constexpr double CURE_DURATION = 3.0;
    static constexpr double CURE_PULSE_INTERVAL = 0.5;
    static constexpr int CURE_PULSE_COUNT = 6;
    static constexpr float VISUAL_EDGE_INSET = 8.0f;
    static constexpr int Z_OFFSET = GROUND_Z_OFFSET;
    // The longest area drawn; the host refuses wider ones before any geometry is sized.
    static constexpr int MAX_AREA_RADIUS = 64;

    static constexpr engine::Color HEAL_GREEN = rgb(0x36e58e), HEAL_MINT = rgb(0xa8ffd5), HEAL_CORE = rgb(0xf0fff8),
                                   DEEP_PAD = rgb(0x09251d);
    static constexpr engine::Color SANCTUARY_GOLD = rgb(0xffd56a), SANCTUARY_PEARL = rgb(0xfff3c4),
                                   SANCTUARY_SKY = rgb(0x8fc8ff);
    static constexpr engine::Color CURE_CYAN = rgb(0x72e8ff), CURE_PEARL = rgb(0xf4fdff), CURE_VIOLET = rgb(0xbda7ff),
                                   CURE_DARK = rgb(0x36274d);

    struct Preset {
        std::string_view skill;
        std::string_view pattern_id;  // empty: no such skill
        double duration = 0.0;
        double rotation_speed = 0.0;  // rad/s, positive turns clockwise on screen
        [[nodiscard]] bool empty() const { return pattern_id.empty(); }
    };
    static constexpr std::array<Preset, 3> PRESETS = {{
        {"healing_circle", "restoration_wave", HEALING_DURATION, 0.72},
        {"sanctuary", "protective_cathedral", SANCTUARY_DURATION, -0.48},
        {"aegis_script", "cleansing_sweep", CURE_DURATION, 1.18},
    }};

    ClericAreaVFX() : EffectNode("ClericAreaVFX") {}

    [[nodiscard]] static bool supports_skill(std::string_view candidate) { return !preset_for(candidate).empty(); }
    [[nodiscard]] static Preset preset_for(std::string_view candidate);
    [[nodiscard]] static engine::Vector2 tile_center(WireCell tile);
    [[nodiscard]] static float visual_radius_for(int gameplay_radius);
    [[nodiscard]] static engine::Rect2 visual_bounds(engine::Vector2 center_world, int gameplay_radius);

    // Refuses a source id of 0, a radius outside 1..MAX_AREA_RADIUS and an unknown skill.
    bool configure(std::int64_t new_source_id, std::string_view new_skill_id, WireCell new_center_tile,
                   int new_effect_radius);

    int effect_radius = 0;
    [[nodiscard]] float visual_radius() const { return visual_radius_for(effect_radius); }
    [[nodiscard]] const Preset& preset() const { return _visual_preset; }

    [[nodiscard]] double progress_at(double t) const { return progress_of(t, duration); }
    [[nodiscard]] double opacity_at(double t) const override;
    [[nodiscard]] double rotation_phase_at(double t) const;
    [[nodiscard]] double wave_progress_at(double t) const;
    [[nodiscard]] double cure_pulse_phase_at(double t) const;
    [[nodiscard]] static int cure_completed_pulses_at(double t);

    // The aegis walk around a square: from the top-left corner, clockwise on screen.
    [[nodiscard]] static engine::Vector2 _square_perimeter_point(engine::Vector2 center, float half_extent, double s);
    [[nodiscard]] static engine::Vector2 _square_perimeter_normal(double s);

protected:
    void _draw_layers(double opacity) override;

private:
    void _draw_healing_circle(double a);
    void _draw_sanctuary(double a);
    void _draw_cure(double a);
    void _draw_plus(engine::Vector2 center, float arm, const engine::Color& color, float width);

    Preset _visual_preset;
};

}  // namespace game
