// Game events of a world update dispatched into their own signals with typed
// arguments, and the floating combat texts of hits, heals, stuns and level-ups.
// Events that a parser refuses have still been announced whole through
// `game_event_received`; refusal is silent.

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "src/services/web_socket_service_new.h"

namespace game {

using engine::Value;
namespace val = engine::val;
using Self = WebSocketServiceNew;

namespace {

std::optional<WireCell> center_of(const Value& info) {
    const Value& center = val::get(info, "center");
    if (!center.is_object()) return std::nullopt;
    return Self::to_wire_cell(center);
}

void on_damage(Self& s, const Value& event, const Value& data) {
    const std::int64_t target = Self::wire_int_at(event, "target_id");
    const std::int64_t amount = Self::wire_int_at(data, "amount");
    s._emit_damage_text(target, Self::wire_int_at(event, "source_id"), amount, data);
    if (amount > 0 && !Self::wire_flag_at(data, "is_missed") && !Self::wire_flag_at(data, "is_dodged"))
        s.entity_hurt.emit(target);
}

void on_heal(Self& s, const Value& event, const Value& data) {
    const bool mana = Self::wire_text_at(data, "heal_type") == "mana";
    std::string text = "+";
    text += std::to_string(Self::wire_int_at(data, "amount"));
    s.floating_text.emit(Self::wire_int_at(event, "target_id"), text, mana ? "purple" : "green",
                         Self::wire_int_at(event, "source_id"), Self::FLOAT_TEXT_SIZE);
}

void on_condition(Self& s, const Value& event, const Value&) {
    const Value frame = Self::_build_condition_applied_text_frame(event);
    if (frame.empty()) return;  // only stuns show a text
    s.floating_text.emit(Self::wire_int_at(event, "target_id"), frame["text"].get<std::string>(),
                         frame["color"].get<std::string>(), 0, Self::FLOAT_TEXT_SIZE);
}

void on_level_up(Self& s, const Value& event, const Value& data) {
    const Value level = Value::array({Self::wire_int_at(data, "new_level", 1)});
    s.floating_text.emit(Self::wire_int_at(event, "target_id"),
                         engine::TextFormat::format(engine::tr("COMBAT_LEVEL_UP"), level), "gold", 0,
                         Self::FLOAT_TEXT_SIZE);
}

void on_action_started(Self& s, const Value& event, const Value& data) {
    const WireCell tile{Self::wire_int_at(event, "x"), Self::wire_int_at(event, "y"), Self::wire_int_at(data, "z")};
    s.action_started.emit(Self::wire_int_at(event, "source_id"), Self::wire_int_at(data, "duration_ms"), tile,
                          Self::wire_int_at(data, "action_id"));
}

void on_cast_started(Self& s, const Value& event, const Value&) {
    const Value info = Self::parse_skill_cast_started(event);
    if (info.empty()) return;
    // -1: the cast starts now and runs its whole duration.
    s.skill_cast_started.emit(info["source_id"].get<std::int64_t>(), info["cast_id"].get<std::int64_t>(),
                              info["skill_id"].get<std::string>(), info["duration_ms"].get<std::int64_t>(),
                              center_of(info), -1, info["target_id"].get<std::int64_t>());
}

void on_cast_cancelled(Self& s, const Value& event, const Value&) {
    const Value info = Self::parse_skill_cast_cancelled(event);
    if (info.empty()) return;
    s.skill_cast_cancelled.emit(info["source_id"].get<std::int64_t>(), info["cast_id"].get<std::int64_t>(),
                                info["skill_id"].get<std::string>(), info["reason"].get<std::string>(),
                                center_of(info));
}

void on_projectile(Self& s, const Value&, const Value& data) {
    s.projectile_fired.emit(Self::wire_text_at(data, "projectile_id"), Self::wire_point(val::get(data, "from")),
                            Self::wire_point(val::get(data, "to")), Self::wire_int_at(data, "z"),
                            Self::wire_int_at(data, "duration_ms"));
}

void on_monster_attack(Self& s, const Value& event, const Value& data) {
    const engine::Vector2i from{static_cast<int>(Self::wire_int_at(event, "x")),
                                static_cast<int>(Self::wire_int_at(event, "y"))};
    s.monster_attacked.emit(Self::wire_int_at(event, "source_id"), from, Self::wire_point(val::get(data, "to")));
}

void on_chain_jump(Self& s, const Value& event, const Value& data) {
    s.skill_chain_jump.emit(Self::wire_int_at(event, "source_id"), Self::wire_point(val::get(data, "from")),
                            Self::wire_point(val::get(data, "to")), Self::wire_int_at(data, "z"),
                            Self::wire_int_at(data, "duration_ms"));
}

void on_melee(Self& s, const Value& event, const Value&) {
    const Value m = Self::parse_melee_attack_event(event);
    if (m.empty()) return;
    s.melee_attack_presented.emit(m["source_id"].get<std::int64_t>(), m["target_id"].get<std::int64_t>(),
                                  m["attack_kind"].get<std::string>(), m["weapon_family"].get<std::string>(),
                                  m["weapon_def_id"].get<std::string>(), m["hand_skill_id"].get<std::string>(),
                                  m["source_x"].get<std::int64_t>(), m["source_y"].get<std::int64_t>(),
                                  m["tile_z"].get<std::int64_t>());
}

void on_skill_use(Self& s, const Value& event, const Value& data) {
    const std::int64_t sequence = std::max<std::int64_t>(0, Self::_non_negative_wire_int(val::get(data, "sequence_id")));
    const std::int64_t hits = std::clamp<std::int64_t>(
        Self::_non_negative_wire_int(val::get(data, "resolved_hit_count")), 0, Self::MAX_PRESENTATION_HIT_COUNT);
    const std::int64_t source = Self::wire_int_at(event, "source_id");
    // The signals below carry the skill id as sent; the parsers' results carry it trimmed.
    const std::string skill = Self::wire_text_at(data, "skill_id");
    const std::int64_t target = Self::wire_int_at(data, "target_id");
    if (const Value done = Self::parse_skill_cast_completion(event); !done.empty())
        s.skill_cast_completed.emit(done["source_id"].get<std::int64_t>(), done["cast_id"].get<std::int64_t>(),
                                    done["skill_id"].get<std::string>());
    if (const Value relocation = Self::parse_mobility_relocation(event); !relocation.empty())
        s.mobility_relocated.emit(source, skill, relocation);
    if (const Value aoe = Self::parse_skill_aoe_center(event); !aoe.empty())
        s.skill_aoe_used.emit(source, skill, Self::to_wire_cell(aoe["center"]));
    if (sequence > 0 && hits > 0) s.skill_multi_hit_resolved.emit(source, skill, target, sequence, hits);
    s.skill_used.emit(source, skill, Self::wire_int_at(data, "cooldown_ms"), target);
}

using EventHandler = void (*)(Self&, const Value& event, const Value& data);

// Types without a row ("death", "healing_field_activated", "entity_speech", and
// any unknown type) are read from `game_event_received` alone.
const std::unordered_map<std::string_view, EventHandler>& event_handlers() {
    static const std::unordered_map<std::string_view, EventHandler> table = {
        {"damage", on_damage},
        {"heal", on_heal},
        {"condition_applied", on_condition},
        {"level_up", on_level_up},
        {"action_started", on_action_started},
        {"action_cancelled",
         [](Self& s, const Value& e, const Value&) { s.action_cancelled.emit(Self::wire_int_at(e, "source_id")); }},
        {"skill_cast_started", on_cast_started},
        {"skill_cast_cancelled", on_cast_cancelled},
        {"projectile", on_projectile},
        {"monster_attack", on_monster_attack},
        {"skill_chain_jump", on_chain_jump},
        {"melee_attack", on_melee},
        {"skill_use", on_skill_use},
        {"skill_result",
         [](Self& s, const Value& e, const Value& d) {
             s.skill_cast_failed.emit(Self::wire_int_at(e, "source_id"), Self::wire_text_at(d, "skill_id"),
                                      Self::wire_text_at(d, "reason"));
         }},
    };
    return table;
}

}  // namespace

void WebSocketServiceNew::_dispatch_game_event(const Value& event) {
    const Value& type = val::get(event, "type");
    if (!type.is_string()) return;
    const auto& table = event_handlers();
    if (auto it = table.find(type.get_ref<const std::string&>()); it != table.end())
        it->second(*this, event, val::get(event, "data"));
}

void WebSocketServiceNew::_emit_damage_text(std::int64_t target_id, std::int64_t source_id, std::int64_t amount,
                                            const Value& data) {
    const DamageText text = _damage_text(source_id, amount, data);
    floating_text.emit(target_id, text.text, std::string(text.color), text.source_id, text.font_size);
}

void WebSocketServiceNew::_emit_authoritative_damage_sequence(const DamageSequence& group) {
    if (group.events.empty()) return;
    _emit_multi_hit_frame_batch(group.target_id, _build_sequence_frames(group));
}

void WebSocketServiceNew::_emit_multi_hit_frame_batch(std::int64_t target_id, const Value& frames) {
    if (multi_hit_floating_text.listener_count() > 0) {
        multi_hit_floating_text.emit(target_id, frames, MULTI_HIT_INITIAL_DELAY_SEC, MULTI_HIT_FLOAT_INTERVAL_SEC);
        return;
    }
    // Nobody presents batches: every frame is shown at once, without timing or sounds.
    for (const Value& frame : frames) {
        floating_text.emit(target_id, val::get_string(frame, "text"), val::get_string(frame, "color"),
                           val::get_int(frame, "source_id"), val::get_int(frame, "font_size", FLOAT_TEXT_SIZE));
    }
}

}  // namespace game
