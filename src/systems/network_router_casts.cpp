// The router's skill uses: the caster's pose, the incantation, the effects each
// skill family draws on its caster and target, blade whirls with the hit count
// the server resolved, melee swings, chain sparks, the cooldown puff and the
// effects of area uses. Sizes that come from the server are bounded before any
// effect is asked for.

#include <algorithm>
#include <cstdlib>

#include "engine/core/Clock.h"
#include "src/effects/transient_vfx_host.h"
#include "src/entities/entity.h"
#include "src/entities/monster.h"
#include "src/services/game_event_parsers.h"
#include "src/core/log.h"
#include "src/stores/profession_catalog.h"
#include "src/stores/skill_catalog.h"
#include "src/systems/entity_manager.h"
#include "src/systems/network_router.h"
#include "src/systems/network_router_lookups.h"

namespace game {

namespace val = engine::val;

namespace {

using router_lookups::live;
using router_lookups::in;

std::string trimmed(const std::string& text) { return GameEventParsers::wire_trimmed(text); }

// Used only for the age and order of stored multi-hit details, so just differences between its
// readings matter.
std::int64_t now_ms() { return static_cast<std::int64_t>(engine::Clock::ticks_msec()); }

}  // namespace

bool NetworkRouter::is_automatic_attack_skill(std::string_view skill_id) { return in(AUTOMATIC_ATTACK_SKILLS, skill_id); }

// Negative times become 0, which _on_skill_chain_jump takes as nothing to draw; the upper end is
// ten minutes.
std::int64_t NetworkRouter::clamp_effect_ms(std::int64_t ms) { return std::clamp<std::int64_t>(ms, 0, MAX_EFFECT_MS); }

// Turns a catalogue entry into the one area shape the effects use. An unknown scope or a radius of
// 0 or less gives an empty object, which callers test with empty(). In a usable entry, a radius of
// 40 comes out as 16 and a target limit of -3 as 0.
engine::Value NetworkRouter::normalize_area_metadata(const Value& entry) {
    if (!entry.is_object()) return Value::object();
    const std::string scope = trimmed(val::get_string(entry, "effect_scope"));
    const std::int64_t radius = GameEventParsers::wire_int_at(entry, "effect_radius");
    if ((scope != "area_enemies" && scope != "area_allies" && scope != "chain_enemies") || radius <= 0)
        return Value::object();
    std::string target_type = val::get_string(entry, "target_type");
    if (target_type.empty()) target_type = "none";
    return {{"target_type", target_type},
            {"effect_scope", scope},
            // A server-sized area is drawn at most this wide.
            {"effect_radius", std::min(radius, MAX_AREA_RADIUS)},
            {"effect_max_targets", std::max<std::int64_t>(0, GameEventParsers::wire_int_at(entry, "effect_max_targets"))}};
}

// Asks the skill catalogue first and falls back to the professions when the skill is absent there
// or has no usable area. Both sources go through normalize_area_metadata, so callers can rely on a
// radius from 1 to 16 whenever the result is not empty.
engine::Value NetworkRouter::_area_metadata_for_skill(const std::string& skill_id) const {
    if (const SkillCatalog* skills = SkillCatalog::get(); skills && skills->has(skill_id)) {
        const SkillDef& def = skills->get_skill(skill_id);
        Value area = normalize_area_metadata({{"target_type", def.target_type},
                                              {"effect_scope", def.effect_scope},
                                              {"effect_radius", def.effect_radius},
                                              {"effect_max_targets", def.effect_max_targets}});
        if (!area.empty()) return area;
    }
    if (const ProfessionCatalog* professions = ProfessionCatalog::get(); professions && professions->has_skill(skill_id)) {
        Value area = normalize_area_metadata(professions->get_skill(skill_id));
        if (!area.empty()) return area;
    }
    return Value::object();
}

// The separator keeps neighbouring numbers apart: without it, source 1 with target 23 and source
// 12 with target 3 would share a key. Storing and consuming a detail both build the key here.
std::string NetworkRouter::_multi_hit_key(std::int64_t source, std::int64_t target, const std::string& skill) {
    std::string key = std::to_string(source);
    key += '\x1f';
    key += std::to_string(target);
    key += '\x1f';
    key += skill;
    return key;
}

void NetworkRouter::_store_multi_hit_detail(const std::string& key, Value detail) {
    // Details no skill use consumed go after a while, and the oldest go first past the cap.
    const std::int64_t now = now_ms();
    // erase returns the next entry, so the iterator advances by hand only when the entry is kept.
    // A detail stored at 5000 is swept by a store at 15000 or later.
    for (auto it = _pending_multi_hit_skill_details.begin(); it != _pending_multi_hit_skill_details.end();) {
        if (now - val::get_int(*it, "stored_ms") >= PENDING_MULTI_HIT_MS)
            it = _pending_multi_hit_skill_details.erase(it);
        else
            ++it;
    }
    // Removes the detail being replaced before the cap is tested, so an update to a known key in a
    // full store does not push out somebody else's detail.
    _pending_multi_hit_skill_details.erase(key);
    // Leaves at most 255 entries, so the insertion below brings the store to 256 at the most. The
    // strict comparison means that, of equally old entries, the first one met goes.
    while (_pending_multi_hit_skill_details.size() >= MAX_PENDING_MULTI_HITS) {
        auto oldest = _pending_multi_hit_skill_details.begin();
        for (auto it = _pending_multi_hit_skill_details.begin(); it != _pending_multi_hit_skill_details.end(); ++it)
            if (val::get_int(*it, "stored_ms") < val::get_int(*oldest, "stored_ms")) oldest = it;
        _pending_multi_hit_skill_details.erase(oldest);
    }
    detail["stored_ms"] = now;
    _pending_multi_hit_skill_details[key] = std::move(detail);
}

// Keeps the server's hit count until the matching skill use arrives, so it has an effect only when
// it comes before _on_skill_used. Only guardian_strike uses this, and a count above 32 is stored
// as 32.
void NetworkRouter::_on_skill_multi_hit_resolved(std::int64_t source_id, const std::string& skill_id,
                                                 std::int64_t target_id, std::int64_t sequence_id,
                                                 std::int64_t resolved_hit_count) {
    if (skill_id != "guardian_strike" || sequence_id <= 0 || resolved_hit_count <= 0) return;
    _store_multi_hit_detail(_multi_hit_key(source_id, target_id, skill_id),
                            {{"sequence_id", sequence_id},
                             {"resolved_hit_count", std::clamp<std::int64_t>(resolved_hit_count, 1, BLADE_WHIRL_MAX_HITS)}});
}

// Works in stages that need less and less to be missing: the pose needs only a live source, the
// incantation needs the entity manager, and the effects need the host and characters on the local
// floor. Automatic attacks leave before all of that.
void NetworkRouter::_on_skill_used(std::int64_t source_id, const std::string& skill_id, std::int64_t /*cooldown_ms*/,
                                   std::int64_t target_id) {
    Entity* source = find_player_node(source_id);
    if (is_automatic_attack_skill(skill_id)) {
        // Of the automatic attacks, only the two hand skills swing here, and only with a target.
        if (in(HAND_SKILLS, skill_id) && target_id != 0 && live(source)) source->play_action("attack");
        return;
    }
    const SkillCatalog* skills = SkillCatalog::get();
    const bool known = skills && skills->has(skill_id);
    const SkillDef* def = known ? &skills->get_skill(skill_id) : nullptr;
    // Toggles get no pose. A skill the catalogue does not know, or one without an animation of its
    // own, uses "cast".
    if (live(source) && !(def && def->effect_kind == "toggle"))
        source->play_action(def && !def->animation.empty() ? def->animation : "cast");
    Value detail;
    // The detail is taken out before the early returns below. A strike that ends up drawing
    // nothing still uses up its count, which therefore cannot be applied to the next strike on the
    // same target.
    if (skill_id == "guardian_strike") {
        const std::string key = _multi_hit_key(source_id, target_id, skill_id);
        if (auto it = _pending_multi_hit_skill_details.find(key); it != _pending_multi_hit_skill_details.end()) {
            detail = *it;
            _pending_multi_hit_skill_details.erase(it);
        }
    }
    if (!entity_manager.get()) return;
    _show_skill_incantation(source, skill_id);
    TransientVFXHost* host = effects_container.get();
    if (!host) return;
    Entity* target = find_combat_target(target_id);
    const bool source_here = live(source) && is_on_local_floor(source);
    const bool target_here = live(target) && is_on_local_floor(target);
    // These effects join caster and target, so both must be live and on the local floor.
    if (source_here && target_here) {
        if (in(MAGE_TARGET_VFX_SKILLS, skill_id)) host->spawn_mage_target_vfx(source_id, target_id, skill_id, source, target);
        if (in(KNIGHT_TARGET_VFX_SKILLS, skill_id))
            host->spawn_knight_target_vfx(source_id, target_id, skill_id, source, target);
        if (in(ARCHER_TARGET_VFX_SKILLS, skill_id))
            host->spawn_archer_target_vfx(source_id, target_id, skill_id, source, target);
    }
    if (skill_id == "swift_foot" && source_here) host->spawn_swift_foot(source_id, source);
    if (skill_id == "renewal" && source_here) host->spawn_renewal(source_id, source);
    // Only the target has to be here: the whirl is drawn on it, and a source that is not live is
    // passed as null.
    if (skill_id == "guardian_strike" && target_here) {
        std::int64_t hits = val::get_int(detail, "resolved_hit_count");
        // The count comes from the server's detail, else from the profession's hotbar entry, else
        // it is 8. The clamp at the call covers all three: an entry with 50 hits draws 32, and one
        // with 0 draws 1.
        if (hits <= 0) {
            ProfessionCatalog* professions = ProfessionCatalog::get();
            const auto entry = professions ? professions->hotbar_entry(skill_id) : std::nullopt;
            hits = entry ? entry->effect_hit_count : BLADE_WHIRL_DEFAULT_HITS;
        }
        host->spawn_blade_whirl(source_id, target_id, target,
                                static_cast<int>(std::clamp<std::int64_t>(hits, 1, BLADE_WHIRL_MAX_HITS)),
                                live(source) ? source : nullptr);
    }
}

// The floor is judged by the attack's own tile and not by the attacker's node, so a swing can be
// drawn when the attacker is not found. The target is required.
void NetworkRouter::_on_melee_attack_presented(std::int64_t source_id, std::int64_t target_id,
                                               const std::string& attack_kind, const std::string& weapon_family,
                                               const std::string& weapon_def_id, const std::string& hand_skill_id,
                                               std::int64_t source_x, std::int64_t source_y, std::int64_t tile_z) {
    TransientVFXHost* host = effects_container.get();
    if (!entity_manager.get() || !host || !is_cell_on_local_floor({source_x, source_y, tile_z})) return;
    Entity* target = find_combat_target(target_id);
    if (!live(target)) return;
    Entity* source = find_player_node(source_id);
    // Pixel centre of the attacker's tile, which gives the effect an origin without a source node.
    // If TILE_SIZE were 32, column 3 would give 3 * 32 + 16 = 112.
    const engine::Vector2 tile_centre{static_cast<float>(source_x * Entity::TILE_SIZE + Entity::TILE_SIZE / 2),
                                      static_cast<float>(source_y * Entity::TILE_SIZE + Entity::TILE_SIZE / 2)};
    host->spawn_melee_attack_vfx(source_id, target_id, attack_kind, weapon_family, weapon_def_id, hand_skill_id, tile_z,
                                 tile_centre, live(source) ? source : nullptr, target);
}

// Draws one jump of a chain between two cells. An end that is not an object counts as cell (0,0),
// and a jump without a positive duration is not drawn.
void NetworkRouter::_on_skill_chain_jump(const Value& event) {
    const Value& data = val::get(event, "data");
    TransientVFXHost* host = effects_container.get();
    if (!data.is_object() || !host) return;
    const Value& from_v = val::get(data, "from");
    const Value& to_v = val::get(data, "to");
    const engine::Vector2i from = from_v.is_object() ? GameEventParsers::wire_point(from_v) : engine::Vector2i{};
    const engine::Vector2i to = to_v.is_object() ? GameEventParsers::wire_point(to_v) : engine::Vector2i{};
    const std::int64_t z = GameEventParsers::wire_int_at(data, "z");
    const std::int64_t duration = clamp_effect_ms(GameEventParsers::wire_int_at(data, "duration_ms"));
    if (duration <= 0 || !is_cell_on_local_floor({from.x, from.y, z})) return;
    // The coordinates are widened to 64 bits before the subtraction, so far-apart values from the
    // wire cannot overflow an int. From (4,4) to (7,9) the length is max(3,5) = 5.
    const std::int64_t length = std::max(std::llabs(std::int64_t{to.x} - from.x), std::llabs(std::int64_t{to.y} - from.y));
    if (length > MAX_LINE_CELLS) {
        if (Log* log = Log::get()) log->debug("action", "chain_spark_dropped", {{"cells", length}});
        return;
    }
    host->spawn_chain_spark(GameEventParsers::wire_int_at(event, "source_id"), from, to, z, duration);
}

// Only a refusal for cooldown shows something here; other reasons draw nothing in this handler.
void NetworkRouter::_on_skill_cast_failed(std::int64_t source_id, const std::string& /*skill_id*/,
                                          const std::string& reason) {
    TransientVFXHost* host = effects_container.get();
    if (reason != "cooldown" || !host) return;
    Entity* source = find_player_node(source_id);
    if (live(source) && is_on_local_floor(source)) host->spawn_cooldown_fail(source_id, source);
}

void NetworkRouter::_on_skill_aoe_used(std::int64_t source_id, const std::string& skill_id, WireCell center) {
    TransientVFXHost* host = effects_container.get();
    // chain_spark is left out because its sparks are drawn jump by jump in _on_skill_chain_jump.
    if (skill_id == "chain_spark" || !host || !is_cell_on_local_floor(center)) return;
    const Value area = _area_metadata_for_skill(skill_id);
    if (area.empty()) return;
    const int radius = static_cast<int>(val::get_int(area, "effect_radius"));
    Entity* source = find_player_node(source_id);
    // The family calls receive the skill id and are made for every area skill, with no family test
    // here. The flame wave call takes no skill id, so it needs its own condition.
    host->spawn_cleric_area_vfx(source_id, skill_id, radius, center);
    if (skill_id == "flame_wave") host->spawn_flame_wave_vfx(source_id, radius, center);
    host->spawn_mage_area_vfx(source_id, skill_id, radius, center);
    host->spawn_knight_area_vfx(source_id, skill_id, radius, center, live(source) ? source : nullptr);
    host->spawn_archer_area_vfx(source_id, skill_id, radius, center);
    // Skills in the custom list do without the generic indicator. For the rest, the target limit
    // is capped before it is narrowed to int, as in the cast telegraph.
    if (!in(CUSTOM_AREA_VFX_ONLY_SKILLS, skill_id))
        host->spawn_aoe_indicator(source_id, skill_id, val::get_string(area, "effect_scope"), radius,
                                  static_cast<int>(std::min<std::int64_t>(val::get_int(area, "effect_max_targets"), 1 << 20)),
                                  center);
}

}  // namespace game
