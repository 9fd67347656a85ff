// The fight: players swing at the monster they attack while beside it, monsters at
// the player they chase; each swing is decided by the combat rules with rolls from
// the world's one seeded source. A monster at 0 hp dies, pays its attackers in
// experience and gold by the damage each did, leaves its loot on the ground and
// stands at home again after its kind's delay. A player at 0 hp lies dead until it
// asks to respawn. Out of combat, characters regenerate.

#include <algorithm>
#include <cstdint>

#include "server/game/regeneration_rules.h"
#include "server/world/world_sim.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

// A player past the 32nd still hurts the monster, but wound records nothing for them, so they get
// no experience, gold or kill.
constexpr std::size_t MAX_ATTACKERS = 32;  // damage kept per monster, for the shares
constexpr std::int64_t DEFAULT_MONSTER_ATTACK = 5;

}  // namespace

// While a tick runs, events collect in _tick_events in the order they were made; outside a tick
// they go straight to queue_event. Callers can therefore emit without knowing which phase they are
// in.
void WorldSim::emit(Cell at, Value event) {
    if (_in_tick) _tick_events.emplace_back(at, std::move(event));
    else queue_event(at, std::move(event));
}

// Worked out afresh on each call rather than cached, so a new level or a raised attribute counts
// from the next swing or regeneration pulse with nothing to invalidate.
DerivedStats WorldSim::derived(const Entity& p) const {
    return derive_stats(_rules.profession(p.profession), _rules, p.progress.level, p.attributes);
}

// Brings both sides to the same three numbers for resolve_swing. A monster without a kind fights
// as level 1 with attack 5 and defence 0.
Fighter WorldSim::fighter(const Entity& e) const {
    if (e.kind == Kind::MONSTER) {
        if (const MonsterKind* k = e.monster_kind) return {k->level, k->attack, k->defence};
        return {1, DEFAULT_MONSTER_ATTACK, 0};
    }
    const DerivedStats d = derived(e);
    return {e.progress.level, d.attack, d.defence};
}

// Takes three draws per swing, in the order hit, crit, spread. Gold, loot and condition chances
// draw from the same source, so changing the number or order of draws here shifts every later
// result for a given seed.
SwingRolls WorldSim::roll() {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    SwingRolls r;
    r.hit = unit(_random);
    r.crit = unit(_random);
    r.spread = unit(_random);
    return r;
}

std::int64_t WorldSim::swing_interval(const Entity& e) const {
    if (e.kind == Kind::MONSTER) return e.monster_kind ? e.monster_kind->attack_interval_ms : MONSTER_SWING_MS;
    return derived(e).attack_interval_ms;
}

// Sets the target and nothing more: no distance is checked, and the blows come from fight_tick
// once the two stand beside each other. An id of 0 calls the attack off, while a refused target
// leaves the earlier one in place.
bool WorldSim::attack(std::int64_t player_id, std::int64_t monster_id) {
    Entity* p = find(Kind::PLAYER, player_id);
    if (!p || p->dead) return false;
    if (monster_id == 0) {
        p->target = 0;
        return true;
    }
    const Entity* m = find(Kind::MONSTER, monster_id);
    if (!m || m->dead || m->hidden) return false;
    p->target = monster_id;
    return true;
}

Value WorldSim::swing_data(Entity& attacker) {
    const Wielded& w = attacker.wielded;
    // Weapons in both hands take turns; a bare off hand leaves every swing to the main one.
    const bool off_turn = !w.off_def.empty() && (attacker.swings++ % 2) == 1;
    // The counter moves only while the off hand holds something, because the test before it
    // short-circuits. From 0 the hands go main, off, main, off.
    const std::string& def = off_turn ? w.off_def : w.main_def;
    const std::string& family = off_turn ? w.off_family : w.main_family;
    return {{"z", attacker.cell.z},
            {"attack_kind", def.empty() ? "unarmed_attack" : "melee_attack"},
            {"weapon_family", family},
            {"weapon_def_id", def},
            {"hand_skill_id", off_turn ? "left_hand" : "right_hand"}};
}

// Settles one blow: roll, show it, mark combat, provoke, then conditions and the wound. The events
// go out before wound, so viewers see the damage before any death it causes.
void WorldSim::swing(Entity& attacker, Entity& defender, std::int64_t now_ms) {
    if (safe(attacker.cell) || safe(defender.cell)) return;  // no one fights in town
    SwingResult r = resolve_swing(_rules.combat, fighter(attacker), fighter(defender), roll());
    // With 7 hp left, a blow of 12 is shown and dealt as 7.
    r.amount = std::min(r.amount, defender.hp);  // a killing blow counts what was left
    Value data = {{"amount", r.amount}};
    if (r.missed) data["is_missed"] = true;
    if (r.blocked) data["is_blocked"] = true;
    if (r.critical) data["is_crit"] = true;
    if (attacker.kind == Kind::MONSTER)
        emit(attacker.cell, Value{{"type", "monster_attack"}, {"source_id", attacker.id},
                                                       {"x", attacker.cell.x}, {"y", attacker.cell.y},
                                                       {"data", {{"to", {{"x", defender.cell.x}, {"y", defender.cell.y}}}}}});
    // Every swing shows on the one struck, drawn by what the striking hand holds.
    emit(attacker.cell, Value{{"type", "melee_attack"}, {"source_id", attacker.id}, {"target_id", defender.id},
                              {"x", attacker.cell.x}, {"y", attacker.cell.y}, {"data", swing_data(attacker)}});
    emit(attacker.cell, Value{{"type", "damage"}, {"source_id", attacker.id},
                                                   {"target_id", defender.id}, {"data", std::move(data)}});
    // Swinging and being swung at both keep a character in combat.
    for (Entity* e : {&attacker, &defender})
        if (e->kind == Kind::PLAYER) e->combat_until_ms = now_ms + _rules.combat.in_combat_ms;
    // Stands before the zero-damage return, so even a missed swing draws a monster that has no
    // target yet. One already chasing somebody keeps its target.
    if (defender.kind == Kind::MONSTER && defender.target == 0) defender.target = attacker.id;  // provoked
    // A miss or a fully blocked blow stops here and can leave no condition.
    if (r.amount <= 0) return;
    // A monster's bite may leave one of its kind's conditions.
    if (attacker.kind == Kind::MONSTER && attacker.monster_kind)
        for (const ConditionChance& c : attacker.monster_kind->conditions)
            if (std::uniform_real_distribution<double>(0.0, 1.0)(_random) < c.chance) afflict(defender, c, attacker.id, now_ms);
    // Comes last for two reasons. Death clears the victim's conditions, so they must be tried
    // before it, and a monster's death may lay loot in the list that holds the monster, after
    // which the reference to it may no longer be valid.
    wound(defender, attacker.id, r.amount, now_ms);
}

// Takes the hp and starts the death when none is left. Callers must not use a monster victim's
// reference afterwards, since its death can grow the list it lives in.
void WorldSim::wound(Entity& victim, std::int64_t attacker_id, std::int64_t amount, std::int64_t now_ms) {
    if (victim.dead || safe(victim.cell)) return;
    if (victim.kind == Kind::PLAYER && _godmode.contains(victim.id)) return;
    // Capped so that hp stops at 0 and the damage credited to players adds up to hp really lost:
    // 30 against 20 hp credits 20.
    const std::int64_t taken = std::min(victim.hp, amount);
    victim.hp -= taken;
    ++victim.version;
    if (victim.kind == Kind::PLAYER) {
        victim.stats_dirty = true;
        victim.combat_until_ms = now_ms + _rules.combat.in_combat_ms;
    } else if (_players.contains(attacker_id)) {
        // One entry per attacker, in order of first hit. That order matters later, when
        // monster_dies breaks a tie for the killer.
        auto it = std::find_if(victim.damage_by.begin(), victim.damage_by.end(),
                               [&](const auto& d) { return d.first == attacker_id; });
        if (it != victim.damage_by.end()) it->second += taken;
        else if (victim.damage_by.size() < MAX_ATTACKERS) victim.damage_by.emplace_back(attacker_id, taken);
    }
    if (victim.hp > 0) return;
    if (victim.kind == Kind::MONSTER) monster_dies(victim, now_ms);
    else player_dies(victim);
}

// Turns the monster into a corpse, pays everyone in damage_by, then drops the loot. The entity
// stays in its list and fight_tick later hides and revives it, so its id is the same after a
// respawn.
void WorldSim::monster_dies(Entity& m, std::int64_t now_ms) {
    m.dead = true;
    m.target = 0;
    m.conditions.clear();
    ++m.version;
    m.cleanup_at_ms = now_ms + CORPSE_MS;
    // The kind's delay counts from the corpse's removal, not from the death. INT64_MAX keeps a
    // monster that does not respawn hidden for good.
    m.respawn_at_ms = m.respawns ? m.cleanup_at_ms + (m.monster_kind ? m.monster_kind->respawn_ms : 15000) : INT64_MAX;
    _casts.erase(m.id);
    // The killer is whoever did the most damage, not whoever struck last. With 40 and 60 the
    // second wins; at 50 each the strict comparison keeps the one who hit first. It stays 0 when
    // no player's damage was recorded.
    std::int64_t killer = 0, most = 0;
    for (const auto& [id, damage] : m.damage_by)
        if (damage > most) most = damage, killer = id;
    emit(m.cell, Value{{"type", "death"}, {"source_id", killer}, {"target_id", m.id},
                                            {"data", {{"entity_type", "monster"}}}});
    const MonsterKind* kind = m.monster_kind;
    // Kinds without gold take no draw. For the others gold_min must not exceed gold_max, as the
    // distribution requires.
    const std::int64_t gold =
        kind && kind->gold_max > 0
            ? std::uniform_int_distribution<std::int64_t>(kind->gold_min, kind->gold_max)(_random)
            : 0;
    // Each attacker still in the world gets a kill of their own, not just the killer. Once _kills
    // is full, further ones are dropped.
    if (kind)
        for (const auto& [id, damage] : m.damage_by)
            if (damage > 0 && find(Kind::PLAYER, id) && _kills.size() < MAX_PENDING_KILLS) _kills.push_back({id, kind->id, m.id});
    const auto experience = share_experience(kind ? kind->experience : 0, m.damage_by);
    // Split by the same damage list as the experience, because the loop below reads both results
    // by one index. An empty result pays no gold.
    const auto coins = share_experience(gold, m.damage_by);
    for (std::size_t i = 0; i < experience.size(); ++i) {
        Entity* p = find(Kind::PLAYER, experience[i].first);
        if (!p) continue;  // left the world since
        p->experience_gained += experience[i].second;
        p->gold_earned += coins.empty() ? 0 : coins[i].second;
        // The result is the number of levels gained, so several at once still give one refill and
        // one event carrying the final level.
        if (gain_experience(_rules, p->progress, experience[i].second) > 0) {
            // A new level: full strength and the new maximums.
            const DerivedStats d = derived(*p);
            p->hp = d.max_hp;
            p->mana = d.max_mana;
            ++p->version;
            emit(p->cell, Value{{"type", "level_up"}, {"source_id", p->id}, {"target_id", p->id},
                                                     {"data", {{"new_level", p->progress.level}}}});
        }
        p->stats_dirty = true;
    }
    // The monster returns under the same id, so a target left set could turn on it again after the
    // respawn.
    for (auto& [id, p] : _players)
        if (p.target == m.id) p.target = 0;
    const Cell at = m.cell;
    m.damage_by.clear();
    // Last: laying items grows the list `m` lives in.
    drop_loot(kind, at, killer);
}

void WorldSim::drop_loot(const MonsterKind* kind, Cell at, std::int64_t killer) {
    if (!kind) return;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::size_t dropped = 0;
    // Counts dropped items already lying in the whole world, as the cap is shared by all monsters
    // and not set per corpse.
    for (const Entity& e : _others) dropped += e.kind == Kind::ITEM && e.id > DROPPED_ITEM_BASE_ID;
    for (const LootEntry& loot : kind->loot) {
        // Each entry has its own roll, so one corpse may give several items or none. The roll lies
        // in [0, 1): a chance of 0.25 drops on 0.10 but not on 0.25, and a chance of 1 passes
        // every time. Being tested first, the roll is drawn even when the cap is reached.
        if (unit(_random) >= loot.chance || loot.item.empty() || dropped >= MAX_DROPPED_ITEMS) continue;
        const std::int64_t count = std::uniform_int_distribution<std::int64_t>(loot.min_count, loot.max_count)(_random);
        const std::int64_t id = drop_item(at, loot.item, count, "common");
        Entity* item = find(Kind::ITEM, id);
        item->full["is_floating"] = true;  // shown as loot, kept for the one who earned it
        // Without a killer the key is left out and the item is reserved for nobody.
        if (killer != 0) item->full["reserved_for"] = killer;
        ++dropped;
    }
}

// Ends everything the player had under way: target, conditions, cast, action and the monsters'
// pursuit. The cast has to be announced before it is erased, because the event takes its ids from
// it.
void WorldSim::player_dies(Entity& p) {
    p.dead = true;
    p.playing_dead = false;
    p.target = 0;
    p.conditions.clear();
    p.full["is_dead"] = true;
    p.progress.experience = experience_after_death(_rules, p.progress.level, p.progress.experience);
    p.stats_dirty = true;
    ++p.version;
    // Its cast dies with it; viewers hear so, as of any cast cut short.
    if (const auto cast = _casts.find(p.id); cast != _casts.end())
        emit(p.cell, Value{{"type", "skill_cast_cancelled"}, {"source_id", p.id},
                           {"data", {{"cast_id", cast->second.cast_id}, {"skill_id", cast->second.skill_id},
                                     {"reason", "died"}}}});
    _casts.erase(p.id);
    _actions.erase(p.id);
    for (Entity& e : _others)
        if (e.kind == Kind::MONSTER && e.target == p.id) e.target = 0;
    emit(p.cell, Value{{"type", "death"}, {"source_id", 0}, {"target_id", p.id},
                                            {"data", {{"entity_type", "player"}}}});
}

// One step of the fight, in order: conditions on monsters and players, corpses and respawns, then
// each player's swing, combat flag and regeneration. Conditions go first, so someone they kill
// does not swing in the same step.
void WorldSim::fight_tick(std::int64_t now_ms) {
    _now_ms = now_ms;
    for (std::size_t i = 0; i < _others.size(); ++i)
        if (_others[i].kind == Kind::MONSTER) conditions_tick(_others[i], now_ms);  // by index: a death lays loot
    for (auto& [id, p] : _players) conditions_tick(p, now_ms);
    for (Entity& m : _others) {
        if (m.kind != Kind::MONSTER || !m.dead) continue;
        if (!m.hidden && now_ms >= m.cleanup_at_ms) {
            m.hidden = true;
            ++m.version;
        }
        // Tested right after the hiding, so a late tick can do both in one pass. Target,
        // conditions and damage shares were already cleared at death, which leaves position, hp
        // and flags to restore.
        if (m.hidden && now_ms >= m.respawn_at_ms) {
            m.cell = m.home;
            m.hp = m.max_hp;
            m.dead = m.hidden = false;
            m.facing = "S";
            ++m.version;
        }
    }
    for (auto& [id, p] : _players) {
        // The dead and those in _stalls skip the rest, regeneration included.
        if (p.dead || _stalls.contains(id)) continue;
        if (p.target != 0) {
            Entity* m = find(Kind::MONSTER, p.target);
            if (!m || m->dead || m->hidden) p.target = 0;
            else if (beside(p, *m) && now_ms >= p.next_swing_ms) {
                // Counted from now and not from when the swing was due, so late ticks do not pile
                // up blows: with an interval of 1000, a swing due at 5000 but made at 5040 is
                // followed by one at 6040.
                p.next_swing_ms = now_ms + swing_interval(p);
                swing(p, *m, now_ms);
            }
        }
        // Read after the swing, so a blow just struck already counts as combat. The player is
        // marked changed only when the state flips, not on every tick.
        const bool in_combat = now_ms < p.combat_until_ms;
        if (in_combat != p.was_in_combat) {
            p.was_in_combat = in_combat;
            p.stats_dirty = true;
            ++p.version;
        }
        // The pulse time does not move during combat, so the first pulse may come in the very tick
        // that combat ends.
        if (in_combat || p.dead || now_ms < p.next_regen_ms) continue;
        p.next_regen_ms = now_ms + _rules.regeneration.pulse_ms;
        const DerivedStats d = derived(p);
        const std::int64_t hp = regenerated(p.hp, d.max_hp, _rules.regeneration.hp_percent);
        const std::int64_t mana = regenerated(p.mana, d.max_mana, _rules.regeneration.mana_percent);
        if (hp != p.hp || mana != p.mana) {
            p.hp = hp;
            p.mana = mana;
            p.stats_dirty = true;
            ++p.version;
        }
    }
}

std::optional<WorldSim::PlayerState> WorldSim::player_state(std::int64_t id) const {
    const auto it = _players.find(id);
    if (it == _players.end()) return std::nullopt;
    const Entity& p = it->second;
    return PlayerState{p.hp, p.mana, derived(p), p.progress, p.attributes, p.skills, p.profession, p.dead,
                       p.was_in_combat, p.cell, conditions_value(p)};
}

// Dead and hidden monsters are listed too, and the dead flag tells them apart.
std::vector<WorldSim::MonsterInfo> WorldSim::monsters() const {
    std::vector<MonsterInfo> out;
    for (const Entity& e : _others)
        if (e.kind == Kind::MONSTER)
            out.push_back({e.id, val::get_string(e.full, "monster_id"), e.monster_kind ? e.monster_kind->level : 1, e.hp,
                           e.cell, e.home, e.dead});
    return out;
}

std::optional<Cell> WorldSim::monster_cell(std::int64_t id) const {
    const Entity* m = find_const(Kind::MONSTER, id);
    if (!m || m->dead || m->hidden) return std::nullopt;
    return m->cell;
}

std::int64_t WorldSim::target_of(std::int64_t player_id) const {
    const auto it = _players.find(player_id);
    return it == _players.end() ? 0 : it->second.target;
}

// Same floor only, with the radius itself included. The dead and those in _stalls are left out.
std::vector<std::pair<std::int64_t, Cell>> WorldSim::players_near(Cell at, int radius) const {
    std::vector<std::pair<std::int64_t, Cell>> out;
    for (const auto& [id, p] : _players)
        if (!p.dead && !_stalls.contains(id) && p.cell.z == at.z && cell_distance(p.cell, at) <= radius)
            out.emplace_back(id, p.cell);
    return out;
}

// Hands over what changed and resets it, so each gain is reported once and the caller must not
// lose the result. Two kills paying 10 and 15 gold between calls come out as 25.
std::vector<WorldSim::PlayerChange> WorldSim::take_changes() {
    std::vector<PlayerChange> out;
    for (auto& [id, p] : _players) {
        if (!p.stats_dirty && !p.position_dirty && p.gold_earned == 0 && p.experience_gained == 0) continue;
        out.push_back({id, p.stats_dirty, p.position_dirty, p.gold_earned, p.experience_gained});
        p.stats_dirty = p.position_dirty = false;
        p.gold_earned = p.experience_gained = 0;
    }
    return out;
}

// Returns an empty string on success and otherwise a reason, with every check made before anything
// is changed.
std::string WorldSim::upgrade_stat(std::int64_t player_id, const std::string& stat) {
    Entity* p = find(Kind::PLAYER, player_id);
    if (!p) return "no_player";
    auto it = std::find_if(p->attributes.begin(), p->attributes.end(), [&](const auto& a) { return a.first == stat; });
    if (it == p->attributes.end()) return "unknown_stat";
    if (p->progress.stat_points <= 0) return "no_points";
    --p->progress.stat_points;
    ++it->second;
    p->stats_dirty = true;
    ++p->version;
    return {};
}

std::string WorldSim::upgrade_skill(std::int64_t player_id, const std::string& skill_id, std::int64_t max_level) {
    Entity* p = find(Kind::PLAYER, player_id);
    if (!p) return "no_player";
    const bool job = skill_id.starts_with("job_");
    if (!p->skills.is_object()) p->skills = Value::object();
    // A job skill may be raised without an entry yet but needs a positive max_level. Any other
    // skill must already be known, and for it a max_level of 0 or less means no cap.
    if (job ? max_level <= 0 : !p->skills.contains(skill_id)) return "unknown_skill";
    const std::int64_t level = val::get_int(p->skills, skill_id);
    if (max_level > 0 && level >= max_level) return "max_level";
    // A reference, so the decrement below reaches the player's own job or skill points.
    std::int64_t& pool = job ? p->progress.job_points : p->progress.skill_points;
    if (pool <= 0) return "no_points";
    --pool;
    p->skills[skill_id] = level + 1;
    p->stats_dirty = true;
    return {};
}

// Returns the levels gained. Unlike pay for a kill, it leaves experience_gained alone and sends no
// level_up event, though a new level still refills hp and mana.
std::int64_t WorldSim::add_experience(std::int64_t player_id, std::int64_t gained) {
    Entity* p = find(Kind::PLAYER, player_id);
    if (!p || gained <= 0) return 0;
    p->stats_dirty = true;
    const std::int64_t levels = gain_experience(_rules, p->progress, gained);
    if (levels > 0) {
        const DerivedStats d = derived(*p);
        p->hp = d.max_hp;
        p->mana = d.max_mana;
        ++p->version;
    }
    return levels;
}

std::int64_t WorldSim::add_job_experience(std::int64_t player_id, std::int64_t gained) {
    Entity* p = find(Kind::PLAYER, player_id);
    if (!p || gained <= 0) return 0;
    p->stats_dirty = true;
    return gain_job_experience(_rules, p->progress, gained);
}

// Marks the position as changed only on a real move, so take_changes does not report a player
// placed where they already stood.
void WorldSim::place(Entity& player, Cell cell) {
    if (player.cell == cell) return;
    player.cell = cell;
    player.position_dirty = true;
}

}  // namespace lw
