// What the world tells of a fight for its pictures: each swing's attack kind and
// the striking hand's weapon, the blows a multi-hit strike resolved to, and the
// jumps of a chain skill from monster to monster. A small open field, a fixed
// seed and rules written here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/world/world_sim.h"

namespace {

using engine::Value;
using lw::Cell;
namespace val = engine::val;

// Only the player's cell and the slimes' are walkable, so no one wanders off its place.
lw::WorldMap field(const std::vector<std::pair<int, int>>& slimes) {
    // The offsets are taken from (5, 5) here and again when the slimes are placed, so both must
    // keep the same origin or a slime would stand on a closed cell.
    lw::WorldMap map;
    map.set_walkable({5, 5, 0}, true);
    for (const auto& [dx, dy] : slimes) map.set_walkable({5 + dx, 5 + dy, 0}, true);
    return map;
}

// Sturdy slimes that bite for nothing, and the two skills the pictures need.
lw::GameRules rules() {
    // Two limits shape the chain test: `chain_targets` 3 counts the first target too, and
    // `chain_radius` 3 is how far one jump may go. The slimes' 5000 hit points outlast the fights
    // here, so no target dies halfway.
    return lw::GameRules::from(
        {{"experience_for_level", {0, 1000}},
         {"combat", {{"in_combat_ms", 3000}}},
         {"professions", {{{"id", "novice"}, {"max_hp", 100}, {"attack", 10}, {"attack_interval_ms", 1000}}}},
         {"monster_kinds", {{{"id", "slime"}, {"level", 1}, {"hp", 5000}, {"attack", 0}, {"attack_interval_ms", 1000}}}},
         {"skill_effects",
          {{{"id", "guardian_strike"}, {"power", 1.0}, {"hit_count", 8}},
           {{"id", "chain_spark"}, {"damage", 5}, {"chain_targets", 3}, {"chain_radius", 3}}}}});
}

// Keeps a world with player 1 in the middle, its clock, and the events the player was told. A test
// acts on `sim` at `now`, calls run(), then picks events by type with of().
struct Field {
    // Slimes at these offsets from (5, 5); the player stands on (5, 5).
    explicit Field(const std::vector<std::pair<int, int>>& slimes, const char* behavior = "passive")
        : map(field(slimes)), sim(map, 11, rules()) {
        // The slimes are added in the order given, and the first of them is the one the tests
        // address as FIRST_MONSTER.
        Value monsters = Value::array();
        for (const auto& [dx, dy] : slimes)
            monsters.push_back({{"monster_id", "slime"}, {"behavior", behavior}, {"offset", {dx, dy}}});
        sim.populate({{"monsters", monsters}}, {5, 5, 0});
        lw::WorldSim::PlayerInfo p;
        p.id = 1;
        p.cell = {5, 5, 0};
        p.skills = {{"guardian_strike", 1}, {"chain_spark", 1}, {"slash", 1}};
        sim.add_player(p);
        // This moves `now` to 100 and already collects events, so tests that count from zero clear
        // the list first.
        run(100);
    }
    // Ticks in steps of 100 ms and reads the player's view after each one, so events pile up
    // across calls until a test clears them.
    void run(std::int64_t ms) {
        for (std::int64_t t = 0; t < ms; t += 100) {
            now += 100;
            sim.tick(now);
            if (const auto u = sim.view_update(1))
                for (const Value& e : val::get_array(*u, "events")) events.push_back(e);
        }
    }
    [[nodiscard]] std::vector<Value> of(const char* type) const {
        std::vector<Value> out;
        for (const Value& e : events)
            if (val::get_string(e, "type") == type) out.push_back(e);
        return out;
    }
    // The id the first placed slime receives. It depends on the order of the offsets, so the
    // intended target must come first.
    static constexpr std::int64_t FIRST_MONSTER = 1'000'001;
    // Must come before `sim`, which is built from it.
    lw::WorldMap map;
    lw::WorldSim sim;
    std::int64_t now = 0;
    std::vector<Value> events;
};

TEST(WorldCombatFeedback, EverySwingNamesItsKindAndTheStrikingHandsWeapon) {
    struct Case {
        const char* name;
        lw::WorldSim::Wielded wielded;
        // An empty part between two slashes means the field is empty, as in
        // "unarmed_attack///right_hand" for a bare hand.
        std::vector<std::string> expected;  // kind/family/definition/hand of the first three swings
    };
    // The wielded values go right hand first, each as definition and then family. Hands take turns
    // as soon as the left one is armed, even when the right one is empty: the last case goes bare
    // right, dagger left, bare right.
    const Case cases[] = {
        {"bare hands", {}, {"unarmed_attack///right_hand", "unarmed_attack///right_hand", "unarmed_attack///right_hand"}},
        {"a sword", {"iron_sword", "sword", "", ""},
         {"melee_attack/sword/iron_sword/right_hand", "melee_attack/sword/iron_sword/right_hand",
          "melee_attack/sword/iron_sword/right_hand"}},
        {"a sword and a dagger take turns", {"iron_sword", "sword", "rusty_dagger", "dagger"},
         {"melee_attack/sword/iron_sword/right_hand", "melee_attack/dagger/rusty_dagger/left_hand",
          "melee_attack/sword/iron_sword/right_hand"}},
        {"only the off hand armed", {"", "", "rusty_dagger", "dagger"},
         {"unarmed_attack///right_hand", "melee_attack/dagger/rusty_dagger/left_hand", "unarmed_attack///right_hand"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field f({{1, 0}});
        // Set before the attack begins, so the first swing already shows the weapon.
        f.sim.set_player_weapons(1, c.wielded);
        ASSERT_TRUE(f.sim.attack(1, Field::FIRST_MONSTER));
        // At one swing per 1000 ms, 3500 ms leave room for the three swings that are compared.
        f.run(3500);
        std::vector<Value> swings;  // the provoked slime swings back; only the player's count here
        for (const Value& e : f.of("melee_attack"))
            if (val::get_int(e, "source_id") == 1) swings.push_back(e);
        // Guards the three lookups below; further swings are allowed and not looked at.
        ASSERT_GE(swings.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            const Value& data = val::get_object(swings[i], "data");
            EXPECT_EQ(val::get_string(data, "attack_kind") + "/" + val::get_string(data, "weapon_family") + "/" +
                          val::get_string(data, "weapon_def_id") + "/" + val::get_string(data, "hand_skill_id"),
                      c.expected[i]);
            // A swing also tells where it was made: the floor in its data and the striker's own
            // cell on the event, here x 5 and not the slime's 6.
            EXPECT_EQ(val::get_int(data, "z"), 0);
            EXPECT_EQ(val::get_int(swings[i], "x"), 5);
        }
    }
}

TEST(WorldCombatFeedback, AMonstersBiteIsABareHandedSwingFromItsCell) {
    // The player does nothing here, so the fight has to come from the aggressive slime on the next
    // cell.
    Field f({{1, 0}}, "aggressive");
    f.run(2500);
    std::vector<Value> bites;
    for (const Value& e : f.of("melee_attack"))
        if (val::get_int(e, "source_id") == Field::FIRST_MONSTER) bites.push_back(e);
    // More than one bite may fall into the 2500 ms; the first is enough, but it must exist before
    // it is read.
    ASSERT_FALSE(bites.empty());
    EXPECT_EQ(val::get_int(bites[0], "target_id"), 1);
    EXPECT_EQ(val::get_string(val::get_object(bites[0], "data"), "attack_kind"), "unarmed_attack");
    EXPECT_EQ(val::get_string(val::get_object(bites[0], "data"), "hand_skill_id"), "right_hand");
    // One bite is told twice, as a swing like a player's and as a monster's attack, and neither
    // replaces the other.
    EXPECT_FALSE(f.of("monster_attack").empty()) << "its lunge is still told as before";
}

TEST(WorldCombatFeedback, AMultiHitStrikeNamesItsSequenceAndItsBlows) {
    // The short cooldown of 100 ms lets the same strike be used again within the test.
    const Value strike = {{"id", "guardian_strike"}, {"kind", "melee"}, {"target_type", "entity"}, {"range", 1},
                          {"cooldown_ms", 100}};
    Field f({{1, 0}});
    ASSERT_TRUE(f.sim.use_skill(1, strike, Field::FIRST_MONSTER, std::nullopt, f.now));
    // The first use is at 100 and the second at 400, well past the cooldown, so the second must be
    // accepted.
    f.run(300);
    ASSERT_TRUE(f.sim.use_skill(1, strike, Field::FIRST_MONSTER, std::nullopt, f.now));
    f.run(100);
    const auto uses = f.of("skill_use");
    ASSERT_EQ(uses.size(), 2u);
    const Value first = val::get_object(uses[0], "data"), second = val::get_object(uses[1], "data");
    EXPECT_EQ(val::get_int(first, "resolved_hit_count"), 8);
    EXPECT_GT(val::get_int(first, "sequence_id"), 0);
    // The numbers run on by one from use to use, so a client can tell the blows of two strikes
    // apart even with the same skill and target.
    EXPECT_EQ(val::get_int(second, "sequence_id"), val::get_int(first, "sequence_id") + 1) << "each use its own";
    EXPECT_EQ(val::get_int(first, "target_id"), Field::FIRST_MONSTER);
    // A skill of one blow names no sequence.
    const Value slash = {{"id", "slash"}, {"target_type", "entity"}, {"range", 1}};
    // Drops the two strikes' events, so that the one use counted below is the slash.
    f.events.clear();
    ASSERT_TRUE(f.sim.use_skill(1, slash, Field::FIRST_MONSTER, std::nullopt, f.now));
    f.run(100);
    ASSERT_EQ(f.of("skill_use").size(), 1u);
    // The field is absent altogether, not sent as 0.
    EXPECT_FALSE(val::get_object(f.of("skill_use")[0], "data").contains("sequence_id"));
}

TEST(WorldCombatFeedback, AChainJumpsFromTheCasterThroughTheNearestMonstersWithinItsRadius) {
    // The range of 5 is for the first target, counted from the caster. The radius of 3 is for each
    // further jump, counted from the monster struck last.
    const Value chain = {{"id", "chain_spark"}, {"kind", "magic"}, {"target_type", "entity"}, {"range", 5},
                         {"effect_scope", "chain_enemies"}, {"effect_radius", 3}};
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> slimes;  // the first is the target
        std::vector<std::string> jumps;           // "fx,fy>tx,ty"
    };
    // First case: slimes at x 7, 9, 11 and 13 stand two apart, so the fourth is near enough but
    // over the limit of three. Second case: from (6, 5) the slime at (6, 6) is one cell off and
    // the one at (6, 8) three, so the nearer goes first although it was placed last. Third case:
    // (10, 5) is within the caster's range of 5 but four cells from (6, 5), so the chain ends
    // there.
    const Case cases[] = {
        {"three in reach, a fourth beyond the third", {{2, 0}, {4, 0}, {6, 0}, {8, 0}},
         {"5,5>7,5", "7,5>9,5", "9,5>11,5"}},
        {"the nearest goes next", {{1, 0}, {1, 3}, {1, 1}}, {"5,5>6,5", "6,5>6,6", "6,6>6,8"}},
        {"the next one too far away", {{1, 0}, {5, 0}}, {"5,5>6,5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field f(c.slimes);
        // Events from the setup must not mix with the jumps and blows counted below.
        f.events.clear();
        ASSERT_TRUE(f.sim.use_skill(1, chain, Field::FIRST_MONSTER, std::nullopt, f.now));
        f.run(100);
        std::vector<std::string> jumps;
        for (const Value& e : f.of("skill_chain_jump")) {
            const Value& d = val::get_object(e, "data");
            const Value& from = val::get_object(d, "from");
            const Value& to = val::get_object(d, "to");
            // Puts each jump into the same "fx,fy>tx,ty" form as the expected list, so the
            // comparison covers the order as well as the cells.
            jumps.push_back(std::to_string(val::get_int(from, "x")) + "," + std::to_string(val::get_int(from, "y")) +
                            ">" + std::to_string(val::get_int(to, "x")) + "," + std::to_string(val::get_int(to, "y")));
            EXPECT_EQ(val::get_int(d, "duration_ms"), 180);
            EXPECT_EQ(val::get_int(d, "z"), 0);
            // The caster stays the source of each jump, even of those that start at a monster.
            EXPECT_EQ(val::get_int(e, "source_id"), 1);
        }
        EXPECT_EQ(jumps, c.jumps);
        // Counts just the chain's own damage, so a blow from another source could not make up for
        // a missing one.
        std::size_t struck = 0;
        for (const Value& d : f.of("damage"))
            struck += val::get_string(val::get_object(d, "data"), "skill_id") == "chain_spark" ? 1 : 0;
        EXPECT_EQ(struck, c.jumps.size()) << "each one reached is struck once";
        // The same hit must not also be drawn as a projectile flying from the caster.
        EXPECT_TRUE(f.of("projectile").empty()) << "the jumps are its only picture";
    }
}

}  // namespace
