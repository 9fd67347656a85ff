// Game events of a world update dispatched into their own signals with typed
// arguments, and the floating combat texts of hits, heals, stuns and level-ups.
// Every event has been announced whole through `game_event_received` first.
// An event whose fields are missing or of the wrong kind is skipped here with a
// once-only warning for its type and the fault; a parser's own refusal is silent.

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "src/services/web_socket_service_new.h"
#include "src/services/wire/wire_values.h"
#include "src/core/log.h"

namespace game {

using engine::Value;
namespace val = engine::val;
using Self = WebSocketServiceNew;

namespace {

// An info without an object under "center" gives nullopt, so a cast signal goes out with no centre
// at all instead of one at a default cell.
std::optional<WireCell> center_of(const Value& info) {
    const Value& center = val::get(info, "center");
    if (!center.is_object()) return std::nullopt;
    return Self::to_wire_cell(center);
}

// The floating text goes out for every damage event, even one with amount 0 or a miss;
// `entity_hurt` follows only when something really landed. An amount of 12 with "is_dodged" set
// shows its text but hurts nobody.
void on_damage(Self& s, const Value& event, const Value& data) {
    const std::int64_t target = Self::wire_int_at(event, "target_id");
    const std::int64_t amount = Self::wire_int_at(data, "amount");
    s._emit_damage_text(target, Self::wire_int_at(event, "source_id"), amount, data);
    if (amount > 0 && !Self::wire_flag_at(data, "is_missed") && !Self::wire_flag_at(data, "is_dodged"))
        s.entity_hurt.emit(target);
}

// An amount of 25 with heal_type "mana" floats as a purple "+25"; a missing or different heal_type
// gives the green one.
void on_heal(Self& s, const Value& event, const Value& data) {
    const bool mana = Self::wire_text_at(data, "heal_type") == "mana";
    std::string text = "+";
    text += std::to_string(Self::wire_int_at(data, "amount"));
    s.floating_text.emit(Self::wire_int_at(event, "target_id"), text, mana ? "purple" : "green",
                         Self::wire_int_at(event, "source_id"), Self::FLOAT_TEXT_SIZE);
}

// Whether a condition deserves a text, and which one, is decided by the frame builder; an empty
// frame is its way of saying no. The text is emitted with source 0, so listeners cannot trace it
// to a caster.
void on_condition(Self& s, const Value& event, const Value&) {
    const Value frame = Self::_build_condition_applied_text_frame(event);
    if (frame.empty()) return;  // only stuns show a text
    s.floating_text.emit(Self::wire_int_at(event, "target_id"), frame["text"].get<std::string>(),
                         frame["color"].get<std::string>(), 0, Self::FLOAT_TEXT_SIZE);
}

void on_level_up(Self& s, const Value& event, const Value& data) {
    // The formatter takes a list of arguments, so even the single level travels in an array. A
    // missing "new_level" reads as 1.
    const Value level = Value::array({Self::wire_int_at(data, "new_level", 1)});
    s.floating_text.emit(Self::wire_int_at(event, "target_id"),
                         engine::TextFormat::format(engine::tr("COMBAT_LEVEL_UP"), level), "gold", 0,
                         Self::FLOAT_TEXT_SIZE);
}

// The tile is put together from two places: x and y stand in the event itself and were checked as
// map cells, while z comes from "data", may be missing and was checked only as a number.
void on_action_started(Self& s, const Value& event, const Value& data) {
    const WireCell tile{Self::wire_int_at(event, "x"), Self::wire_int_at(event, "y"), Self::wire_int_at(data, "z")};
    s.action_started.emit(Self::wire_int_at(event, "source_id"), Self::wire_int_at(data, "duration_ms"), tile,
                          Self::wire_int_at(data, "action_id"));
}

// The row for this type checks nothing but "source_id", so the rest is up to the parser. A result
// that is not empty must hold every key read below with exactly that type, because the reads have
// no defaults.
void on_cast_started(Self& s, const Value& event, const Value&) {
    const Value info = Self::parse_skill_cast_started(event);
    if (info.empty()) return;
    // -1: the cast starts now and runs its whole duration.
    s.skill_cast_started.emit(info["source_id"].get<std::int64_t>(), info["cast_id"].get<std::int64_t>(),
                              info["skill_id"].get<std::string>(), info["duration_ms"].get<std::int64_t>(),
                              center_of(info), -1, info["target_id"].get<std::int64_t>());
}

// It depends on the parser in the same way as `on_cast_started`: empty means no signal, and
// otherwise all keys but "center" must be there.
void on_cast_cancelled(Self& s, const Value& event, const Value&) {
    const Value info = Self::parse_skill_cast_cancelled(event);
    if (info.empty()) return;
    s.skill_cast_cancelled.emit(info["source_id"].get<std::int64_t>(), info["cast_id"].get<std::int64_t>(),
                                info["skill_id"].get<std::string>(), info["reason"].get<std::string>(),
                                center_of(info));
}

// The event itself is ignored because a projectile names no source. "from" and "to" are required
// points in the table, so `wire_point` rereads values that `wire_point_in` has already accepted.
void on_projectile(Self& s, const Value&, const Value& data) {
    s.projectile_fired.emit(Self::wire_text_at(data, "projectile_id"), Self::wire_point(val::get(data, "from")),
                            Self::wire_point(val::get(data, "to")), Self::wire_int_at(data, "z"),
                            Self::wire_int_at(data, "duration_ms"));
}

void on_monster_attack(Self& s, const Value& event, const Value& data) {
    // Both coordinates were checked to lie on the map.
    const engine::Vector2i from{static_cast<int>(Self::wire_int_at(event, "x")),
                                static_cast<int>(Self::wire_int_at(event, "y"))};
    // The two ends come from different places: the attacker's cell from the event's own x and y,
    // the struck cell from "to" in the data.
    s.monster_attacked.emit(Self::wire_int_at(event, "source_id"), from, Self::wire_point(val::get(data, "to")));
}

// Unlike a monster attack, both ends of the jump are points inside "data"; the event adds only the
// source.
void on_chain_jump(Self& s, const Value& event, const Value& data) {
    s.skill_chain_jump.emit(Self::wire_int_at(event, "source_id"), Self::wire_point(val::get(data, "from")),
                            Self::wire_point(val::get(data, "to")), Self::wire_int_at(data, "z"),
                            Self::wire_int_at(data, "duration_ms"));
}

// The required source and target are checked by the table, but the values emitted are those of the
// parser's result. A key renamed or dropped in the parser has to change here as well.
void on_melee(Self& s, const Value& event, const Value&) {
    const Value m = Self::parse_melee_attack_event(event);
    if (m.empty()) return;
    s.melee_attack_presented.emit(m["source_id"].get<std::int64_t>(), m["target_id"].get<std::int64_t>(),
                                  m["attack_kind"].get<std::string>(), m["weapon_family"].get<std::string>(),
                                  m["weapon_def_id"].get<std::string>(), m["hand_skill_id"].get<std::string>(),
                                  m["source_x"].get<std::int64_t>(), m["source_y"].get<std::int64_t>(),
                                  m["tile_z"].get<std::int64_t>());
}

// One event can raise up to five signals, in a fixed order: cast completed, relocation, area
// centre, multi-hit, and `skill_used` last. The first four depend on what the event carries; the
// last goes out for every event that reaches this handler.
void on_skill_use(Self& s, const Value& event, const Value& data) {
    // "sequence_id" and "resolved_hit_count" have no rule in the table, so a bad value there does
    // not skip the event. A negative answer from the reader becomes 0, which merely holds back the
    // multi-hit signal below.
    const std::int64_t sequence = std::max<std::int64_t>(0, Self::_non_negative_wire_int(val::get(data, "sequence_id")));
    // A count above MAX_PRESENTATION_HIT_COUNT is cut down to it, so the hits are still presented
    // and one message cannot ask for an unbounded number of them.
    const std::int64_t hits = std::clamp<std::int64_t>(
        Self::_non_negative_wire_int(val::get(data, "resolved_hit_count")), 0, Self::MAX_PRESENTATION_HIT_COUNT);
    const std::int64_t source = Self::wire_int_at(event, "source_id");
    // The signals below carry the skill id as sent; the parsers' results carry it trimmed.
    const std::string skill = Self::wire_text_at(data, "skill_id");
    const std::int64_t target = Self::wire_int_at(data, "target_id");
    if (const Value done = Self::parse_skill_cast_completion(event); !done.empty())
        s.skill_cast_completed.emit(done["source_id"].get<std::int64_t>(), done["cast_id"].get<std::int64_t>(),
                                    done["skill_id"].get<std::string>());
    // The whole parsed relocation is handed on as a Value, not split into typed arguments as the
    // other signals are.
    if (const Value relocation = Self::parse_mobility_relocation(event); !relocation.empty())
        s.mobility_relocated.emit(source, skill, relocation);
    // Here the centre is read directly, without the test made in `center_of`: a result that is not
    // empty is taken to have one.
    if (const Value aoe = Self::parse_skill_aoe_center(event); !aoe.empty())
        s.skill_aoe_used.emit(source, skill, Self::to_wire_cell(aoe["center"]));
    // Both numbers must be positive. Sequence 7 with 3 hits is announced; sequence 0 with 3 hits,
    // or sequence 7 with none, is not.
    if (sequence > 0 && hits > 0) s.skill_multi_hit_resolved.emit(source, skill, target, sequence, hits);
    s.skill_used.emit(source, skill, Self::wire_int_at(data, "cooldown_ms"), target);
}

using EventHandler = void (*)(Self&, const Value& event, const Value& data);

// What a field must hold. Fields that are not required may be missing (their
// reading then has its default), never of the wrong kind.
enum class Need { NUMBER, CELL, TEXT, POINT };
// One check made before a handler runs. The key points to a string literal, so copies of a rule
// can share it freely.
struct FieldRule {
    bool in_data;  // in the event's "data", else in the event itself
    const char* key;
    Need need;
    bool required;
};
// A handler is called only after all its rules have passed, which is why handlers read required
// fields without testing them again. A handler that starts to rely on a new field needs a rule for
// it here.
struct EventRow {
    EventHandler handler;
    std::vector<FieldRule> fields;
};

// These names keep the rows readable. They are plain bools, so the compiler does not notice a
// REQUIRED written where DATA belongs; the order of the fields in `FieldRule` has to be kept.
constexpr bool DATA = true;
constexpr bool EVENT = false;
constexpr bool REQUIRED = true;
constexpr bool OPTIONAL = false;

// Types without a row ("death", "healing_field_activated", "entity_speech", and
// any unknown type) are read from `game_event_received` alone.
const std::unordered_map<std::string_view, EventRow>& event_rows() {
    // Rules shared by several rows. The table keeps its own copies, so it does not matter that
    // these locals end with the call.
    const FieldRule source{EVENT, "source_id", Need::NUMBER, REQUIRED};
    const FieldRule target{EVENT, "target_id", Need::NUMBER, REQUIRED};
    const FieldRule any_source{EVENT, "source_id", Need::NUMBER, OPTIONAL};
    const FieldRule z{DATA, "z", Need::NUMBER, OPTIONAL};
    const FieldRule duration{DATA, "duration_ms", Need::NUMBER, OPTIONAL};
    const FieldRule skill{DATA, "skill_id", Need::TEXT, OPTIONAL};
    // Built once, on the first call, and constant afterwards. The keys are views of string
    // literals and so outlive every lookup.
    static const std::unordered_map<std::string_view, EventRow> table = {
        {"damage", {on_damage, {target, any_source, {DATA, "amount", Need::NUMBER, REQUIRED}}}},
        {"heal", {on_heal, {target, any_source, {DATA, "amount", Need::NUMBER, REQUIRED},
                            {DATA, "heal_type", Need::TEXT, OPTIONAL}}}},
        {"condition_applied", {on_condition, {target}}},
        {"level_up", {on_level_up, {target, {DATA, "new_level", Need::NUMBER, OPTIONAL}}}},
        {"action_started", {on_action_started, {source, {EVENT, "x", Need::CELL, REQUIRED},
                                                {EVENT, "y", Need::CELL, REQUIRED}, z, duration,
                                                {DATA, "action_id", Need::NUMBER, OPTIONAL}}}},
        {"action_cancelled",
         {[](Self& s, const Value& e, const Value&) { s.action_cancelled.emit(Self::wire_int_at(e, "source_id")); },
          {source}}},
        {"skill_cast_started", {on_cast_started, {source}}},
        {"skill_cast_cancelled", {on_cast_cancelled, {source}}},
        {"projectile", {on_projectile, {{DATA, "from", Need::POINT, REQUIRED}, {DATA, "to", Need::POINT, REQUIRED},
                                        {DATA, "projectile_id", Need::TEXT, OPTIONAL}, z, duration}}},
        {"monster_attack", {on_monster_attack, {source, {EVENT, "x", Need::CELL, REQUIRED},
                                                {EVENT, "y", Need::CELL, REQUIRED}, {DATA, "to", Need::POINT, REQUIRED}}}},
        {"skill_chain_jump", {on_chain_jump, {source, {DATA, "from", Need::POINT, REQUIRED},
                                              {DATA, "to", Need::POINT, REQUIRED}, z, duration}}},
        {"melee_attack", {on_melee, {source, target}}},
        {"skill_use", {on_skill_use, {source, skill, {DATA, "target_id", Need::NUMBER, OPTIONAL},
                                      {DATA, "cooldown_ms", Need::NUMBER, OPTIONAL}}}},
        {"skill_result",
         {[](Self& s, const Value& e, const Value& d) {
              // Every "skill_result" that passes its rules is announced as a failed cast, whatever
              // its reason holds and even when it has none.
              s.skill_cast_failed.emit(Self::wire_int_at(e, "source_id"), Self::wire_text_at(d, "skill_id"),
                                       Self::wire_text_at(d, "reason"));
          },
          {source, skill, {DATA, "reason", Need::TEXT, OPTIONAL}}}},
    };
    return table;
}

// Why an event cannot be presented, or empty when its fields are sound.
std::string field_fault(const EventRow& row, const Value& event, const Value& data) {
    // Missing data is no fault in itself, since a type such as "action_cancelled" needs nothing
    // from it; rules on required data fields catch the cases where it matters.
    if (!data.is_null() && !data.is_object()) return "data not a dictionary";
    for (const FieldRule& rule : row.fields) {
        const Value& v = val::get(rule.in_data ? data : event, rule.key);
        // An explicit null counts the same as a missing key: a fault for a required field,
        // accepted for an optional one.
        if (v.is_null()) {
            if (rule.required) return std::string("no ") + rule.key;
            continue;
        }
        std::int64_t n = 0;
        switch (rule.need) {
            case Need::NUMBER:
            case Need::CELL:
                // A coordinate must first pass as a number and then lie on the map, so both kinds
                // share this test. The value written to `n` is not used; only the verdict counts.
                if (!v.is_number() || wire::integer_part(v, false, n) != wire::WholeResult::OK)
                    return std::string(rule.key) + " not a number";
                if (rule.need == Need::CELL && !Self::wire_cell_coordinate(v)) return std::string(rule.key) + " off the map";
                break;
            case Need::TEXT:
                // A number is accepted as text, so an id sent as 12 instead of "12" does not cost
                // the whole event.
                if (!v.is_string() && !v.is_number()) return std::string(rule.key) + " not a text";
                break;
            case Need::POINT: {
                engine::Vector2i p;
                // The point read here is thrown away; the handler reads it again once all the
                // rules have passed.
                if (!Self::wire_point_in(v, p)) return std::string(rule.key) + " not a cell on the map";
                break;
            }
        }
    }
    return {};
}

}  // namespace

// Events with no text type or no row end here without a warning. The handler runs synchronously,
// and so do the reads of `event` and `data`, which are references into the caller's value.
void WebSocketServiceNew::_dispatch_game_event(const Value& event) {
    const Value& type = val::get(event, "type");
    if (!type.is_string()) return;
    const auto& table = event_rows();
    const std::string& name = type.get_ref<const std::string&>();
    auto it = table.find(name);
    if (it == table.end()) return;
    const Value& data = val::get(event, "data");
    if (const std::string fault = field_fault(it->second, event, data); !fault.empty()) {
        // The key joins type and fault, as in "game_event:damage:no amount". A stream of such
        // events logs once, while "amount not a number" still gets its own line. Types come from
        // the table and faults from its rules, so the set of keys stays small.
        if (Log* log = Log::get())
            log->warn_once("game_event:" + name + ":" + fault, "game_event_skipped", {{"type", name}, {"reason", fault}});
        return;
    }
    it->second.handler(*this, event, data);
}

// The source sent on is the one in the finished text, not the argument, so `_damage_text` has the
// last word on it as well as on wording, colour and size.
void WebSocketServiceNew::_emit_damage_text(std::int64_t target_id, std::int64_t source_id, std::int64_t amount,
                                            const Value& data) {
    const DamageText text = _damage_text(source_id, amount, data);
    floating_text.emit(target_id, text.text, std::string(text.color), text.source_id, text.font_size);
}

// A group without events stops here, so listeners are not handed a batch for a hit sequence that
// has nothing to show.
void WebSocketServiceNew::_emit_authoritative_damage_sequence(const DamageSequence& group) {
    if (group.events.empty()) return;
    _emit_multi_hit_frame_batch(group.target_id, _build_sequence_frames(group));
}

void WebSocketServiceNew::_emit_multi_hit_frame_batch(std::int64_t target_id, const Value& frames) {
    // The frames go one way or the other, never both, so the same hit is not shown twice. Once
    // someone listens for batches, that listener alone is responsible for showing them.
    if (multi_hit_floating_text.listener_count() > 0) {
        multi_hit_floating_text.emit(target_id, frames, MULTI_HIT_INITIAL_DELAY_SEC, MULTI_HIT_FLOAT_INTERVAL_SEC);
        return;
    }
    // Nobody presents batches: every frame is shown at once, without timing or sounds.
    for (const Value& frame : frames) {
        // Frames are read with defaults here, so one without a font size falls back to
        // FLOAT_TEXT_SIZE instead of failing the whole batch.
        floating_text.emit(target_id, val::get_string(frame, "text"), val::get_string(frame, "color"),
                           val::get_int(frame, "source_id"), val::get_int(frame, "font_size", FLOAT_TEXT_SIZE));
    }
}

}  // namespace game
