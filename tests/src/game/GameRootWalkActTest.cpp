// Walk-then-act in the real game scene: what goes at once within reach, what
// waits for the walk, and the skill approach with its two signals; the stand-in
// world reads every request.

#include <string>
#include <tuple>
#include <vector>

#include "tests/src/game/menus_fixture.h"

namespace {

using engine::Value;
using engine::Vector2i;

class GameRootWalkAct : public menustest::MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        if (HasFatalFailure()) return;
        fresh();
        scene->entity_skill_cast_ready.connect([this](const std::string& skill, std::int64_t id) {
            signals.push_back("ready " + skill + " " + std::to_string(id));
        });
        scene->entity_skill_approach_cancelled.connect([this](const std::string& skill, std::int64_t id, const std::string& why) {
            signals.push_back("cancelled " + skill + " " + std::to_string(id) + " " + why);
        });
    }
    std::size_t count(const char* name) const { return servers[0]->count(name); }
    // Walks frame by frame until the request arrives (or the walk gives up).
    bool walk_until(const char* name, std::size_t n) {
        return pump_until([&] {
            step(DT);
            return count(name) >= n;
        });
    }
    // Frames enough for anything sent to have arrived; true when nothing did.
    bool nothing_more(const char* name, std::size_t n) {
        frames(8);
        settle(4);
        return count(name) == n;
    }
    Value target(std::int32_t object, int action, Vector2i offset) const {
        return {{"action_id", action}, {"object_id", object}, {"object_name", "x"},
                {"x", SPAWN.x + offset.x}, {"y", SPAWN.y + offset.y}, {"z", 0}};
    }
    std::vector<std::string> signals;
};

TEST_F(GameRootWalkAct, ItemsAndObjectsGoAtOnceWithinReachElseOnArrival) {
    // A diagonal neighbour at once; another floor never.
    scene->request_item_pickup(501, SPAWN + Vector2i{1, 1}, 0);
    ASSERT_TRUE(pump_until([&] { return count("pickup_item") == 1; }));
    EXPECT_EQ(servers[0]->last("pickup_item"), (Value{{"item_id", 501}}));
    EXPECT_EQ(sent(), 0u) << "no step";
    scene->request_item_pickup(502, SPAWN + Vector2i{1, 0}, 1);
    EXPECT_TRUE(nothing_more("pickup_item", 1));

    // Two away: the character walks, and the pickup keeps its place and quantity.
    const Value to{{"loc", "backpack"}, {"tab", 0}, {"slot", 3}};
    scene->request_item_pickup(503, SPAWN + Vector2i{3, 0}, 0, to, 2);
    EXPECT_EQ(count("pickup_item"), 1u);
    ASSERT_TRUE(walk_until("pickup_item", 2));
    EXPECT_EQ(servers[0]->last("pickup_item"), (Value{{"item_id", 503}, {"to", to}, {"quantity", 2}}));
    EXPECT_GT(sent(), 0u);

    // A two-cell object shoved from beside its second cell goes at once; onto itself, nothing.
    fresh();
    scene->request_object_move(menustest::CART, SPAWN + Vector2i{-2, 0}, 0, SPAWN + Vector2i{-2, 1});
    ASSERT_TRUE(pump_until([&] { return count("move_object") == 1; }));
    EXPECT_EQ(servers[0]->last("move_object"), (Value{{"object_id", menustest::CART}, {"x", SPAWN.x - 2}, {"y", SPAWN.y},
                                                      {"z", 0}, {"to_x", SPAWN.x - 2}, {"to_y", SPAWN.y + 1}}));
    scene->request_object_move(menustest::CART, SPAWN + Vector2i{-2, 0}, 0, SPAWN + Vector2i{-2, 0});
    EXPECT_TRUE(nothing_more("move_object", 1));

    // A throw two away walks first.
    scene->request_ground_move(504, SPAWN + Vector2i{0, 2}, 0, SPAWN + Vector2i{0, 4});
    ASSERT_TRUE(walk_until("move_ground_item", 1));
    EXPECT_EQ(servers[0]->last("move_ground_item"), (Value{{"item_id", 504}, {"x", SPAWN.x}, {"y", SPAWN.y + 4}}));
}

TEST_F(GameRootWalkAct, TileActionsWalkUntilTheirUseDistanceAndGoEvenWithoutAPath) {
    // Fishing reaches 3 cells: three away at once, four away after a step.
    scene->_on_radial_menu_option("tile_action", game::RadialMenuTarget::of(target(menustest::POND, 4, {3, 0})));
    ASSERT_TRUE(pump_until([&] { return count("action") == 1; }));
    EXPECT_EQ(servers[0]->last("action"), (Value{{"action_id", 4}, {"x", SPAWN.x + 3}, {"y", SPAWN.y}, {"z", 0},
                                                 {"object_id", menustest::POND}}))
        << "target 0 is left out on the wire";
    EXPECT_EQ(sent(), 0u);
    scene->_request_tile_action(target(menustest::POND, 4, {4, 0}));
    EXPECT_EQ(count("action"), 1u);
    ASSERT_TRUE(walk_until("action", 2));
    EXPECT_EQ(sent(), 1u) << "one step brings it within 3";

    // No path reaches it: the action goes once when the walk gives up, and the server judges.
    fresh();
    scene->_request_tile_action(target(menustest::ROPE, 5, {4000, 0}));
    ASSERT_TRUE(pump_until([&] { return count("action") == 3; }));
    EXPECT_EQ(engine::val::get_int(*servers[0]->last("action"), "x"), SPAWN.x + 4000);
    EXPECT_TRUE(nothing_more("action", 3));

    // A cancelled pickup is dropped without a word.
    scene->_on_pending_interact_cancelled({{"kind", "pickup"}, {"id", 9}}, "no_path");
    EXPECT_TRUE(nothing_more("pickup_item", 0));
}

TEST_F(GameRootWalkAct, TheGuardianStrikeClosesInOnItsTargetFirst) {
    game::Monster* near = monster(60, {4, 0});
    game::Monster* far = monster(61, {9, 0});
    ASSERT_TRUE(near && far);
    EXPECT_FALSE(scene->request_entity_skill_cast("fireball", 60, 5)) << "other skills are sent by the caller";
    EXPECT_FALSE(scene->request_entity_skill_cast("guardian_strike", 0, 5));

    // Not the combat target: lost at once.
    EXPECT_TRUE(scene->request_entity_skill_cast(" guardian_strike ", 60, 5));
    scene->set_current_target(near);
    // Within 5 and standing still: ready now.
    EXPECT_TRUE(scene->request_entity_skill_cast("guardian_strike", 60, 9));
    EXPECT_EQ(signals, (std::vector<std::string>{"cancelled guardian_strike 60 target_lost", "ready guardian_strike 60"}));
    signals.clear();

    // Nine away: an approach; changing the target stops it.
    scene->set_current_target(far);
    EXPECT_TRUE(scene->request_entity_skill_cast("guardian_strike", 61, 3));
    EXPECT_EQ(engine::val::get_int(scene->pending_entity_skill(), "cast_range"), 3);
    EXPECT_TRUE(signals.empty());
    // A stale arrival of an older approach is ignored.
    scene->_on_reached_interact_target({{"kind", "entity_skill"}, {"skill_id", "guardian_strike"}, {"target_id", 60},
                                        {"cast_range", 3}});
    EXPECT_TRUE(signals.empty());
    scene->set_current_target(far);  // the same target again keeps it
    EXPECT_TRUE(signals.empty());
    scene->set_current_target(near);
    EXPECT_EQ(signals, (std::vector<std::string>{"cancelled guardian_strike 61 target_changed"}));
    EXPECT_TRUE(scene->pending_entity_skill().empty());

    // A new use replaces an approach; the walk then arrives and the skill is ready.
    signals.clear();
    fresh();
    scene->set_current_target(far);
    EXPECT_TRUE(scene->request_entity_skill_cast("guardian_strike", 61, 2));
    EXPECT_TRUE(scene->request_entity_skill_cast("guardian_strike", 61, 5));
    EXPECT_EQ(signals, (std::vector<std::string>{"cancelled guardian_strike 61 new_skill"}));
    ASSERT_TRUE(pump_until([&] {
        step(DT);
        return signals.size() == 2;
    }));
    EXPECT_EQ(signals.back(), "ready guardian_strike 61");
    EXPECT_LE(std::abs(me->authoritative_grid.x - (SPAWN.x + 9)), 5);
}

}  // namespace
