#pragma once
// Particles simulated on the CPU and drawn as one textured triangle list, so an
// emitter costs one batch however many particles it shows. Particles are born
// spread over each lifetime (or all at once with explosiveness 1), from a point,
// circle, rectangle or list of points, with a launch direction, spread, speed
// range, gravity, scale range and a colour over life; in local or world
// coordinates. A seed makes a run repeat exactly; preprocess simulates ahead on
// start; a fixed step rate with interpolation keeps the motion independent of
// the frame rate.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/render/Node2D.h"
#include "engine/render/Texture2D.h"

namespace engine {

class CPUParticles2D : public Node2D {
public:
    enum class EmissionShape { POINT, SPHERE, SPHERE_SURFACE, RECTANGLE, POINTS };
    static constexpr int MAX_AMOUNT = 10000;

    struct ColorStop {
        float offset = 0.0f;  // 0 at birth, 1 at death
        Color color;
    };
    struct CurvePoint {
        float offset = 0.0f;
        float value = 1.0f;
    };

    explicit CPUParticles2D(std::string name = "");

    // --- emission ---
    void set_emitting(bool emitting);
    [[nodiscard]] bool is_emitting() const { return _emitting; }
    void set_amount(int amount);
    [[nodiscard]] int get_amount() const { return static_cast<int>(_particles.size()); }
    void set_lifetime(double seconds) { _lifetime = seconds > 0.001 ? seconds : 0.001; }
    [[nodiscard]] double get_lifetime() const { return _lifetime; }
    void set_one_shot(bool one_shot) { _one_shot = one_shot; }
    [[nodiscard]] bool get_one_shot() const { return _one_shot; }
    void set_preprocess(double seconds) { _preprocess = seconds > 0.0 ? seconds : 0.0; }
    void set_speed_scale(double scale) { _speed_scale = scale; }
    void set_explosiveness_ratio(float ratio) { _explosiveness = std::clamp(ratio, 0.0f, 1.0f); }
    // Jitter of each particle's birth time within its slot (0..1).
    void set_randomness_ratio(float ratio) { _randomness = std::clamp(ratio, 0.0f, 1.0f); }
    void set_lifetime_randomness(float ratio) { _lifetime_randomness = std::clamp(ratio, 0.0f, 1.0f); }
    // Steps per second (0: one step per frame); with interpolation drawn between steps.
    void set_fixed_fps(int fps) { _fixed_fps = std::max(0, fps); }
    void set_interpolate(bool interpolate) { _interpolate = interpolate; }
    // Local: particles move with the emitter; world: they stay where they were born.
    void set_use_local_coordinates(bool local) { _local = local; }
    [[nodiscard]] bool get_use_local_coordinates() const { return _local; }
    void set_seed(std::uint32_t seed);
    [[nodiscard]] std::uint32_t get_seed() const { return _seed; }

    void set_emission_shape(EmissionShape shape) { _shape = shape; }
    void set_emission_sphere_radius(float radius) { _sphere_radius = radius; }
    void set_emission_rect_extents(Vector2 extents) { _rect_extents = extents; }
    void set_emission_points(std::vector<Vector2> points);

    // --- motion and look ---
    void set_direction(Vector2 direction) { _direction = direction; }
    void set_spread(float degrees) { _spread = std::clamp(degrees, 0.0f, 180.0f); }
    void set_initial_velocity(float min, float max) { _velocity_min = min, _velocity_max = max; }
    void set_gravity(Vector2 gravity) { _gravity = gravity; }
    void set_scale_amount(float min, float max) { _scale_min = min, _scale_max = max; }
    void set_scale_curve(std::vector<CurvePoint> curve) { _scale_curve = std::move(curve); }
    void set_color(const Color& color) { _color = color; }
    void set_color_ramp(std::vector<ColorStop> ramp) { _color_ramp = std::move(ramp); }
    void set_texture(TextureRef texture) { _texture = std::move(texture); }
    [[nodiscard]] const TextureRef& get_texture() const { return _texture; }

    // Starts again from the first particle (and preprocesses again).
    void restart();
    // Moves the simulation on by `seconds` (the per-frame callback does it too).
    void advance(double seconds);

    struct Particle {
        Vector2 position, previous, velocity;
        Color color{1, 1, 1, 1};
        float scale = 1.0f;
        double age = 0.0, lifetime = 1.0;
        bool active = false;
    };
    [[nodiscard]] const std::vector<Particle>& get_particles() const { return _particles; }
    [[nodiscard]] int get_active_count() const;

    void _process(double delta) override;
    void _draw() override;

    Signal<> finished;  // a one-shot run has no live particle left

private:
    void step(double dt);
    void spawn(Particle& p, std::size_t index);
    [[nodiscard]] float random();  // 0..1
    [[nodiscard]] float scale_at(float life) const;
    [[nodiscard]] Color color_at(float life) const;
    [[nodiscard]] double birth_phase(std::size_t index) const;

    std::vector<Particle> _particles;
    std::vector<Vector2> _points;
    TextureRef _texture;
    Color _color{1, 1, 1, 1};
    std::vector<ColorStop> _color_ramp;
    std::vector<CurvePoint> _scale_curve;
    Vector2 _direction{1, 0};
    Vector2 _gravity{0, 980};
    Vector2 _rect_extents{1, 1};
    double _lifetime = 1.0, _preprocess = 0.0, _speed_scale = 1.0;
    double _time = 0.0;        // within the current emission cycle
    double _accumulator = 0.0;  // fixed-step leftover
    std::uint64_t _cycle = 0;
    float _explosiveness = 0.0f, _randomness = 0.0f, _lifetime_randomness = 0.0f;
    float _spread = 45.0f, _velocity_min = 0.0f, _velocity_max = 0.0f;
    float _scale_min = 1.0f, _scale_max = 1.0f, _sphere_radius = 1.0f;
    std::uint32_t _seed = 0, _rng = 0;
    int _fixed_fps = 0;
    EmissionShape _shape = EmissionShape::POINT;
    bool _emitting = true, _one_shot = false, _local = true, _interpolate = true;
    bool _preprocessed = false, _cycle_done = false;
};

}  // namespace engine
