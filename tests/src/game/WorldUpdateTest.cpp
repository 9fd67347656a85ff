// World updates through the real socket into the game scene: first sights, moves
// and placeholders, names and death plates, the local character's zones, combat
// flags and death, removals with their grace, what is drawn and touchable by floor,
// what drops the combat target, and the router's clean-up on a map change and a
// lost connection.

#include "engine/i18n/TranslationServer.h"
#include "src/effects/transient_vfx_host.h"
#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/entities/npc_entity.h"
#include "src/entities/remote_player.h"
#include "src/entities/world_item.h"
#include "src/systems/network_router.h"
#include "src/ui/overlays/death_screen.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;
using engine::Vector2;
using engine::Vector2i;

Value pos(int x, int y, int z = 0) { return {{"x", x}, {"y", y}, {"z", z}}; }

class WorldUpdate : public testfixture::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        ASSERT_TRUE(spawn());
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        reg = scene->entity_manager();
    }
    bool players(const Value& entries) { return send_update({{"players", entries}}); }
    game::RemotePlayer* other(std::int64_t id) const {
        auto it = reg->other_players.find(id);
        return it == reg->other_players.end() ? nullptr : it->second.get();
    }
    game::Monster* monster(std::int64_t id) const {
        auto it = reg->monsters.find(id);
        return it == reg->monsters.end() ? nullptr : it->second.get();
    }
    void frames(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60.0) step(1.0 / 60.0);
    }

    game::GameRoot* scene = nullptr;
    game::EntityManager* reg = nullptr;
};

TEST_F(WorldUpdate, PlayersAreSpawnedOnFirstSightWithTheirNameAndTheLocalIdNeverIs) {
    const std::string dead = engine::tr("DEATH_LABEL");
    ASSERT_NE(dead, "DEATH_LABEL");
    ASSERT_TRUE(players(Value::array({
        {{"id", 21}, {"name", "Bo\u202e\x07 Lind"}, {"position", pos(-3, -5)}},
        {{"id", 22}, {"name", "Cy"}, {"position", pos(4, 4)}, {"hp", 0}},
        {{"id", 7}, {"name", "Ann"}, {"position", pos(10, 12)}},
        {{"id", 23}, {"position", pos(60, 60)}},  // nameless, unseen, too far for a placeholder
        {{"id", 24}, {"position", pos(70, 70)}},
        {{"id", 25}, {"name", std::string(100, 'x')}},  // no position: cell (0, 0, 0)
    })));
    EXPECT_EQ(reg->other_players.size(), 3u);
    EXPECT_FALSE(reg->other_players.contains(7));
    EXPECT_EQ(logged("delta_for_unseen_entity"), 1);  // one warning for both nameless players

    game::RemotePlayer* bo = other(21);
    ASSERT_NE(bo, nullptr);
    EXPECT_EQ(bo->player_name, "Bo Lind");  // control and bidi characters stripped
    EXPECT_EQ(bo->get_current_grid(), (Vector2i{-3, -5}));  // negative cells floor
    EXPECT_TRUE(bo->is_in_group("other_players"));
    EXPECT_TRUE(bo->is_in_group("player"));
    EXPECT_EQ(other(25)->player_name.size(), 64u);
    EXPECT_EQ(other(25)->get_current_grid(), (Vector2i{0, 0}));

    game::RemotePlayer* cy = other(22);
    EXPECT_TRUE(cy->is_dead());
    EXPECT_EQ(cy->plate_name, "Cy (" + dead + ")");
    ASSERT_TRUE(players(Value::array({{{"id", 22}, {"is_dead", false}}})));
    EXPECT_FALSE(cy->is_dead());
    EXPECT_EQ(cy->plate_name, "Cy");

    // A registered player is not spawned again; a later named entry spawns a nameless one.
    ASSERT_TRUE(players(Value::array({{{"id", 21}, {"name", "Bo"}}, {{"id", 23}, {"name", "Dee"}}})));
    EXPECT_EQ(other(21), bo);
    EXPECT_NE(other(23), nullptr);
}

TEST_F(WorldUpdate, ARegistryKeepsAtMostItsCapAndSaysSoOnce) {
    Value items = Value::array();
    const int over = static_cast<int>(game::EntityManager::MAX_PER_REGISTRY) + 10;
    for (int i = 0; i < over; ++i)
        items.push_back({{"id", 100000 + i}, {"item_def_id", "apple"}, {"position", pos(i % 64, i / 64)}});
    reg->_apply_world_update({{"items", items}});
    reg->_apply_world_update({{"items", items}});
    EXPECT_EQ(reg->world_items.size(), game::EntityManager::MAX_PER_REGISTRY);
    EXPECT_EQ(logged("entity_registry_full"), 1);
}

TEST_F(WorldUpdate, MovesQueueAStepJumpPlaceAtOnceAndFarUnknownPlayersAreIgnored) {
    ASSERT_TRUE(players(Value::array({{{"id", 30}, {"name", "Mover"}, {"position", pos(10, 10)}}})));
    game::RemotePlayer* mover = other(30);
    ASSERT_NE(mover, nullptr);

    // One tile: a step of the given duration.
    ASSERT_TRUE(players(Value::array({{{"id", 30}, {"position", pos(11, 10)}, {"move_duration_ms", 200}}})));
    EXPECT_EQ(mover->steps().pending_remote_moves().size() + (mover->steps().remote_is_animating() ? 1 : 0), 1u);
    frames(0.1);
    EXPECT_GT(mover->get_position().x, game::Entity::cell_centre({10, 10}).x);
    EXPECT_LT(mover->get_position().x, game::Entity::cell_centre({11, 10}).x);
    frames(0.15);
    EXPECT_EQ(mover->get_current_grid(), (Vector2i{11, 10}));
    // Four tiles (128 px): placed at once, the queue emptied.
    ASSERT_TRUE(players(Value::array({{{"id", 30}, {"position", pos(15, 10)}}})));
    EXPECT_EQ(mover->get_position(), game::Entity::cell_centre({15, 10}));
    EXPECT_FALSE(mover->steps().remote_is_animating());
    EXPECT_TRUE(mover->steps().pending_remote_moves().empty());

    // An unknown nameless player: a placeholder within 800 px of the local character, none beyond.
    ASSERT_TRUE(players(Value::array({{{"id", 31}, {"position", pos(10 + 20, 12)}},
                                      {{"id", 32}, {"position", pos(10 + 30, 12)}}})));
    ASSERT_NE(other(31), nullptr);
    EXPECT_EQ(other(31)->player_name, "Player");
    EXPECT_FALSE(reg->other_players.contains(32));
}

TEST_F(WorldUpdate, APlayerSeenMidStepIsDrawnOneTileBackAndWalksIntoItsCell) {
    ASSERT_TRUE(players(Value::array(
        {{{"id", 40}, {"name", "Late"}, {"position", pos(8, 8)}, {"facing", "left"}, {"step_remaining_ms", 120}}})));
    game::RemotePlayer* late = other(40);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->facing(), "left");
    EXPECT_NEAR(late->get_position().x, game::Entity::cell_centre({9, 8}).x, 1.0f);  // one tile to the right
    frames(0.06);
    EXPECT_LT(late->get_position().x, game::Entity::cell_centre({9, 8}).x);
    frames(0.07);
    EXPECT_EQ(late->get_position(), game::Entity::cell_centre({8, 8}));
}

TEST_F(WorldUpdate, TheOwnEntryCarriesZonesCombatFlagsAndDeath) {
    std::vector<std::string> zones;
    std::vector<std::pair<bool, bool>> combat;
    reg->pvp_zone_changed.connect([&](const std::string& zone) { zones.push_back(zone); });
    reg->combat_status_changed.connect([&](bool in, bool locked) { combat.emplace_back(in, locked); });
    ASSERT_TRUE(players(Value::array({{{"id", 7}, {"pvp_zone", "safe"}}})));
    ASSERT_TRUE(players(Value::array({{{"id", 7}, {"pvp_zone", "safe"}, {"pvp_locked", true}}})));
    EXPECT_EQ(zones, (std::vector<std::string>{"safe", "safe"}));
    EXPECT_EQ(combat, (std::vector<std::pair<bool, bool>>{{false, true}}));
    EXPECT_EQ(session->get_player_data()["pvp_zone"], "safe");  // the session's own record
    EXPECT_TRUE(scene->local_player()->pvp_locked);

    auto* screen = dynamic_cast<game::DeathScreen*>(scene->death_screen.get());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(players(Value::array({{{"id", 7}, {"is_dead", true}, {"respawn_in_seconds", 99999}}})));
    EXPECT_TRUE(scene->local_player()->is_dead());
    EXPECT_TRUE(screen->is_death_shown());
    step(0.5);
    EXPECT_EQ(screen->shown_seconds, 3599);  // the server's countdown is bounded; whole seconds are cut
    EXPECT_NE(scene->local_player()->plate_name.find("3599"), std::string::npos);
    ASSERT_TRUE(players(Value::array({{{"id", 7}, {"is_dead", false}}})));
    EXPECT_FALSE(screen->is_death_shown());
    EXPECT_EQ(scene->local_player()->plate_name, scene->local_player()->player_name);
    // Raised before the countdown ended: it stays stopped and never sends the character to town.
    step(0.5);
    EXPECT_FALSE(screen->timer_active);
    EXPECT_EQ(scene->local_player()->plate_name, scene->local_player()->player_name);
}

TEST_F(WorldUpdate, RemovalsFollowTheirTableAndAReturnWithinTheGraceKeepsTheNode) {
    ASSERT_TRUE(send_update({{"players", Value::array({{{"id", 50}, {"name", "Away"}, {"position", pos(9, 9)}}})},
                             {"monsters", Value::array({{{"id", 60}, {"monster_id", "wolf"}, {"position", pos(11, 12)}},
                                                        {{"id", 61}, {"monster_id", "cave_bat"}, {"position", pos(12, 12)}}})},
                             {"npcs", Value::array({{{"id", 70}, {"npc_id", "smith"}, {"position", pos(8, 12)}}})},
                             {"items", Value::array({{{"id", 80}, {"item_def_id", "apple"}, {"position", pos(10, 13)}}})}}));
    game::RemotePlayer* away = other(50);
    ASSERT_NE(away, nullptr);
    ASSERT_NE(monster(60), nullptr);
    EXPECT_EQ(monster(61)->monster_name, "Cave Bat");
    ASSERT_EQ(reg->npcs.size(), 1u);
    ASSERT_EQ(reg->world_items.size(), 1u);
    reg->set_target(away);

    auto remove = [&](std::int64_t id, const char* type, const char* reason) {
        return send_update({{"removals", Value::array({{{"id", id}, {"type", type}, {"reason", reason}}})}});
    };
    std::vector<std::string> dropped;
    reg->target_invalidated.connect([&](game::Entity*, const std::string& reason) { dropped.push_back(reason); });

    // Out of range: the target goes at once, the node after 1.5 s unless the player comes back.
    ASSERT_TRUE(remove(50, "player", "out_of_range"));
    EXPECT_EQ(dropped, std::vector<std::string>{"target_lost"});
    EXPECT_EQ(reg->current_target(), nullptr);
    frames(1.0);
    ASSERT_TRUE(players(Value::array({{{"id", 50}, {"position", pos(9, 10)}}})));
    frames(1.0);
    EXPECT_EQ(other(50), away);
    EXPECT_TRUE(reg->pending_despawn.empty());
    ASSERT_TRUE(remove(50, "player", "out_of_range"));
    frames(1.6);
    EXPECT_EQ(other(50), nullptr);

    // A monster's death clean-up is at once, even with a grace already running.
    ASSERT_TRUE(remove(60, "monster", "out_of_range"));
    ASSERT_TRUE(remove(60, "monster", "death_cleanup"));
    EXPECT_EQ(monster(60), nullptr);
    EXPECT_TRUE(reg->pending_despawn_monsters.empty());

    // An NPC goes after the grace and never touches the target; an item at once and once.
    reg->set_target(monster(61));
    dropped.clear();
    ASSERT_TRUE(remove(70, "npc", "out_of_range"));
    frames(1.6);
    EXPECT_TRUE(reg->npcs.empty());
    EXPECT_EQ(reg->current_target(), monster(61));
    ASSERT_TRUE(send({{"aoi_update", {{"removals", Value::array({{{"id", 80}, {"type", "item"}, {"reason", "picked"}}})}}}}));
    EXPECT_TRUE(reg->world_items.empty());
    EXPECT_TRUE(dropped.empty());
    step();
    EXPECT_EQ(scene->world_items()->get_child_count(), 0);

    // Collision: a monster's cell, taken by floor division, on the local floor only.
    EXPECT_TRUE(scene->has_collision_at(12, 12));
    EXPECT_FALSE(scene->has_collision_at(13, 12));
}

TEST_F(WorldUpdate, EntitiesOnOtherFloorsAreDrawnButUntouchableAndDropTheTarget) {
    game::GameMap* map = scene->game_map();
    map->_top_visible_floor = 1;  // the map draws floors up to 1 around the player
    ASSERT_TRUE(send_update({{"monsters", Value::array({{{"id", 90}, {"monster_id", "wolf"}, {"position", pos(11, 12, 0)}},
                                                        {{"id", 91}, {"monster_id", "wolf"}, {"position", pos(11, 13, 1)}},
                                                        {{"id", 92}, {"monster_id", "wolf"}, {"position", pos(11, 14, 2)}}})}}));
    struct Case {
        std::int64_t id;
        bool drawn, pickable;
    };
    for (const Case& c : {Case{90, true, true}, Case{91, true, false}, Case{92, false, false}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(monster(c.id)->is_visible(), c.drawn);
        EXPECT_EQ(monster(c.id)->is_pickable(), c.pickable);
    }
    std::vector<std::string> dropped;
    reg->target_invalidated.connect([&](game::Entity*, const std::string& reason) { dropped.push_back(reason); });
    reg->set_target(monster(90));
    monster(90)->set_targeted(true);
    // The target climbs a floor: out of contact, dropped with its ring off.
    ASSERT_TRUE(send_update({{"monsters", Value::array({{{"id", 90}, {"position", pos(11, 12, 1)}}})}}));
    EXPECT_EQ(reg->current_target(), nullptr);
    EXPECT_FALSE(monster(90)->targeted);
    EXPECT_EQ(dropped, std::vector<std::string>{"target_lost"});
    // The player climbs after it: touchable again, still untargeted.
    reg->_update_entity_visibility(1);
    EXPECT_TRUE(monster(90)->is_pickable());
    EXPECT_EQ(reg->current_target(), nullptr);
    // A monster that dies is hidden outright and dropped; setting the same target twice changes nothing.
    reg->set_target(monster(91));
    std::vector<std::pair<game::Entity*, game::Entity*>> changes;
    reg->target_changed.connect([&](game::Entity* a, game::Entity* b) { changes.emplace_back(a, b); });
    reg->set_target(monster(91));
    EXPECT_EQ(changes, (std::vector<std::pair<game::Entity*, game::Entity*>>{{monster(91), monster(91)}}));
    ASSERT_TRUE(send_update({{"monsters", Value::array({{{"id", 91}, {"hp", 0}}})}}));
    EXPECT_FALSE(monster(91)->is_visible());
    EXPECT_EQ(reg->current_target(), nullptr);
    EXPECT_EQ(dropped.size(), 2u);
    // Its death effect plays only on the local character's floor (0): none for this one.
    EXPECT_EQ(scene->effects()->calls.count("spawn_monster_death"), 0u);
}

TEST_F(WorldUpdate, AMapChangeOrALostConnectionClearsCastsEffectsAndTheRegistry) {
    ASSERT_TRUE(send_update({{"players", Value::array({{{"id", 95}, {"name", "Gone"}, {"position", pos(9, 9)}}})},
                             {"monsters", Value::array({{{"id", 96}, {"monster_id", "wolf"}, {"position", pos(9, 10)}}})}}));
    ASSERT_EQ(reg->other_players.size(), 1u);
    game::TransientVFXHost* host = scene->effects();
    // Effects in the world as the portal's change of map arrives: a cast's area, an area use's
    // flash at the character's feet and an admitted effect of no kind the router knows.
    const game::WireCell feet{scene->local_player()->get_current_grid().x, scene->local_player()->get_current_grid().y, 0};
    host->spawn_aoe_cast_telegraph(95, 4, "frost_nova", "area_enemies", 2, 0, feet, 3000, -1);
    host->spawn_aoe_indicator(95, "frost_nova", "area_enemies", 1, 0, feet);
    std::unique_ptr<engine::Node2D> other = std::make_unique<engine::Node2D>("Lingering");
    engine::ObjectRef<engine::Node> lingering(other.get());
    ASSERT_TRUE(host->admit_transient(other));
    ASSERT_EQ(host->active_effect_count(), 3);
    ASSERT_TRUE(send_update({{"map", {{"id", 3}, {"name", "bigdungeon"}, {"x", 4}, {"y", 5}, {"z", 0}}},
                             {"players", Value::array()}}));
    EXPECT_EQ(host->calls.count("clear_aoe_cast_telegraphs"), 1u);
    EXPECT_EQ(host->calls.count("clear_transients"), 1u);
    EXPECT_EQ(host->active_effect_count(), 0) << "the map change leaves no effect behind";
    EXPECT_EQ(host->aoe_cast_telegraph_count(), 0);
    EXPECT_EQ(lingering.get(), nullptr);
    EXPECT_TRUE(reg->other_players.empty());
    EXPECT_TRUE(reg->monsters.empty());
    EXPECT_EQ(scene->local_player()->get_current_grid(), (Vector2i{4, 5}));
    EXPECT_EQ(session->get_player_data()["pos_x"], 4);
    EXPECT_EQ(logged("map_changed"), 1);

    // A monster's death effect on the local floor reaches the effect host.
    ASSERT_TRUE(send_update({{"monsters", Value::array({{{"id", 97}, {"monster_id", "wolf"}, {"position", pos(5, 5)}}})}}));
    ASSERT_TRUE(send_update({{"monsters", Value::array({{{"id", 97}, {"is_dead", true}}})}}));
    EXPECT_EQ(host->calls.count("spawn_monster_death"), 1u);

    ws->connection_lost.emit();
    EXPECT_EQ(host->calls.count("clear_transients"), 2u);
}

}  // namespace
