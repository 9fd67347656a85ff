// Multi-hit sequences: the metadata of a hit, which sets of hits form a
// complete sequence, the stuns attached to one, and the text frames of single
// hits and of batches.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/i18n/TranslationServer.h"
#include "src/services/multi_hit_sequences.h"

namespace {

using engine::Value;
using M = game::MultiHitSequences;

// Checks the static functions of MultiHitSequences on hand-built event lists, from the metadata of
// one hit up to the text frames of a whole batch. Hit values become damage events through
// hit_event and events_of, the scan sorts complete sequences into groups, stuns are attached to
// those groups, and the frames are built from a group. Groups and attached stuns hold pointers
// into the scanned list, so a list is completed before its scan and kept alive for as long as the
// groups are used. The fixture loads the English event texts before a test and clears the shared
// translation server after it.
class MultiHit : public ::testing::Test {
protected:
    void SetUp() override {
        auto& translations = engine::TranslationServer::get();
        translations.clear();
        // A fatal failure in SetUp makes gtest skip the test body, so a missing or empty table is
        // reported here and not as a series of wrong texts.
        ASSERT_GT(translations.load_csv_file(SOURCE_ROOT "/translations/events.csv"), 0);
        translations.set_locale("en");
    }
    void TearDown() override { engine::TranslationServer::get().clear(); }
};

// The cases fill this by position, so the field order matters: {1, nullptr, 2, 6, 8} is index 1,
// no end marker, count 2, sequence 6, source 8. Swapping two of the integer fields would still
// compile and quietly change the cases.
struct Hit {
    std::int64_t index;
    // A Value and not a bool, so that a case can also give a marker of the wrong type, such as the
    // text "true".
    Value end = nullptr;  // null: no end marker
    std::int64_t count = 3;
    std::int64_t sequence = 4;
    std::int64_t source = 7;
    std::int64_t amount = 10;
};

// Target 900 and skill "flurry" are the same for all hits, so two sequences built here can differ
// only in their source and sequence id.
Value hit_event(const Hit& h) {
    Value data = {{"amount", h.amount},
                  {"skill_id", "flurry"},
                  {"sequence_id", h.sequence},
                  {"sequence_index", h.index},
                  {"sequence_count", h.count}};
    // Without a marker the key is left out altogether and not stored as null.
    if (!h.end.is_null()) data["sequence_end"] = h.end;
    return {{"type", "damage"}, {"source_id", h.source}, {"target_id", 900}, {"data", std::move(data)}};
}
Value events_of(const std::vector<Hit>& hits) {
    Value events = Value::array();
    for (const Hit& h : hits) events.push_back(hit_event(h));
    return events;
}
// The sequence id is a Value so that tests can pass 4, the real 4.0 or the text "4".
Value stun(std::int64_t target, Value sequence, const char* condition = "stunned") {
    return {{"type", "condition_applied"},
            {"target_id", target},
            {"data", {{"condition_id", condition}, {"sequence_id", std::move(sequence)}}}};
}

TEST_F(MultiHit, SequenceMetadata) {
    const auto meta = M::parse_damage_sequence_metadata(hit_event({2, true}));
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->source_id, 7);
    EXPECT_EQ(meta->target_id, 900);
    EXPECT_EQ(meta->skill_id, "flurry");
    EXPECT_EQ(meta->sequence_index, 2);
    EXPECT_TRUE(meta->sequence_end);
    // A missing end marker is no reason to refuse the hit; it reads as false.
    EXPECT_FALSE(M::parse_damage_sequence_metadata(hit_event({2}))->sequence_end);
    // The literals are split because a hex escape takes in every hex digit that follows it:
    // "\x1f900" would be read as one escape, not as the separator and 900.
    EXPECT_EQ(M::_damage_sequence_key(*meta), "7\x1f" "900\x1f" "flurry\x1f" "4");
    // The key of a condition has only the target and the sequence id, without source or skill, so
    // two sequences on one target can share it.
    EXPECT_EQ(M::_condition_sequence_key(900, 4), "900\x1f" "4");

    // Each refusal starts from a fresh, valid hit and makes one change, so nothing but that change
    // can be the cause.
    const auto refused = [](const char* what, const std::function<void(Value&)>& change) {
        Value e = hit_event({1});
        change(e);
        EXPECT_FALSE(M::parse_damage_sequence_metadata(e)) << what;
    };
    refused("not damage", [](Value& e) { e["type"] = "heal"; });
    refused("no source", [](Value& e) { e["source_id"] = 0; });
    refused("no target", [](Value& e) { e.erase("target_id"); });
    refused("empty skill", [](Value& e) { e["data"]["skill_id"] = ""; });
    refused("data not a dictionary", [](Value& e) { e["data"] = Value::array(); });
    refused("index 0", [](Value& e) { e["data"]["sequence_index"] = 0; });
    refused("index with a fraction", [](Value& e) { e["data"]["sequence_index"] = 1.5; });
    // The default count is 3, so index 4 is the first one past it.
    refused("index above the count", [](Value& e) { e["data"]["sequence_index"] = 4; });
    refused("sequence id as text", [](Value& e) { e["data"]["sequence_id"] = "4"; });
    refused("count 1", [](Value& e) { e["data"]["sequence_count"] = 1; });
    // Together with the 32.0 accepted below, this fixes the upper bound: 32 is the largest count
    // allowed.
    refused("count 33", [](Value& e) { e["data"]["sequence_count"] = 33; });
    refused("end marker as text", [](Value& e) { e["data"]["sequence_end"] = "true"; });
    refused("end marker as number", [](Value& e) { e["data"]["sequence_end"] = 1; });
    // Numbers stored as reals pass if they are whole, while the 1.5 above is refused.
    Value whole_reals = hit_event({1});
    whole_reals["data"]["sequence_count"] = 32.0;
    whole_reals["data"]["sequence_id"] = 4.0;
    EXPECT_TRUE(M::parse_damage_sequence_metadata(whole_reals));
}

TEST_F(MultiHit, WhichHitsFormACompleteSequence) {
    struct Case {
        const char* what;
        std::vector<Hit> hits;
        // Empty means that no group may form. Otherwise the positions follow the sequence index,
        // not the list: hits 3, 1, 2 at positions 0, 1, 2 give {1, 2, 0}.
        std::vector<std::size_t> grouped;  // positions of the group, by index
    };
    const std::vector<Case> cases = {
        {"indices 1, 2, 3, end on 3", {{1}, {2}, {3, true}}, {0, 1, 2}},
        {"out of order", {{3, true}, {1}, {2}}, {1, 2, 0}},
        {"ends early: count 5, end on 3", {{1, nullptr, 5}, {2, nullptr, 5}, {3, true, 5}}, {0, 1, 2}},
        {"a gap", {{1}, {3, true}}, {}},
        {"an index twice", {{1}, {2}, {2, true}}, {}},
        {"two end markers", {{1, true}, {2, true}}, {}},
        {"an index above the end", {{1}, {2, true}, {3}}, {}},
        {"no end marker", {{1}, {2}, {3}}, {}},
        {"counts differ", {{1}, {2, true, 4}}, {}},
        {"count 1 is no sequence", {{1, true, 1}}, {}},
        {"count 33 is no sequence", {{1, nullptr, 33}, {2, true, 33}}, {}},
        // A hit with a text end marker belongs to no sequence; the rest is judged without it.
        {"text end marker left out", {{1}, {2, true}, {3, "true"}}, {0, 1}},
        {"text end marker breaks its sequence", {{1}, {2, "true"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Value events = events_of(c.hits);
        const game::DamageSequenceScan scan = M::_scan_authoritative_damage_sequences(events);
        if (c.grouped.empty()) {
            EXPECT_TRUE(scan.groups.empty());
            // With no group, no hit may be marked as grouped either, so hits of an incomplete
            // sequence stay available as single ones.
            for (std::size_t i = 0; i < events.size(); ++i) EXPECT_FALSE(scan.grouped(i));
            continue;
        }
        ASSERT_EQ(scan.groups.size(), 1u);
        EXPECT_EQ(scan.groups[0].raw_indices, c.grouped);
        // Compares addresses, not contents: the group refers to the events in the list and holds
        // no copies.
        for (std::size_t k = 0; k < c.grouped.size(); ++k) EXPECT_EQ(scan.groups[0].events[k], &events[c.grouped[k]]);
        // Goes over the whole list, so a hit that was left out, like the one with the text marker,
        // must also read as not grouped.
        for (std::size_t i = 0; i < events.size(); ++i)
            EXPECT_EQ(scan.grouped(i), std::find(c.grouped.begin(), c.grouped.end(), i) != c.grouped.end());
    }
}

TEST_F(MultiHit, SequencesAreKeptApartAndOrderedByTheirFirstHit) {
    // Sequence 6 of attacker 8 starts first; sequence 4 of 7 interleaves; a non-dictionary in between.
    Value events = events_of({{1, nullptr, 2, 6, 8}, {1}, {2, true, 2, 6, 8}, {2}, {3, true}});
    // The insertion shifts the later hits by one: attacker 8 now has positions 0 and 3, attacker 7
    // has 1, 4 and 5. It comes before the scan because it moves elements that the groups would
    // point to.
    events.insert(events.begin() + 2, "noise");
    const game::DamageSequenceScan scan = M::_scan_authoritative_damage_sequences(events);
    ASSERT_EQ(scan.groups.size(), 2u);
    EXPECT_EQ(scan.groups[0].source_id, 8);
    EXPECT_EQ(scan.groups[0].raw_indices, (std::vector<std::size_t>{0, 3}));
    EXPECT_EQ(scan.groups[1].source_id, 7);
    EXPECT_EQ(scan.groups[1].raw_indices, (std::vector<std::size_t>{1, 4, 5}));
    EXPECT_FALSE(scan.grouped(2));
    // A value that is no list gives an empty result and no error.
    EXPECT_TRUE(M::_scan_authoritative_damage_sequences("not a list").groups.empty());
}

TEST_F(MultiHit, StunsAttachToTheirSequenceOnce) {
    Value events = events_of({{1}, {2}, {3, true}});
    // Placed ahead of all the hits, which shows that a stun need not follow its sequence in the
    // list to be attached.
    events.insert(events.begin(), stun(900, 4));
    events.push_back(stun(900, 4));        // a second stun: taken, shown nowhere
    events.push_back(stun(900, 5));        // no such sequence
    events.push_back(stun(900, 0));        // names no sequence
    events.push_back(stun(901, 4));        // another target
    events.push_back(stun(900, 4, "slowed"));  // not a stun
    events.push_back(stun(900, 4.0));      // whole real: the same sequence
    game::DamageSequenceScan scan = M::_scan_authoritative_damage_sequences(events);
    const std::vector<bool> taken = M::_attach_sequence_condition_feedback(events, scan.groups);
    // One flag per event: 0 is the stun in front, 1 to 3 are the hits, 4 is the second stun and 9
    // the one with 4.0. Hits are never flagged here; the flags tell which conditions a sequence
    // has taken over.
    EXPECT_EQ(taken, (std::vector<bool>{true, false, false, false, true, false, false, false, false, true}));
    // Three stuns were taken, but only the first in list order is kept for display.
    ASSERT_EQ(scan.groups[0].post_conditions.size(), 1u);
    EXPECT_EQ(scan.groups[0].post_conditions[0], &events[0]);

    // Two complete sequences on one target with one sequence id: the later one holds the stun.
    Value shared = events_of({{1, nullptr, 2}, {2, true, 2}, {1, nullptr, 2, 4, 8}, {2, true, 2, 4, 8}});
    // Added before the scan, since growing the list may move its elements and leave the pointers
    // in the groups dangling.
    shared.push_back(stun(900, 4));
    scan = M::_scan_authoritative_damage_sequences(shared);
    (void)M::_attach_sequence_condition_feedback(shared, scan.groups);
    // Both groups have the condition key of target 900 and sequence 4, and the stun does not say
    // which attacker it belongs to. Groups are in the order of their first hits, so the one of
    // attacker 8 is the later.
    EXPECT_TRUE(scan.groups[0].post_conditions.empty());
    EXPECT_EQ(scan.groups[1].post_conditions.size(), 1u);

    // A condition without a target is refused, and the condition id is compared with regard to
    // case.
    EXPECT_FALSE(M::parse_condition_applied(stun(0, 4)));
    EXPECT_FALSE(M::parse_condition_applied(stun(900, 4, "STUNNED")));
    // Unlike a damage hit, a condition with a text sequence id is still accepted; its id reads as
    // 0, which names no sequence.
    EXPECT_EQ(M::parse_condition_applied(stun(900, "4"))->sequence_id, 0);
}

TEST_F(MultiHit, DamageTextRules) {
    struct Case {
        const char* what;
        std::int64_t amount;
        Value flags;
        const char* text;
        const char* color;
        // The expected source_id. Source 7 is passed in each time, but it is kept only where
        // damage is shown in red or gold; the other outcomes carry 0.
        std::int64_t source;
        std::int64_t size;
    };
    // The dodged row is also critical, which shows that the dodge wins over both the text and the
    // larger font of a critical hit.
    const std::vector<Case> cases = {
        {"missed", 30, {{"is_missed", true}}, "Miss", "gray", 0, 16},
        {"dodged", 30, {{"is_dodged", true}, {"is_crit", true}}, "Dodge", "gray", 0, 16},
        {"blocked whole", 0, {{"is_blocked", true}}, "Block", "gray", 0, 16},
        {"blocked with damage left", 4, {{"is_blocked", true}}, "-4", "red", 7, 16},
        {"absorbed whole", 0, {{"is_absorbed", true}, {"absorbed", 25}}, "-25", "blue", 0, 16},
        {"absorbed flag without an amount", 0, {{"is_absorbed", true}, {"absorbed", -3}}, "0", "gray", 0, 16},
        {"critical", 120, {{"is_crit", true}}, "-120!", "gold", 7, 22},
        {"plain", 12, Value::object(), "-12", "red", 7, 16},
        {"negative amount", -5, Value::object(), "0", "gray", 0, 16},
        {"nothing", 0, Value::object(), "0", "gray", 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Value frame = M::_build_damage_text_frame(7, c.amount, c.flags);
        EXPECT_EQ(frame["text"], c.text);
        EXPECT_EQ(frame["color"], c.color);
        EXPECT_EQ(frame["source_id"], c.source);
        EXPECT_EQ(frame["font_size"], c.size);
        // Holds for the row with -5 too: a negative amount is raised to 0, not shown as healing.
        EXPECT_GE(frame["amount"].get<std::int64_t>(), 0);
        // Testing for the key is enough because the table only ever sets these flags to true.
        // Blocked and absorbed hits still count as landed.
        EXPECT_EQ(frame["landed_hit"], !c.flags.contains("is_missed") && !c.flags.contains("is_dodged"));
    }
    EXPECT_EQ(M::_build_condition_applied_text_frame(stun(900, 0)),
              Value({{"text", "Stunned"}, {"color", "stunned"}, {"source_id", 0}, {"font_size", 16},
                     {"is_condition", true}, {"play_outcome_audio", false}}));
    // A condition other than the stun gives an empty object, not null.
    EXPECT_EQ(M::_build_condition_applied_text_frame(stun(900, 0, "burning")), Value::object());
}

TEST_F(MultiHit, BatchFramesCarryRunningTotals) {
    // The hits carry 10, 7 and 20; the count is 5, but the end marker sits on index 3, so three
    // hits complete the sequence.
    Value events = events_of({{1, nullptr, 5, 4, 7, 10}, {2, nullptr, 5, 4, 7, 7}, {3, true, 5, 4, 7, 20}});
    events[1]["data"]["is_missed"] = true;
    events.push_back(stun(900, 4));
    game::DamageSequenceScan scan = M::_scan_authoritative_damage_sequences(events);
    (void)M::_attach_sequence_condition_feedback(events, scan.groups);
    ASSERT_EQ(scan.groups.size(), 1u);
    const Value frames = M::_build_sequence_frames(scan.groups[0]);
    // Three frames for the hits, then one for the attached stun.
    ASSERT_EQ(frames.size(), 4u);
    std::vector<std::int64_t> cumulative_amount, cumulative_hits, hit_index;
    for (int i = 0; i < 3; ++i) {
        const Value& f = frames[i];
        cumulative_amount.push_back(f["cumulative_amount"]);
        cumulative_hits.push_back(f["cumulative_hits"]);
        hit_index.push_back(f["hit_index"]);
        EXPECT_EQ(f["sequence_index"], f["hit_index"]);
        EXPECT_EQ(f["hit_count"], 5);  // the sequence's count, though it ended at 3
        EXPECT_EQ(f["sequence_count"], 5);
        EXPECT_EQ(f["result_count"], 3);
        EXPECT_EQ(f["sequence_id"], 4);
        EXPECT_EQ(f["skill_id"], "flurry");
        EXPECT_EQ(f["play_outcome_audio"], true);
    }
    // A missed hit adds the amount the server reports for it; only landed hits count as hits.
    EXPECT_EQ(cumulative_amount, (std::vector<std::int64_t>{10, 17, 37}));
    // The totals run 10, 10 + 7 = 17, 17 + 20 = 37, while the hit count stays at 1 on the missed
    // second hit.
    EXPECT_EQ(cumulative_hits, (std::vector<std::int64_t>{1, 1, 2}));
    EXPECT_EQ(hit_index, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(frames[1]["text"], "Miss");
    EXPECT_EQ(frames[1]["landed_hit"], false);
    EXPECT_EQ(frames[3]["is_condition"], true);
    EXPECT_EQ(frames[3]["play_outcome_audio"], false);
}

}  // namespace
