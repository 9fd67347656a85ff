/*
 * Turns a list of combat events into grouped multi-hit sequences and those into text frames for
 * display. The scan parses each damage event, collects hits by key and keeps only complete
 * sequences, ordered by hit index. The stun step then ties condition events to those groups
 * through target and sequence id, and the frame builder walks the hits first and the stuns after.
 * Groups hold pointers into the event array, so that array must stay alive and unchanged until the
 * frames are built. Both passes over the events also return flags telling which ones they claimed.
 */
#include "src/services/multi_hit_sequences.h"

#include <algorithm>
#include <unordered_map>

#include "engine/i18n/TranslationServer.h"
#include "src/services/game_event_parsers.h"

namespace game {

using engine::Value;
using P = GameEventParsers;

namespace {

namespace val = engine::val;

const Value& data_of(const Value& event) { return val::get(event, "data"); }

std::string minus(std::int64_t n) {
    std::string text = "-";
    text += std::to_string(n);
    return text;
}

// Stops at the limits instead of wrapping. An overflow needs two operands of the same sign, so the
// sign of b tells the limit: INT64_MAX plus 5 stays INT64_MAX.
std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? (b > 0 ? INT64_MAX : INT64_MIN) : sum;
}

// The hits gathered under one sequence key, in list order.
struct Bucket {
    std::int64_t first_count = 0;
    std::vector<std::pair<DamageSequenceMeta, std::size_t>> hits;
};

// Complete: one count for all, no index twice, one end marker E, indices exactly 1..E.
bool complete(const Bucket& bucket, std::int64_t& end_index) {
    // With no index repeated, as many hits as E and none above E, the indices can only be 1..E. E
    // may be lower than the announced count: count 5 with hits 1, 2, 3 and the end on 3 is
    // complete, while hits 1 and 3 with the end on 3 fail, 2 hits against 3.
    std::int64_t ends = 0;
    // Index 0 stays unused. The parser caps each index at MAX_PRESENTATION_HIT_COUNT, so no access
    // goes past the end.
    std::vector<bool> seen(static_cast<std::size_t>(MultiHitSequences::MAX_PRESENTATION_HIT_COUNT) + 1, false);
    for (const auto& [meta, position] : bucket.hits) {
        if (meta.sequence_count != bucket.first_count) return false;
        // auto yields the proxy object of vector<bool>, not a copied bool, so the assignment below
        // marks the vector itself.
        auto slot = seen[static_cast<std::size_t>(meta.sequence_index)];
        if (slot) return false;
        slot = true;
        if (meta.sequence_end) {
            ++ends;
            end_index = meta.sequence_index;
        }
    }
    if (ends != 1) return false;
    if (static_cast<std::int64_t>(bucket.hits.size()) != end_index) return false;
    return std::all_of(bucket.hits.begin(), bucket.hits.end(),
                       [&](const auto& hit) { return hit.first.sequence_index <= end_index; });
}

// A damage text as a frame record, in wire order, followed by the `more` fields.
Value damage_text_record(DamageText t, std::initializer_list<std::pair<std::string_view, Value>> more = {}) {
    Value record = P::wire_record({{"amount", t.amount},
                                   {"text", std::move(t.text)},
                                   {"color", t.color},
                                   {"source_id", t.source_id},
                                   {"font_size", t.font_size},
                                   {"is_missed", t.is_missed},
                                   {"is_dodged", t.is_dodged},
                                   {"is_blocked", t.is_blocked},
                                   {"is_absorbed", t.is_absorbed},
                                   {"is_crit", t.is_crit},
                                   {"absorbed", t.absorbed},
                                   {"landed_hit", t.landed_hit()}});
    // Appends straight to the underlying storage, which keeps the order but does not look for an
    // equal key: more must not repeat a field from above.
    auto& fields = record.get_ref<Value::object_t&>();
    fields.reserve(fields.size() + more.size());
    for (const auto& [key, value] : more) fields.emplace_back(std::string(key), value);
    return record;
}

}  // namespace

std::optional<DamageSequenceMeta> MultiHitSequences::parse_damage_sequence_metadata(const Value& event) {
    const Value& data = data_of(event);
    if (!P::wire_type_is(event, "damage") || !data.is_object()) return std::nullopt;
    DamageSequenceMeta meta;
    meta.source_id = P::wire_int_at(event, "source_id");
    meta.target_id = P::wire_int_at(event, "target_id");
    meta.skill_id = P::wire_text_at(data, "skill_id");
    if (meta.source_id == 0 || meta.target_id == 0 || meta.skill_id.empty()) return std::nullopt;
    meta.sequence_id = P::_positive_wire_int(val::get(data, "sequence_id"));
    meta.sequence_index = P::_positive_wire_int(val::get(data, "sequence_index"));
    meta.sequence_count = P::_positive_wire_int(val::get(data, "sequence_count"));
    if (meta.sequence_id == 0 || meta.sequence_index == 0 || meta.sequence_count == 0) return std::nullopt;
    // A single hit is no sequence. The upper bound, together with the index check below, also
    // keeps indices inside the table in complete().
    if (meta.sequence_count < 2 || meta.sequence_count > MAX_PRESENTATION_HIT_COUNT) return std::nullopt;
    if (meta.sequence_index > meta.sequence_count) return std::nullopt;
    const Value& end = val::get(data, "sequence_end");
    // Null means no end marker, but a value of another type, such as the number 1, rejects the
    // whole event.
    if (!end.is_null() && !end.is_boolean()) return std::nullopt;
    meta.sequence_end = end.is_boolean() && end.get<bool>();
    return meta;
}

std::string MultiHitSequences::_damage_sequence_key(const DamageSequenceMeta& meta) {
    std::string key = std::to_string(meta.source_id);
    key += SEQUENCE_KEY_SEPARATOR;
    key += std::to_string(meta.target_id);
    key += SEQUENCE_KEY_SEPARATOR;
    key += meta.skill_id;
    key += SEQUENCE_KEY_SEPARATOR;
    key += std::to_string(meta.sequence_id);
    return key;
}

// Built without source and skill, because a condition event is matched only on these two. The
// separator keeps pairs apart: without it, target 1 with sequence 23 and target 12 with sequence 3
// would both read 123.
std::string MultiHitSequences::_condition_sequence_key(std::int64_t target_id, std::int64_t sequence_id) {
    std::string key = std::to_string(target_id);
    key += SEQUENCE_KEY_SEPARATOR;
    key += std::to_string(sequence_id);
    return key;
}

DamageSequenceScan MultiHitSequences::_scan_authoritative_damage_sequences(const Value& events) {
    DamageSequenceScan scan;
    if (!events.is_array()) return scan;
    scan.grouped_indices.assign(events.size(), false);
    std::vector<Bucket> buckets;
    std::unordered_map<std::string, std::size_t> by_key;
    for (std::size_t i = 0; i < events.size(); ++i) {
        std::optional<DamageSequenceMeta> meta = parse_damage_sequence_metadata(events[i]);
        if (!meta) continue;
        // buckets.size() is the index the next bucket will get; try_emplace stores it only for a
        // new key, and the bucket is appended right after. Buckets thus follow the order in which
        // their first hits appear.
        auto [it, fresh] = by_key.try_emplace(_damage_sequence_key(*meta), buckets.size());
        if (fresh) {
            buckets.emplace_back();
            buckets.back().first_count = meta->sequence_count;
        }
        buckets[it->second].hits.emplace_back(std::move(*meta), i);
    }
    for (Bucket& bucket : buckets) {
        std::int64_t end_index = 0;
        // The hits of an incomplete bucket keep their false flag, so the result shows them as
        // ungrouped.
        if (!complete(bucket, end_index)) continue;
        // Events may arrive out of order: index 2 at position 4 and index 1 at position 6 give
        // raw_indices 6, 4.
        std::sort(bucket.hits.begin(), bucket.hits.end(),
                  [](const auto& a, const auto& b) { return a.first.sequence_index < b.first.sequence_index; });
        const DamageSequenceMeta& first = bucket.hits.front().first;
        DamageSequence group;
        group.source_id = first.source_id;
        group.target_id = first.target_id;
        group.skill_id = first.skill_id;
        group.sequence_id = first.sequence_id;
        group.sequence_count = bucket.first_count;
        for (const auto& [meta, position] : bucket.hits) {
            group.events.push_back(&events[position]);
            group.raw_indices.push_back(position);
            scan.grouped_indices[position] = true;
        }
        scan.groups.push_back(std::move(group));
    }
    return scan;
}

// Accepts the stunned condition and no other. A sequence id of 0 is still a valid result here; the
// attach step filters it out.
std::optional<StunConditionInfo> MultiHitSequences::parse_condition_applied(const Value& event) {
    const Value& data = data_of(event);
    if (!P::wire_type_is(event, "condition_applied") || !data.is_object()) return std::nullopt;
    StunConditionInfo info;
    info.target_id = P::wire_int_at(event, "target_id");
    const Value& condition = val::get(data, "condition_id");
    if (info.target_id == 0 || !condition.is_string() || condition.get<std::string>() != "stunned") return std::nullopt;
    info.condition_id = "stunned";
    info.sequence_id = P::_positive_wire_int(val::get(data, "sequence_id"));
    return info;
}

std::vector<bool> MultiHitSequences::_attach_sequence_condition_feedback(const Value& events,
                                                                         std::vector<DamageSequence>& groups) {
    std::vector<bool> taken(events.is_array() ? events.size() : 0, false);
    if (groups.empty()) return taken;
    // Two sequences on one target with one sequence id: the later one holds the key.
    std::unordered_map<std::string, std::size_t> by_key;
    for (std::size_t g = 0; g < groups.size(); ++g)
        by_key[_condition_sequence_key(groups[g].target_id, groups[g].sequence_id)] = g;
    for (std::size_t i = 0; i < taken.size(); ++i) {
        std::optional<StunConditionInfo> stun = parse_condition_applied(events[i]);
        if (!stun || stun->sequence_id <= 0) continue;
        auto it = by_key.find(_condition_sequence_key(stun->target_id, stun->sequence_id));
        if (it == by_key.end()) continue;
        // Claimed even if the group already has a stun, so a repeated event is marked but adds no
        // second frame.
        taken[i] = true;
        DamageSequence& group = groups[it->second];
        // The optional is dereferenced without a test because this method adds only events that
        // parsed to post_conditions.
        const bool attached = std::any_of(group.post_conditions.begin(), group.post_conditions.end(),
                                          [&](const Value* e) { return parse_condition_applied(*e)->condition_id == stun->condition_id; });
        if (!attached) group.post_conditions.push_back(&events[i]);
    }
    return taken;
}

// --- frames ---

DamageText MultiHitSequences::_damage_text(std::int64_t source_id, std::int64_t amount, const Value& data) {
    // Rules are tried from the top, so a miss or dodge beats any amount. Amount 30 with is_crit
    // gives -30! in gold, amount 0 with is_absorbed and absorbed 12 gives -12 in blue, and amount
    // 0 with only is_crit keeps the default text. Negative amounts count as 0.
    DamageText t;
    t.amount = std::max<std::int64_t>(0, amount);
    t.absorbed = std::max<std::int64_t>(0, P::wire_int_at(data, "absorbed"));
    t.is_missed = P::wire_flag_at(data, "is_missed");
    t.is_dodged = P::wire_flag_at(data, "is_dodged");
    t.is_blocked = P::wire_flag_at(data, "is_blocked");
    t.is_absorbed = P::wire_flag_at(data, "is_absorbed");
    t.is_crit = P::wire_flag_at(data, "is_crit");
    // The first rule that applies; the defaults are "0" in gray.
    if (t.is_missed) {
        t.text = engine::tr("COMBAT_MISS");
    } else if (t.is_dodged) {
        t.text = engine::tr("COMBAT_DODGE");
    } else if (t.amount == 0 && t.is_blocked) {
        t.text = engine::tr("COMBAT_BLOCK");
    } else if (t.amount == 0 && t.is_absorbed && t.absorbed > 0) {
        t.text = minus(t.absorbed);
        t.color = "blue";
    } else if (t.amount > 0 && t.is_crit) {
        t.text = minus(t.amount);
        t.text += '!';
        t.color = "gold";
        t.source_id = source_id;
        t.font_size = FLOAT_TEXT_SIZE_CRIT;
    } else if (t.amount > 0) {
        t.text = minus(t.amount);
        t.color = "red";
        t.source_id = source_id;
    }
    return t;
}

Value MultiHitSequences::_build_damage_text_frame(std::int64_t source_id, std::int64_t amount, const Value& data) {
    return damage_text_record(_damage_text(source_id, amount, data));
}

Value MultiHitSequences::_build_condition_applied_text_frame(const Value& event) {
    // An event that is not a stun gives an empty object, which the sequence builder skips.
    if (!parse_condition_applied(event)) return Value::object();
    return P::wire_record({{"text", engine::tr("COMBAT_STUNNED")},
                           {"color", "stunned"},
                           {"source_id", 0},
                           {"font_size", FLOAT_TEXT_SIZE},
                           {"is_condition", true},
                           {"play_outcome_audio", false}});
}

Value MultiHitSequences::_build_sequence_frames(const DamageSequence& group) {
    Value frames = Value::array();
    if (group.events.empty()) return frames;
    // The announced count wins over the number of events, within 1 to MAX_PRESENTATION_HIT_COUNT.
    // A count of 5 that ended on the third hit gives hit_count 5 and result_count 3 in each hit
    // frame.
    const std::int64_t count = std::clamp<std::int64_t>(
        group.sequence_count > 0 ? group.sequence_count : static_cast<std::int64_t>(group.events.size()), 1,
        MAX_PRESENTATION_HIT_COUNT);
    const auto results = static_cast<std::int64_t>(group.events.size());
    std::int64_t total_damage = 0;
    std::int64_t total_hits = 0;
    std::int64_t position = 0;
    for (const Value* event : group.events) {
        // Counted from 1; for a group from the scan it equals the hit's own sequence index, as
        // those run 1..E in order.
        ++position;
        const Value& data = data_of(*event);
        DamageText t = _damage_text(P::wire_int_at(*event, "source_id"), P::wire_int_at(data, "amount"), data);
        // Running totals include this hit: amounts 10, 0 and 15 give cumulative_amount 10, 10, 25.
        total_damage = saturating_add(total_damage, t.amount);
        if (t.landed_hit()) ++total_hits;
        frames.push_back(damage_text_record(std::move(t), {{"hit_index", position},
                                                           {"sequence_index", position},
                                                           {"hit_count", count},
                                                           {"sequence_count", count},
                                                           {"sequence_id", group.sequence_id},
                                                           {"skill_id", group.skill_id},
                                                           {"result_count", results},
                                                           {"cumulative_amount", total_damage},
                                                           {"cumulative_hits", total_hits},
                                                           {"play_outcome_audio", true}}));
    }
    for (const Value* stun : group.post_conditions) {
        Value frame = _build_condition_applied_text_frame(*stun);
        if (!frame.empty()) frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace game
