#pragma once
// The picture of an instant relocation. The dash family (dash, guardian strike and
// every charge skill) slides a copy of the actor's frame from the origin tile to the
// destination, leaving three tinted ghosts and six motes; the blink family dissolves
// a violet copy at the origin and builds a cyan one up at the destination through a
// shader, inside two pixel hexagons. Under reduced motion one still copy at the
// destination brightens to full colour. Meanwhile it holds the actor's presentation
// token: the actor hides its own sprite and its camera follows the drawn position,
// until the handoff moment, the effect's end, the actor cutting it short, or the
// actor being hidden, dead, playing dead or moved off the destination.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/render/Sprite2D.h"
#include "src/effects/effect_node.h"
#include "src/effects/entity_sprite_snapshot.h"

namespace engine {
class Shader;
class ShaderMaterial;
}  // namespace engine

namespace game {

class MobilityVFX : public EffectNode {
public:
    static constexpr double DASH_TRAVEL_DURATION_MIN = 0.15;
    static constexpr double DASH_TRAVEL_DURATION_MAX = 0.22;
    static constexpr double DASH_TRAVEL_DURATION_PER_EXTRA_TILE = 0.0175;
    static constexpr double DASH_SETTLE_DURATION = 0.05;
    static constexpr double DASH_DURATION_MAX = DASH_TRAVEL_DURATION_MAX + DASH_SETTLE_DURATION;
    static constexpr double GUARDIAN_TRAVEL_DURATION = 0.18;
    static constexpr double GUARDIAN_SETTLE_DURATION = 0.04;
    static constexpr double GUARDIAN_DURATION = 0.22;
    static constexpr double REDUCED_MOTION_DURATION_MAX = 0.22;
    static constexpr double BLINK_DURATION = 0.32;
    static constexpr double BLINK_ORIGIN_DURATION = 0.12;
    static constexpr double BLINK_ARRIVAL_DELAY = 0.12;
    static constexpr double BLINK_ARRIVAL_DURATION = 0.16;
    static constexpr double BLINK_HANDOFF_TIME = 0.28;
    static constexpr double BLINK_HALO_TAIL_DURATION = 0.04;
    static constexpr float TILE_SIZE = 32.0f;
    static constexpr std::string_view BLINK_DISSOLVE_SHADER = "shaders/mobility_blink_dissolve.glsl";
    static constexpr std::array<double, 3> DASH_GHOST_FRACTIONS = {0.25, 0.5, 0.75};
    static constexpr int DASH_MOTE_COUNT = 6;
    static constexpr int BLINK_ORIGIN_MOTE_COUNT = 6;
    static constexpr int BLINK_DESTINATION_MOTE_COUNT = 8;
    static constexpr engine::Color STEEL_TINT{0.62f, 0.76f, 0.92f, 1.0f};
    static constexpr engine::Color CHARGE_TINT{1.0f, 0.56f, 0.18f, 1.0f};
    static constexpr engine::Color BLINK_ORIGIN_TINT{0.57f, 0.44f, 0.96f, 1.0f};
    static constexpr engine::Color BLINK_DESTINATION_TINT{0.42f, 0.92f, 1.0f, 1.0f};
    // Screen directions, y down: east, then clockwise. The diagonals are exactly 0.707.
    static constexpr std::array<engine::Vector2, 8> _BLINK_DIRECTIONS = {{{1, 0},
                                                                          {0.707f, 0.707f},
                                                                          {0, 1},
                                                                          {-0.707f, 0.707f},
                                                                          {-1, 0},
                                                                          {-0.707f, -0.707f},
                                                                          {0, -1},
                                                                          {0.707f, -0.707f}}};

    MobilityVFX() : EffectNode("MobilityVFX") {}
    ~MobilityVFX() override;

    // "charge" for a skill the catalog marks as a charge, else the id itself.
    [[nodiscard]] static std::string preset_key(std::string_view skill_id);
    // A fresh description of the skill's form; an empty object for a skill without one.
    [[nodiscard]] static engine::Value preset_for_skill(std::string_view skill_id);
    [[nodiscard]] static engine::Vector2 tile_center(WireCell tile);
    [[nodiscard]] static double dash_travel_duration_for(WireCell from, WireCell to);
    [[nodiscard]] static std::shared_ptr<const engine::Shader> blink_shader();

    // Refuses a skill without a form, source 0, equal tiles (except "pupa_hatch") or a
    // snapshot without a texture. Every sprite is made here.
    bool configure(std::int64_t new_source_id, std::string_view new_skill_id, WireCell from, WireCell to,
                   const EntitySpriteSnapshot& snapshot);
    [[nodiscard]] engine::Vector2 presentation_start_world_position() const;
    // Takes over the actor's token; refused without an actor, a token or the presentation calls.
    bool bind_presentation(engine::Node* actor, int token, engine::Vector2 expected);
    void finish_now();
    [[nodiscard]] double normalized_progress() const { return duration <= 0.0 ? 1.0 : progress(); }
    [[nodiscard]] double dash_travel_progress() const;
    [[nodiscard]] double dash_travel_duration() const { return _travel_duration; }
    [[nodiscard]] double blink_origin_progress() const;
    [[nodiscard]] double blink_arrival_progress() const;
    [[nodiscard]] bool is_dash_family() const { return _dash; }
    [[nodiscard]] int presentation_token() const { return _token; }
    // The alpha ghost i shows at the current clock.
    [[nodiscard]] double ghost_alpha(int index) const;
    [[nodiscard]] engine::ShaderMaterial* origin_material() const { return _origin_material.get(); }
    [[nodiscard]] engine::ShaderMaterial* destination_material() const { return _destination_material.get(); }

    WireCell from_tile;
    WireCell to_tile;
    engine::Vector2 travel;
    int ghost_count = 0;
    int mote_count = 0;

    void _process(double delta) override;
    void _draw() override;
    void _exit_tree() override;

protected:
    bool _follow() override;
    void _update_from_clock() override;
    void _draw_layers(double opacity) override;
    [[nodiscard]] bool _idles_unconfigured() const override { return true; }

private:
    [[nodiscard]] bool _presentation_valid() const;
    void _present(engine::Vector2 world_position);
    void _release();
    void _on_cancelled(int token);
    std::unique_ptr<engine::Sprite2D> _copy_sprite(const EntitySpriteSnapshot& snapshot, std::string name) const;
    std::shared_ptr<engine::ShaderMaterial> _blink_material(const EntitySpriteSnapshot& snapshot, bool reveal,
                                                            const engine::Color& tint, int seed_offset) const;
    void _draw_pixel_ring(engine::Vector2 centre, double radius, const engine::Color& color);
    void _draw_dash_motes();
    void _draw_blink();

    bool _dash = false;
    double _travel_duration = DASH_TRAVEL_DURATION_MAX;
    double _settle_duration = DASH_SETTLE_DURATION;
    engine::Color _dash_tint = STEEL_TINT;
    engine::Color _reduced_tint = STEEL_TINT;
    std::array<engine::ObjectRef<engine::Sprite2D>, 3> _ghosts;
    std::array<double, 3> _ghost_base_alpha{};
    engine::ObjectRef<engine::Sprite2D> _traveler;
    engine::Vector2 _traveler_base;
    engine::ObjectRef<engine::Sprite2D> _origin_echo;
    engine::ObjectRef<engine::Sprite2D> _destination_flash;
    std::shared_ptr<engine::ShaderMaterial> _origin_material;
    std::shared_ptr<engine::ShaderMaterial> _destination_material;
    engine::ObjectRef<engine::Sprite2D> _reduced_sprite;

    engine::ObjectRef<engine::Node> _actor;
    int _token = 0;
    engine::Vector2 _expected;
    bool _released = true;
    bool _sizing_draw_lists = false;
};

}  // namespace game
