// A player's skill: refused with its reason (cooldown, mana, range, a dead target),
// else paid, then a cast that runs its time and lands, a use with its target or area,
// a missile flying to a character, and what it does when it lands (world_sim_conditions.cpp).

#include <algorithm>
#include <cstdlib>

#include "server/world/world_sim.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

Value cell_record(Cell c) { return {{"x", c.x}, {"y", c.y}, {"z", c.z}}; }

// The missile each kind of skill looses at a character, if any (a chain shows its own jumps).
std::string missile_of(const Value& skill) {
    if (val::get_string(skill, "effect_scope") == "chain_enemies") return "";
    const std::string kind = val::get_string(skill, "kind");
    if (kind == "ranged") return "arrow";
    if (kind == "magic") return "fire_bolt";
    // An empty name makes land_skill leave out the projectile event.
    return "";
}

}  // namespace

// Players are found by key, monsters by a walk through _others; an id of any other kind gives
// null. The dead and the hidden are returned too, so callers check for those themselves.
const WorldSim::Entity* WorldSim::character(std::int64_t id) const {
    if (auto it = _players.find(id); it != _players.end()) return &it->second;
    for (const Entity& e : _others)
        if (e.id == id && e.kind == Kind::MONSTER) return &e;
    return nullptr;
}

void WorldSim::queue_event(Cell at, Value event) {
    // The newest event is the one dropped, and the caller is not told: its change to the world
    // stands even when nobody hears of it.
    if (_queued_events.size() >= MAX_QUEUED_EVENTS) return;  // a flood of requests shows its first few
    _queued_events.emplace_back(at, std::move(event));
}

// True means the skill was paid for, whatever it goes on to hit. A missing or dead player or an
// empty skill id fails silently; only a refusal by the rules sends a skill_result.
bool WorldSim::use_skill(std::int64_t player_id, const Value& skill, std::int64_t target_id,
                         std::optional<Cell> target_tile, std::int64_t now_ms) {
    const auto player = _players.find(player_id);
    const std::string skill_id = val::get_string(skill, "id");
    if (player == _players.end() || skill_id.empty() || player->second.dead) return false;
    const Cell at = player->second.cell;
    // The tile takes the caster's floor whatever was asked for, because the tile check in
    // skill_refusal compares no floors.
    if (target_tile) target_tile->z = at.z;
    const std::int64_t cooldown = std::max<std::int64_t>(0, val::get_int(skill, "cooldown_ms"));
    if (const std::string refusal = skill_refusal(player->second, skill, target_id, target_tile, now_ms); !refusal.empty()) {
        queue_event(at, {{"type", "skill_result"}, {"source_id", player_id},
                         {"data", {{"skill_id", skill_id}, {"reason", refusal}}}});
        return false;
    }
    // Paid and timed at the use: a cast cut short costs the same.
    Entity& user = player->second;
    // A negative cost counts as zero, so it cannot add mana. A positive one was held against the
    // pool by skill_refusal, so the subtraction does not go below zero.
    const std::int64_t cost = std::max<std::int64_t>(0, val::get_int(skill, "mana_cost"));
    if (cost > 0) {
        user.mana -= cost;
        user.stats_dirty = true;
        ++user.version;
    }
    // Kept as the moment it ends: used at 10000 with a cooldown of 1500, the skill is refused
    // until 11500 and accepted from then on.
    if (cooldown > 0) user.cooldowns[skill_id] = now_ms + cooldown;
    // This must come before stand_up, which would clear the flag first; the toggle would then set
    // it again and the player could not rise by using the skill a second time.
    if (skill_id == PLAY_DEAD_SKILL) {
        toggle_play_dead(user, skill_id, cooldown);
        return true;
    }
    stand_up(user);  // any other skill is a sign of life
    const int radius = static_cast<int>(std::clamp<std::int64_t>(val::get_int(skill, "effect_radius"), 0, 8));
    // Mobility skills end here: they move the player at once, so a cast time, missile or damage in
    // their record has no effect.
    if (val::get_string(skill, "kind") == "mobility") {
        const int cells = static_cast<int>(std::clamp<std::int64_t>(val::get_int(skill, "range_cells", DASH_CELLS), 1, 8));
        if (val::get_string(skill, "effect_kind") == "charge") charge_at(user, skill_id, target_id, cooldown, cells);
        else relocate(user, skill_id, cooldown, cells);
        return true;
    }
    const std::string missile = missile_of(skill);
    const std::int64_t cast_time = std::clamp<std::int64_t>(val::get_int(skill, "cast_time_ms"), 0, 60000);
    // Cast id 0 stands for no cast, and land_skill then leaves it out of the event. An instant
    // skill does not cut short a cast already running.
    if (cast_time <= 0) {
        land_skill(player_id, skill_id, missile, target_id, target_tile, cooldown, 0, radius);
        return true;
    }
    // One cast per player: a new one cuts the older short.
    if (auto older = _casts.find(player_id); older != _casts.end()) {
        // Queued before the erase, since the event reads its ids from the older entry.
        queue_event(at, {{"type", "skill_cast_cancelled"}, {"source_id", player_id},
                         {"data", {{"cast_id", older->second.cast_id}, {"skill_id", older->second.skill_id},
                                   {"reason", "interrupted"}}}});
        _casts.erase(older);
    }
    // The target and tile are fixed now and their range is not judged again at landing. The last
    // value sends a dead_player skill to revive instead of land_skill.
    PendingCast cast{player_id, _next_cast_id++, now_ms + cast_time, target_id, cooldown, skill_id, target_tile, missile, radius,
                     cast_time, val::get_string(skill, "target_type") == "dead_player"};
    Value data = {{"cast_id", cast.cast_id}, {"skill_id", skill_id}, {"duration_ms", cast_time}, {"target_id", target_id}};
    if (target_tile) data["aoe_center"] = cell_record(*target_tile);
    queue_event(at, {{"type", "skill_cast_started"}, {"source_id", player_id}, {"data", std::move(data)}});
    _casts[player_id] = std::move(cast);
    return true;
}

void WorldSim::relocate(Entity& player, const std::string& skill_id, std::int64_t cooldown_ms, int cells) {
    // Up to `cells` along the way it faces, stopping before anything in the way.
    int dx = 0, dy = 0;
    if (player.facing == "left") dx = -1;
    else if (player.facing == "right") dx = 1;
    else if (player.facing == "up") dy = -1;
    else dy = 1;
    const Cell from = player.cell;
    Cell to = from;
    // The first cell that is not free ends the dash, even with room beyond it: facing left from x
    // 10 with 3 cells and x 8 blocked, the player stops at 9.
    for (int i = 0; i < cells; ++i) {
        const Cell next{to.x + dx, to.y + dy, to.z};
        if (!free_for_step(next)) break;
        to = next;
    }
    Value data = {{"skill_id", skill_id}, {"target_id", 0}, {"cooldown_ms", cooldown_ms}};
    // A dash blocked at its first step still sends skill_use, only without a relocation, and its
    // mana and cooldown stay spent.
    if (to != from) {
        place(player, to);
        ++player.version;
        data["relocation"] = {{"from", {{"x", from.x}, {"y", from.y}}}, {"to", {{"x", to.x}, {"y", to.y}}}, {"z", from.z}};
    }
    queue_event(from, {{"type", "skill_use"}, {"source_id", player.id}, {"data", std::move(data)}});
}

void WorldSim::charge_at(Entity& player, const std::string& skill_id, std::int64_t target_id, std::int64_t cooldown_ms,
                         int cells) {
    const Entity* target = target_id != 0 ? character(target_id) : nullptr;
    // With no living target on this floor, or one on the player's own cell, there is no direction
    // to take from it, so the charge becomes a dash along the facing.
    if (!target || target->dead || target->cell.z != player.cell.z || target->cell == player.cell) {
        relocate(player, skill_id, cooldown_ms, cells);
        return;
    }
    // Straight at it, one cell at a time toward its cell, stopping beside it or before anything in the way.
    const Cell end = target->cell;
    const Cell from = player.cell;
    Cell to = from;
    for (int i = 0; i < cells; ++i) {
        // Each comparison pair gives -1, 0 or 1, so the path runs diagonally until one axis is
        // level. From (2,2) at a target on (5,3) it takes (3,3), then (4,3), and stops because the
        // next cell is the target's.
        const Cell next{to.x + (end.x > to.x) - (end.x < to.x), to.y + (end.y > to.y) - (end.y < to.y), to.z};
        if (next == end || !free_for_step(next)) break;
        to = next;
    }
    Value data = {{"skill_id", skill_id}, {"target_id", target_id}, {"cooldown_ms", cooldown_ms}};
    if (to != from) {
        const int dx = to.x - from.x, dy = to.y - from.y;
        // The facing follows the way actually covered, and a tie goes to the sideways one: a move
        // of (2,2) faces right, a move of (1,2) faces down.
        player.facing = std::abs(dx) >= std::abs(dy) ? (dx > 0 ? "right" : "left") : (dy > 0 ? "down" : "up");
        place(player, to);
        ++player.version;
        data["relocation"] = {{"from", {{"x", from.x}, {"y", from.y}}}, {"to", {{"x", to.x}, {"y", to.y}}}, {"z", from.z}};
    }
    queue_event(from, {{"type", "skill_use"}, {"source_id", player.id}, {"target_id", target_id}, {"data", std::move(data)}});
}

// Lying down and getting up are both paid uses and send the same event, which does not say which
// of the two it was.
void WorldSim::toggle_play_dead(Entity& player, const std::string& skill_id, std::int64_t cooldown_ms) {
    player.playing_dead = !player.playing_dead;
    ++player.version;
    queue_event(player.cell, {{"type", "skill_use"}, {"source_id", player.id},
                              {"data", {{"skill_id", skill_id}, {"target_id", 0}, {"cooldown_ms", cooldown_ms}}}});
}

void WorldSim::stand_up(Entity& player) {
    // Without this check every skill used would raise the version of a player who was standing
    // anyway.
    if (!player.playing_dead) return;
    player.playing_dead = false;
    ++player.version;
}

bool WorldSim::start_charge(Entity& m, const Entity& prey, int distance, std::int64_t now_ms) {
    const bool in_line = m.cell.x == prey.cell.x || m.cell.y == prey.cell.y;
    // Two cells is the least that leaves a cell between them to land on. A monster at (3,5) may
    // charge prey at (6,5): distance 3, same row, and with a free way it ends at (5,5).
    if (distance < 2 || distance > 4 || !in_line || now_ms < m.next_charge_ms) return false;
    // The pause counts from the start of the cast, not from its landing.
    m.next_charge_ms = now_ms + CHARGE_PAUSE_MS;
    // The prey's cell is copied as the tile, so walking away during the cast does not turn the
    // charge.
    PendingCast cast{m.id, _next_cast_id++, now_ms + CHARGE_CAST_MS, prey.id, 0, "charge", prey.cell, "", 0, CHARGE_CAST_MS};
    const auto point = [](Cell c) { return Value{{"x", c.x}, {"y", c.y}}; };
    _tick_events.emplace_back(m.cell, Value{{"type", "skill_cast_started"}, {"source_id", m.id}, {"target_id", prey.id},
                                            {"data", {{"cast_id", cast.cast_id}, {"skill_id", "charge"},
                                                      {"duration_ms", CHARGE_CAST_MS}, {"target_id", prey.id},
                                                      {"line_telegraph", {{"from", point(m.cell)}, {"to", point(prey.cell)},
                                                                          {"z", m.cell.z}}}}}});
    _casts[m.id] = std::move(cast);
    return true;
}

void WorldSim::land_charge(Entity& m, const PendingCast& cast) {
    // It lands on the last free cell of its line short of where the prey stood.
    const Cell end = cast.tile.value_or(m.cell);
    const int dx = end.x > m.cell.x ? 1 : (end.x < m.cell.x ? -1 : 0);
    const int dy = end.y > m.cell.y ? 1 : (end.y < m.cell.y ? -1 : 0);
    const Cell from = m.cell;
    Cell to = from;
    // The walk meets `end` only along a row or column, which start_charge demands of the prey. Any
    // new caller must keep to that line, or the steps would pass `end` by and go on until a cell
    // is not free.
    while (true) {
        const Cell next{to.x + dx, to.y + dy, to.z};
        if (next == end || (dx == 0 && dy == 0) || !free_for_step(next)) break;
        to = next;
    }
    Value data = {{"skill_id", cast.skill_id}, {"cast_id", cast.cast_id}, {"target_id", cast.target_id}};
    if (to != from) {
        // Landing only moves the monster and reports it; no damage is dealt here.
        m.cell = to;
        ++m.version;
        data["relocation"] = {{"from", {{"x", from.x}, {"y", from.y}}}, {"to", {{"x", to.x}, {"y", to.y}}}, {"z", from.z}};
    }
    queue_event(from, {{"type", "skill_use"}, {"source_id", m.id}, {"target_id", cast.target_id}, {"data", std::move(data)}});
}

bool WorldSim::start_action(std::int64_t player_id, std::int64_t action_id, Cell at, std::int64_t now_ms) {
    const auto player = _players.find(player_id);
    if (player == _players.end() || action_id <= 0) return false;
    const Cell from = player->second.cell;
    if (at.z != from.z || cell_distance(at, from) > ACTION_REACH) return false;
    // One entry per player: a new action replaces the end time of the one before.
    _actions[player_id] = now_ms + ACTION_MS;
    queue_event(from, {{"type", "action_started"}, {"source_id", player_id}, {"x", at.x}, {"y", at.y},
                       {"data", {{"z", at.z}, {"duration_ms", ACTION_MS}, {"action_id", action_id}}}});
    return true;
}

void WorldSim::land_due_casts(std::int64_t now_ms) {
    for (auto it = _casts.begin(); it != _casts.end();) {
        if (it->second.due_ms > now_ms) {
            // Its entry changes with every tick: each update carries the time left.
            if (auto player = _players.find(it->first); player != _players.end()) ++player->second.version;
            else if (Entity* monster = find(Kind::MONSTER, it->first)) ++monster->version;
            ++it;
            continue;
        }
        // Copied because the entry is erased before the landing, which still needs its values.
        const PendingCast cast = it->second;
        it = _casts.erase(it);
        // Players and monsters share _casts by id alone, so their ids must not overlap. If the
        // monster is gone, the cast falls through to land_skill, which finds no such player and
        // does nothing.
        if (Entity* monster = find(Kind::MONSTER, cast.player_id))
            land_charge(*monster, cast);
        else if (cast.revives) {
            // A caster who has died or left loses the cast without an event, as in land_skill.
            if (const auto caster = _players.find(cast.player_id); caster != _players.end() && !caster->second.dead) {
                queue_event(caster->second.cell, {{"type", "skill_use"}, {"source_id", cast.player_id},
                                                  {"data", {{"skill_id", cast.skill_id}, {"cast_id", cast.cast_id},
                                                            {"target_id", cast.target_id}, {"cooldown_ms", cast.cooldown_ms}}}});
                revive(caster->second, cast.target_id);
            }
        } else
            land_skill(cast.player_id, cast.skill_id, cast.missile, cast.target_id, cast.tile, cast.cooldown_ms, cast.cast_id,
                       cast.radius);
        // Landed events of this tick go out now, not a tick later.
        for (auto& queued : _queued_events) _tick_events.push_back(std::move(queued));
        // Moving leaves emptied events behind; without the clear they would go out again at the
        // next landing and count toward MAX_QUEUED_EVENTS.
        _queued_events.clear();
    }
}

Value WorldSim::cast_snapshot(const Entity& e) const {
    // The kind is tested first because _casts knows only ids: an NPC must not show a cast filed
    // under the same number.
    if (e.kind != Kind::PLAYER && e.kind != Kind::MONSTER) return nullptr;
    const auto it = _casts.find(e.id);
    if (it == _casts.end()) return nullptr;
    const PendingCast& cast = it->second;
    // A cast of 2000 due at 12000 shows 500 left at 11500, and 0 rather than a negative number
    // once it is overdue.
    const std::int64_t remaining = std::clamp<std::int64_t>(cast.due_ms - _now_ms, 0, cast.duration_ms);
    Value snapshot = {{"cast_id", cast.cast_id}, {"skill_id", cast.skill_id}, {"duration_ms", cast.duration_ms},
                      {"remaining_ms", remaining}, {"target_id", cast.target_id}};
    // The tile means two things: for a monster the end of its charge line, for a player the centre
    // of the area.
    if (e.kind == Kind::MONSTER && cast.tile) {
        const auto point = [](Cell c) { return Value{{"x", c.x}, {"y", c.y}}; };
        snapshot["line_telegraph"] = {{"from", point(e.cell)}, {"to", point(*cast.tile)}, {"z", e.cell.z}};
    } else if (cast.tile) {
        snapshot["aoe_center"] = cell_record(*cast.tile);
    }
    return snapshot;
}

// Does nothing when no cast is running, so a caller need not check first.
void WorldSim::cancel_cast_on_move(Entity& player) {
    const auto it = _casts.find(player.id);
    if (it == _casts.end()) return;
    queue_event(player.cell, {{"type", "skill_cast_cancelled"}, {"source_id", player.id},
                              {"data", {{"cast_id", it->second.cast_id}, {"skill_id", it->second.skill_id},
                                        {"reason", "moved"}}}});
    _casts.erase(it);
}

void WorldSim::revive(const Entity& caster, std::int64_t target_id) {
    const auto it = _players.find(target_id);
    // Judged again because the cast took time: the target may have left, been revived or changed
    // floor, and then nothing happens.
    if (it == _players.end() || !it->second.dead || it->second.cell.z != caster.cell.z) return;
    Entity& p = it->second;
    p.dead = false;
    // Death is kept both in the flag and in the full record, and the two must change together.
    p.full["is_dead"] = false;
    // Half the maximum, rounded down but at least 1, so nobody rises with no health: 45 gives 22,
    // and 1 gives 1.
    p.hp = std::max<std::int64_t>(1, derived(p).max_hp / 2);
    p.stats_dirty = true;
    ++p.version;
    queue_event(p.cell, {{"type", "heal"}, {"source_id", caster.id}, {"target_id", p.id},
                         {"data", {{"amount", p.hp}, {"heal_type", "hp"}}}});
}

// Players with an entry in _stalls are left out. The result holds copies, so the caller may change
// the players while going through it.
std::vector<std::pair<std::int64_t, Cell>> WorldSim::dead_players_near(Cell at, int radius) const {
    std::vector<std::pair<std::int64_t, Cell>> out;
    for (const auto& [id, p] : _players)
        if (p.dead && !_stalls.contains(id) && p.cell.z == at.z && cell_distance(p.cell, at) <= radius)
            out.emplace_back(id, p.cell);
    return out;
}

// Instant skills and finished casts both land here. The caster is looked up again, since one who
// died or left during the cast lands nothing.
void WorldSim::land_skill(std::int64_t player_id, const std::string& skill_id, const std::string& missile,
                          std::int64_t target_id,
                          std::optional<Cell> tile, std::int64_t cooldown_ms, std::int64_t cast_id, int radius) {
    const auto player = _players.find(player_id);
    if (player == _players.end() || player->second.dead) return;
    const Cell at = player->second.cell;
    Value data = {{"skill_id", skill_id}, {"target_id", target_id}, {"cooldown_ms", cooldown_ms}};
    if (cast_id > 0) data["cast_id"] = cast_id;
    if (tile) data["aoe_center"] = cell_record(*tile);
    // A multi-hit strike names its sequence and how many blows it resolved to.
    std::int64_t sequence_id = 0;
    // The id stays 0 for a single blow or a skill with no target id, and resolve_skill then
    // strikes once with the whole amount.
    if (const SkillEffect* effect = _rules.skill(skill_id); effect && effect->hit_count > 1 && target_id != 0) {
        sequence_id = _next_sequence_id++;
        data["sequence_id"] = sequence_id;
        data["resolved_hit_count"] = effect->hit_count;
    }
    queue_event(at, {{"type", "skill_use"}, {"source_id", player_id}, {"data", std::move(data)}});
    resolve_skill(player->second, skill_id, target_id, tile, radius, _now_ms, sequence_id);
    // Looked up only after resolve_skill, as a death there may move the monsters in memory; `at`
    // was copied earlier for the same use.
    const Entity* target = target_id != 0 ? character(target_id) : nullptr;
    if (missile.empty() || !target || target->cell.z != at.z || target->cell == at) return;
    // The flight is only shown, since the damage was already dealt above; a target 4 cells off
    // gives 4 times MISSILE_MS_PER_CELL.
    const std::int64_t cells = cell_distance(target->cell, at);
    queue_event(at, {{"type", "projectile"},
                     {"source_id", player_id},
                     {"data", {{"projectile_id", missile},
                               {"from", {{"x", at.x}, {"y", at.y}}},
                               {"to", {{"x", target->cell.x}, {"y", target->cell.y}}},
                               {"z", at.z},
                               {"duration_ms", cells * MISSILE_MS_PER_CELL}}}});
}

}  // namespace lw
