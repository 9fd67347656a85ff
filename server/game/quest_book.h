#pragma once
// The characters' quests in the local world: the quests of the catalog, each character's
// standing in them (state, stage, progress on the stage, followed in the tracker or not)
// and the rules that move them on: kills of a stage's monster, talks to a stage's NPC, and
// giving up. It holds no sockets: each change comes back as the quest's record, with the
// rewards the world then pays when the change completes the quest.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"

namespace lw {

class QuestBook {
public:
    using Value = engine::Value;
    // A catalog past these is not believed: the world's quests have a handful of stages.
    static constexpr std::size_t MAX_QUESTS = 256, MAX_STAGES = 100;
    static constexpr std::int64_t MAX_COUNT = 1'000'000'000;
    static constexpr std::size_t MAX_OFFERED = 16;  // profession ids a choice stage may offer

    struct Change {
        Value quest;                          // the whole record, as the client keeps it
        std::optional<Value> rewards;         // set when the change completed the quest
    };

    // The catalog's "quests" list; entries without a positive integer id are left out.
    explicit QuestBook(const Value& catalog = Value::array());

    // Gives the character every catalog quest it has not had yet (the world's start).
    void start_all(std::int64_t character);
    // Why the character may not take the quest now ("active", "completed", "not_found"); empty when it may.
    [[nodiscard]] std::string refusal(std::int64_t character, std::int64_t quest_id) const;
    // Puts the quest under way from its first stage (again, after it was given up); its record,
    // nullopt when refused.
    std::optional<Value> take(std::int64_t character, std::int64_t quest_id);
    [[nodiscard]] const std::vector<Value>& catalog() const { return _quests; }
    // {"quests": [...active], "completed_quests": [...]} in the records the client keeps.
    [[nodiscard]] Value log(std::int64_t character) const;

    [[nodiscard]] std::vector<Change> killed(std::int64_t character, std::string_view monster);
    [[nodiscard]] std::vector<Change> talked(std::int64_t character, std::string_view npc);
    // The quest's current stage is a profession choice that offers `profession` (a stage without
    // `profession_ids` offers every one): the stage is done. Empty when it is not.
    [[nodiscard]] std::vector<Change> chose_profession(std::int64_t character, std::int64_t quest_id,
                                                       std::string_view profession);
    // Whether the quest stands at a profession choice that offers `profession`.
    [[nodiscard]] bool offers_profession(std::int64_t character, std::int64_t quest_id, std::string_view profession) const;
    // The abandoned quest's record (state "abandoned"), nullopt when it was not under way.
    [[nodiscard]] std::optional<Value> abandon(std::int64_t character, std::int64_t quest_id);
    // false when the quest is not under way for the character.
    bool set_tracked(std::int64_t character, std::int64_t quest_id, bool tracked);

    // The character's standing as the store keeps it: [{id, state, stage, progress, tracked}].
    [[nodiscard]] Value standing(std::int64_t character) const;
    // Puts a stored standing back. A stored text is outside input: quests the catalog no longer
    // has, unknown states and anything not an array are left out, numbers are brought in range.
    void restore(std::int64_t character, const Value& stored);
    [[nodiscard]] bool holds(std::int64_t character) const { return _held.contains(character); }

    [[nodiscard]] std::size_t quest_count() const { return _quests.size(); }

private:
    struct Standing {
        std::string state = "active";
        std::int64_t stage = 0, progress = 0;
        bool tracked = true;
    };
    [[nodiscard]] Value record(const Value& quest, const Standing& s) const;
    std::vector<Change> advance(std::int64_t character, std::string_view type, std::string_view target);
    // The stage done: the next begins from nothing, past the last the quest completes.
    Change finish_stage(const Value& quest, Standing& s) const;

    std::vector<Value> _quests;                                      // the catalog, in its order
    std::map<std::int64_t, std::map<std::int64_t, Standing>> _held;  // character -> quest id -> standing
};

}  // namespace lw
