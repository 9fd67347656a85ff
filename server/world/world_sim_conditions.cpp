// Conditions and what skills do when they land: a condition afflicts a character
// for its duration (refreshed when it strikes again), wounds it at its pace or slows
// its steps, and ends; a skill's damage, heal and condition come from the rules, and a
// skill may be refused before it is paid for.

#include <algorithm>
#include <cmath>

#include "server/world/world_sim.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

void WorldSim::afflict(Entity& target, const ConditionChance& condition, std::int64_t source_id, std::int64_t now_ms,
                       const Value& sequence) {
    const ConditionRules* rules = _rules.condition(condition.id);
    if (!rules || target.dead || condition.duration_ms <= 0) return;
    auto it = std::find_if(target.conditions.begin(), target.conditions.end(),
                           [&](const Entity::Affliction& a) { return a.rules == rules; });
    if (it == target.conditions.end()) {
        if (target.conditions.size() >= MAX_CONDITIONS) return;
        target.conditions.push_back({rules, 0, 0, now_ms + rules->tick_ms, source_id});
        it = std::prev(target.conditions.end());
    }
    it->until_ms = now_ms + condition.duration_ms;
    it->value = condition.value;
    it->source_id = source_id;
    ++target.version;
    if (target.kind == Kind::PLAYER) target.stats_dirty = true;
    Value data = {{"condition_id", rules->id}, {"duration_ms", condition.duration_ms}};
    if (sequence.is_object()) data.update(sequence);
    emit(target.cell, Value{{"type", "condition_applied"}, {"source_id", source_id}, {"target_id", target.id},
                            {"data", std::move(data)}});
}

void WorldSim::conditions_tick(Entity& e, std::int64_t now_ms) {
    if (e.conditions.empty()) return;
    // A tick due by the end still lands: three seconds of poison wound three times.
    for (Entity::Affliction& a : e.conditions) {
        if (a.rules->tick_ms <= 0 || a.value <= 0 || now_ms < a.next_tick_ms || a.next_tick_ms > a.until_ms) continue;
        a.next_tick_ms += a.rules->tick_ms;
        const std::int64_t amount = std::min(a.value, e.hp);
        emit(e.cell, Value{{"type", "damage"}, {"source_id", a.source_id}, {"target_id", e.id},
                           {"data", {{"amount", amount}, {"condition_id", a.rules->id}}}});
        // Last for this tick: a death clears the list and may lay loot, which moves `e` in memory.
        wound(e, a.source_id, amount, now_ms);
        return;
    }
    const std::size_t before = e.conditions.size();
    std::erase_if(e.conditions, [&](const Entity::Affliction& a) {
        return now_ms >= a.until_ms && (a.rules->tick_ms <= 0 || a.value <= 0 || a.next_tick_ms > a.until_ms);
    });
    if (e.conditions.size() != before) {
        ++e.version;
        if (e.kind == Kind::PLAYER) e.stats_dirty = true;
    }
}

Value WorldSim::conditions_value(const Entity& e) const {
    Value list = Value::array();
    for (const Entity::Affliction& a : e.conditions)
        list.push_back({{"effect_id", a.rules->effect_id}, {"remaining_ms", std::max<std::int64_t>(0, a.until_ms - _now_ms)},
                        {"value", a.value}});
    return list;
}

double WorldSim::pace_factor(const Entity& e) const {
    double factor = 1.0;
    for (const Entity::Affliction& a : e.conditions) factor = std::min(factor, a.rules->speed_factor);
    return factor;
}

std::string WorldSim::skill_refusal(const Entity& player, const Value& skill, std::int64_t target_id,
                                    std::optional<Cell> tile, std::int64_t now_ms) const {
    const std::string id = val::get_string(skill, "id");
    // Only a skill the character has learned (its starter skills and what it spent points on).
    if (val::get_int(player.skills, id, 0) < 1) return "unknown";
    if (const auto ready = player.cooldowns.find(id); ready != player.cooldowns.end() && ready->second > now_ms)
        return "cooldown";
    if (val::get_int(skill, "mana_cost") > player.mana) return "mana";
    const std::int64_t range = val::get_int(skill, "range");
    if (target_id != 0 && val::get_string(skill, "target_type") == "entity") {
        const Entity* target = const_cast<WorldSim*>(this)->character(target_id);
        if (!target || target->dead || target->hidden) return "dead_target";
        if (range > 0 && (target->cell.z != player.cell.z || cell_distance(target->cell, player.cell) > range)) return "range";
    }
    if (val::get_string(skill, "target_type") == "dead_player") {
        // A resurrection: only on a player lying dead within reach.
        const auto target = _players.find(target_id);
        if (target == _players.end() || !target->second.dead) return "no_target";
        if (range > 0 && (target->second.cell.z != player.cell.z || cell_distance(target->second.cell, player.cell) > range))
            return "range";
    }
    if (tile && range > 0 && cell_distance(*tile, player.cell) > range) return "range";
    return {};
}

void WorldSim::chain_on(const Entity& caster, std::vector<std::int64_t>& struck, const SkillEffect& effect) {
    // From the caster to the first one struck, then on to the nearest living monster not yet
    // struck within the radius of the last, each jump its own event.
    const Entity* last = character(struck.front());
    if (!last || last->kind != Kind::MONSTER || last->dead || last->cell.z != caster.cell.z) {
        struck.clear();
        return;
    }
    const auto point = [](Cell c) { return Value{{"x", c.x}, {"y", c.y}}; };
    Cell from = caster.cell;
    while (last) {
        emit(caster.cell, Value{{"type", "skill_chain_jump"}, {"source_id", caster.id},
                                {"data", {{"skill_id", effect.id}, {"from", point(from)}, {"to", point(last->cell)},
                                          {"z", last->cell.z}, {"duration_ms", CHAIN_JUMP_MS}}}});
        if (static_cast<int>(struck.size()) >= effect.chain_targets) break;
        from = last->cell;
        const Entity* next = nullptr;
        for (const Entity& e : _others) {
            if (e.kind != Kind::MONSTER || e.dead || e.hidden || e.cell.z != from.z || e.cell == from ||
                cell_distance(e.cell, from) > effect.chain_radius ||
                std::find(struck.begin(), struck.end(), e.id) != struck.end())
                continue;
            if (!next || cell_distance(e.cell, from) < cell_distance(next->cell, from)) next = &e;
        }
        if (next) struck.push_back(next->id);
        last = next;
    }
}

void WorldSim::resolve_skill(Entity& caster, const std::string& skill_id, std::int64_t target_id, std::optional<Cell> tile,
                             int radius, std::int64_t now_ms, std::int64_t sequence_id) {
    const SkillEffect* effect = _rules.skill(skill_id);
    if (!effect || caster.dead) return;
    if (effect->heal > 0) {
        const std::int64_t before = caster.hp;
        caster.hp = std::min(derived(caster).max_hp, caster.hp + effect->heal);
        caster.stats_dirty = true;
        ++caster.version;
        emit(caster.cell, Value{{"type", "heal"}, {"source_id", caster.id}, {"target_id", caster.id},
                                                     {"data", {{"amount", caster.hp - before}, {"heal_type", "hp"}}}});
    }
    if (!effect->self_condition.id.empty()) afflict(caster, effect->self_condition, caster.id, now_ms);
    if (effect->field_ms > 0 && tile) lay_healing_field(caster, *tile, *effect, now_ms);
    if (effect->damage <= 0 && effect->power <= 0.0) return;
    const auto amount = static_cast<std::int64_t>(
        std::llround(static_cast<double>(effect->damage) + effect->power * static_cast<double>(fighter(caster).attack)));
    std::vector<std::int64_t> struck;
    if (tile) {
        for (const Entity& e : _others)
            if (e.kind == Kind::MONSTER && !e.dead && e.cell.z == tile->z && cell_distance(e.cell, *tile) <= radius)
                struck.push_back(e.id);
    } else if (target_id != 0) {
        struck.push_back(target_id);
        if (effect->chain_targets > 0) chain_on(caster, struck, *effect);
    }
    caster.combat_until_ms = now_ms + _rules.combat.in_combat_ms;
    for (const std::int64_t id : struck) {
        // Found again each time: a death lays loot, which may move the monsters in memory.
        Entity* m = find(Kind::MONSTER, id);
        if (!m || m->dead) continue;
        if (sequence_id > 0 && effect->hit_count > 1 && !tile) {
            strike_in_sequence(caster, *m, *effect, amount, sequence_id, now_ms);
            continue;
        }
        const std::int64_t dealt = std::min(amount, m->hp);
        emit(caster.cell, Value{{"type", "damage"}, {"source_id", caster.id}, {"target_id", id},
                                                     {"data", {{"amount", dealt}, {"skill_id", skill_id}}}});
        if (m->target == 0) m->target = caster.id;
        if (!effect->condition.id.empty()) afflict(*m, effect->condition, caster.id, now_ms);
        wound(*m, caster.id, dealt, now_ms);
    }
}

void WorldSim::strike_in_sequence(const Entity& caster, Entity& target, const SkillEffect& effect, std::int64_t amount,
                                  std::int64_t sequence_id, std::int64_t now_ms) {
    // The strike's damage shared among its blows (the first ones take the remainder), every
    // blow its own event of one sequence, all in this update.
    const std::int64_t hits = effect.hit_count;
    const std::int64_t dealt = std::min(amount, target.hp);
    for (std::int64_t i = 0; i < hits; ++i) {
        Value data = {{"amount", dealt / hits + (i < dealt % hits ? 1 : 0)}, {"skill_id", effect.id},
                      {"sequence_id", sequence_id}, {"sequence_index", i + 1}, {"sequence_count", hits}};
        if (i + 1 == hits) data["sequence_end"] = true;
        emit(caster.cell, Value{{"type", "damage"}, {"source_id", caster.id}, {"target_id", target.id},
                                {"data", std::move(data)}});
    }
    if (target.target == 0) target.target = caster.id;
    if (!effect.condition.id.empty())
        afflict(target, effect.condition, caster.id, now_ms, Value{{"sequence_id", sequence_id}});
    wound(target, caster.id, dealt, now_ms);
}

}  // namespace lw
