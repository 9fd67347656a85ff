/*
 * Keeps a fixed pool of particles and moves it on in time steps. advance() turns frame time into
 * step() calls; each step ages and moves the live particles, then births those whose birth_phase()
 * falls inside the step. A slot in the pool is reused once per emission cycle, so nothing is
 * allocated per particle. spawn() takes its values from one seeded generator, so the order of the
 * draws is part of the result. _draw() turns the live slots into a single triangle command.
 */
#include "engine/render/CPUParticles2D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Hashes two numbers into one and keeps no state, so equal inputs give equal output. The order of
// the arguments matters.
std::uint32_t mix(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return h;
}

constexpr double PREPROCESS_STEP = 1.0 / 30.0;

}  // namespace

CPUParticles2D::CPUParticles2D(std::string name) : Node2D(std::move(name)) {
    set_amount(8);
    set_seed(0);
    set_process(true);
}

// The lower bound of 1 keeps the pool from being empty, since birth_phase() divides by its size.
// Replacing the pool kills the live particles and starts the cycle over.
void CPUParticles2D::set_amount(int amount) {
    _particles.assign(static_cast<std::size_t>(std::clamp(amount, 1, MAX_AMOUNT)), Particle{});
    _time = 0.0;
    _cycle = 0;
}

void CPUParticles2D::set_seed(std::uint32_t seed) {
    _seed = seed;
    // The low bit is forced on because the xorshift in random() would stay at zero forever from a
    // zero state.
    _rng = mix(seed, 0x2545F491u) | 1u;
}

void CPUParticles2D::set_emission_points(std::vector<Vector2> points) {
    if (points.size() > static_cast<std::size_t>(MAX_AMOUNT)) points.resize(static_cast<std::size_t>(MAX_AMOUNT));
    _points = std::move(points);
}

void CPUParticles2D::set_emitting(bool emitting) {
    // A one-shot run that has ended needs its clock, cycle and generator reset before it can emit
    // again; a continuous emitter just carries on.
    if (emitting && !_emitting && _one_shot) restart();
    _emitting = emitting;
}

void CPUParticles2D::restart() {
    for (Particle& p : _particles) p.active = false;
    // Rewinds the generator to its first value, so the restarted run repeats the same draws.
    set_seed(_seed);
    _time = 0.0;
    _accumulator = 0.0;
    _cycle = 0;
    _cycle_done = false;
    _preprocessed = false;
    _emitting = true;
    queue_redraw();
}

// Xorshift step. The top 24 bits fit a float exactly, so the result reaches 0 but stays below 1.
float CPUParticles2D::random() {
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    return static_cast<float>(_rng >> 8) / static_cast<float>(1u << 24);
}

// Time within the cycle at which a slot is born. With 8 particles, lifetime 1 and no explosiveness
// or randomness, index 3 is born at 0.375; explosiveness 1 moves the births to the start.
double CPUParticles2D::birth_phase(std::size_t index) const {
    const double slot = _lifetime / static_cast<double>(_particles.size());
    double phase = static_cast<double>(index) * slot * (1.0 - _explosiveness);
    if (_randomness > 0.0f) {
        // The jitter is hashed from seed, cycle and index instead of drawn from random(): step()
        // asks for the same phase again on later steps, and a changing answer could birth a
        // particle twice or not at all.
        const std::uint32_t h = mix(mix(_seed, static_cast<std::uint32_t>(_cycle)), static_cast<std::uint32_t>(index));
        phase += static_cast<double>(h >> 8) / static_cast<double>(1u << 24) * slot * _randomness;
    }
    // Stays just under the lifetime, because step() tests half-open ranges that end there.
    return std::min(phase, _lifetime * 0.999999);
}

void CPUParticles2D::spawn(Particle& p, std::size_t index) {
    Vector2 at;
    switch (_shape) {
        case EmissionShape::POINT: break;
        case EmissionShape::SPHERE: {
            const float angle = random() * 2.0f * std::numbers::pi_v<float>;
            // The square root spreads the points evenly over the disc: a quarter of the area lies
            // within half the radius, and sqrt(0.25) is 0.5.
            at = Vector2::from_angle(angle) * (_sphere_radius * std::sqrt(random()));
            break;
        }
        case EmissionShape::SPHERE_SURFACE:
            at = Vector2::from_angle(random() * 2.0f * std::numbers::pi_v<float>) * _sphere_radius;
            break;
        case EmissionShape::RECTANGLE:
            at = {(random() * 2.0f - 1.0f) * _rect_extents.x, (random() * 2.0f - 1.0f) * _rect_extents.y};
            break;
        case EmissionShape::POINTS:
            if (!_points.empty()) at = _points[index % _points.size()];
            break;
    }
    const float spread = _spread * std::numbers::pi_v<float> / 180.0f;
    const float angle = _direction.angle() + (random() * 2.0f - 1.0f) * spread;
    const float speed = _velocity_min + (_velocity_max - _velocity_min) * random();
    Vector2 velocity = Vector2::from_angle(angle) * speed;
    // World particles take the emitter's transform once, at birth, and are then independent of it.
    // The velocity takes only the basis, without the translation.
    if (!_local) {
        const Transform2D g = get_global_transform();
        at = g.xform(at);
        velocity = g.basis_xform(velocity);
    }
    // Setting both stops the interpolation in _draw() from streaking from the slot's former place.
    p.position = p.previous = at;
    p.velocity = velocity;
    p.scale = _scale_min + (_scale_max - _scale_min) * random();
    p.age = 0.0;
    // Randomness only shortens a life, and as random() stays below 1 the result stays above zero
    // for the division in _draw().
    p.lifetime = _lifetime * (1.0 - _lifetime_randomness * random());
    p.color = _color;
    p.active = true;
}

void CPUParticles2D::step(double dt) {
    for (Particle& p : _particles) {
        p.previous = p.position;
        if (!p.active) continue;
        p.age += dt;
        if (p.age >= p.lifetime) {
            p.active = false;
            continue;
        }
        const float t = static_cast<float>(dt);
        // Velocity changes before position, so the new speed already counts in this step.
        p.velocity += _gravity * t;
        p.position += p.velocity * t;
    }
    // Tested after the movement above, so particles already born live out their time when emission
    // has stopped.
    if (!_emitting || _cycle_done) return;
    // Births whose phase lies in [time, time + dt), wrapping into later cycles;
    // a stall longer than a few lifetimes only replays the last of them.
    double from = _time, to = _time + dt;
    if (to > 4.0 * _lifetime && !_one_shot) {
        // With lifetime 1 and `to` at 10.5, 9 cycles are skipped and `to` becomes 1.5: one whole
        // cycle and a half are replayed.
        const double skipped = std::floor(to / _lifetime) - 1.0;
        _cycle += static_cast<std::uint64_t>(skipped);
        to -= skipped * _lifetime;
        from = 0.0;
    }
    // One pass per cycle touched. With lifetime 1, time 0.9 and dt 0.3, the first pass births
    // [0.9, 1) and the second [0, 0.2) of the next cycle.
    while (true) {
        const double end = std::min(to, _lifetime);
        for (std::size_t i = 0; i < _particles.size(); ++i) {
            const double phase = birth_phase(i);
            if (phase >= from && phase < end) spawn(_particles[i], i);
        }
        if (to < _lifetime) {
            _time = to;
            return;
        }
        _time = 0.0;
        if (_one_shot) {
            _cycle_done = true;
            return;
        }
        ++_cycle;
        to -= _lifetime;
        from = 0.0;
    }
}

void CPUParticles2D::advance(double seconds) {
    if (!_preprocessed) {
        _preprocessed = true;
        // The 1e-9 limit ignores the rounding left over from the repeated subtraction.
        for (double left = _preprocess; left > 1e-9; left -= PREPROCESS_STEP) step(std::min(left, PREPROCESS_STEP));
    }
    const double dt = seconds * _speed_scale;
    if (dt > 0.0) {
        if (_fixed_fps > 0) {
            const double fixed = 1.0 / _fixed_fps;
            _accumulator += dt;
            int steps = 0;
            while (_accumulator >= fixed && steps++ < 1000) {  // a long stall does not replay forever
                step(fixed);
                _accumulator -= fixed;
            }
            // Drops the backlog left by the step cap, which also keeps the interpolation fraction
            // in _draw() at 1 or less.
            _accumulator = std::min(_accumulator, fixed);
        } else {
            step(dt);
        }
    }
    if (_one_shot && _cycle_done && _emitting && get_active_count() == 0) {
        // Cleared before the signal, so a handler that calls set_emitting(true) gets a restart
        // that is not overwritten here.
        _emitting = false;
        finished.emit();
    }
    queue_redraw();
}

int CPUParticles2D::get_active_count() const {
    return static_cast<int>(std::count_if(_particles.begin(), _particles.end(), [](const Particle& p) { return p.active; }));
}

void CPUParticles2D::_process(double delta) {
    if (_emitting || get_active_count() > 0) advance(delta);
}

// Expects points sorted by offset and holds the end values outside them. Points (0, 1) and (1, 0)
// give 0.75 at life 0.25.
float CPUParticles2D::scale_at(float life) const {
    if (_scale_curve.empty()) return 1.0f;
    if (life <= _scale_curve.front().offset) return _scale_curve.front().value;
    for (std::size_t i = 1; i < _scale_curve.size(); ++i)
        if (life <= _scale_curve[i].offset) {
            const CurvePoint& a = _scale_curve[i - 1];
            const CurvePoint& b = _scale_curve[i];
            const float k = b.offset > a.offset ? (life - a.offset) / (b.offset - a.offset) : 1.0f;
            return a.value + (b.value - a.value) * k;
        }
    return _scale_curve.back().value;
}

Color CPUParticles2D::color_at(float life) const {
    if (_color_ramp.empty()) return Color{1, 1, 1, 1};
    if (life <= _color_ramp.front().offset) return _color_ramp.front().color;
    for (std::size_t i = 1; i < _color_ramp.size(); ++i)
        if (life <= _color_ramp[i].offset) {
            const ColorStop& a = _color_ramp[i - 1];
            const ColorStop& b = _color_ramp[i];
            const float k = b.offset > a.offset ? (life - a.offset) / (b.offset - a.offset) : 1.0f;
            return a.color.lerp(b.color, k);
        }
    return _color_ramp.back().color;
}

void CPUParticles2D::_draw() {
    CmdTriangles cmd;
    cmd.texture = _texture;
    const Vector2 size = _texture ? _texture->get_size() : Vector2{1, 1};
    // Share of the way from the previous step to the latest: at 10 steps per second with 0.04 s
    // left over it is 0.4. Without fixed steps the latest position is drawn.
    const float frac = _fixed_fps > 0 && _interpolate ? static_cast<float>(_accumulator * _fixed_fps) : 1.0f;
    for (const Particle& p : _particles) {
        if (!p.active) continue;
        const float life = static_cast<float>(p.age / p.lifetime);
        const Vector2 at = p.previous + (p.position - p.previous) * frac;
        const Vector2 half = size * (p.scale * scale_at(life) * 0.5f);
        const Color c = p.color * color_at(life);
        const int base = static_cast<int>(cmd.points.size());
        const Vector2 corners[4] = {at - half, {at.x + half.x, at.y - half.y}, at + half, {at.x - half.x, at.y + half.y}};
        const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) {
            cmd.points.push_back(corners[k]);
            cmd.uvs.push_back(uvs[k]);
            cmd.colors.push_back(c);
        }
        cmd.indices.insert(cmd.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (cmd.points.empty()) return;
    // World particles were stored in world space: undo the emitter's own transform.
    if (!_local) draw_set_transform_matrix(get_global_transform().affine_inverse());
    add_command(std::move(cmd));
}

}  // namespace engine
