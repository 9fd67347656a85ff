#include "server/game/companion.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "server/game/step_directions.h"
#include "server/world/world_sim.h"

namespace lw {

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

std::string_view direction_of(int dx, int dy) {
    for (const StepDirection& d : STEP_DIRECTIONS)
        if (d.dx == dx && d.dy == dy) return d.name;
    return {};
}

}  // namespace

void Companion::tick(WorldSim& sim, std::int64_t now_ms, const std::set<std::int64_t>& others) {
    // Where it stands and whether it fell: its whole state is not copied for that every tick.
    const std::optional<Cell> self = sim.player_cell(_id);
    if (!self) return;
    if (sim.player_dead(_id)) {
        if (_died_ms == 0) _died_ms = now_ms;
        if (now_ms - _died_ms >= RISE_MS) {
            sim.respawn(_id, _profile.home);
            _died_ms = 0;
        }
        return;
    }
    if (_profile.wanders) {
        wander(sim, *self, now_ms);
        return;
    }
    if (sim.casting(_id)) return;  // a step would cut its cast short
    if (resurrect(sim, *self, now_ms, others)) return;
    // The nearest player within reach leads; none: back home.
    _leader = 0;
    std::int64_t best = FOLLOW_CELLS + 1;
    Cell leader_cell;
    for (const auto& [id, cell] : sim.players_near(*self, FOLLOW_CELLS)) {
        if (id == _id || others.contains(id)) continue;
        const std::int64_t d = cell_distance(cell, *self);
        if (d < best) best = d, _leader = id, leader_cell = cell;
    }
    if (_party_leader != 0)
        if (const std::optional<WorldSim::PlayerState> lead = sim.player_state(_party_leader); lead && !lead->dead) {
            _leader = _party_leader;
            leader_cell = lead->cell;
            best = cell_distance(leader_cell, *self);
        }
    if (_leader == 0) {
        sim.attack(_id, 0);
        if (cell_distance(*self, _profile.home) > 0 || self->z != _profile.home.z) walk_towards(sim, *self, _profile.home, now_ms);
        return;
    }
    // The leader's fight is its fight: the same target, beside it, with the rota on top.
    const std::int64_t target = sim.target_of(_leader);
    const std::optional<Cell> prey = target != 0 ? sim.monster_cell(target) : std::nullopt;
    if (!prey) {
        sim.attack(_id, 0);
        if (best > KEEP_CELLS) walk_towards(sim, *self, leader_cell, now_ms);
        else bless(sim, *self, leader_cell, now_ms);
        return;
    }
    if (sim.target_of(_id) != target) sim.attack(_id, target);
    if (cell_distance(*prey, *self) > 1) walk_towards(sim, *self, *prey, now_ms);
    if (!_profile.rota.empty() && now_ms >= _next_skill_ms) {
        // The next skill of the rota once its target is in its reach; a skill for no one is used at once.
        const engine::Value& skill = _profile.rota[_next_rota % _profile.rota.size()];
        const std::string target_type = engine::val::get_string(skill, "target_type");
        const bool aimed = target_type == "entity";
        const std::int64_t reach = std::max<std::int64_t>(1, engine::val::get_int(skill, "range", 1));
        // An area lands on the prey's cell, or on the leader's for one that helps allies; an aimed
        // skill with an area (a volley) strikes around its target too.
        std::optional<Cell> tile;
        const bool area = engine::val::get_int(skill, "effect_radius") > 0;
        if (target_type == "tile" || (aimed && area))
            tile = engine::val::get_string(skill, "effect_scope") == "area_allies" ? leader_cell : *prey;
        // An area waits for its cell to come within the skill's range as an aimed skill waits for
        // its target: used out of range it would be refused, and its turn of the rota lost.
        const std::int64_t range = engine::val::get_int(skill, "range");
        const bool tile_in_reach = !tile || range <= 0 || cell_distance(*tile, *self) <= range;
        if ((!aimed || cell_distance(*prey, *self) <= reach) && tile_in_reach) {
            sim.use_skill(_id, skill, aimed ? target : 0, tile, now_ms);
            _next_skill_ms = now_ms + ROTA_MS;
            ++_next_rota;
        }
    }
}

bool Companion::resurrect(WorldSim& sim, Cell at, std::int64_t now_ms, const std::set<std::int64_t>& others) {
    const std::string skill_id = engine::val::get_string(_profile.resurrection, "id");
    if (skill_id.empty()) return false;
    std::int64_t fallen = 0;
    Cell fallen_cell;
    std::int64_t best = FOLLOW_CELLS + 1;
    for (const auto& [id, cell] : sim.dead_players_near(at, FOLLOW_CELLS)) {
        if (id == _id || others.contains(id)) continue;
        if (const std::int64_t d = cell_distance(cell, at); d < best) best = d, fallen = id, fallen_cell = cell;
    }
    if (fallen == 0) return false;
    const std::int64_t reach = std::max<std::int64_t>(1, engine::val::get_int(_profile.resurrection, "range", 1));
    if (best > reach) {
        walk_towards(sim, at, fallen_cell, now_ms);
        return true;
    }
    sim.attack(_id, 0);
    sim.use_skill(_id, _profile.resurrection, fallen, std::nullopt, now_ms);  // refused while it cools down
    return true;
}

void Companion::bless(WorldSim& sim, Cell at, Cell leader_cell, std::int64_t now_ms) {
    if (_profile.blessings.empty()) return;
    if (_leader != _blessed_leader) {
        // A moment first: one passing by is not blessed on sight.
        _blessed_leader = _leader;
        _next_blessing_ms = now_ms + FIRST_BLESS_MS;
        return;
    }
    if (now_ms < _next_blessing_ms) return;
    // Between fights only: in one the rota has the turn.
    if (const std::optional<WorldSim::PlayerState> lead = sim.player_state(_leader); !lead || lead->in_combat) return;
    const engine::Value& skill = _profile.blessings[_next_blessing % _profile.blessings.size()];
    const std::int64_t reach = std::max<std::int64_t>(1, engine::val::get_int(skill, "range", 1));
    if (cell_distance(leader_cell, at) > reach) return;
    if (sim.use_skill(_id, skill, _leader, std::nullopt, now_ms)) ++_next_blessing;
    _next_blessing_ms = now_ms + BLESS_MS;
}

void Companion::walk_towards(WorldSim& sim, Cell from, Cell to, std::int64_t now_ms) {
    if (now_ms < _next_step_ms || from.z != to.z) return;
    const int dx = sign(to.x - from.x), dy = sign(to.y - from.y);
    if (dx == 0 && dy == 0) return;
    // Straight at it, else along either axis around what stands in the way.
    const std::array<std::pair<int, int>, 3> tries = {{{dx, dy}, {dx, 0}, {0, dy}}};
    for (const auto& [sx, sy] : tries) {
        if (sx == 0 && sy == 0) continue;
        const Cell next{from.x + sx, from.y + sy, from.z};
        if (next == to || !sim.cell_free(next)) continue;
        if (sim.step(_id, direction_of(sx, sy), ++_seq, now_ms).applied) {
            _next_step_ms = now_ms + WorldSim::MOVE_DURATION_MS;
            return;
        }
    }
}

}  // namespace lw
