// The own character's planned navigation against the stand-in world: A* over a
// test collision grid, path steps through the gate, walk-then-interact toward a
// cell or a moving player, and following on a manual millisecond clock.

#include <functional>
#include <string>
#include <vector>

#include "src/entities/remote_player.h"
#include "src/stores/collision_service.h"
#include "src/stores/effects_db.h"
#include "tests/support/fixtures/local_player_fixture.h"

namespace {

using engine::Value;
using engine::Vector2i;

class LocalPlayerNavigation : public testfixture::LocalPlayerFixture {
protected:
    void SetUp() override {
        LocalPlayerFixture::SetUp();
        if (HasFatalFailure()) return;
        keys(false);
        me->_follow_clock_msec = [this] { return now_ms; };
        me->reached_interact_target.connect([this](const Value& payload) { reached.push_back(payload); });
        me->pending_interact_cancelled.connect(
            [this](const Value& payload, const std::string& reason) { cancelled.emplace_back(payload, reason); });
    }
    void TearDown() override {
        clear_walls();
        LocalPlayerFixture::TearDown();
    }
    void reset() {
        clear_walls();
        // The streamed map's own walls stay out of the way: the tests lay their own.
        game::CollisionService::get()->clear();
        fresh();
        me->cancel_follow_target();
        me->cancel_pending_interact();
        reached.clear();
        cancelled.clear();
        directions.clear();
    }
    void wall(Vector2i offset) {
        const Vector2i c = SPAWN + offset;
        game::CollisionService::get()->set_blocked(c.x, c.y, 0);
        walls.push_back(c);
    }
    void clear_walls() {
        for (const Vector2i c : walls) game::CollisionService::get()->remove_blocked(c.x, c.y, 0);
        walls.clear();
    }
    // Steps go to this list instead of the socket; they are all affordable.
    void record_directions() {
        me->_movement_ap_checker = [](int) { return true; };
        me->_movement_packet_sender = [this](const std::string& direction, std::int64_t) {
            directions.push_back(direction);
            return true;
        };
    }
    // The whole planned path: the step already dispatched and those still kept.
    [[nodiscard]] std::vector<std::string> planned() const {
        std::vector<std::string> all = directions;
        all.insert(all.end(), me->path_steps.begin(), me->path_steps.end());
        return all;
    }
    // Another player in the world, on a cell relative to the spawn.
    game::RemotePlayer* player(std::int64_t id, Vector2i offset, int z = 0) {
        const Vector2i c = SPAWN + offset;
        EXPECT_TRUE(send_update({{"players", Value::array({{{"id", id}, {"name", "P" + std::to_string(id)},
                                                            {"position", at(c, z)}}})}}));
        auto& others = registry()->other_players;
        const auto found = others.find(id);
        return found == others.end() ? nullptr : found->second.get();
    }
    // Frames until nothing is shown, pending or planned.
    bool walk_out(int limit = 4000) {
        return pump_until(
            [&] {
                step(DT);
                now_ms += 16;
                return !me->is_animating && me->pending_moves.empty() && me->path_steps.empty();
            },
            limit);
    }

    std::int64_t now_ms = 100000;
    std::vector<Vector2i> walls;
    std::vector<std::string> directions;
    std::vector<Value> reached;
    std::vector<std::pair<Value, std::string>> cancelled;
};

using Steps = std::vector<std::string>;

TEST_F(LocalPlayerNavigation, PlansOverTheCollisionGrid) {
    struct Plan {
        const char* name;
        Vector2i to;
        std::vector<Vector2i> walls;
        Steps steps;
        int rounds;  // 0: not checked
    };
    std::vector<Vector2i> wall_x2;
    for (int y = -3; y <= 3; ++y) wall_x2.push_back({2, y});
    std::vector<Vector2i> ring;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy) ring.push_back({5 + dx, dy});
    const Plan plans[] = {
        {"to (2, 1)", {2, 1}, {}, {"SE", "E"}, 0},
        {"to (4, 1)", {4, 1}, {}, {"E", "E", "SE", "E"}, 0},
        {"to (1, 3)", {1, 3}, {}, {"S", "SE", "S"}, 0},
        {"to (3, 3)", {3, 3}, {}, {"SE", "SE", "SE"}, 0},
        {"around the wall at x = 2", {4, 0}, wall_x2, {"NE", "N", "N", "NE", "SE", "S", "SE", "S"}, 0},
        {"100 cells east: 101 rounds, 64 steps kept", {100, 0}, {}, Steps(64, "E"), 101},
        {"an enclosed goal exhausts the search", {5, 0}, ring, {}, 1000},
        {"a blocked cell three away: the walk stops before it", {3, 0}, {{3, 0}}, {"E", "E"}, 0},
    };
    for (const Plan& plan : plans) {
        SCOPED_TRACE(plan.name);
        reset();
        record_directions();
        for (const Vector2i w : plan.walls) wall(w);
        const int misses = logged("path_not_found");
        me->move_to_grid(SPAWN + plan.to);
        EXPECT_EQ(planned(), plan.steps);
        EXPECT_EQ(me->movement_path.size(), me->path_steps.size());
        if (plan.rounds) {
            EXPECT_EQ(me->last_plan_stats.rounds, plan.rounds);
        }
        EXPECT_EQ(logged("path_not_found"), misses + (plan.steps.empty() ? 1 : 0));
        EXPECT_EQ(me->navigation_owner, "user");
    }
}

TEST_F(LocalPlayerNavigation, AClickedBlockedNeighbourIsProbed) {
    reset();
    record_directions();
    wall({1, 0});
    me->move_to_grid(SPAWN + Vector2i{1, 0});
    ASSERT_EQ(me->pending_moves.size(), 1u);
    EXPECT_TRUE(me->pending_moves.front().collision_probe);
    EXPECT_TRUE(me->pending_moves.front().path_owned);
    EXPECT_EQ(directions, Steps{"E"});
    EXPECT_FALSE(me->is_animating);  // a probe is shown only once accepted
}

TEST_F(LocalPlayerNavigation, RefusedWhileDeadPlayingDeadOrBlocked) {
    const std::function<void(bool)> states[] = {
        [&](bool on) { me->set_dead(on); },
        [&](bool on) { me->set_playing_dead(on); },
        [&](bool on) { me->set_input_block("chat", on); },
    };
    for (const auto& state : states) {
        reset();
        record_directions();
        state(true);
        me->navigation_owner = "follow";
        me->move_to_grid(SPAWN + Vector2i{3, 0});
        state(false);
        EXPECT_TRUE(directions.empty());
        EXPECT_EQ(me->navigation_owner, "follow");  // without any effect
    }
}

TEST_F(LocalPlayerNavigation, AWalkIsSentStepByStepAndAnswersThatComeLateLetTheNextGo) {
    reset();
    me->move_to_grid(SPAWN + Vector2i{100, 0});
    ASSERT_TRUE(walk_out());
    EXPECT_EQ(sent(), 64u);  // the kept steps only: a user path is not planned again
    EXPECT_EQ(me->authoritative_grid, (SPAWN + Vector2i{64, 0}));

    // Each answer arrives after its step has ended: the answer itself sends the next step.
    reset();
    moves->set_answer(Answer::LATE);
    me->move_to_grid(SPAWN + Vector2i{3, 0});
    for (std::size_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(await_sent(n));
        frames(40);
        EXPECT_FALSE(me->is_animating);
        EXPECT_EQ(sent(), n);
        const auto late = moves->take_late();
        ASSERT_EQ(late.size(), 1u);
        ASSERT_TRUE(send(late[0]));
    }
    EXPECT_TRUE(me->path_steps.empty());
    EXPECT_EQ(me->authoritative_grid, (SPAWN + Vector2i{3, 0}));
}

TEST_F(LocalPlayerNavigation, WalkThenInteract) {
    const Value payload{{"kind", "pickup"}};
    const Value other{{"kind", "other"}};

    // In range at once.
    reset();
    me->navigate_and_interact(SPAWN + Vector2i{1, 1}, payload);
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_EQ(reached[0], payload);
    EXPECT_EQ(sent(), 0u);

    // Enclosed and out of range: no path.
    reset();
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy) wall({6 + dx, dy});
    me->navigate_and_interact(SPAWN + Vector2i{6, 0}, payload);
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0].second, "no_path");
    EXPECT_FALSE(me->has_pending_interact());

    // Arrival only once nothing is pending: the last answer held back.
    reset();
    moves->set_answer(Answer::LATE);
    me->navigate_and_interact(SPAWN + Vector2i{3, 0}, payload, 1);
    for (int n = 0; n < 2; ++n) {
        ASSERT_TRUE(await_sent(static_cast<std::size_t>(n + 1)));
        frames(40);
        EXPECT_TRUE(reached.empty());
        const auto late = moves->take_late();
        ASSERT_EQ(late.size(), 1u);
        ASSERT_TRUE(send(late[0]));
    }
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_EQ(me->navigation_owner, "");
    EXPECT_EQ(sent(), 2u);

    // The path blocked on the way (a probe it cannot pay for): given up as "path_blocked".
    reset();
    me->navigate_and_interact(SPAWN + Vector2i{4, 0}, payload, 1);
    ASSERT_TRUE(await_sent(1));
    ASSERT_FALSE(me->path_steps.empty());
    wall(me->predicted_grid + game::Entity::_direction_to_vector(me->path_steps.front()) - SPAWN);
    me->_movement_ap_checker = [](int) { return false; };
    ASSERT_TRUE(pump_until([&] {
        step(DT);
        return !cancelled.empty();
    }));
    EXPECT_EQ(cancelled[0].second, "path_blocked");
    EXPECT_EQ(me->navigation_owner, "");
    EXPECT_TRUE(me->path_steps.empty());

    // Another floor or dead: false, and the payload pending meanwhile stays.
    reset();
    moves->set_answer(Answer::LATE);
    me->navigate_and_interact(SPAWN + Vector2i{5, 0}, other);
    ASSERT_TRUE(me->has_pending_interact());
    game::RemotePlayer* upstairs = player(30, {2, 0}, 1);
    game::RemotePlayer* fallen = player(31, {2, 1});
    ASSERT_NE(upstairs, nullptr);
    ASSERT_NE(fallen, nullptr);
    fallen->set_dead(true);
    EXPECT_FALSE(me->navigate_and_interact_entity(upstairs, payload, 1));
    EXPECT_FALSE(me->navigate_and_interact_entity(fallen, payload, 1));
    EXPECT_TRUE(me->has_pending_interact());
    EXPECT_TRUE(cancelled.empty());
    fallen->set_dead(false);

    // A moving target is planned for again where it now stands.
    reset();
    game::RemotePlayer* walker = player(32, {4, 0});
    ASSERT_TRUE(me->navigate_and_interact_entity(walker, payload, 1));
    EXPECT_EQ(me->final_target_grid, (SPAWN + Vector2i{4, 0}));
    player(32, {4, 3});
    frames(2);
    EXPECT_EQ(me->interact_target(), (SPAWN + Vector2i{4, 3}));
    EXPECT_EQ(me->final_target_grid, (SPAWN + Vector2i{4, 3}));
    ASSERT_TRUE(walk_out());
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_LE(std::max(std::abs(me->authoritative_grid.x - (SPAWN.x + 4)),
                       std::abs(me->authoritative_grid.y - (SPAWN.y + 3))),
              1);
}

TEST_F(LocalPlayerNavigation, FollowOnTheManualClock) {
    // One cell away: no plan.
    reset();
    game::RemotePlayer* near = player(40, {0, -1});
    ASSERT_TRUE(me->begin_follow_target(near));
    frames(4);
    EXPECT_EQ(sent(), 0u);
    EXPECT_TRUE(me->path_steps.empty());

    // Two cells away: one step, and it stops beside the target.
    reset();
    game::RemotePlayer* two = player(41, {2, 0});
    ASSERT_TRUE(me->begin_follow_target(two));
    EXPECT_EQ(me->navigation_owner, "follow");
    ASSERT_TRUE(walk_out());
    frames(30);
    EXPECT_EQ(sent(), 1u);
    EXPECT_EQ(me->authoritative_grid, (SPAWN + Vector2i{1, 0}));

    // A follow step the server refuses: 1,000 ms before the next plan.
    reset();
    moves->set_answer(Answer::REFUSE);
    game::RemotePlayer* far = player(42, {-3, 0});
    base_updates = updates_seen;
    ASSERT_TRUE(me->begin_follow_target(far));
    ASSERT_TRUE(await_answers(1));
    EXPECT_EQ(me->follow_retry_not_before_msec(), now_ms + 1000);
    EXPECT_EQ(me->navigation_owner, "follow");
    now_ms += 999;
    frames(20);
    EXPECT_EQ(me->pending_moves.size(), 0u);
    EXPECT_EQ(sent(), 1u);
    now_ms += 1;
    frames(1);
    EXPECT_TRUE(await_sent(2));

    // A blocked follow path (a probe it cannot pay for) waits 350 ms before the next plan.
    reset();
    game::RemotePlayer* beyond = player(43, {0, 3});
    ASSERT_TRUE(me->begin_follow_target(beyond));
    ASSERT_TRUE(pump_until([&] { return me->pending_moves.empty(); }));
    player(43, {0, 4});  // moves on: planned again from the cell the step ends on
    frames(1);
    ASSERT_FALSE(me->path_steps.empty());
    wall(me->predicted_grid + game::Entity::_direction_to_vector(me->path_steps.front()) - SPAWN);
    me->_movement_ap_checker = [](int) { return false; };
    ASSERT_TRUE(pump_until([&] {
        step(DT);
        return !me->is_animating;
    }));
    EXPECT_EQ(me->follow_retry_not_before_msec(), now_ms + 350);
    EXPECT_EQ(me->navigation_owner, "follow");
    EXPECT_TRUE(me->path_steps.empty());
    now_ms += 349;
    frames(5);
    EXPECT_TRUE(me->path_steps.empty());
    now_ms += 1;
    frames(1);
    EXPECT_FALSE(me->path_steps.empty());  // around the wall
}

TEST_F(LocalPlayerNavigation, AStunHoldsFollowing) {
    tree->add_autoload_new<game::EffectsDB>("EffectsDB");
    reset();
    game::RemotePlayer* target = player(50, {1, 0});
    ASSERT_TRUE(me->begin_follow_target(target));
    const std::int64_t stunned_id = game::EffectsDB::get()->id_of("stunned");
    ASSERT_GT(stunned_id, 0);
    ASSERT_TRUE(own({{"active_conditions", Value::array({{{"effect_id", stunned_id}, {"remaining_ms", 1500}}})}}));
    EXPECT_EQ(me->follow_stunned_until_msec(), now_ms + 1500);
    player(50, {4, 0});  // walks away while the character is stunned
    frames(10);
    EXPECT_TRUE(me->pending_moves.empty());
    EXPECT_EQ(sent(), 0u);
    now_ms += 1500;
    frames(1);
    EXPECT_EQ(me->pending_moves.size(), 1u);
    EXPECT_TRUE(await_sent(1));

    // An entry without "stunned" lifts the lock; a huge number is held to a minute. The step's
    // answer may land first and count as the awaited update, so each value is waited for.
    ASSERT_TRUE(own({{"active_conditions", Value::array({{{"effect_id", stunned_id}, {"remaining_ms", 1LL << 40}}})}}));
    EXPECT_TRUE(pump_until([&] { return me->follow_stunned_until_msec() == now_ms + 60000; }))
        << me->follow_stunned_until_msec();
    ASSERT_TRUE(own({{"active_conditions", Value::array()}}));
    EXPECT_TRUE(pump_until([&] { return me->follow_stunned_until_msec() == 0; })) << me->follow_stunned_until_msec();
}

TEST_F(LocalPlayerNavigation, SwitchingTargetsClearsTheManualLatchAndAClickTakesOver) {
    reset();
    game::RemotePlayer* a = player(60, {1, 0});
    game::RemotePlayer* b = player(61, {-1, 0});
    me->_manual_navigation_latched = true;
    ASSERT_TRUE(me->begin_follow_target(a));
    EXPECT_FALSE(me->_manual_navigation_latched);
    me->_manual_navigation_latched = true;
    ASSERT_TRUE(me->begin_follow_target(a));
    EXPECT_TRUE(me->_manual_navigation_latched);  // the same target again
    ASSERT_TRUE(me->begin_follow_target(b));
    EXPECT_FALSE(me->_manual_navigation_latched);

    // A follow step in flight, then a click: the user's path goes once the answer is in.
    reset();
    moves->set_answer(Answer::LATE);
    game::RemotePlayer* runner = player(62, {3, 0});
    ASSERT_TRUE(me->begin_follow_target(runner));
    ASSERT_TRUE(await_sent(1));
    me->cancel_follow_target();
    me->move_to_grid(SPAWN + Vector2i{1, 3});
    EXPECT_EQ(me->navigation_owner, "user");
    EXPECT_EQ(sent(), 1u);
    frames(40);
    const auto late = moves->take_late();
    ASSERT_EQ(late.size(), 1u);
    ASSERT_TRUE(send(late[0]));
    ASSERT_TRUE(await_sent(2));
    EXPECT_EQ(me->pending_moves.back().path_owner, "user");
}

}  // namespace
