// The dispatch of single game events into their own signals: one row per
// event type, with the typed arguments each signal carries.

#include "tests/src/services/game_socket_fixture.h"
#include "tests/src/services/world_signal_recorder.h"

namespace game_socket_test {
namespace {

class GameEventDispatch : public GameSocketFixture {
protected:
    // The base class goes first because the recorder needs its ws. The translations are loaded
    // because the expected texts, such as "Block" and "Level 4!", are the English ones; if loading
    // fails, the ASSERT ends the set-up and the test body does not run.
    void SetUp() override {
        GameSocketFixture::SetUp();
        auto& translations = engine::TranslationServer::get();
        ASSERT_GT(translations.load_csv_file(SOURCE_ROOT "/translations/events.csv"), 0);
        translations.set_locale("en");
        recorder = std::make_unique<WorldSignalRecorder>(*ws);
    }
    // Clears the recorder first, so the result holds the signals of this one event. They are read
    // straight after the call, so a signal sent later would not be seen.
    std::vector<SeenSignal> dispatch(const Value& event) {
        recorder->clear();
        ws->_dispatch_game_event(event);
        return recorder->seen;
    }
    std::unique_ptr<WorldSignalRecorder> recorder;
};

// The defaults explain the bare numbers in the expected rows: source 7, target 9, cell (3, 4). x
// and y are Values rather than integers, so that a test can also pass a coordinate off the map.
Value event(const char* type, Value data, std::int64_t source = 7, std::int64_t target = 9, Value x = 3, Value y = 4) {
    return {{"type", type}, {"source_id", source}, {"target_id", target}, {"x", std::move(x)}, {"y", std::move(y)},
            {"data", std::move(data)}};
}

// Comparing text makes a failure readable and takes in names, arguments and order at once. No
// signals give an empty string.
std::string describe(const std::vector<SeenSignal>& seen) {
    std::string out;
    for (const SeenSignal& s : seen) out += s.name + s.args.dump() + " ";
    return out;
}

TEST_F(GameEventDispatch, EveryTypeReachesItsSignals) {
    // An empty expected list means that the event must send nothing at all.
    struct Row {
        Value event;
        std::vector<SeenSignal> expected;
    };
    // This centre has its own z, so {5, 6, 1} in the expected row can come only from here and not
    // from the event's cell (3, 4).
    const Value center = {{"x", 5}, {"y", 6}, {"z", 1}};
    // Damage shows how the cases rank. An amount of 15 gives "-15" in red and then entity_hurt; a
    // critical 40 gives "-40!" in gold at 22 instead of 16. A dodge wins over its amount of 15,
    // showing "Dodge" and hurting nobody. A block shows "Block" only when the amount is 0: with 8
    // left over, the event counts as an ordinary hit. Optional fields have fallbacks, such as
    // level 1 for a level_up without new_level, but an aoe_center of the wrong type drops the
    // whole skill_cast_started, where a missing one is passed on as null.
    const std::vector<Row> rows = {
        {event("damage", {{"amount", 15}}), {{"floating_text", {9, "-15", "red", 7, 16}}, {"entity_hurt", {9}}}},
        {event("damage", {{"amount", 40}, {"is_crit", true}}),
         {{"floating_text", {9, "-40!", "gold", 7, 22}}, {"entity_hurt", {9}}}},
        {event("damage", {{"amount", 0}, {"is_blocked", true}}), {{"floating_text", {9, "Block", "gray", 0, 16}}}},
        {event("damage", {{"amount", 15}, {"is_dodged", true}}), {{"floating_text", {9, "Dodge", "gray", 0, 16}}}},
        {event("damage", {{"amount", 8}, {"is_blocked", true}}),
         {{"floating_text", {9, "-8", "red", 7, 16}}, {"entity_hurt", {9}}}},
        {event("heal", {{"amount", 20}}), {{"floating_text", {9, "+20", "green", 7, 16}}}},
        {event("heal", {{"amount", 20}, {"heal_type", "mana"}}), {{"floating_text", {9, "+20", "purple", 7, 16}}}},
        {event("condition_applied", {{"condition_id", "stunned"}}, 0),
         {{"floating_text", {9, "Stunned", "stunned", 0, 16}}}},
        {event("condition_applied", {{"condition_id", "poisoned"}}, 0), {}},
        {event("level_up", {{"new_level", 4}}, 0), {{"floating_text", {9, "Level 4!", "gold", 0, 16}}}},
        {event("level_up", Value::object(), 0), {{"floating_text", {9, "Level 1!", "gold", 0, 16}}}},
        {event("death", Value::object()), {}},
        {event("healing_field_activated", {{"field_id", 1}}), {}},
        {event("entity_speech", {{"text_key", "HELLO"}}), {}},
        {event("no_such_type", Value::object()), {}},
        {event("action_started", {{"z", 2}, {"duration_ms", 1200}, {"action_id", 31}}),
         {{"action_started", {7, 1200, {3, 4, 2}, 31}}}},
        {event("action_cancelled", Value::object()), {{"action_cancelled", {7}}}},
        {event("skill_cast_started", {{"cast_id", 5}, {"skill_id", "bolt"}, {"duration_ms", 900}, {"target_id", 9}}),
         {{"skill_cast_started", {7, 5, "bolt", 900, nullptr, -1, 9}}}},
        {event("skill_cast_started",
               {{"cast_id", 5}, {"skill_id", "bolt"}, {"duration_ms", 900}, {"aoe_center", center}}),
         {{"skill_cast_started", {7, 5, "bolt", 900, {5, 6, 1}, -1, 0}}}},
        {event("skill_cast_started", {{"cast_id", 5}, {"skill_id", "bolt"}, {"duration_ms", 900}, {"aoe_center", 3}}),
         {}},
        {event("skill_cast_cancelled", {{"cast_id", 5}, {"skill_id", "bolt"}, {"reason", "moved"}}),
         {{"skill_cast_cancelled", {7, 5, "bolt", "moved", nullptr}}}},
        {event("projectile",
               {{"projectile_id", "arrow"}, {"from", {{"x", 1}, {"y", 2}}}, {"to", {{"x", 8}, {"y", -2}}}, {"z", 1},
                {"duration_ms", 300}}),
         {{"projectile_fired", {"arrow", {1, 2}, {8, -2}, 1, 300}}}},
        {event("monster_attack", {{"to", {{"x", 4}, {"y", 4}}}}), {{"monster_attacked", {7, {3, 4}, {4, 4}}}}},
        {event("skill_chain_jump", {{"from", {{"x", 1}, {"y", 1}}}, {"to", {{"x", 2}, {"y", 3}}}, {"z", 0},
                                    {"duration_ms", 120}}),
         {{"skill_chain_jump", {7, {1, 1}, {2, 3}, 0, 120}}}},
        {event("melee_attack", {{"z", 0}, {"attack_kind", "melee_attack"}, {"hand_skill_id", "left_hand"},
                                {"weapon_family", "axe"}, {"weapon_def_id", "war_axe"}}),
         {{"melee_attack_presented", {7, 9, "melee_attack", "axe", "war_axe", "left_hand", 3, 4, 0}}}},
        {event("melee_attack", {{"z", 0}, {"attack_kind", "melee_attack"}, {"hand_skill_id", "tail"}}), {}},
        {event("skill_result", {{"skill_id", "bolt"}, {"reason", "no_mana"}}),
         {{"skill_cast_failed", {7, "bolt", "no_mana"}}}},
    };
    for (const Row& row : rows) {
        // Names the event in a failure, since all rows share the same check.
        SCOPED_TRACE(row.event.dump());
        const std::vector<SeenSignal> seen = dispatch(row.event);
        EXPECT_EQ(describe(seen), describe(row.expected));
    }
}

TEST_F(GameEventDispatch, EventsWithMissingOrWronglyTypedFieldsAreSkippedWithOneWarning) {
    // The first coordinate past the limit. Widening to 64 bits before adding 1 keeps the sum from
    // overflowing a narrower type.
    const Value far = static_cast<std::int64_t>(game::GameEventParsers::MAX_CELL) + 1;
    Value no_target = event("damage", {{"amount", 15}});
    // event() always writes a target_id, so leaving it out means erasing it afterwards.
    no_target.erase("target_id");
    struct Row {
        Value event;
        const char* reason;
    };
    // Each reason is the exact end of the log line and names the first thing found wrong. Fields
    // of a cell are not reported one by one: a bad x inside "from" reads "from not a cell on the
    // map", while the event's own x reads "x off the map".
    const std::vector<Row> rows = {
        {no_target, "type=damage reason=\"no target_id\""},
        {event("damage", "junk"), "type=damage reason=\"data not a dictionary\""},
        {event("damage", {{"amount", "15"}}), "type=damage reason=\"amount not a number\""},
        {event("heal", Value::object()), "type=heal reason=\"no amount\""},
        {event("level_up", {{"new_level", "ten"}}, 0), "type=level_up reason=\"new_level not a number\""},
        {event("monster_attack", {{"to", {{"x", 4}, {"y", 4}}}}, 7, 9, far), "type=monster_attack reason=\"x off the map\""},
        {event("monster_attack", {{"to", {{"x", 4}, {"y", -1e12}}}}), "type=monster_attack reason=\"to not a cell on the map\""},
        {event("projectile", {{"from", 5}, {"to", {{"x", 1}, {"y", 1}}}}), "type=projectile reason=\"from not a cell on the map\""},
        {event("skill_chain_jump", {{"from", {{"x", far}, {"y", 1}}}, {"to", {{"x", 2}, {"y", 3}}}}),
         "type=skill_chain_jump reason=\"from not a cell on the map\""},
        {event("skill_result", {{"skill_id", {1, 2}}}), "type=skill_result reason=\"skill_id not a text\""},
    };
    // Sends every bad event twice, 20 dispatches for 10 rows. None may reach a signal in either
    // round.
    for (int round = 0; round < 2; ++round) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.event.dump());
            EXPECT_EQ(describe(dispatch(row.event)), "");
        }
    }
    // One warning for two dispatches: the repeat in the second round stays silent, so a server
    // that keeps sending the same bad event cannot flood the log.
    for (const Row& row : rows) EXPECT_EQ(warned(std::string("game_event_skipped ") + row.reason), 1) << row.reason;
}

TEST_F(GameEventDispatch, SkillUseInItsOrder) {
    // Carries every optional part, so that each of the five signals is sent. The spaces around "
    // leap " and the count of 40 are there on purpose: the id is trimmed only for
    // skill_cast_completed, and the hits are reported as 32 at most.
    const Value full = event("skill_use", {{"skill_id", " leap "},
                                           {"cast_id", 12},
                                           {"target_id", 9},
                                           {"cooldown_ms", 5000},
                                           {"relocation", {{"from", {{"x", 1}, {"y", 1}}}, {"to", {{"x", 4}, {"y", 1}}}}},
                                           {"aoe_center", {{"x", 4}, {"y", 1}, {"z", 0}}},
                                           {"sequence_id", 3},
                                           {"resolved_hit_count", 40}});
    // The cells were sent without a z and are expected back with z 0.
    const Value relocation = {{"from", {{"x", 1}, {"y", 1}, {"z", 0}}}, {"to", {{"x", 4}, {"y", 1}, {"z", 0}}}};
    // The order is part of the check, because describe joins the signals as they came: the cast
    // completes first, then movement, area and hits, and skill_used closes the sequence.
    EXPECT_EQ(describe(dispatch(full)), describe({{"skill_cast_completed", {7, 12, "leap"}},
                                                  {"mobility_relocated", {7, " leap ", relocation}},
                                                  {"skill_aoe_used", {7, " leap ", {4, 1, 0}}},
                                                  {"skill_multi_hit_resolved", {7, " leap ", 9, 3, 32}},
                                                  {"skill_used", {7, " leap ", 5000, 9}}}));
    // A hit count with a fraction reports no hits; nothing else is there to report.
    const Value plain = event("skill_use", {{"skill_id", "jab"}, {"sequence_id", 3}, {"resolved_hit_count", 2.5}});
    // With no cast_id, relocation or centre, only skill_used remains. Its target is 0 although the
    // event itself names target 9, because this signal takes the target from the data, where it is
    // absent; the missing cooldown becomes 0 as well.
    EXPECT_EQ(describe(dispatch(plain)), describe({{"skill_used", {7, "jab", 0, 0}}}));
}

}  // namespace
}  // namespace game_socket_test
