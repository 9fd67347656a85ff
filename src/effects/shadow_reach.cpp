#include "src/effects/shadow_reach.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

std::uint8_t level_of(float top) {
    if (top <= 0.0f) return 0;
    return static_cast<std::uint8_t>(std::min(255.0f, std::ceil((top + ShadowReach::SLACK) / ShadowReach::UNIT)));
}

// The largest value in [i + from, i + to] of each run of `n` values `stride` apart.
void slide_max(const std::uint8_t* in, std::uint8_t* out, int n, int stride, int from, int to) {
    for (int i = 0; i < n; ++i) {
        const int a = std::max(0, i + from);
        const int b = std::min(n - 1, i + to);
        std::uint8_t most = 0;
        for (int j = a; j <= b; ++j) most = std::max(most, in[j * stride]);
        out[i * stride] = most;
    }
}

}  // namespace

void ShadowReach::begin(engine::Vector2i picture) {
    _cells = {std::max(1, (picture.x + CELL - 1) / CELL), std::max(1, (picture.y + CELL - 1) / CELL)};
    const auto n = static_cast<std::size_t>(_cells.x * _cells.y);
    _levels.assign(n, 0);
    _first.assign(n, 1);
    _last.assign(n, 255);
}

void ShadowReach::raise(engine::Rect2 box, float top) {
    const std::uint8_t level = level_of(top);
    if (level == 0 || box.size.x < 0.0f || box.size.y < 0.0f) return;
    const float edge_x = static_cast<float>(_cells.x * CELL);
    const float edge_y = static_cast<float>(_cells.y * CELL);
    const engine::Vector2 end = box.end();
    if (end.x < 0.0f || end.y < 0.0f || box.position.x > edge_x || box.position.y > edge_y) return;
    const int x0 = std::clamp(static_cast<int>(std::floor(box.position.x / CELL)), 0, _cells.x - 1);
    const int y0 = std::clamp(static_cast<int>(std::floor(box.position.y / CELL)), 0, _cells.y - 1);
    // The box's far edge is not drawn: a box ending on a cell's edge stays out of it.
    const int x1 = std::clamp(static_cast<int>(std::ceil(end.x / CELL)) - 1, x0, _cells.x - 1);
    const int y1 = std::clamp(static_cast<int>(std::ceil(end.y / CELL)) - 1, y0, _cells.y - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) _at(x, y) = std::max(_at(x, y), level);
}

void ShadowReach::raise_all(float top) {
    const std::uint8_t level = level_of(top);
    for (std::uint8_t& cell : _levels) cell = std::max(cell, level);
}

void ShadowReach::spread(engine::Vector2 ray, int steps, float rise) {
    if (steps > 0) _bound_steps(ray, steps, rise);
    // A point of cell c lies in [c, c + 1) × CELL; along the ray it goes up to `ray` back,
    // and a filtered read takes pixels up to 1.5 either side: the cells from `from` to `to` about it.
    const auto reach = [](float back, int& from, int& to) {
        const float low = std::min(0.0f, -back) - 1.5f;
        const float high = std::max(0.0f, -back) + static_cast<float>(CELL) + 1.5f;
        from = static_cast<int>(std::floor(low / CELL));
        to = static_cast<int>(std::floor(high / CELL));
    };
    int x_from = 0, x_to = 0, y_from = 0, y_to = 0;
    reach(ray.x, x_from, x_to);
    reach(ray.y, y_from, y_to);
    _scratch.resize(_levels.size());
    for (int y = 0; y < _cells.y; ++y)
        slide_max(&_levels[static_cast<std::size_t>(y * _cells.x)], &_scratch[static_cast<std::size_t>(y * _cells.x)],
                  _cells.x, 1, x_from, x_to);
    for (int x = 0; x < _cells.x; ++x)
        slide_max(&_scratch[static_cast<std::size_t>(x)], &_levels[static_cast<std::size_t>(x)], _cells.y, _cells.x,
                  y_from, y_to);
}

// Step i of a march from a pixel of cell c reads about the point i / steps of `ray` back from
// it; the pixels a filtered read takes lie within 1.5 of that point (2 with the GPU's own
// rounding), so on each axis the read falls in the 2 or 3 cells from c + lo on. A pixel's own
// height is never below 0, so the step can only shade where one of them stands above i × rise.
void ShadowReach::_bound_steps(engine::Vector2 ray, int steps, float rise) {
    constexpr float READ = 2.0f;
    const int nx = _cells.x;
    const int ny = _cells.y;
    // The tops of 2 or 3 cells a side (x span 2 + (k & 1), y span 2 + (k >> 1)) from each
    // corner cell, corners from -2 to the last cell: off the grid a read takes the edge's pixels.
    const int wx = nx + 2;
    const int wy = ny + 2;
    for (int k = 0; k < 4; ++k) {
        const int span_x = 2 + (k & 1);
        const int span_y = 2 + (k >> 1);
        std::vector<std::uint8_t>& wide = _wide[k];
        wide.resize(static_cast<std::size_t>(wx * wy));
        for (int b = 0; b < wy; ++b)
            for (int a = 0; a < wx; ++a) {
                std::uint8_t most = 0;
                for (int dy = 0; dy < span_y; ++dy)
                    for (int dx = 0; dx < span_x; ++dx)
                        most =
                            std::max(most, _at(std::clamp(a - 2 + dx, 0, nx - 1), std::clamp(b - 2 + dy, 0, ny - 1)));
                wide[static_cast<std::size_t>(b * wx + a)] = most;
            }
    }
    struct Step {
        int lo_x, lo_y;
        const std::uint8_t* wide;
        float rise;
    };
    std::vector<Step> taken;
    taken.reserve(static_cast<std::size_t>(steps));
    const float cell = static_cast<float>(CELL);
    for (int i = 1; i <= steps; ++i) {
        const engine::Vector2 back = ray * (static_cast<float>(i) / static_cast<float>(steps));
        const int lo_x = static_cast<int>(std::floor((-back.x - READ) / cell));
        const int lo_y = static_cast<int>(std::floor((-back.y - READ) / cell));
        const int hi_x = 1 + static_cast<int>(std::floor((-back.x + READ) / cell));
        const int hi_y = 1 + static_cast<int>(std::floor((-back.y + READ) / cell));
        const int k = (hi_x - lo_x - 1) + 2 * (hi_y - lo_y - 1);
        taken.push_back({lo_x, lo_y, _wide[k].data(), static_cast<float>(i) * rise});
    }
    const auto reads_above = [&](const Step& step, int x, int y) {
        const int a = std::clamp(x + step.lo_x, -2, nx - 1) + 2;
        const int b = std::clamp(y + step.lo_y, -2, ny - 1) + 2;
        return static_cast<float>(step.wide[b * wx + a]) * UNIT > step.rise;
    };
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
            int first = 0;
            while (first < steps && !reads_above(taken[static_cast<std::size_t>(first)], x, y)) ++first;
            int last = steps - 1;
            while (last > first && !reads_above(taken[static_cast<std::size_t>(last)], x, y)) --last;
            // No step at all: first past last (steps + 1 after steps).
            const auto at = static_cast<std::size_t>(y * nx + x);
            _first[at] = static_cast<std::uint8_t>(std::min(first + 1, 255));
            _last[at] = static_cast<std::uint8_t>(first == steps ? std::min(steps, 254) : last + 1);
        }
}

int ShadowReach::first_step(engine::Vector2i cell) const {
    return _first[static_cast<std::size_t>(cell.y * _cells.x + cell.x)];
}

int ShadowReach::last_step(engine::Vector2i cell) const {
    return _last[static_cast<std::size_t>(cell.y * _cells.x + cell.x)];
}

float ShadowReach::top(engine::Vector2i cell) const {
    return static_cast<float>(_levels[static_cast<std::size_t>(cell.y * _cells.x + cell.x)]) * UNIT;
}

engine::Image ShadowReach::picture() const {
    engine::Image image(_cells.x, _cells.y, engine::Image::Format::RGBA8);
    std::vector<std::uint8_t>& data = image.data();
    for (std::size_t i = 0; i < _levels.size(); ++i) {
        data[i * 4] = _levels[i];
        data[i * 4 + 1] = _first[i];
        data[i * 4 + 2] = _last[i];
        data[i * 4 + 3] = 255;
    }
    return image;
}

}  // namespace game
