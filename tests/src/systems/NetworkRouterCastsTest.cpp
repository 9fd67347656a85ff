// Skill uses and casts through the real socket: snapshots and live starts meeting
// in one cast, newer casts, cancels and completions, support and resurrection
// effects, the area effects each skill family draws, blade whirls, hand attacks and
// toggles, charge lines that outlive a monster leaving the view, and every cast
// ending on a map change. Server sizes are bounded on the way.

#include "engine/core/Clock.h"
#include "tests/src/systems/router_fixture.h"

namespace {

using engine::Value;
using game::NetworkRouter;

// Builds the server events these tests push through the router and reads back the router's state,
// the UI's bars and the calls recorded by the host. Source 20 is another player, 7 the own
// character, 60 a monster. Calls pile up across steps until host->calls.clear(), so a test that
// compares whole call lists must clear first or count everything since its start.
class NetworkRouterCasts : public testfixture::RouterFixture {
protected:
    static Value cell(int x, int y, int z = 0) { return {{"x", x}, {"y", y}, {"z", z}}; }
    // The fields in more are merged last, over the three every start carries, so a case adds only
    // what matters to it, such as aoe_center, target_id or line_telegraph.
    static Value cast_started(std::int64_t source, int cast, const char* skill, int duration, Value more = Value::object()) {
        Value data = {{"cast_id", cast}, {"skill_id", skill}, {"duration_ms", duration}};
        data.update(more);
        return event("skill_cast_started", source, data);
    }
    // A bare use has no cast_id. Given one in more, it also completes the cast of that id, as the
    // resurrection steps show.
    static Value skill_use(std::int64_t source, const char* skill, Value more = Value::object()) {
        Value data = {{"skill_id", skill}};
        data.update(more);
        return event("skill_use", source, data);
    }
};

// One cast reaches the router three ways: a snapshot, a live start, then a second snapshot. The
// cast id 5 ties them together, so the same cast is never begun twice.
TEST_F(NetworkRouterCasts, ASnapshotShowsTheCastPartlyDoneALiveStartOfItChangesNothingASecondSnapshotResyncs) {
    const Value snapshot = {{"cast_id", 5}, {"skill_id", "meteor"}, {"duration_ms", 3000}, {"remaining_ms", 1200},
                            {"aoe_center", cell(11, 12)}};
    ASSERT_TRUE(players(Value::array({{{"id", 20}, {"active_skill_cast", snapshot}}})));
    game::RemotePlayer* bo = other(20);
    ASSERT_NE(bo, nullptr);
    // The bar shows time already spent: (3000 - 1200) / 3000 = 0.6. A bar started from zero would
    // fail here.
    EXPECT_NEAR(bar_ratio(bo), 0.6, 0.02);
    // A bar's owner key is made of the source and the cast id, so a bar belongs to one cast and
    // not merely to its caster.
    EXPECT_TRUE(ui->has_progress_bar_owner(bo, "skill:20:5"));
    EXPECT_EQ(bo->action_kind(), "cast");
    // The server's radius of 40 cells is drawn 16 wide.
    EXPECT_EQ(calls("spawn_aoe_cast_telegraph"),
              std::vector<std::string>{"20:5:meteor:area_enemies:16:5:11,12,0:3000:1200"});
    EXPECT_EQ(router->active_skill_cast_id(20), 5);

    // The total of recorded calls is compared, not one kind of call, so a repeated start may not
    // reach the host in any way.
    const std::size_t before = host->calls.calls().size();
    ASSERT_TRUE(events(Value::array({cast_started(20, 5, "meteor", 3000, {{"aoe_center", cell(11, 12)}})})));
    EXPECT_EQ(host->calls.calls().size(), before);
    EXPECT_NEAR(bar_ratio(bo), 0.6, 0.02);

    // The pose is stopped by hand so that the "cast" pose found after the next snapshot must have
    // been started again by it, not left over.
    bo->stop_action("cast");
    ASSERT_TRUE(players(Value::array({{{"id", 20}, {"active_skill_cast", {{"cast_id", 5}, {"skill_id", "meteor"},
                                       {"duration_ms", 3000}, {"remaining_ms", 600}, {"aoe_center", cell(11, 12)}}}}})));
    // With 600 of 3000 ms left the bar moves on to (3000 - 600) / 3000 = 0.8.
    EXPECT_NEAR(bar_ratio(bo), 0.8, 0.02);
    EXPECT_EQ(bo->action_kind(), "cast");
    // A known cast has its telegraph moved to the new remaining time, here 600, under the same
    // source and cast id.
    EXPECT_EQ(calls("resync_cast_telegraph"), std::vector<std::string>{"20:5:600"});

    // A snapshot that says the source casts nothing ends it.
    ASSERT_TRUE(players(Value::array({{{"id", 20}, {"active_skill_cast", Value::object()}}})));
    // Zero is the answer for a source that casts nothing, so 0 cannot serve as the id of a live
    // cast.
    EXPECT_EQ(router->active_skill_cast_id(20), 0);
    EXPECT_FALSE(ui->has_progress_bar_owner(bo, "skill:20:5"));
    EXPECT_EQ(calls("cancel_aoe_cast_telegraph"), std::vector<std::string>{"20:5"});
}

// Each source has one live cast. A newer start replaces it as a failure, while an end takes effect
// only when its cast id matches the live one.
TEST_F(NetworkRouterCasts, ANewerCastEndsTheOlderOneAndEndsForOtherCastIdsLeaveTheLiveCastAlone) {
    ASSERT_TRUE(events(Value::array({cast_started(20, 1, "blessing", 2000)})));
    // No target: the caster rings itself.
    EXPECT_EQ(calls("spawn_support_cast"), std::vector<std::string>{"20:1:blessing:20:2000:-1"});
    ASSERT_TRUE(events(Value::array({cast_started(20, 2, "meteor", 2000, {{"aoe_center", cell(12, 12)}})})));
    // The order matters: the old cast's effect is finished before the new telegraph is spawned.
    EXPECT_EQ(call_names(), (std::vector<std::string>{"spawn_support_cast", "finish_cast_vfx", "spawn_aoe_cast_telegraph"}));
    EXPECT_EQ(calls("finish_cast_vfx"), std::vector<std::string>{"20:1:failure"});
    EXPECT_FALSE(ui->has_progress_bar_owner(other(20), "skill:20:1"));
    EXPECT_EQ(ui->active_progress_bar_owner(other(20)), "skill:20:2");

    // Cast 99 was never started, so its cancel must leave cast 2 standing in all three places that
    // track it: the router, the bar and the host.
    ASSERT_TRUE(events(Value::array({event("skill_cast_cancelled", 20, {{"cast_id", 99}, {"skill_id", "meteor"}})})));
    EXPECT_EQ(router->active_skill_cast_id(20), 2);
    EXPECT_EQ(ui->active_progress_bar_owner(other(20)), "skill:20:2");
    EXPECT_EQ(host->active_aoe_cast_id(20), 2);

    // A resurrection of the own character: completed it succeeds, cancelled it fails.
    ASSERT_TRUE(events(Value::array({cast_started(20, 3, "arcane_ward", 4000, {{"target_id", 7}})})));
    EXPECT_EQ(calls("spawn_resurrection_cast"), std::vector<std::string>{"20:3:7:4000:-1"});
    ASSERT_TRUE(events(Value::array({skill_use(20, "arcane_ward", {{"cast_id", 3}, {"target_id", 7}})})));
    // Start and cancel arrive in one batch and are handled in array order, so the cancel already
    // finds cast 4 live.
    ASSERT_TRUE(events(Value::array({cast_started(20, 4, "arcane_ward", 4000, {{"target_id", 7}}),
                                     event("skill_cast_cancelled", 20, {{"cast_id", 4}, {"skill_id", "arcane_ward"}})})));
    const auto finished = calls("finish_cast_vfx");
    // The size is asserted first because finished.size() - 2 is unsigned and would wrap on a
    // shorter list.
    ASSERT_GE(finished.size(), 4u);
    EXPECT_EQ(finished[finished.size() - 2], "20:3:success");
    EXPECT_EQ(finished.back(), "20:4:failure");
    EXPECT_EQ(router->active_skill_cast_id(20), 0);
    EXPECT_NE(other(20)->action_kind(), "cast");
}

// Which effect a use draws depends on the skill; some uses rightly draw none.
TEST_F(NetworkRouterCasts, EachAreaUseDrawsItsFamilysEffectOrTheGenericIndicator) {
    struct Case {
        const char* skill;
        std::vector<std::string> drawn;
    };
    const Case cases[] = {
        {"frost_nova", {"spawn_mage_area_vfx"}},
        {"meteor", {"spawn_aoe_indicator"}},
        {"chain_spark", {}},
        {"flat", {}},  // a scope that is no area
        {"zero", {}},  // radius 0
    };
    for (const Case& c : cases) {
        host->calls.clear();
        ASSERT_TRUE(events(Value::array({skill_use(20, c.skill, {{"aoe_center", cell(12, 12)}})})));
        std::vector<std::string> drawn;
        // A use may cause other calls too, so only names holding "area" or "indicator" are kept
        // for the comparison.
        for (const std::string& name : call_names())
            if (name.find("area") != std::string::npos || name.find("indicator") != std::string::npos) drawn.push_back(name);
        EXPECT_EQ(drawn, c.drawn) << c.skill;
    }
    EXPECT_EQ(calls("spawn_aoe_indicator"), std::vector<std::string>{});
    host->calls.clear();
    ASSERT_TRUE(events(Value::array({skill_use(20, "meteor", {{"aoe_center", cell(12, 12)}})})));
    // The radius is capped at 16 here as for a telegraph, but the record holds no cast id or
    // times, since a use is over at once.
    EXPECT_EQ(calls("spawn_aoe_indicator"), std::vector<std::string>{"20:meteor:area_enemies:16:5:12,12,0"});
    // An area on another floor draws nothing.
    host->calls.clear();
    ASSERT_TRUE(events(Value::array({skill_use(20, "meteor", {{"aoe_center", cell(12, 12, 1)}})})));
    EXPECT_TRUE(calls("spawn_aoe_indicator").empty());
}

// The hit count comes from the event if it has one, else from the catalogue, else from a default,
// and is bounded.
TEST_F(NetworkRouterCasts, BladeWhirlsCountTheServersHitsHandAttacksNeedATargetTogglesKeepTheirPose) {
    ASSERT_TRUE(events(Value::array({skill_use(7, "guardian_strike",
                                               {{"target_id", 60}, {"sequence_id", 3}, {"resolved_hit_count", 40}})})));
    ASSERT_TRUE(events(Value::array({skill_use(7, "guardian_strike", {{"target_id", 60}})})));
    // The catalogue is applied only after the second use, so that use has to fall back to the
    // default while the third finds the skill's own 5.
    professions->apply_catalog(Value::array({{{"id", "knight"},
                                              {"branches", Value::array({{{"id", "b"}, {"nodes", Value::array({
                                                  {{"skill_id", "guardian_strike"}, {"effect_hit_count", 5}}})}}})}}}));
    ASSERT_TRUE(events(Value::array({skill_use(7, "guardian_strike", {{"target_id", 60}})})));
    // In order: 40 resolved hits are cut to 32, no count at all gives 8, and the catalogue gives
    // 5.
    EXPECT_EQ(calls("spawn_blade_whirl"), (std::vector<std::string>{"7:60:32", "7:60:8", "7:60:5"}));

    ASSERT_TRUE(players(Value::array({{{"id", 21}, {"name", "Cy"}, {"position", pos(13, 12)}}})));
    give_poses(other(21));
    // Player 20 has a target and swings; player 21 has none, and the toggle after it starts no
    // pose either, so one check of an empty action kind covers both.
    ASSERT_TRUE(events(Value::array({skill_use(20, "left_hand", {{"target_id", 60}}), skill_use(21, "left_hand"),
                                     skill_use(21, "aura")})));
    EXPECT_EQ(other(20)->action_kind(), "attack");
    EXPECT_EQ(other(21)->action_kind(), "");
    // The toggle plays nothing but still says its name.
    const game::EntityUIRecord* cy = record(other(21));
    ASSERT_NE(cy, nullptr);
    ASSERT_NE(cy->chat.get(), nullptr);
    EXPECT_GT(cy->chat->get_child_count(), 0u);
}

TEST_F(NetworkRouterCasts, AMonsterLeavingTheViewKeepsItsChargeLineButLosesItsBarAndOverlongLinesAreDropped) {
    ASSERT_TRUE(monsters(Value::array({{{"id", 61}, {"monster_id", "wolf"}, {"position", pos(9, 14)}}})));
    give_poses(monster(61));
    host->calls.clear();
    // Lines start at x 11, so line(15) spans 4 cells and line(11 + 40) spans 40, which is too long
    // to draw.
    const auto line = [](int to_x) {
        return Value{{"line_telegraph", {{"from", {{"x", 11}, {"y", 14}}}, {"to", {{"x", to_x}, {"y", 14}}}, {"z", 0}}}};
    };
    ASSERT_TRUE(events(Value::array({cast_started(60, 8, "charge", 2000, line(15)),
                                     cast_started(61, 9, "charge", 2000, line(11 + 40))})));
    EXPECT_EQ(calls("spawn_charge_cast_telegraph"), std::vector<std::string>{"60:8:charge:11,14,0:15,14,0:2000:-1"});
    EXPECT_EQ(monster(60)->action_kind(), "cast");
    // The caster faces along its line, from x 11 towards x 15.
    EXPECT_EQ(monster(60)->facing(), "right");
    EXPECT_TRUE(ui->has_progress_bar_owner(monster(60), "skill:60:8"));
    EXPECT_EQ(router->active_skill_cast_id(61), 9);  // the cast stands; only its line is not drawn

    ASSERT_TRUE(send_update({{"removals", Value::array({{{"id", 60}, {"type", "monster"}, {"reason", "out_of_range"}}})}}));
    EXPECT_EQ(router->active_skill_cast_id(60), 0);
    // The router has forgotten the cast but the host still holds telegraph 8, and no finish was
    // sent, so the warning on the ground runs on without its caster.
    EXPECT_EQ(host->active_aoe_cast_id(60), 8);
    EXPECT_TRUE(calls("finish_cast_vfx").empty());
    // The monster's node may or may not still be found after the removal; the bar is checked only
    // when it is.
    if (monster(60)) {
        EXPECT_FALSE(ui->has_progress_bar_owner(monster(60), "skill:60:8"));
    }
}

TEST_F(NetworkRouterCasts, AMapChangeEndsEveryCastAndDropsPendingHitCounts) {
    ASSERT_TRUE(events(Value::array({cast_started(20, 1, "meteor", 5000, {{"aoe_center", cell(12, 12)}}),
                                     cast_started(60, 2, "meteor", 5000), cast_started(7, 3, "blessing", 5000)})));
    // One pending count is stored beforehand, so that the empty map at the end shows it was
    // dropped.
    router->_on_skill_multi_hit_resolved(7, "guardian_strike", 99, 1, 4);
    host->calls.clear();
    ASSERT_TRUE(send_update({{"map", {{"id", 3}, {"name", "bigdungeon"}, {"x", 10}, {"y", 12}, {"z", 0}}}}));
    // Casts end as failures in the order they were started, 20, 60, 7, not by source id.
    EXPECT_EQ(calls("finish_cast_vfx"), (std::vector<std::string>{"20:1:failure", "60:2:failure", "7:3:failure"}));
    EXPECT_EQ(host->calls.count("clear_aoe_cast_telegraphs"), 1u);
    EXPECT_TRUE(router->_active_skill_casts.empty());
    EXPECT_TRUE(router->_pending_multi_hit_skill_details.empty());
}

TEST_F(NetworkRouterCasts, PendingHitCountsAreCappedAndExpire) {
    // Each target makes its own entry, so 300 of them run into the cap.
    for (int target = 1; target <= 300; ++target) router->_on_skill_multi_hit_resolved(7, "guardian_strike", target, 1, 3);
    EXPECT_EQ(router->_pending_multi_hit_skill_details.size(), NetworkRouter::MAX_PENDING_MULTI_HITS);
    engine::Clock::advance_seconds(10.5);
    router->_on_skill_multi_hit_resolved(7, "guardian_strike", 1000, 1, 3);
    // Storing a new count clears out the expired ones: after 10.5 seconds only the entry for
    // target 1000 is left.
    EXPECT_EQ(router->_pending_multi_hit_skill_details.size(), 1u);
    // Other skills and empty counts are not kept.
    router->_on_skill_multi_hit_resolved(7, "cleave", 5, 1, 3);
    router->_on_skill_multi_hit_resolved(7, "guardian_strike", 5, 1, 0);
    EXPECT_EQ(router->_pending_multi_hit_skill_details.size(), 1u);
}

TEST_F(NetworkRouterCasts, SwingsSparksPuffsAndMonsterPosesOnTheLocalFloor) {
    const auto melee = [](int z) {
        return Value{{"type", "melee_attack"}, {"source_id", 20}, {"target_id", 60}, {"x", 12}, {"y", 12},
                     {"data", {{"z", z}, {"hand_skill_id", "left_hand"}, {"attack_kind", "melee_attack"},
                               {"weapon_family", "sword"}}}};
    };
    const auto jump = [](int to_x, int duration) {
        return event("skill_chain_jump", 20, {{"from", {{"x", 11}, {"y", 12}}}, {"to", {{"x", to_x}, {"y", 12}}},
                                              {"z", 0}, {"duration_ms", duration}});
    };
    // One batch mixes events that draw with near twins that must not: a swing on floor 1, a jump
    // of 40 cells, a jump lasting 0 ms, and a refusal for a reason other than cooldown. Each exact
    // list below thus has a single entry.
    ASSERT_TRUE(events(Value::array({
        melee(0), melee(1), jump(14, 300), jump(11 + 40, 300), jump(14, 0),
        event("skill_result", 20, {{"skill_id", "blessing"}, {"reason", "cooldown"}}),
        event("skill_result", 20, {{"skill_id", "blessing"}, {"reason", "no_mana"}}),
        {{"type", "monster_attack"}, {"source_id", 60}, {"x", 11}, {"y", 14}, {"data", {{"to", {{"x", 11}, {"y", 12}}}}}},
    })));
    EXPECT_EQ(calls("spawn_melee_attack_vfx"), std::vector<std::string>{"20:60:melee_attack:sword:left_hand:0:node"});
    EXPECT_EQ(calls("spawn_chain_spark"), std::vector<std::string>{"20:11,12,0:14,12,0:300"});
    EXPECT_EQ(calls("spawn_cooldown_fail"), std::vector<std::string>{"20"});
    EXPECT_EQ(monster(60)->action_kind(), "attack");
    // The monster at (11, 14) attacks towards (11, 12); y grows downwards, so it faces up.
    EXPECT_EQ(monster(60)->facing(), "up");
}

TEST_F(NetworkRouterCasts, AreaMetadataIsNormalisedAndBounded) {
    struct Case {
        Value entry;
        Value expected;
    };
    // Accepted entries come back with all four fields: the scope is trimmed, a missing target type
    // becomes "none", a radius of 99 is cut to 16 and -2 targets become 0. A zero radius, a scope
    // that is no area, or a value that is not an object gives an empty object.
    const Case cases[] = {
        {{{"effect_scope", " area_allies "}, {"effect_radius", 3}, {"effect_max_targets", -2}},
         {{"target_type", "none"}, {"effect_scope", "area_allies"}, {"effect_radius", 3}, {"effect_max_targets", 0}}},
        {{{"effect_scope", "chain_enemies"}, {"effect_radius", 99}, {"target_type", "tile"}},
         {{"target_type", "tile"}, {"effect_scope", "chain_enemies"}, {"effect_radius", 16}, {"effect_max_targets", 0}}},
        {{{"effect_scope", "area_enemies"}, {"effect_radius", 0}}, Value::object()},
        {{{"effect_scope", "self"}, {"effect_radius", 2}}, Value::object()},
        {Value("area_enemies"), Value::object()},
    };
    for (const Case& c : cases) EXPECT_EQ(NetworkRouter::normalize_area_metadata(c.entry), c.expected) << c.entry.dump();
}

}  // namespace
