// A wandering companion's stroll: a cell near home, walked to, then the next one after a
// pause; and its lines, said one at a time far apart.

#include "server/game/companion.h"

#include "server/world/world_sim.h"

namespace lw {

namespace {

// A small deterministic draw from the companion's id and a counter (no shared random source:
// wanderers never change what the world's rolls give the players).
std::uint64_t draw(std::int64_t id, std::uint64_t n) {
    std::uint64_t x = static_cast<std::uint64_t>(id) * 0x9E3779B97F4A7C15ull + n * 0xBF58476D1CE4E5B9ull;
    x ^= x >> 31;
    x *= 0x94D049BB133111EBull;
    return x ^ (x >> 29);
}

}  // namespace

void Companion::wander(WorldSim& sim, Cell at, std::int64_t now_ms) {
    if (_next_line_ms < 0)
        _next_line_ms = now_ms + LINE_MIN_MS + static_cast<std::int64_t>(draw(_id, _draws++) % LINE_MAX_MS);
    if (now_ms >= _next_line_ms && !_profile.lines.empty()) {
        _said = _profile.lines[draw(_id, _draws++) % _profile.lines.size()];
        _next_line_ms = now_ms + LINE_MIN_MS + static_cast<std::int64_t>(draw(_id, _draws++) % (LINE_MAX_MS - LINE_MIN_MS));
    }
    if (!_stroll_to || cell_distance(at, *_stroll_to) <= 1) {
        // A pause of up to three steps' time, then the next cell.
        if (_stroll_to) {
            _next_step_ms = now_ms + static_cast<std::int64_t>(draw(_id, _draws++) % 3 + 1) * WorldSim::MOVE_DURATION_MS;
            _stroll_to.reset();
            return;
        }
        const int span = 2 * WANDER_CELLS + 1;
        _stroll_to = Cell{_profile.home.x + static_cast<int>(draw(_id, _draws++) % span) - WANDER_CELLS,
                          _profile.home.y + static_cast<int>(draw(_id, _draws++) % span) - WANDER_CELLS, _profile.home.z};
    }
    const std::int64_t before = _seq;
    walk_towards(sim, at, *_stroll_to, now_ms);
    // Blocked (a wall, another walker): pick another cell next time rather than pushing on.
    if (_seq == before && now_ms >= _next_step_ms) _stroll_to.reset();
}

std::optional<std::string> Companion::take_line() {
    std::optional<std::string> line = std::move(_said);
    _said.reset();
    return line;
}

}  // namespace lw
