// Healing fields: a cleric lays one on a tile; it lies there until its time runs
// out or something living steps on it, which heals that one and uses the field up.
// Every world update lists the fields of the viewer's floor.

#include <algorithm>

#include "server/world/world_sim.h"

namespace lw {

using engine::Value;

void WorldSim::lay_healing_field(const Entity& owner, Cell at, const SkillEffect& effect, std::int64_t now_ms) {
    // One caster holds a few: its oldest makes room; the world as a whole holds a bounded number.
    const auto owned = std::count_if(_healing_fields.begin(), _healing_fields.end(),
                                     [&](const HealingField& f) { return f.owner_id == owner.id; });
    if (static_cast<std::size_t>(owned) >= MAX_FIELDS_PER_OWNER) {
        auto oldest = std::find_if(_healing_fields.begin(), _healing_fields.end(),
                                   [&](const HealingField& f) { return f.owner_id == owner.id; });
        _healing_fields.erase(oldest);
    }
    if (_healing_fields.size() >= MAX_HEALING_FIELDS) _healing_fields.erase(_healing_fields.begin());
    // A new field on a tile replaces the one that lay there.
    std::erase_if(_healing_fields, [&](const HealingField& f) { return f.cell == at; });
    _healing_fields.push_back({_next_field_id++, owner.id, at, now_ms + effect.field_ms, effect.field_heal});
    ++_fields_version;
}

void WorldSim::fields_tick(std::int64_t now_ms) {
    const std::size_t before = _healing_fields.size();
    std::erase_if(_healing_fields, [&](const HealingField& f) { return now_ms >= f.until_ms; });
    bool changed = _healing_fields.size() != before;
    for (auto it = _healing_fields.begin(); it != _healing_fields.end();) {
        Entity* on = nullptr;
        for (auto& [id, p] : _players)
            if (!p.dead && p.cell == it->cell) on = &p;
        if (!on)
            for (Entity& e : _others)
                if (e.kind == Kind::MONSTER && !e.dead && !e.hidden && e.cell == it->cell) on = &e;
        if (!on) {
            ++it;
            continue;
        }
        const bool player = on->kind == Kind::PLAYER;
        const std::int64_t max_hp = player ? derived(*on).max_hp : on->max_hp;
        const std::int64_t healed = std::clamp<std::int64_t>(max_hp - on->hp, 0, it->heal);
        on->hp += healed;
        ++on->version;
        if (player) on->stats_dirty = true;
        emit(it->cell, Value{{"type", "healing_field_activated"},
                             {"source_id", it->owner_id},
                             {"target_id", on->id},
                             {"x", it->cell.x},
                             {"y", it->cell.y},
                             {"data", {{"field_id", it->id}, {"target_type", player ? "player" : "monster"}, {"z", it->cell.z}}}});
        if (healed > 0)
            emit(it->cell, Value{{"type", "heal"}, {"source_id", it->owner_id}, {"target_id", on->id},
                                 {"data", {{"amount", healed}, {"heal_type", "hp"}}}});
        it = _healing_fields.erase(it);
        changed = true;
    }
    if (changed) ++_fields_version;
}

Value WorldSim::healing_fields_on(std::int64_t floor) const {
    Value fields = Value::array();
    for (const HealingField& f : _healing_fields) {
        if (f.cell.z != floor) continue;
        fields.push_back({{"id", f.id},
                          {"owner_id", f.owner_id},
                          {"position", {{"x", f.cell.x}, {"y", f.cell.y}, {"z", f.cell.z}}},
                          {"remaining_ms", std::max<std::int64_t>(f.until_ms - _now_ms, 0)}});
    }
    return fields;
}

}  // namespace lw
