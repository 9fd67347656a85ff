/*
 * Marks the tiles of a charge line and moves a highlight along them as the cast time passes.
 * configure reduces the line to a start, a unit step and a tile count; _draw rebuilds tile
 * positions from these, relative to the start tile. _clock in seconds is the leading value:
 * _process advances it, sync_cast_timing resets it through _set_clock, and remaining_ms, elapsed
 * and the hot tile follow from it.
 */
#include "src/effects/charge_telegraph_vfx.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "src/effects/effect_kit.h"

namespace game {

using engine::Rect2;
using engine::Vector2;

namespace {

int sign(std::int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

bool ChargeTelegraphVFX::configure(std::int64_t new_source_id, std::int64_t new_cast_id, const std::string& new_skill_id,
                                   WireCell new_from, WireCell new_to, std::int64_t new_duration_ms,
                                   std::int64_t new_remaining_ms) {
    if (new_source_id == 0 || new_cast_id <= 0 || new_duration_ms <= 0 || new_from.z != new_to.z) return false;
    const std::int64_t dx = new_to.x - new_from.x;
    const std::int64_t dy = new_to.y - new_from.y;
    if (dx != 0 && dy != 0) return false;
    // Counts both end tiles: from (3,5) to (7,5) gives 4 + 0 + 1 = 5. Equal ends give 1 and are
    // refused.
    const std::int64_t count = std::llabs(dx) + std::llabs(dy) + 1;
    if (count <= 1 || count > MAX_TILES) return false;
    // Keeps the floor times FLOOR_Z_BAND within 32 bits, so the cast to int below loses nothing.
    if (new_from.z < INT32_MIN / FLOOR_Z_BAND || new_from.z > INT32_MAX / FLOOR_Z_BAND) return false;
    source_id = new_source_id;
    cast_id = new_cast_id;
    skill_id = new_skill_id;
    from_tile = new_from;
    to_tile = new_to;
    tile_count = static_cast<int>(count);
    // One axis has no difference, so exactly one component is 1 or -1 and the other is 0.
    _step = {sign(dx), sign(dy)};
    duration_ms = clamp_cast_ms(new_duration_ms);
    duration = static_cast<double>(duration_ms) / 1000.0;
    if (!_place(tile_center(new_from), static_cast<int>(new_from.z), TELEGRAPH_Z_OFFSET)) return false;
    reduced_motion = read_reduced_motion();
    // A negative remaining time means the whole cast is still ahead. sync_cast_timing differs:
    // there a negative value is clamped to 0, the end of the cast.
    _set_clock(new_remaining_ms < 0 ? duration_ms : std::clamp<std::int64_t>(new_remaining_ms, 0, duration_ms));
    _finish_configure(get_name());
    return true;
}

// duration_ms must be set first. With 3000 ms in total and 1200 left, the clock becomes 1.8 s.
void ChargeTelegraphVFX::_set_clock(std::int64_t remaining) {
    remaining_ms = remaining;
    _clock = static_cast<double>(duration_ms - remaining_ms) / 1000.0;
    elapsed = _clock;
}

void ChargeTelegraphVFX::sync_cast_timing(std::int64_t new_duration_ms, std::int64_t new_remaining_ms) {
    if (!is_configured() || new_duration_ms <= 0) return;
    duration_ms = clamp_cast_ms(new_duration_ms);
    duration = static_cast<double>(duration_ms) / 1000.0;
    _set_clock(std::clamp<std::int64_t>(new_remaining_ms, 0, duration_ms));
    queue_redraw();
}

Vector2 ChargeTelegraphVFX::tile_center(WireCell tile) { return EffectKit::tile_center(tile); }

int ChargeTelegraphVFX::hot_index() const {
    if (reduced_motion || tile_count <= 0) return -1;
    const double p = progress_of(_clock, duration);
    // With 5 tiles, progress 0.5 gives floor(2.5) = 2. Progress 1 would give 5, one past the end,
    // so the last index caps it.
    return std::min(static_cast<int>(std::floor(p * tile_count)), tile_count - 1);
}

void ChargeTelegraphVFX::_process(double delta) {
    if (!is_configured()) return;
    // A negative or NaN delta counts as 0, so the clock does not run back here.
    _clock += delta > 0.0 ? delta : 0.0;
    elapsed = _clock;
    // Derived from the clock instead of counted down, so rounding errors do not add up. The cap
    // holds the remaining time at 0 while the clock runs on through the grace time.
    const auto passed = static_cast<std::int64_t>(std::llround(std::min(_clock, duration) * 1000.0));
    remaining_ms = std::max<std::int64_t>(0, duration_ms - passed);
    queue_redraw();
    if (_clock >= duration + LEAK_GRACE_SECONDS) _end();
}

void ChargeTelegraphVFX::_draw() {
    if (!is_configured()) return;
    const std::optional<Rect2> view = _local_view_rect();
    const int hot = hot_index();
    const float half = SQUARE_SIZE / 2.0f;
    const Vector2 dir{static_cast<float>(_step.x), static_cast<float>(_step.y)};
    // Only the run of tiles whose backing meets the view: a long line off screen costs nothing.
    int first = 0, last = tile_count - 1;
    if (view) {
        const float reach = TILE_SIZE / 2.0f;  // the backing's half side
        const bool along_x = _step.x != 0;
        const float sign = static_cast<float>(along_x ? _step.x : _step.y);
        const float lo_edge = along_x ? view->position.x : view->position.y;
        const float hi_edge = along_x ? view->end().x : view->end().y;
        const float across_lo = along_x ? view->position.y : view->position.x;
        const float across_hi = along_x ? view->end().y : view->end().x;
        // The line runs through local 0 on the other axis; if the view stays further away than the
        // backing reaches, no tile can show.
        if (across_lo > reach || across_hi < -reach) return;
        // Tile i has its centre at i * sign * TILE_SIZE, so dividing turns view edges into
        // indices. With 32 px tiles, step 1 and a view from 100 to 200, this gives 2.6 and 6.75,
        // hence tiles 3 to 6. A negative step swaps the two, so min and max sort them.
        const float a = (lo_edge - reach) / (sign * TILE_SIZE), b = (hi_edge + reach) / (sign * TILE_SIZE);
        const float lo = std::max(0.0f, std::ceil(std::min(a, b)));
        // Clamping happens in float, before the casts, because converting a float outside the
        // range of int is undefined.
        const float hi = std::min(static_cast<float>(tile_count - 1), std::floor(std::max(a, b)));
        if (lo > hi) return;
        first = static_cast<int>(lo);
        last = static_cast<int>(hi);
    }
    for (int i = first; i <= last; ++i) {
        const Vector2 c = dir * (static_cast<float>(i) * TILE_SIZE);
        // Backing, fill and edge go down in this order, so the outline stays on top.
        draw_rect(Rect2{c - Vector2{half + 2.0f, half + 2.0f}, {SQUARE_SIZE + 4.0f, SQUARE_SIZE + 4.0f}}, DARK);
        const Rect2 square{c - Vector2{half, half}, {SQUARE_SIZE, SQUARE_SIZE}};
        draw_rect(square, i == hot ? HOT : FILL);
        draw_rect(square, EDGE, false, EDGE_WIDTH);
    }
}

}  // namespace game
