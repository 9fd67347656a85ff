/*
 * Decides when a drifting shadow pattern may jump to its true position, by recomputing on the CPU
 * the darkness drawn from the noise picture. step compares the shown and true places over a grid
 * of view points and accepts the true one when the difference is large enough, or at once when the
 * view or strength changed. Darkness at the shown place is cached between comparisons, so whatever
 * alters that place, the view, the strength or the noise must empty the cache.
 */
#include "src/map/cloud_shadow_steps.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Image.h"

namespace game {

namespace {

double smoothstep(double edge0, double edge1, double x) {
    // Halfway through the band, at 0.58 between 0.48 and 0.68, t is 0.5 and so is the result;
    // outside the band it is exactly 0 or 1.
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// The noise read filtered at texture coordinates (u, v), wrapped as the shader's fract() has it.
double filtered(const engine::Image& noise, double u, double v) {
    const int w = noise.get_width(), h = noise.get_height();
    const int stride = engine::Image::bytes_per_pixel(noise.get_format());
    const std::vector<std::uint8_t>& data = noise.get_data();
    if (w <= 0 || h <= 0 || data.size() < static_cast<std::size_t>(w) * h * stride) return 0.0;
    // Texel centres lie at half positions, hence the 0.5. With w = 256, u = 0 gives x = -0.5, an
    // equal blend of texels -1 and 0, the former wrapping to 255.
    const double x = (u - std::floor(u)) * w - 0.5, y = (v - std::floor(v)) * h - 0.5;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    const auto at = [&](int tx, int ty) {
        // The remainder of a negative number is negative in C++, so w is added before the second
        // remainder.
        tx = ((tx % w) + w) % w;
        ty = ((ty % h) + h) % h;
        return data[(static_cast<std::size_t>(ty) * w + tx) * stride] / 255.0;
    };
    const double top = at(x0, y0) * (1.0 - fx) + at(x0 + 1, y0) * fx;
    const double bottom = at(x0, y0 + 1) * (1.0 - fx) + at(x0 + 1, y0 + 1) * fx;
    return top * (1.0 - fy) + bottom * fy;
}

}  // namespace

double CloudShadowSteps::darkness(const engine::Image& noise, engine::Vector2 world, float strength) {
    const double n = filtered(noise, world.x / NOISE_SPAN, world.y / NOISE_SPAN);
    return strength * smoothstep(EDGE_LOW, EDGE_HIGH, n);
}

bool CloudShadowSteps::may_shade(const engine::Image& noise, const engine::Rect2& world, engine::Vector2 drift) {
    const int w = noise.get_width(), h = noise.get_height();
    const int stride = engine::Image::bytes_per_pixel(noise.get_format());
    const std::vector<std::uint8_t>& data = noise.get_data();
    // Without readable noise nothing can be ruled out, so the answer is the one that leaves no
    // pixels out.
    if (w <= 0 || h <= 0 || data.size() < static_cast<std::size_t>(w) * h * stride) return true;
    // Texel space of the filtered read: a position reads the texels around (x - 0.5, y - 0.5).
    const double u0 = (world.position.x + drift.x) / NOISE_SPAN * w - 0.5;
    const double v0 = (world.position.y + drift.y) / NOISE_SPAN * h - 0.5;
    const double u1 = u0 + world.size.x / NOISE_SPAN * w, v1 = v0 + world.size.y / NOISE_SPAN * h;
    // Below this byte the read stays under the edge, whatever the filter's rounding.
    const int below = static_cast<int>(std::floor(EDGE_LOW * 255.0)) - 2;
    // The extra texel at the end is the far neighbour that the filter blends in.
    for (long long ty = static_cast<long long>(std::floor(v0)); ty <= static_cast<long long>(std::floor(v1)) + 1; ++ty)
        for (long long tx = static_cast<long long>(std::floor(u0)); tx <= static_cast<long long>(std::floor(u1)) + 1; ++tx) {
            const long long x = ((tx % w) + w) % w, y = ((ty % h) + h) % h;
            if (data[(static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)) * stride] > below) return true;
        }
    return false;
}

double CloudShadowSteps::largest_change(const engine::Image& noise, const View& view, float strength,
                                        engine::Vector2 from, engine::Vector2 to, double enough) {
    return largest_change(noise, view, strength, from, to, enough, nullptr);
}

double CloudShadowSteps::largest_change(const engine::Image& noise, const View& view, float strength,
                                        engine::Vector2 from, engine::Vector2 to, double enough,
                                        std::vector<double>* kept) {
    const double enough_darkness = enough / 255.0;
    double largest = 0.0;
    std::size_t point = 0;
    for (float y = LOOK_EVERY / 2; y < view.size.y; y += LOOK_EVERY)
        for (float x = LOOK_EVERY / 2; x < view.size.x; x += LOOK_EVERY, ++point) {
            const engine::Vector2 world = view.to_world.xform({x, y});
            double before = 0.0;
            // An early return leaves only the first points cached, so a later call reuses that
            // prefix and appends from there. This relies on the points being visited in the same
            // order each time.
            if (kept && point < kept->size()) before = (*kept)[point];
            else {
                before = darkness(noise, world + from, strength);
                if (kept) kept->push_back(before);
            }
            largest = std::max(largest, std::abs(darkness(noise, world + to, strength) - before));
            if (largest >= enough_darkness) return largest * 255.0;
        }
    return largest * 255.0;
}

engine::Vector2 CloudShadowSteps::step(engine::Vector2 drift, const View& view, float strength, double seconds) {
    // Drawn again anyway: the true place costs nothing more.
    const bool redrawn = !_has_shown || !(view == _view) || strength != _strength;
    // A clock that has gone backwards also permits a move; otherwise the shown place would stay
    // until time caught up.
    const bool may_move = seconds - _moved_at >= MIN_SECONDS || seconds < _moved_at;
    // Looked at once for each new true place, not every frame it stays.
    const bool look = drift != _shown && may_move && (drift != _looked_at || !_noise);
    if (look) _looked_at = drift;
    // Emptied before the comparison below, since cached values hold only for the old view and
    // strength.
    if (redrawn) _shown_darkness.clear();
    if (redrawn || (look && (!_noise || largest_change(*_noise, view, strength, _shown, drift, STEP_LEVELS,
                                                       &_shown_darkness) >= STEP_LEVELS))) {
        // A redraw at an unchanged place does not restart the waiting time, except when it is the
        // first place shown.
        if (drift != _shown || !_has_shown) _moved_at = seconds;
        if (drift != _shown) _shown_darkness.clear();
        _shown = drift;
        _has_shown = true;
    }
    _view = view;
    _strength = strength;
    return _shown;
}

}  // namespace game
