#include "src/effects/shadow_reach.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

std::uint8_t level_of(float top) {
    if (top <= 0.0f) return 0;
    return static_cast<std::uint8_t>(std::min(255.0f, std::ceil((top + ShadowReach::SLACK) / ShadowReach::UNIT)));
}

// The largest value in [i + from, i + to] of each run of `n` values `stride` apart (values
// off the run count as 0), in blocks of the window's width: a window spans the end of one
// block and the start of the next, whose largest values are kept from either side.
void slide_max(const std::uint8_t* in, std::uint8_t* out, int n, int stride, int from, int to,
               std::vector<std::uint8_t>& work) {
    const int width = to - from + 1;
    const int m = n + width - 1;  // values from + 0 .. n - 1 + to
    work.resize(static_cast<std::size_t>(3 * m));
    std::uint8_t* value = work.data();
    std::uint8_t* ahead = value + m;   // largest from its block's start
    std::uint8_t* behind = ahead + m;  // largest to its block's end
    for (int k = 0; k < m; ++k) {
        const int j = k + from;
        value[k] = j >= 0 && j < n ? in[j * stride] : 0;
    }
    for (int start = 0; start < m; start += width) {
        const int end = std::min(start + width, m) - 1;
        ahead[start] = value[start];
        for (int k = start + 1; k <= end; ++k) ahead[k] = std::max(ahead[k - 1], value[k]);
        behind[end] = value[end];
        for (int k = end - 1; k >= start; --k) behind[k] = std::max(behind[k + 1], value[k]);
    }
    for (int i = 0; i < n; ++i) out[i * stride] = std::max(behind[i], ahead[i + width - 1]);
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

void ShadowReach::spread(engine::Vector2 ray, int steps, float rise, engine::Rect2 marched) {
    if (steps > 0) _raw = _levels;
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
                  _cells.x, 1, x_from, x_to, _work);
    for (int x = 0; x < _cells.x; ++x)
        slide_max(&_scratch[static_cast<std::size_t>(x)], &_levels[static_cast<std::size_t>(x)], _cells.y, _cells.x,
                  y_from, y_to, _work);
    if (steps > 0) _bound_steps(ray, steps, rise, marched);
}

// Step i of a march from a pixel of cell c reads about the point i / steps of `ray` back from
// it; the pixels a filtered read takes lie within 1.5 of that point (2 with the GPU's own
// rounding), so on each axis the read falls in the 2 or 3 cells from c + lo on. A pixel's own
// height is never below 0, so the step can only shade where one of them stands above i × rise;
// and none can past the cell's spread top.
void ShadowReach::_bound_steps(engine::Vector2 ray, int steps, float rise, engine::Rect2 marched) {
    constexpr float READ = 2.0f;
    static_assert(2.0f * READ < static_cast<float>(CELL), "a read spans 2 or 3 cells a side");
    const int nx = _cells.x;
    const int ny = _cells.y;
    std::vector<StepReads>& taken = _step_reads;  // kept between frames, as the grids are
    taken.clear();
    bool spans[2][2] = {};
    const float cell = static_cast<float>(CELL);
    for (int i = 1; i <= steps; ++i) {
        const engine::Vector2 back = ray * (static_cast<float>(i) / static_cast<float>(steps));
        const int lo_x = static_cast<int>(std::floor((-back.x - READ) / cell));
        const int lo_y = static_cast<int>(std::floor((-back.y - READ) / cell));
        const int span_x = 2 + static_cast<int>(std::floor((-back.x + READ) / cell)) - lo_x;
        const int span_y = 2 + static_cast<int>(std::floor((-back.y + READ) / cell)) - lo_y;
        taken.push_back({lo_x, lo_y, span_x, span_y});
        spans[span_x - 2][span_y - 2] = true;
    }
    // The tops of 2 or 3 cells a side from each corner cell, corners from -2 to the last cell
    // (off the grid a read takes the edge's pixels): on the grid padded with its edges, rows
    // first, then columns of those.
    const int px = nx + 4;
    const int py = ny + 4;
    _pad.resize(static_cast<std::size_t>(px * py));
    for (int y = 0; y < py; ++y) {
        const std::uint8_t* from = &_raw[static_cast<std::size_t>(std::clamp(y - 2, 0, ny - 1) * nx)];
        std::uint8_t* to = &_pad[static_cast<std::size_t>(y * px)];
        for (int x = 0; x < px; ++x) to[x] = from[std::clamp(x - 2, 0, nx - 1)];
    }
    const int wx = nx + 2;
    const int wy = ny + 2;
    for (int sx = 0; sx < 2; ++sx) {
        std::vector<std::uint8_t>& rows = _rows[sx];
        rows.resize(static_cast<std::size_t>(wx * py));
        for (int y = 0; y < py; ++y) {
            const std::uint8_t* in = &_pad[static_cast<std::size_t>(y * px)];
            std::uint8_t* out = &rows[static_cast<std::size_t>(y * wx)];
            for (int x = 0; x < wx; ++x) out[x] = std::max(in[x], in[x + 1]);
            if (sx == 1)
                for (int x = 0; x < wx; ++x) out[x] = std::max(out[x], in[x + 2]);
        }
    }
    for (int sx = 0; sx < 2; ++sx)
        for (int sy = 0; sy < 2; ++sy) {
            if (!spans[sx][sy]) continue;
            const std::vector<std::uint8_t>& rows = _rows[sx];
            std::vector<std::uint8_t>& wide = _wide[sx + 2 * sy];
            wide.resize(static_cast<std::size_t>(wx * wy));
            for (int y = 0; y < wy; ++y) {
                const std::uint8_t* in = &rows[static_cast<std::size_t>(y * wx)];
                std::uint8_t* out = &wide[static_cast<std::size_t>(y * wx)];
                for (int x = 0; x < wx; ++x) out[x] = std::max(in[x], in[x + wx]);
                if (sy == 1)
                    for (int x = 0; x < wx; ++x) out[x] = std::max(out[x], in[x + 2 * wx]);
            }
        }
    // How many steps rise below each level's top.
    int below[256];
    for (int level = 0, end = 0; level < 256; ++level) {
        while (end < steps && static_cast<float>(end + 1) * rise < static_cast<float>(level) * UNIT) ++end;
        below[level] = end;
    }
    const auto reads_above = [&](int i, int x, int y) {
        const StepReads& step = taken[static_cast<std::size_t>(i)];
        const std::vector<std::uint8_t>& wide = _wide[(step.span_x - 2) + 2 * (step.span_y - 2)];
        const int a = std::clamp(x + step.lo_x, -2, nx - 1) + 2;
        const int b = std::clamp(y + step.lo_y, -2, ny - 1) + 2;
        return static_cast<float>(wide[static_cast<std::size_t>(b * wx + a)]) * UNIT > static_cast<float>(i + 1) * rise;
    };
    // The cells the march starts from; it never reads the others, which keep every step.
    int x0 = 0, y0 = 0, x1 = nx - 1, y1 = ny - 1;
    if (marched.size.x > 0.0f && marched.size.y > 0.0f) {
        x0 = std::clamp(static_cast<int>(std::floor(marched.position.x / cell)), 0, nx - 1);
        y0 = std::clamp(static_cast<int>(std::floor(marched.position.y / cell)), 0, ny - 1);
        x1 = std::clamp(static_cast<int>(std::ceil(marched.end().x / cell)) - 1, x0, nx - 1);
        y1 = std::clamp(static_cast<int>(std::ceil(marched.end().y / cell)) - 1, y0, ny - 1);
        std::fill(_first.begin(), _first.end(), std::uint8_t{1});
        std::fill(_last.begin(), _last.end(), static_cast<std::uint8_t>(std::min(steps, 255)));
    }
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const auto at = static_cast<std::size_t>(y * nx + x);
            // Past the spread top no step can shade: the steps below it are all there is to look at.
            const int end = below[_levels[at]];
            int first = 0;
            while (first < end && !reads_above(first, x, y)) ++first;
            int last = end - 1;
            while (last > first && !reads_above(last, x, y)) --last;
            // No step at all: first past last.
            _first[at] = static_cast<std::uint8_t>(std::min(first + 1, 255));
            _last[at] = static_cast<std::uint8_t>(first == end ? first : last + 1);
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
