// The router's timed casts: one live cast per source, met both as live events and
// as the `active_skill_cast` snapshots of world updates, so a cast seen both ways
// shows once. A cast has its bar over the caster, its ring, tether or telegraph,
// and ends by completion, cancellation, a newer cast, a snapshot that says none,
// the caster's removal, a map change or a lost connection.

#include <algorithm>
#include <cstdlib>

#include "src/effects/transient_vfx_host.h"
#include "src/entities/entity.h"
#include "src/entities/monster.h"
#include "src/systems/world_ui.h"
#include "src/services/game_event_parsers.h"
#include "src/core/log.h"
#include "src/systems/entity_manager.h"
#include "src/systems/network_router.h"
#include "src/systems/network_router_lookups.h"

namespace game {

namespace val = engine::val;

namespace {

using router_lookups::live;
using router_lookups::in;

// Reduces a cell difference to -1, 0 or 1, so _wind_up_charge can turn a line of any length into a
// facing step.
int sign(std::int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

// Names one cast's bar: source 7 with cast 42 gives "skill:7:42". Showing and hiding must both
// build the token here from the same pair, or the hide call would name a different bar.
std::string NetworkRouter::cast_owner_token(std::int64_t source_id, std::int64_t cast_id) {
    return "skill:" + std::to_string(source_id) + ":" + std::to_string(cast_id);
}

// Reads 0 as "no live cast". That is unambiguous because _on_skill_cast_started refuses cast ids
// below 1 before anything is recorded.
std::int64_t NetworkRouter::active_skill_cast_id(std::int64_t source_id) const {
    return val::get_int(val::get(_active_skill_casts, std::to_string(source_id)), "cast_id");
}

// Serves both live events and snapshots. A negative remaining_ms marks a live event, which starts
// at full length; 0 or more marks a snapshot that joins a cast already under way. The record is
// written first and the pose, bar and effects follow, each with its own conditions, so a cast
// stays registered even when nothing can be drawn for it.
void NetworkRouter::_on_skill_cast_started(std::int64_t source_id, std::int64_t cast_id, const std::string& skill_id,
                                           std::int64_t duration_ms, std::optional<WireCell> aoe_center,
                                           std::int64_t remaining_ms, std::int64_t target_id) {
    if (source_id == 0 || cast_id <= 0 || skill_id.empty() || duration_ms <= 0) return;
    const std::int64_t duration = std::clamp<std::int64_t>(duration_ms, 1, MAX_EFFECT_MS);
    const std::string key = std::to_string(source_id);
    const std::int64_t registered = active_skill_cast_id(source_id);
    // Must be worked out before the record is overwritten below, since afterwards the ids would
    // always match.
    const bool repeated_live = remaining_ms < 0 && registered == cast_id;
    // A source holds one cast, so a different id ends the old one as unsuccessful. This has to
    // precede the new record: _retire_skill_cast erases the record and hides the bar only while
    // the old id is still the registered one.
    if (registered != 0 && registered != cast_id) _retire_skill_cast(source_id, registered, false);
    // The cap stops new sources only. With 4096 casts live, a source that replaces its own cast
    // still gets in, because the retirement above has just freed its place.
    if (!_active_skill_casts.contains(key) && _active_skill_casts.size() >= MAX_LIVE_CASTS) {
        if (Log* log = Log::get()) log->warn_once("live_casts_full", "skill_cast_dropped", {{"limit", MAX_LIVE_CASTS}});
        return;
    }
    Value record = {{"cast_id", cast_id}, {"skill_id", skill_id}, {"duration_ms", duration}, {"target_id", target_id}};
    if (aoe_center) record["center"] = Value::array({aoe_center->x, aoe_center->y, aoe_center->z});
    _active_skill_casts[key] = std::move(record);
    // A live event for the cast already registered refreshes the record but does not restart the
    // pose, bar or effects. A snapshot of the same cast carries on past this point.
    if (repeated_live) return;

    Entity* player = find_player_node(source_id);
    if (live(player)) player->play_action("cast", {}, true);
    Entity* caster = find_cast_source(source_id);
    // The remaining time is kept within the duration: with a duration of 3000, a snapshot that
    // says 5000 counts as 3000. The bar below takes seconds, so it would get 3.0 for both.
    const std::int64_t remaining = remaining_ms < 0 ? duration : std::clamp<std::int64_t>(remaining_ms, 0, duration);
    if (auto* overlay = dynamic_cast<WorldUI*>(world_ui.get()); overlay && live(caster) && is_on_local_floor(caster))
        overlay->show_progress_bar(caster, duration / 1000.0, remaining / 1000.0, cast_owner_token(source_id, cast_id));

    TransientVFXHost* host = effects_container.get();
    if (!host) return;
    // The host gets -1 for a live start and a value from 0 to the duration for a snapshot, so the
    // two stay distinguishable there, unlike in the bar call.
    const std::int64_t passed_remaining = remaining_ms < 0 ? -1 : remaining;
    if (in(SUPPORT_CAST_SKILLS, skill_id)) {
        // A support cast without a target is drawn on its own caster.
        const std::int64_t support_id = target_id != 0 ? target_id : source_id;
        Entity* support = find_player_node(support_id);
        if (live(support) && is_on_local_floor(support))
            host->spawn_support_cast(source_id, cast_id, skill_id, support_id, support, duration, passed_remaining);
    }
    if (skill_id == RESURRECTION_SKILL_ID) {
        Entity* target = find_player_node(target_id);
        if (live(caster) && is_on_local_floor(caster) && live(target) && is_on_local_floor(target))
            host->spawn_resurrection_cast(source_id, cast_id, caster, target_id, target, duration, passed_remaining);
    }
    // Everything below is drawn on the ground, so it needs a centre on the local floor and, next,
    // a usable area for the skill.
    if (!aoe_center || !is_cell_on_local_floor(*aoe_center)) return;
    const Value area = _area_metadata_for_skill(skill_id);
    if (area.empty()) return;
    const int radius = static_cast<int>(val::get_int(area, "effect_radius"));
    // Must stay ahead of the custom-skill test: rain_of_arrows is in that list too and would
    // otherwise return without its cast effect.
    if (skill_id == "rain_of_arrows") {
        host->spawn_rain_of_arrows_cast_vfx(source_id, cast_id, *aoe_center, radius, duration, passed_remaining);
        return;
    }
    if (in(CUSTOM_AREA_VFX_ONLY_SKILLS, skill_id)) return;
    // The generic telegraph is for area skills outside the custom list. The target count is capped
    // at 1 << 20 (1048576) before it is narrowed to int; the radius was already bounded by
    // normalize_area_metadata.
    host->spawn_aoe_cast_telegraph(source_id, cast_id, skill_id, val::get_string(area, "effect_scope"), radius,
                                   static_cast<int>(std::min<std::int64_t>(val::get_int(area, "effect_max_targets"), 1 << 20)),
                                   *aoe_center, duration, passed_remaining);
}

// Ends the cast as unsuccessful, then stops the caster's pose. The id is looked up among players
// first and among monsters only if no player has it.
void NetworkRouter::_on_skill_cast_cancelled(std::int64_t source_id, std::int64_t cast_id, const std::string&,
                                             const std::string&, std::optional<WireCell>) {
    _retire_skill_cast(source_id, cast_id, false);
    Entity* caster = find_player_node(source_id);
    if (!caster) caster = find_monster(source_id);
    if (live(caster)) caster->stop_action("cast");
}

// Same path as a cancellation, except that the host is told the cast succeeded.
void NetworkRouter::_on_skill_cast_completed(std::int64_t source_id, std::int64_t cast_id, const std::string&) {
    _retire_skill_cast(source_id, cast_id, true);
    Entity* caster = find_player_node(source_id);
    if (!caster) caster = find_monster(source_id);
    if (live(caster)) caster->stop_action("cast");
}

// The single place where a cast is ended by id. It returns true only if that cast was the
// registered one and its record was removed; the host is asked to end the effects either way,
// because effects can outlive their record, as after _detach_skill_cast_actor.
bool NetworkRouter::_retire_skill_cast(std::int64_t source_id, std::int64_t cast_id, bool successful) {
    if (source_id == 0 || cast_id <= 0) return false;
    TransientVFXHost* host = effects_container.get();
    if (host) {
        // The host removes only effects that carry this cast id, so a newer cast's stay.
        host->cancel_aoe_cast_telegraph(source_id, cast_id);
        host->finish_cast_vfx(source_id, cast_id, successful);
    }
    // A late message for an older cast stops here. If 43 is registered and 42 ends, the record and
    // bar of 43 stay.
    if (active_skill_cast_id(source_id) != cast_id) return false;
    _active_skill_casts.erase(std::to_string(source_id));
    Entity* caster = find_cast_source(source_id);
    if (auto* overlay = dynamic_cast<WorldUI*>(world_ui.get()); overlay && live(caster))
        overlay->hide_progress_bar(caster, cast_owner_token(source_id, cast_id));
    return true;
}

void NetworkRouter::_clear_skill_cast_for_source(std::int64_t source_id) {
    if (const std::int64_t cast = active_skill_cast_id(source_id); cast != 0) _retire_skill_cast(source_id, cast, false);
}

void NetworkRouter::_detach_skill_cast_actor(std::int64_t source_id) {
    // The caster left the view: its bar goes with it, its effects run to their own end.
    const std::int64_t cast = active_skill_cast_id(source_id);
    // The id was read first because the bar's token needs it after the record is gone.
    // _retire_skill_cast is not used here, as it would also end the effects in the host.
    _active_skill_casts.erase(std::to_string(source_id));
    if (cast == 0) return;
    Entity* caster = find_cast_source(source_id);
    if (auto* overlay = dynamic_cast<WorldUI*>(world_ui.get()); overlay && live(caster))
        overlay->hide_progress_bar(caster, cast_owner_token(source_id, cast));
}

// Collects the pairs before retiring them, because _retire_skill_cast erases from the same object
// and would disturb the loop over it. The keys are source ids in decimal text, hence the
// conversion back to numbers.
void NetworkRouter::_clear_active_skill_casts() {
    std::vector<std::pair<std::int64_t, std::int64_t>> casts;
    for (auto it = _active_skill_casts.begin(); it != _active_skill_casts.end(); ++it)
        casts.emplace_back(std::strtoll(it.key().c_str(), nullptr, 10), val::get_int(*it, "cast_id"));
    for (const auto& [source, cast] : casts) _retire_skill_cast(source, cast, false);
    _active_skill_casts = Value::object();
    // Also reaches telegraphs that no record names any more, such as those of a detached caster.
    if (TransientVFXHost* host = effects_container.get()) host->clear_aoe_cast_telegraphs();
}

// Brings the records in line with a world update, entry by entry. An entry that carries no cast
// information leaves the source's cast alone; only one that explicitly says "not active" ends it.
void NetworkRouter::_sync_active_skill_casts(const Value& entities) {
    if (!entities.is_array()) return;
    for (const Value& entry : entities) {
        if (!entry.is_object()) continue;
        const std::int64_t id = GameEventParsers::wire_int_at(entry, "id");
        if (id == 0) continue;
        const Value cast = GameEventParsers::parse_active_skill_cast_snapshot(entry);
        if (cast.empty() || !val::get_bool(cast, "present")) continue;
        if (!val::get_bool(cast, "active")) {
            _clear_skill_cast_for_source(id);
            continue;
        }
        std::optional<WireCell> center;
        if (val::has(cast, "center")) center = GameEventParsers::to_wire_cell(cast["center"]);
        const std::int64_t cast_id = val::get_int(cast, "cast_id");
        const std::string skill = val::get_string(cast, "skill_id");
        const std::int64_t duration = val::get_int(cast, "duration_ms");
        const std::int64_t remaining = val::get_int(cast, "remaining_ms");
        // Registers the cast before its charge line is drawn, so an older cast of the same source
        // is retired first and its clean-up does not follow the new line.
        _on_skill_cast_started(id, cast_id, skill, duration, center, remaining, val::get_int(cast, "target_id"));
        if (const Value& line = val::get(cast, "line"); line.is_object()) {
            const WireCell from = GameEventParsers::to_wire_cell(line["from"]);
            const WireCell to = GameEventParsers::to_wire_cell(line["to"]);
            _wind_up_charge(id, from, to);
            _show_charge_line(id, cast_id, skill, from, to, duration, remaining);
        }
    }
}

// Draws the line of a live event without touching _active_skill_casts. The telegraph carries the
// source and cast ids, the same pair that _retire_skill_cast later hands to the host. The -1 marks
// it as starting now.
void NetworkRouter::_on_live_charge_line(const Value& event) {
    const Value line = GameEventParsers::parse_skill_line_telegraph(event);
    if (line.empty()) return;
    const std::int64_t source = val::get_int(line, "source_id");
    const WireCell from = GameEventParsers::to_wire_cell(line["from"]);
    const WireCell to = GameEventParsers::to_wire_cell(line["to"]);
    _wind_up_charge(source, from, to);
    _show_charge_line(source, val::get_int(line, "cast_id"), val::get_string(line, "skill_id"), from, to,
                      val::get_int(line, "duration_ms"), -1);
}

bool NetworkRouter::_show_charge_line(std::int64_t source_id, std::int64_t cast_id, const std::string& skill_id,
                                      WireCell from, WireCell to, std::int64_t duration_ms, std::int64_t remaining_ms) {
    TransientVFXHost* host = effects_container.get();
    // Both ends must share one z, so checking the floor of the start cell is enough.
    if (!host || from.z != to.z || !is_cell_on_local_floor(from)) return false;
    // Length is the larger of the two axis distances: from (2,3) to (10,5) is max(8,2) = 8 cells.
    // A line of 32 is still drawn and one of 33 is dropped.
    const std::int64_t length = std::max(std::llabs(to.x - from.x), std::llabs(to.y - from.y));
    if (length > MAX_LINE_CELLS) {
        if (Log* log = Log::get()) log->debug("action", "charge_line_dropped", {{"source_id", source_id}, {"cells", length}});
        return false;
    }
    // Callers do not check the duration first, so 0 or a negative value is raised to 1 here.
    const std::int64_t duration = std::clamp<std::int64_t>(duration_ms, 1, MAX_EFFECT_MS);
    const std::int64_t remaining = remaining_ms < 0 ? -1 : std::clamp<std::int64_t>(remaining_ms, 0, duration);
    host->spawn_charge_cast_telegraph(source_id, cast_id, skill_id, from, to, duration, remaining);
    return true;
}

// Poses monsters only; any other source id is ignored. The action check keeps repeated snapshots
// of one charge from restarting a pose already running. A charge from (5,5) to (9,2) faces (1,-1).
void NetworkRouter::_wind_up_charge(std::int64_t source_id, WireCell from, WireCell to) {
    Monster* monster = find_monster(source_id);
    if (!live(monster) || monster->action_kind() == "cast") return;
    monster->play_action("cast", {sign(to.x - from.x), sign(to.y - from.y)}, true);
}

}  // namespace game
