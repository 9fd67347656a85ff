// Fights in the simulated channel on a small open field, with a fixed seed and rules
// written here: kills with their experience, gold and loot, deaths and respawns,
// levels and their points, regeneration once out of combat.

#include <gtest/gtest.h>

#include "server/world/world_sim.h"

namespace {

using engine::Value;
using lw::Cell;
namespace val = engine::val;

// Every cell with x and y from 0 to 19 on floor 0 can be walked, so a monster's way to its prey is
// never blocked by the ground.
lw::WorldMap field() {
    lw::WorldMap map;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) map.set_walkable({x, y, 0}, true);
    return map;
}

// A novice (100 hp, attack 10 and 2 for each of its 5 strength, defence 2, a swing each
// second), a slime it kills in two swings that always leaves a potion, and a wolf that kills it.
lw::GameRules rules() {
    // The list gives the total experience each level needs, from level 1 at 0: the slime's 40 is
    // exactly enough for level 2, and level 3 needs 100. Gold of 3 to 3, a count of 1 to 1 and a
    // loot chance of 1.0 leave nothing to the dice, so the tests can compare these with exact
    // numbers. Changing a figure here shifts the sums and waiting times in the tests below.
    return lw::GameRules::from(
        {{"experience_for_level", {0, 40, 100, 200}},
         {"points_per_level", {{"stat_points", 3}, {"skill_points", 1}}},
         {"death_experience_loss", 0.5},
         {"combat", {{"in_combat_ms", 3000}}},
         {"regeneration", {{"pulse_ms", 1000}, {"hp_percent", 0.1}, {"mana_percent", 0.1}}},
         {"attributes", {{"strength", {{"attack", 2}}}}},
         {"professions", {{{"id", "novice"}, {"max_hp", 100}, {"hp_per_level", 10}, {"max_mana", 50},
                           {"attack", 10}, {"attack_per_level", 0}, {"defence", 2}, {"attack_interval_ms", 1000},
                           {"strength", 5}}}},
         {"monster_kinds",
          {{{"id", "slime"}, {"level", 1}, {"hp", 30}, {"attack", 0}, {"defence", 0}, {"experience", 40},
            {"gold", {3, 3}}, {"respawn_ms", 5000}, {"attack_interval_ms", 2000},
            {"loot", {{{"item", "health_potion"}, {"chance", 1.0}, {"count", {1, 1}}}}}},
           {{"id", "wolf"}, {"level", 1}, {"hp", 500}, {"attack", 60}, {"defence", 0}, {"experience", 0},
            {"attack_interval_ms", 1000}},
           // It bites once for little and leaves its poison: two a second for three seconds.
           {{"id", "adder"}, {"level", 1}, {"hp", 500}, {"attack", 4}, {"defence", 0}, {"attack_interval_ms", 60000},
            {"conditions", {{{"id", "poisoned"}, {"chance", 1.0}, {"duration_ms", 3000}, {"value", 2}}}}}}},
         {"conditions", {{{"id", "poisoned"}, {"effect_id", 1}, {"tick_ms", 1000}}}},
         {"safe_zones", {"LOCATION_QUELMARK"}},
         {"skill_effects", {{{"id", "slash"}, {"power", 1.5}}, {{"id", "heal"}, {"heal", 30}}}}});
}

// One player with id 1 and one monster beside it, on a clock the test moves by hand. The map is
// declared before the sim because members are initialised in that order and the sim is built from
// the map.
struct Fight {
    lw::WorldMap map = field();
    lw::WorldSim sim{map, 11, rules()};
    std::int64_t now = 0;
    std::vector<Value> events;  // everything the player heard, in order

    // The offset counts from the cell passed to populate, so the monster starts at (6,5), next to
    // the player at (5,5) and within a range of 1. A passive monster suits tests where the player
    // strikes first, an aggressive one those where it must bite unasked.
    explicit Fight(const char* monster, const char* behavior = "passive") {
        sim.populate({{"monsters", {{{"monster_id", monster}, {"behavior", behavior}, {"offset", {1, 0}}}}}}, {5, 5, 0});
        lw::WorldSim::PlayerInfo p;
        p.id = 1;
        p.name = "Fighter";
        p.cell = {5, 5, 0};
        // Slash starts at level 1; the points test raises it to 2 and relies on no other skill
        // being known.
        p.skills = {{"slash", 1}};
        sim.add_player(p);
        listen();
    }
    // Ticks at the present time without moving the clock, then returns a fixed id. That id fits
    // only because populate was given a single monster.
    std::int64_t monster_id() {
        sim.tick(now);
        return 1'000'001;  // the first monster of the content
    }
    // Takes the player's next update and keeps its events. An event is handed out once, which is
    // why the tests can count a death as exactly one, however often this runs. With no update
    // there is nothing to add.
    void listen() {
        if (const auto u = sim.view_update(1))
            for (const Value& e : val::get_array(*u, "events")) events.push_back(e);
    }
    // Moves the clock in steps of 100 ms and listens after each tick, so events are stored in the
    // order of the ticks. A span that is no multiple of 100 is rounded up: 250 takes three steps
    // and ends 300 later.
    void run(std::int64_t ms) {
        for (std::int64_t t = 0; t < ms; t += 100) {
            now += 100;
            sim.tick(now);
            listen();
        }
    }
    // Copies the events of one type, oldest first, from everything heard since the start or since
    // a test last cleared the list. The result is empty when none came.
    [[nodiscard]] std::vector<Value> of(const char* type) const {
        std::vector<Value> out;
        for (const Value& e : events)
            if (val::get_string(e, "type") == type) out.push_back(e);
        return out;
    }
};

TEST(WorldFight, ACharacterKillsASlimeAndIsPaidForIt) {
    Fight f("slime");
    const std::int64_t slime = f.monster_id();
    // The order is given once; the swings then come from the ticks in run.
    ASSERT_TRUE(f.sim.attack(1, slime));
    f.run(3000);  // two swings of about 20
    std::int64_t dealt = 0;
    // The events may tell of blows on others too, so only those on the slime are summed. The last
    // blow counts just the health that was left: with swings of 20 the sum is 20 + 10, not 40.
    for (const Value& d : f.of("damage"))
        if (val::get_int(d, "target_id") == slime) dealt += val::get_int(val::get_object(d, "data"), "amount");
    EXPECT_EQ(dealt, 30) << "the swings add up to the slime's health";
    EXPECT_GE(f.of("melee_attack").size(), 2u);
    // This has to stop the test when it fails, since the next line reads element 0.
    ASSERT_EQ(f.of("death").size(), 1u);
    EXPECT_EQ(val::get_int(f.of("death")[0], "target_id"), slime);
    // Paid: experience, gold, and a stats change to send.
    const auto changes = f.sim.take_changes();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].experience, 40);
    EXPECT_EQ(changes[0].gold, 3);
    EXPECT_TRUE(changes[0].stats);
    const auto state = f.sim.player_state(1);
    EXPECT_EQ(state->progress.experience, 40);
    EXPECT_EQ(state->progress.level, 2) << "40 is the second level's threshold";
    EXPECT_EQ(state->progress.stat_points, 3);
    EXPECT_EQ(f.of("level_up").size(), 1u);
    // The loot lies where it died, kept for its killer; the corpse leaves the view and comes back at home.
    const auto potion = f.sim.seen_ground_item(1, lw::WorldSim::DROPPED_ITEM_BASE_ID + 1);
    // Dropped items are numbered upwards from the base id, so base + 1 is the first one to fall in
    // this world.
    ASSERT_TRUE(potion);
    EXPECT_EQ(val::get_string(*potion, "item_def_id"), "health_potion");
    EXPECT_FALSE(f.sim.attack(1, slime)) << "a dead monster is no target";
    // The slime died at 3000 at the latest and its delay is 5000, so it is due back by 8000; the
    // clock now goes to 9000.
    f.run(6000);
    EXPECT_TRUE(f.sim.attack(1, slime)) << "it stands again after its delay";
}

TEST(WorldFight, AWolfKillsACharacterWhoRespawnsWhole) {
    Fight f("wolf", "aggressive");
    // At 60 a bite against 100 health, two bites a second apart are enough, so five seconds leave
    // time to spare.
    f.run(5000);
    const auto dead = f.sim.player_state(1);
    ASSERT_TRUE(dead);
    EXPECT_TRUE(dead->dead);
    EXPECT_EQ(dead->hp, 0);
    ASSERT_EQ(f.of("death").size(), 1u);
    EXPECT_EQ(val::get_int(f.of("death")[0], "target_id"), 1);
    // Counted after the death. In the three seconds that follow, a wolf still biting once a second
    // would raise the number by about three.
    const std::size_t swings = f.of("monster_attack").size();
    f.run(3000);
    EXPECT_EQ(f.of("monster_attack").size(), swings) << "no one swings at the dead";
    EXPECT_FALSE(f.sim.step(1, "W", 1, f.now + 1000).applied) << "the dead do not walk";
    EXPECT_FALSE(f.sim.attack(1, 1'000'001));
    (void)f.sim.take_changes();
    // The changes so far have just been taken and dropped, so the single one found below comes
    // from the respawn alone. No tick runs in between, so the health read is what the respawn
    // itself gave.
    ASSERT_TRUE(f.sim.respawn(1, {15, 15, 0}));
    const auto back = f.sim.player_state(1);
    EXPECT_FALSE(back->dead);
    EXPECT_EQ(back->hp, back->derived.max_hp);
    EXPECT_EQ(back->cell, (Cell{15, 15, 0}));
    const auto changes = f.sim.take_changes();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].position) << "the respawn's cell is stored";
}

TEST(WorldFight, PointsAreSpentOnceEach) {
    Fight f("slime");
    ASSERT_TRUE(f.sim.attack(1, f.monster_id()));
    // Long enough for the slime to die, return after 5 seconds and even die again. That does no
    // harm: two kills give 80 experience, short of the 100 for level 3, so there are still 3 stat
    // points and 1 skill point to spend.
    f.run(10000);
    // Read after the level is gained and before a point is spent, so the difference checked below
    // is due to strength alone.
    const std::int64_t attack = f.sim.player_state(1)->derived.attack;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.sim.upgrade_stat(1, "strength"), "");
    EXPECT_EQ(f.sim.upgrade_stat(1, "strength"), "no_points");
    // No points are left here either, so this answer also shows that the name is checked before
    // the points.
    EXPECT_EQ(f.sim.upgrade_stat(1, "wisdom"), "unknown_stat");
    // Three points at 2 attack each make 6, which takes 20 to 26.
    EXPECT_EQ(f.sim.player_state(1)->derived.attack, attack + 6);
    EXPECT_EQ(f.sim.upgrade_skill(1, "slash", 5), "");
    EXPECT_EQ(f.sim.upgrade_skill(1, "slash", 5), "no_points");
    EXPECT_EQ(f.sim.upgrade_skill(1, "fireball", 5), "unknown_skill");
    EXPECT_EQ(val::get_int(f.sim.player_state(1)->skills, "slash"), 2);
}

TEST(WorldFight, CombatEndsAFewSecondsAfterTheLastBlowAndHealthComesBackOutOfIt) {
    Fight f("slime");
    const std::int64_t slime = f.monster_id();
    ASSERT_TRUE(f.sim.attack(1, slime));
    f.run(1000);
    EXPECT_TRUE(f.sim.player_state(1)->in_combat) << "swinging is combat";
    f.run(6000);  // dead by 3 s, out of combat 3 s after the last swing
    ASSERT_EQ(f.of("death").size(), 1u);
    EXPECT_FALSE(f.sim.player_state(1)->in_combat);
    // A wounded character out of combat gets a tenth back each second.
    lw::WorldSim::PlayerInfo hurt;
    hurt.id = 2;
    hurt.cell = {1, 1, 0};
    // Set below the 100 maximum, with the player at (1,1), away from the slime, so that nothing
    // but regeneration changes it.
    hurt.hp = 50;
    f.sim.add_player(hurt);
    f.run(500);  // one pulse
    // The tenth is taken of the maximum, not of what is left: 0.1 x 100 adds 10 to 50, where a
    // tenth of 50 would give 55.
    EXPECT_EQ(f.sim.player_state(2)->hp, 60);
}

TEST(WorldFight, PoisonWoundsAtItsPaceAndEnds) {
    Fight f("adder", "aggressive");
    // The adder's next bite is a minute away, so a single bite lays the poison and nothing renews
    // it during the test.
    f.run(500);
    ASSERT_EQ(f.of("condition_applied").size(), 1u);
    EXPECT_EQ(val::get_string(val::get_object(f.of("condition_applied")[0], "data"), "condition_id"), "poisoned");
    const auto poisoned = f.sim.player_state(1);
    ASSERT_EQ(poisoned->conditions.size(), 1u);
    EXPECT_EQ(val::get_int(poisoned->conditions[0], "effect_id"), 1) << "the number the client's icons know";
    f.run(4000);
    std::int64_t ticks = 0;
    // The bite itself is a damage event as well; the condition id tells the poison's ticks from
    // it. 3000 ms at one tick per 1000 ms gives three, 6 health in all.
    for (const Value& d : f.of("damage"))
        if (val::get_string(val::get_object(d, "data"), "condition_id") == "poisoned") {
            EXPECT_EQ(val::get_int(val::get_object(d, "data"), "amount"), 2);
            ++ticks;
        }
    EXPECT_EQ(ticks, 3) << "one a second while it lasts";
    EXPECT_TRUE(f.sim.player_state(1)->conditions.empty()) << "it ends";
}

struct SkillCase {
    const char* name;
    Value skill;
    std::int64_t target;  // 0: the monster beside the player
    const char* reason;   // "" when it lands
};

TEST(WorldFight, SkillsAreRefusedWithTheirReasonOrLandWithTheirEffect) {
    // The skill's own data holds its range, cost and cooldown, while its power of 1.5 comes from
    // the rules, matched by the id.
    const Value slash = {{"id", "slash"}, {"target_type", "entity"}, {"range", 1}, {"cooldown_ms", 1500}, {"mana_cost", 0}};
    // The refusals rest on plain distances and sums: 500 mana against a maximum of 50, a player at
    // (15,15) against a range of 1 from (5,5), and an id nobody has.
    const SkillCase cases[] = {
        {"it lands", slash, 0, ""},
        {"too dear", {{"id", "slash"}, {"target_type", "entity"}, {"range", 1}, {"mana_cost", 500}}, 0, "mana"},
        {"out of reach", slash, 2, "range"},  // the far player
        {"no one there", slash, 999, "dead_target"},
    };
    for (const SkillCase& c : cases) {
        // A new fight for each case, so no cooldown or spent mana carries over to the next.
        Fight f("adder", "aggressive");  // it stays beside its prey, biting once a minute
        lw::WorldSim::PlayerInfo far;
        far.id = 2;
        far.cell = {15, 15, 0};
        f.sim.add_player(far);
        const std::int64_t target = c.target == 0 ? f.monster_id() : c.target;
        f.run(100);
        // Drops what the opening bite caused, as the damage counts below must show the skill
        // alone. The poison's first tick comes about a second after the bite, later than those
        // checks.
        f.events.clear();
        const bool lands = std::string(c.reason).empty();
        EXPECT_EQ(f.sim.use_skill(1, c.skill, target, std::nullopt, f.now), lands) << c.name;
        f.run(100);
        if (!lands) {
            ASSERT_EQ(f.of("skill_result").size(), 1u) << c.name;
            EXPECT_EQ(val::get_string(val::get_object(f.of("skill_result")[0], "data"), "reason"), c.reason) << c.name;
            EXPECT_TRUE(f.of("damage").empty()) << c.name;
            continue;
        }
        ASSERT_EQ(f.of("damage").size(), 1u);
        // Held by value because the list returned by of is gone at the end of this statement.
        const Value data = val::get_object(f.of("damage")[0], "data");
        EXPECT_EQ(val::get_string(data, "skill_id"), "slash");
        EXPECT_EQ(val::get_int(data, "amount"), 30) << "1.5 x an attack of 20";
        EXPECT_FALSE(f.sim.use_skill(1, c.skill, target, std::nullopt, f.now)) << "at once again";
        f.run(100);
        // A use that lands sends no skill_result, so the one found here belongs to the refused
        // second try.
        ASSERT_EQ(f.of("skill_result").size(), 1u);
        EXPECT_EQ(val::get_string(val::get_object(f.of("skill_result")[0], "data"), "reason"), "cooldown");
        // The skill landed at 100 and the clock now reaches 1800, so 1700 ms have passed against a
        // cooldown of 1500.
        f.run(1500);
        EXPECT_TRUE(f.sim.use_skill(1, c.skill, target, std::nullopt, f.now)) << "ready again after its cooldown";
    }
}

// The town is the three columns x <= 2: its edge stops a chase, and no one is hurt inside.
TEST(WorldFight, TheTownStopsAChaseAndNoOneIsHurtThere) {
    lw::WorldMap map = field();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x <= 2; ++x) map.set_zone({x, y, 0}, "LOCATION_QUELMARK");
    lw::WorldSim sim(map, 11, rules());
    // The player stands on the last column of the town, x = 2, and the wolf starts at x = 6, so
    // its straight way to the prey crosses the edge.
    sim.populate({{"monsters", {{{"monster_id", "wolf"}, {"behavior", "aggressive"}, {"offset", {4, 0}}}}}}, {2, 5, 0});
    lw::WorldSim::PlayerInfo p;
    p.id = 1;
    p.cell = {2, 5, 0};
    sim.add_player(p);
    const auto first = sim.view_update(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(val::get_string(val::get_array(*first, "players")[0], "pvp_zone"), "safe");
    std::size_t swings = 0;
    // Larger than any x on the field, so the first position seen replaces it.
    int closest = 99;
    for (std::int64_t t = 100; t <= 20000; t += 100) {
        sim.tick(t);
        if (const auto u = sim.view_update(1)) {
            // Adds 1 for each damage event, whoever was hurt, and 0 for any other.
            for (const Value& e : val::get_array(*u, "events")) swings += val::get_string(e, "type") == "damage";
            for (const Value& m : val::get_array(*u, "monsters"))
                closest = std::min(closest, static_cast<int>(val::get_int(val::get_object(m, "position"), "x")));
        }
    }
    EXPECT_EQ(swings, 0u);
    EXPECT_GE(closest, 3) << "the wolf stays out of town";
    EXPECT_EQ(sim.player_state(1)->hp, sim.player_state(1)->derived.max_hp);
    // One step out and it is prey again.
    ASSERT_TRUE(sim.step(1, "E", 1, 30000).applied);
    for (std::int64_t t = 30000; t <= 33000; t += 100) sim.tick(t);
    // Holds whether the wolf has bitten once or already killed: both leave less than the maximum.
    EXPECT_LT(sim.player_state(1)->hp, sim.player_state(1)->derived.max_hp);
}

}  // namespace
