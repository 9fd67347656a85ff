// Fights over the wire against the local world on a manual clock: a wolf of the sample
// content kills a character, who is refused steps until it respawns whole at the
// spawn; the statistics that say so (hp 0 among them) reach the client; a timing round
// left alone ends as a miss.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <atomic>

#include "tests/server/manual_world_fixture.h"

namespace {

using engine::Value;
using worldtest::cell_of;
using worldtest::ManualWorldTest;
using worldtest::WorldBot;
namespace val = engine::val;

TEST_F(ManualWorldTest, AWolfKillsACharacterWhoRespawnsWholeAtTheSpawn) {
    std::int64_t id = 0;
    std::uint64_t writes = 0;  // the store's writes before the scout leaves
    lw::Cell wolf;
    {
        WorldBot scout(world->auth_url(), world->game_ws());
        ASSERT_TRUE(scout.sign_in("prey", "long enough 1", true));
        id = scout.create_character("Prey");
        ASSERT_TRUE(scout.connect());
        const auto first = enter(scout, id);
        ASSERT_TRUE(first);
        for (const Value& m : val::get_array(*first, "monsters"))
            if (val::get_string(m, "monster_id") == "wolf") wolf = cell_of(val::get_object(m, "position"));
        ASSERT_NE(wolf, lw::Cell{}) << "the sample content has wolves near the spawn";
        writes = world->store_writes();
    }
    ASSERT_TRUE(left_and_stored(writes));
    // The character comes back two cells from the wolf, which finds it at once.
    const std::optional<lw::Cell> near = world->map().nearest_walkable({wolf.x + 2, wolf.y, wolf.z}, 3);
    ASSERT_TRUE(near);
    world->database().save_position(id, near->x, near->y, near->z);
    WorldBot prey(world->auth_url(), world->game_ws());
    ASSERT_TRUE(prey.sign_in("prey", "long enough 1", false));
    ASSERT_TRUE(prey.connect());
    ASSERT_TRUE(enter(prey, id));
    std::optional<Value> entered;  // the answer to client_ready, read on the way to the first view
    for (const game::WireMessage& m : prey.inbox)
        if (m.type == "player_stats_update") entered = m.data;
    ASSERT_TRUE(entered);
    const std::int64_t full = val::get_int(val::get_object(*entered, "stats"), "max_hp");
    EXPECT_EQ(val::get_int(*entered, "hp"), full);

    std::optional<Value> fallen;
    for (int second = 0; second < 120 && !fallen; ++second) {
        advance(1000);
        fallen = prey.wait_for("player_stats_update", 100, [](const Value& s) { return val::get_int(s, "hp", -1) == 0; });
    }
    ASSERT_TRUE(fallen) << "the wolf never killed its prey";
    EXPECT_TRUE(val::has(*fallen, "hp")) << "an hp of 0 is sent, not left out";
    EXPECT_EQ(val::get_int(val::get_object(*fallen, "stats"), "is_dead"), 1);
    const auto dead = prey.wait_for("aoi_update", 3000, [&](const Value& u) {
        const Value* own = own_entry(u, id);
        return own && val::get_bool(*own, "is_dead");
    });
    ASSERT_TRUE(dead);
    const lw::Cell where = cell_of(val::get_object(*own_entry(*dead, id), "position"));
    // The wolf's bites were real: monster_attack and damage with amounts, aimed at the prey.
    std::int64_t bitten = 0;
    for (const game::WireMessage& m : prey.inbox)
        if (m.type == "aoi_update")
            for (const Value& e : val::get_array(m.data, "events"))
                if (val::get_string(e, "type") == "damage" && val::get_int(e, "target_id") == id)
                    bitten += val::get_int(val::get_object(e, "data"), "amount");
    EXPECT_GE(bitten, full);

    // The dead do not walk: a step is answered where it lies.
    for (const char* direction : {"N", "E", "S", "W"}) ASSERT_TRUE(prey.send("move", {{"direction", direction}, {"seq", 50}}));
    ASSERT_TRUE(prey.handled());
    std::optional<Value> refused;
    for (int i = 0; i < 30 && !refused; ++i) {
        advance(100);
        refused = prey.confirmation(id, 50, 100);
    }
    ASSERT_TRUE(refused);
    EXPECT_EQ(cell_of(val::get_object(*refused, "position")), where);

    ASSERT_TRUE(prey.send("respawn", {{"option", "town"}}));
    ASSERT_TRUE(worldtest::pump_until([&] { return world->player_state(id) && !world->player_state(id)->dead; }));
    advance(100);
    const auto back = prey.wait_for("aoi_update", 3000, [](const Value& u) { return u.contains("map"); });
    ASSERT_TRUE(back);
    EXPECT_EQ(cell_of(val::get_object(*own_entry(*back, id), "position")), world->spawn_cell());
    std::optional<Value> last_stats;  // sent in the tick of the respawn, before its view
    for (const game::WireMessage& m : prey.inbox)
        if (m.type == "player_stats_update") last_stats = m.data;
    ASSERT_TRUE(last_stats);
    EXPECT_EQ(val::get_int(*last_stats, "hp"), full);
    EXPECT_EQ(val::get_int(val::get_object(*last_stats, "stats"), "is_dead"), 0);
    // Stored before the update went out: the respawn's cell, the level, the loss of experience.
    const auto row = world->database().character(id);
    ASSERT_TRUE(row);
    EXPECT_EQ((lw::Cell{row->x, row->y, row->z}), world->spawn_cell());
    const auto progress = world->database().progress(id);
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->hp, full);
}

TEST_F(ManualWorldTest, ATimingRoundNobodyStrikesEndsAsAMiss) {
    WorldBot player(world->auth_url(), world->game_ws());
    ASSERT_TRUE(player.sign_in("idler", "long enough 1", true));
    const std::int64_t id = player.create_character("Idler");
    ASSERT_TRUE(player.connect() && enter(player, id));
    ASSERT_TRUE(player.send("action", {{"action_id", 2}, {"x", 0}, {"y", 0}, {"z", 0}}));
    const auto started = player.wait_for("minigame_started");
    ASSERT_TRUE(started);
    advance(lw::TimingRounds::TIMEOUT_MS - 200);
    EXPECT_FALSE(player.wait_for("minigame_update", 200)) << "the round still runs";
    advance(300);
    const auto missed = player.wait_for("minigame_update");
    ASSERT_TRUE(missed);
    EXPECT_EQ(val::get_int(*missed, "round"), 2);
    EXPECT_FALSE(val::get_bool(*missed, "hit", true));
    // Left alone, every round ends the same way until the misses close the card.
    advance(lw::TimingRounds::TIMEOUT_MS * lw::TimingRounds::MAX_MISSES);
    const auto closed = player.wait_for("minigame_closed");
    ASSERT_TRUE(closed);
    EXPECT_EQ(val::get_string(*closed, "result"), "failed");
}

// Lyra stands near the spawn, follows the player who comes near, fights the slime that
// player attacks, shares its experience, and is stored as any character.
TEST_F(ManualWorldTest, LyraFollowsFightsBesideThePlayerAndIsStored) {
    const auto lyra = world->companion("Lyra");
    ASSERT_TRUE(lyra);
    const std::int64_t lyra_id = lyra->first;
    WorldBot player(world->auth_url(), world->game_ws());
    ASSERT_TRUE(player.sign_in("leader", "long enough 1", true));
    const std::int64_t id = player.create_character("Leader");
    ASSERT_TRUE(player.connect());
    const auto first = enter(player, id);
    ASSERT_TRUE(first);
    std::int64_t slime = 0;
    bool lyra_seen = false;
    for (const Value& m : val::get_array(*first, "monsters"))
        if (slime == 0 && val::get_string(m, "monster_id") == "slime") slime = val::get_int(m, "id");
    for (const Value& p : val::get_array(*first, "players")) lyra_seen = lyra_seen || val::get_int(p, "id") == lyra_id;
    EXPECT_TRUE(lyra_seen) << "others see her as a player";
    ASSERT_NE(slime, 0);
    advance(1000);
    EXPECT_EQ(world->companion("Lyra")->second, id) << "she follows the player within reach";

    ASSERT_TRUE(player.send("attack", {{"target_id", slime}, {"target_type", "monster"}}));
    ASSERT_TRUE(player.handled());
    std::int64_t lyra_blows = 0;
    bool killed = false;
    for (int second = 0; second < 90 && !killed; ++second) {
        advance(1000);
        while (const auto u = player.wait_for("aoi_update", 20)) {
            for (const Value& e : val::get_array(*u, "events")) {
                const std::string type = val::get_string(e, "type");
                if (type == "damage" && val::get_int(e, "source_id") == lyra_id && val::get_int(e, "target_id") == slime)
                    lyra_blows += 1;
                killed = killed || (type == "death" && val::get_int(e, "target_id") == slime);
            }
        }
    }
    EXPECT_GT(lyra_blows, 0) << "she fought the player's slime";
    ASSERT_TRUE(killed);
    const auto state = world->player_state(lyra_id);
    ASSERT_TRUE(state);
    EXPECT_GT(state->progress.experience, 0) << "a share of the kill";
    advance(100);
    const auto stored = world->database().progress(lyra_id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->experience, state->progress.experience);
    const auto row = world->database().character(lyra_id);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->placed);
}

// Beside a fighting player Lyra goes through her rota every few seconds: an aimed skill
// names its target (a ranged one also looses its missile), an area one carries its centre,
// so every class picture can be watched in the world. An area whose cell is still out of
// range (the next prey, further off) waits for it rather than spending its turn.
TEST_F(ManualWorldTest, LyraUsesHerRotaAimedAtThePreyAndAreasOnItsCell) {
    const auto lyra = world->companion("Lyra");
    ASSERT_TRUE(lyra);
    const std::int64_t lyra_id = lyra->first;
    WorldBot player(world->auth_url(), world->game_ws());
    ASSERT_TRUE(player.sign_in("watcher", "long enough 1", true));
    const std::int64_t id = player.create_character("Watcher");
    ASSERT_TRUE(player.connect());
    const auto first = enter(player, id);
    ASSERT_TRUE(first);
    // The slimes in view, one after the other: she fells each in a few blows.
    std::vector<std::int64_t> slimes;
    for (const Value& m : val::get_array(*first, "monsters"))
        if (val::get_string(m, "monster_id") == "slime") slimes.push_back(val::get_int(m, "id"));
    ASSERT_GE(slimes.size(), 3u);
    advance(1000);
    std::size_t prey = 0;
    ASSERT_TRUE(player.send("attack", {{"target_id", slimes[prey]}, {"target_type", "monster"}}));
    ASSERT_TRUE(player.handled());
    std::vector<std::string> used;
    bool aimed_at_prey = false, area_centre = false, missile = false;
    for (int second = 0; second < 30 && used.size() < 4; ++second) {
        advance(1000);
        while (const auto u = player.wait_for("aoi_update", 20)) {
            for (const Value& e : val::get_array(*u, "events")) {
                const std::string type = val::get_string(e, "type");
                if (type == "death" && prey < slimes.size() && val::get_int(e, "target_id") == slimes[prey] &&
                    ++prey < slimes.size()) {
                    // The next prey is taken before her next second, as a player would at once.
                    ASSERT_TRUE(player.send("attack", {{"target_id", slimes[prey]}, {"target_type", "monster"}}));
                    ASSERT_TRUE(player.handled());
                }
                if (val::get_int(e, "source_id") != lyra_id) continue;
                const Value& data = val::get(e, "data");
                if (type == "projectile") missile = true;
                if (type != "skill_use") continue;
                // Her blessings of the player between fights are no part of the fight's rota.
                static const std::set<std::string> BLESSINGS = {"blessing", "kyrie_eleison", "increase_agi", "angelus"};
                if (BLESSINGS.contains(val::get_string(data, "skill_id"))) continue;
                used.push_back(val::get_string(data, "skill_id"));
                for (const std::int64_t slime : slimes) aimed_at_prey = aimed_at_prey || val::get_int(data, "target_id") == slime;
                area_centre = area_centre || val::get(data, "aoe_center").is_object();
            }
        }
    }
    ASSERT_GE(used.size(), 2u) << "one skill every 3 s while she fights";
    EXPECT_EQ(used[0], "power_shot");
    EXPECT_EQ(used[1], "frost_nova");
    EXPECT_TRUE(aimed_at_prey);
    EXPECT_TRUE(area_centre) << "the area lands on the prey's cell";
    EXPECT_TRUE(missile) << "the shot flies";
}

}  // namespace
