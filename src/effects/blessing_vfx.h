#pragma once
// The ring under the target of a support cast while the cast runs: a gold woven
// star for "blessing", a violet barrier with a shield for "kyrie_eleison", mint
// wind arrows for "increase_agi" and a sky rosette with four lancets for
// "angelus". It fades and scales in, turns and breathes on the server's cast
// clock, follows its target (floor included) and fades out when the cast ends; it
// is gone at once when its target dies, plays dead, is hidden or goes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/core/Rect2.h"
#include "src/effects/effect_node.h"

namespace game {

class BlessingVFX : public EffectNode {
public:
    static constexpr double FADE_IN_DURATION = 0.14;
    static constexpr double FADE_OUT_DURATION = 0.22;
    static constexpr float OUTER_RADIUS = 19.0f;
    static constexpr float INNER_RADIUS = 12.0f;
    // How far the drawing reaches past the outer radius (the rays and the glow).
    static constexpr float BOUNDS_REACH = 7.0f;
    static constexpr std::array<std::string_view, 4> SUPPORT_SKILLS = {"blessing", "kyrie_eleison", "increase_agi",
                                                                       "angelus"};

    static constexpr engine::Color GOLD = hex_rgb(0xffd86a), PALE_GOLD = hex_rgb(0xfff2b0), CORE = hex_rgb(0xfffbe0),
                                   KYRIE_VIOLET = hex_rgb(0xb58bff), KYRIE_PALE = hex_rgb(0xe8d9ff),
                                   AGI_MINT = hex_rgb(0x4fe6a0), AGI_PALE = hex_rgb(0xc8ffe0),
                                   ANGELUS_SKY = hex_rgb(0x86bfff), ANGELUS_PEARL = hex_rgb(0xe5f2ff),
                                   ANGELUS_GOLD = hex_rgb(0xffe8a3);

    struct Preset {
        std::string_view pattern_id;
        float outer_radius = OUTER_RADIUS;
        float inner_radius = INNER_RADIUS;
        engine::Color primary, secondary;
        std::optional<engine::Color> accent;
        double rotation_speed = 0.0;  // rad/s, positive turns clockwise on screen
        double pulse_speed = 1.0;     // Hz
        double start_scale = 0.88;
        double fade_in_duration = FADE_IN_DURATION;
        double fade_out_duration = FADE_OUT_DURATION;
        engine::Color core = CORE;
    };

    BlessingVFX() : EffectNode("BlessingVFX") {}

    [[nodiscard]] static bool supports_skill(std::string_view candidate_skill_id);
    // Keyed by the trimmed id; none for any other.
    [[nodiscard]] static std::optional<Preset> preset_for(std::string_view candidate_skill_id);
    // The square the ring can draw in around a target at `center_world` (blessing's for an unknown id).
    [[nodiscard]] static engine::Rect2 world_bounds_for(std::string_view candidate_skill_id, engine::Vector2 center_world);

    // Refuses zero ids, a cast id or duration of 0 or less, a target that is not live,
    // an unsupported skill, and (after following it once) a hidden, dead or
    // playing-dead target.
    bool configure(std::int64_t new_source_id, std::int64_t new_cast_id, std::int64_t new_target_id,
                   engine::Node* target_node, int new_tile_z, std::int64_t duration_ms, std::int64_t remaining_ms = -1,
                   std::string_view new_skill_id = "blessing");
    // Ignored while finishing, for a duration of 0 or less or a negative remaining time.
    void sync_cast_timing(std::int64_t duration_ms, std::int64_t remaining_ms);
    // Starts the fade-out; the cast clock then stands still. A second call does nothing.
    void finish();

    bool finishing = false;
    double finish_elapsed = 0.0;

    // Curves of a cast time t (s); `fade_time_s` ≥ 0 means fading out.
    [[nodiscard]] double opacity_at(double cast_time_s, double fade_time_s) const;
    [[nodiscard]] double opacity_at(double t) const override { return opacity_at(t, -1.0); }
    [[nodiscard]] double scale_at(double t) const;
    [[nodiscard]] double rotation_phase_at(double t) const;
    [[nodiscard]] double inner_rotation_phase_at(double t) const;
    [[nodiscard]] double glow_at(double t) const;
    [[nodiscard]] const Preset& preset() const { return _preset; }

    void _process(double delta) override;
    void _draw() override;

protected:
    bool _follow() override;

private:
    struct Frame;  // what every ornament draws with
    void _draw_blessing(const Frame& f);
    void _draw_kyrie(const Frame& f);
    void _draw_increase_agi(const Frame& f);
    void _draw_angelus(const Frame& f);
    void _draw_arrow_head(engine::Vector2 center, float radius, float angle, float size, const engine::Color& color);

    engine::ObjectRef<engine::Node2D> _target;
    Preset _preset;
};

}  // namespace game
