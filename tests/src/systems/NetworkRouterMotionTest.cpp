// Missiles, relocations, gaits, trails, healing fields and channelled actions
// through the real socket: the projectile pool never grows past its cap and is
// freed with the router, relocations place the character (or nothing, on another
// floor), conditions set gaits and trails, a present field list resyncs while an
// absent one only plays activations, and an action's shader belongs to its player.

#include "engine/core/Messages.h"
#include "src/entities/projectile.h"
#include "src/map/game_map.h"
#include "src/map/sprite_object_layer.h"
#include "src/stores/actions.h"
#include "src/stores/effects_db.h"
#include "tests/src/systems/router_fixture.h"

namespace {

using engine::Value;
using game::NetworkRouter;

// Each test turns a short scenario into server-style events with the static builders, sends them
// through the fixture's socket helpers, and then reads the router, the characters or the calls
// recorded by the host. The builders only make values, so a test can batch several of them into
// one message and check how the router treats their order.
class NetworkRouterMotion : public testfixture::RouterFixture {
protected:
    void SetUp() override {
        RouterFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the next line could use a tree that was never built.
        if (HasFatalFailure()) return;
        // The effects must be loaded before a test calls conditions(), which turns catalog keys
        // into ids through this store.
        tree->add_autoload_new<game::EffectsDB>("EffectsDB")->load();
        tree->add_autoload_new<game::Actions>("Actions");
    }
    static Value shot(const char* id, int fx, int fy, int tx, int ty, int z = 0, int ms = 400) {
        return event("projectile", 60, {{"projectile_id", id}, {"from", {{"x", fx}, {"y", fy}}},
                                        {"to", {{"x", tx}, {"y", ty}}}, {"z", z}, {"duration_ms", ms}});
    }
    static Value relocation(std::int64_t source, const char* skill, int fx, int fy, int tx, int ty, int z = 0) {
        return event("skill_use", source, {{"skill_id", skill}, {"relocation", {{"from", {{"x", fx}, {"y", fy}}},
                                                                                 {"to", {{"x", tx}, {"y", ty}}}, {"z", z}}}});
    }
    // The condition list naming catalog keys, as the server sends it (by id).
    [[nodiscard]] static Value conditions(std::initializer_list<std::pair<const char*, int>> named) {
        // Starting from an array keeps an empty list distinct from a null Value, which the gait
        // test uses to mean that the key is absent.
        Value list = Value::array();
        for (const auto& [key, remaining] : named)
            list.push_back({{"effect_id", game::EffectsDB::get()->id_of(key)}, {"remaining_ms", remaining}});
        return list;
    }
    // Counts the missiles hanging under the host. Parked ones are kept off the host, so this can
    // be lower than projectiles_made().
    [[nodiscard]] std::size_t projectile_children() const {
        std::size_t n = 0;
        for (const auto& child : host->children()) n += dynamic_cast<game::Projectile*>(child.get()) != nullptr;
        return n;
    }
};

TEST_F(NetworkRouterMotion, ThePoolKeepsAtMost48MissilesReusesTheOldestAndParkedOnesAndFreesThemWithTheRouter) {
    Value burst = Value::array();
    // Two seconds of flight keeps all 48 in the air while the cap is checked; with a short flight
    // some could land first and free a place.
    for (int i = 0; i < 48; ++i) burst.push_back(shot("arrow", 10, 12, 10 + i % 5, 5, 0, 2000));
    ASSERT_TRUE(events(burst));
    ASSERT_EQ(router->projectiles_in_flight(), 48u);
    // The raw pointer stays usable because the pool hands the same node on instead of deleting it.
    // The active list runs from oldest to newest, so the reused node must move from front to back.
    game::Projectile* oldest = router->active_projectiles().front().get();
    ASSERT_TRUE(events(Value::array({shot("arrow", 3, 4, 1, 6, 0, 2000)})));
    EXPECT_EQ(router->projectiles_in_flight(), 48u);
    EXPECT_EQ(router->projectiles_made(), 48u);
    // The 49th took the oldest node over for its own flight.
    EXPECT_EQ(router->active_projectiles().back().get(), oldest);
    // The first flight ran from (10, 12) to (10, 5), the new one from (3, 4) to (1, 6), two cells
    // left and two along y. The frame must belong to the new heading.
    EXPECT_EQ(oldest->get_frame(), 6);

    // Another floor, no time, or no picture: nothing flies and nothing is made.
    ASSERT_TRUE(events(Value::array({shot("arrow", 1, 1, 4, 1, 1), shot("arrow", 1, 1, 4, 1, 0, 0),
                                     shot("no_such_missile", 1, 1, 4, 1), shot("no_such_missile", 1, 1, 4, 1)})));
    EXPECT_EQ(router->projectiles_made(), 48u);
    // Two shots named the unknown missile, yet it is logged once, so a repeated bad id does not
    // fill the log.
    EXPECT_EQ(logged("no_such_missile"), 1);

    // 2.2 seconds outlasts the 2000 ms given to every accepted shot.
    frames(2.2);  // every flight lands and parks
    EXPECT_EQ(router->projectiles_in_flight(), 0u);
    EXPECT_EQ(router->projectiles_parked(), 48u);
    EXPECT_EQ(projectile_children(), 0u);
    ASSERT_TRUE(events(Value::array({shot("arrow", 10, 12, 14, 12)})));
    // The new shot takes a parked node, so the total made stays at 48 while one node returns to
    // the host.
    EXPECT_EQ(router->projectiles_made(), 48u);
    EXPECT_EQ(projectile_children(), 1u);

    // Holding the removed node in a local keeps the router alive for the two checks below. At this
    // point one missile flies and 47 are parked, so leaving the tree has to clear both groups.
    std::unique_ptr<engine::Node> gone = router->get_parent()->remove_child(router);
    EXPECT_EQ(projectile_children(), 0u);
    EXPECT_EQ(router->projectiles_parked(), 0u);
}

TEST_F(NetworkRouterMotion, RelocationsPlaceTheCharacterOnItsFloorOnly) {
    game::RemotePlayer* bo = other(20);
    ASSERT_TRUE(events(Value::array({relocation(20, "dash", 12, 12, 10, 12)})));
    EXPECT_EQ(bo->get_position(), game::Entity::cell_centre({10, 12}));
    // The move goes from x 12 to x 10, so the facing follows the direction of travel.
    EXPECT_EQ(bo->facing(), "left");
    EXPECT_EQ(calls("spawn_mobility").size(), 1u);  // no animation of its own: the effect draws the travel

    // The relocation names floor 1 while the character is on floor 0, so neither the position nor
    // the count of drawn effects may change.
    ASSERT_TRUE(events(Value::array({relocation(20, "dash", 10, 12, 14, 12, 1)})));
    EXPECT_EQ(bo->get_position(), game::Entity::cell_centre({10, 12}));
    EXPECT_EQ(calls("spawn_mobility").size(), 1u);

    // The own character stands on the destination at once, its walk dropped.
    game::LocalPlayer* me = reg->local_player();
    // Gives the character a walk with a pickup at its end, so the relocation has something to
    // cancel.
    me->navigate_and_interact({16, 12}, {{"kind", "pickup"}, {"item_id", 1}});
    ASSERT_TRUE(me->has_pending_interact());
    ASSERT_TRUE(events(Value::array({relocation(7, "blink", 10, 12, 10, 9)})));
    EXPECT_EQ(me->get_current_grid(), (engine::Vector2i{10, 9}));
    EXPECT_FALSE(me->has_pending_interact());
    // Half a second gives a surviving walk time to move the character away from (10, 9).
    frames(0.5);
    EXPECT_EQ(me->get_current_grid(), (engine::Vector2i{10, 9}));

    // Upstairs the floor the server names is the one shown.
    me->current_z = 1;
    bo->current_z = 1;
    // Counted afresh so the check does not depend on whether the blink above drew an effect.
    const std::size_t before = calls("spawn_mobility").size();
    ASSERT_TRUE(events(Value::array({relocation(20, "dash", 10, 12, 13, 12, 1)})));
    EXPECT_EQ(bo->get_position(), game::Entity::cell_centre({13, 12}));
    // This must be fatal, because back() below needs a list that is not empty.
    ASSERT_EQ(calls("spawn_mobility").size(), before + 1);
    EXPECT_NE(calls("spawn_mobility").back().find("\"z\":1"), std::string::npos) << calls("spawn_mobility").back();
}

TEST_F(NetworkRouterMotion, GaitsAndTrailsFollowTheServersConditions) {
    struct Case {
        Value conditions;  // null: the key is absent
        const char* gait;
        std::int64_t trail;
    };
    const Case cases[] = {
        {conditions({{"sprint", 900}}), "run", 0},
        {Value(), "walk", 0},  // the list is never left out on the wire: an entry without one arrives empty
        {conditions({{"haste", 900}, {"sneak", 400}, {"sprint", 900}}), "slowwalk", 0},
        {conditions({{"swift_foot", 1500}}), "walk", 1500},
        {conditions({{"swift_foot", -5}}), "walk", 0},
        {Value::array(), "walk", 0},
    };
    // All cases run on the same character, so each one also shows that the gait of the case before
    // is replaced: "run" from the first must fall back to "walk" in the second.
    for (const Case& c : cases) {
        // Cleared for each case, so the counts below belong to one message.
        host->calls.clear();
        Value entry = {{"id", 20}};
        if (!c.conditions.is_null()) entry["active_conditions"] = c.conditions;
        ASSERT_TRUE(players(Value::array({entry})));
        EXPECT_EQ(other(20)->step_kind, c.gait) << c.conditions.dump();
        // The condition overlays are restated with every listed set.
        EXPECT_EQ(calls("sync_entity_conditions").size(), 1u);
        // The trail call carries the remaining time and is made even when there is none: 1500
        // gives "20:1500", while -5 is raised to zero and gives "20:0".
        const auto trail = calls("sync_swift_foot_condition");
        if (c.trail < 0)
            EXPECT_TRUE(trail.empty());
        else
            EXPECT_EQ(trail, std::vector<std::string>{"20:" + std::to_string(c.trail)}) << c.conditions.dump();
    }
    // A bare name is not a condition list, so it yields the default gait, although a list entry
    // for the same condition gives "run".
    EXPECT_EQ(NetworkRouter::gait_for("sprint"), "walk");
    host->calls.clear();
    // Monster 404 arrives with its conditions in the same entry, so its node has to exist before
    // the overlays are synced. Its empty list is still passed on, with a count of 0.
    ASSERT_TRUE(monsters(Value::array({{{"id", 60}, {"active_conditions", conditions({{"stunned", 800}})}},
                                       {{"id", 404}, {"monster_id", "wolf"}, {"position", pos(30, 30)},
                                        {"active_conditions", Value::array()}}})));
    EXPECT_EQ(calls("sync_entity_conditions"), (std::vector<std::string>{"60:node:1", "404:node:0"}));
}

TEST_F(NetworkRouterMotion, APresentFieldListResyncsAnAbsentOneOnlyPlaysActivationsOncePerField) {
    const auto activation = [](int field, int z) {
        return Value{{"type", "healing_field_activated"}, {"source_id", 7}, {"target_id", 20}, {"x", 11}, {"y", 12},
                     {"data", {{"field_id", field}, {"target_type", "player"}, {"z", z}}}};
    };
    const auto field = [](int id, int z) {
        return Value{{"id", id}, {"owner_id", 7}, {"position", {{"x", 11}, {"y", 12}, {"z", z}}}, {"remaining_ms", 900000}};
    };
    // Field 4 is activated twice but played once, and field 5 lies on floor 1, so a single call
    // remains.
    ASSERT_TRUE(send_update({{"events", Value::array({activation(4, 0), activation(4, 0), activation(5, 1)})}}));
    EXPECT_EQ(calls("activate_healing_field"), std::vector<std::string>{"4"});
    EXPECT_TRUE(calls("sync_healing_fields").empty());

    host->calls.clear();
    ASSERT_TRUE(send_update({{"healing_fields", Value::array({field(4, 0), field(6, 1)})},
                             {"events", Value::array({activation(4, 0)})}}));
    // Field 6 is left out because it is on another floor. The activation of field 4 travels inside
    // the sync, so it makes no call of its own.
    EXPECT_EQ(calls("sync_healing_fields"), std::vector<std::string>{"4|4"});
    EXPECT_TRUE(calls("activate_healing_field").empty());

    host->calls.clear();
    // An empty list is still a present one: it must reach the sync so that fields shown earlier
    // can go.
    ASSERT_TRUE(send_update({{"healing_fields", Value::array()}}));
    EXPECT_EQ(calls("sync_healing_fields"), std::vector<std::string>{"|"});
}

TEST_F(NetworkRouterMotion, AnActionsShaderIsTakenOffOnlyByItsOwnPlayersCancelOrAMapChange) {
    game::GameMap* map = scene->game_map();
    ASSERT_NE(map, nullptr);
    // A map object near the spawn to work on.
    engine::Vector2i at{-1, -1};
    // Both loops test at.x, so the search ends at the first hit, going row by row.
    for (int y = 0; y < 40 && at.x < 0; ++y)
        for (int x = 0; x < 40 && at.x < 0; ++x)
            if (!map->find_sprite_object_at(game::Entity::cell_centre({x, y}), 0).empty()) at = {x, y};
    // Fatal, because the events below would otherwise carry the cell (-1, -1).
    ASSERT_GE(at.x, 0) << "no map object near the spawn";
    const auto started = [&](std::int64_t player) {
        return Value{{"type", "action_started"}, {"source_id", player}, {"x", at.x}, {"y", at.y},
                     {"data", {{"z", 0}, {"duration_ms", 3000}, {"action_id", 2}}}};
    };
    const auto cancelled = [](std::int64_t player) { return Value{{"type", "action_cancelled"}, {"source_id", player}}; };
    ASSERT_TRUE(events(Value::array({started(20)})));
    EXPECT_TRUE(ui->has_progress_bar_owner(other(20), "action:20"));
    EXPECT_TRUE(router->has_shader_cast(20));

    // The order inside the batch matters: player 7 starts first and takes the shader over, then
    // the cancel of player 20 arrives late. It must remove that player's bar without touching the
    // newer shader.
    ASSERT_TRUE(events(Value::array({started(7), cancelled(20)})));
    EXPECT_FALSE(ui->has_progress_bar_owner(other(20), "action:20"));
    EXPECT_TRUE(router->has_shader_cast(7));  // the newer shader stays on
    EXPECT_FALSE(router->has_shader_cast(20));

    // No cancel for player 7 is sent, so the map change alone has to end the cast.
    ASSERT_TRUE(send_update({{"map", {{"id", 3}, {"name", "bigdungeon"}, {"x", 10}, {"y", 12}, {"z", 0}}}}));
    EXPECT_FALSE(router->has_shader_cast(7));
}

}  // namespace
