#pragma once
// The hits of one multi-hit skill, gathered into one presentation. The server
// marks each hit with its sequence (id, 1-based index, count, end marker); a
// sequence whose hits all arrive within one world update becomes one batch of
// floating text frames, shown one after another, with the stun it caused as
// its last frame. Every other hit is shown on its own. Nothing survives an
// update: the hits of a sequence split over two updates are shown singly.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"

namespace game {

// The sequence metadata of one "damage" event.
struct DamageSequenceMeta {
    std::int64_t source_id = 0;
    std::int64_t target_id = 0;
    std::string skill_id;
    std::int64_t sequence_id = 0;
    std::int64_t sequence_index = 0;
    std::int64_t sequence_count = 0;
    bool sequence_end = false;
};

// One stun of a "condition_applied" event.
struct StunConditionInfo {
    std::int64_t target_id = 0;
    std::string condition_id;  // always "stunned"
    std::int64_t sequence_id = 0;  // 0: names no sequence
};

// One complete sequence of an update. The events are borrowed from the update
// and live as long as it does.
struct DamageSequence {
    std::int64_t source_id = 0;
    std::int64_t target_id = 0;
    std::string skill_id;
    std::int64_t sequence_id = 0;
    std::int64_t sequence_count = 0;
    std::vector<const engine::Value*> events;  // by index 1, 2, ...
    std::vector<std::size_t> raw_indices;      // their positions in the event list
    std::vector<const engine::Value*> post_conditions;  // at most one stun
};

// The text of one hit and the outcome it shows.
struct DamageText {
    std::string text = "0";
    std::string_view color = "gray";
    std::int64_t source_id = 0;  // the attacker for a hit that did damage, else 0
    std::int64_t font_size = 16;
    std::int64_t amount = 0;     // never below 0
    std::int64_t absorbed = 0;   // never below 0
    bool is_missed = false;
    bool is_dodged = false;
    bool is_blocked = false;
    bool is_absorbed = false;
    bool is_crit = false;
    [[nodiscard]] bool landed_hit() const { return !is_missed && !is_dodged; }
};

struct DamageSequenceScan {
    std::vector<DamageSequence> groups;  // in order of their first hit
    std::vector<bool> grouped_indices;   // per event position: part of a group
    [[nodiscard]] bool grouped(std::size_t position) const {
        return position < grouped_indices.size() && grouped_indices[position];
    }
};

class MultiHitSequences {
public:
    using Value = engine::Value;

    static constexpr std::int64_t FLOAT_TEXT_SIZE = 16;
    static constexpr std::int64_t FLOAT_TEXT_SIZE_CRIT = 22;
    static constexpr double MULTI_HIT_INITIAL_DELAY_SEC = 0.22;
    static constexpr double MULTI_HIT_FLOAT_INTERVAL_SEC = 0.045;
    static constexpr std::int64_t MAX_PRESENTATION_HIT_COUNT = 32;
    static constexpr std::string_view CLIENT_GROUPED_MULTI_HIT_KEY = "_client_grouped_multi_hit";
    static constexpr char SEQUENCE_KEY_SEPARATOR = '\x1f';

    [[nodiscard]] static std::optional<DamageSequenceMeta> parse_damage_sequence_metadata(const Value& event);
    [[nodiscard]] static std::string _damage_sequence_key(const DamageSequenceMeta& meta);
    [[nodiscard]] static DamageSequenceScan _scan_authoritative_damage_sequences(const Value& events);
    // Fills the groups' `post_conditions`; answers, per event position, the stuns taken into a group.
    [[nodiscard]] static std::vector<bool> _attach_sequence_condition_feedback(const Value& events,
                                                                               std::vector<DamageSequence>& groups);
    [[nodiscard]] static std::string _condition_sequence_key(std::int64_t target_id, std::int64_t sequence_id);
    [[nodiscard]] static std::optional<StunConditionInfo> parse_condition_applied(const Value& event);

    // --- floating text frames ---
    [[nodiscard]] static DamageText _damage_text(std::int64_t source_id, std::int64_t amount, const Value& data);
    [[nodiscard]] static Value _build_damage_text_frame(std::int64_t source_id, std::int64_t amount, const Value& data);
    // A stun frame, or an empty dictionary for any other event.
    [[nodiscard]] static Value _build_condition_applied_text_frame(const Value& event);
    // The frames of one complete sequence: its hits with running totals, then its stun.
    [[nodiscard]] static Value _build_sequence_frames(const DamageSequence& group);
};

}  // namespace game
